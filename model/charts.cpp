/*
 * Stores calculated results, draws them and answers queries for single values. The base class
 * gives neutral answers, which the beam chart replaces with lookups in its list of curve and beam
 * pairs, while the node chart keeps plain reaction values. A beam chart owns its curves in two
 * places, m_entries for the current results and m_spare for those set aside by ClearForRefill.
 * TakeCurves empties both and passes ownership to the caller, and AddCurve brings curves in again.
 */
#include "model/charts.h"

#include "model/systemverlauf.h"
#include "model/wgvbalken.h"
#include "model/wgvverlauf.h"
#include "model/wgvvertex.h"
#include "qvbas/outputmodel.h"

#include <cmath>

// The class name and schema number are written to the archive with the objects, so renaming a
// class makes stored charts unreadable. VERSIONABLE_SCHEMA lets Serialize see an older number
// instead of the load being refused.
IMPLEMENT_SERIAL(C_SBeamChart, CObject, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(C_SKnodeChart, CObject, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CWgvChart, CWgvObject, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CWgvBeamChart, CWgvChart, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CWgvKnodeChart, CWgvChart, VERSIONABLE_SCHEMA | 6)

const int g_nKnodeChartTextSize = 4;

// ---------------------------------------------------------------- chart base

CString CWgvChart::GetName() { return m_pType ? m_pType->GetName() : CWgvObject::GetName(); }
int CWgvChart::Draw(COutputModel*) { return 0; }
void CWgvChart::Clear() {}
// A virtual call, so a chart that keeps nothing aside, such as the node chart, simply drops its
// entries.
void CWgvChart::ClearForRefill() { Clear(); }
double CWgvChart::GetValueText(CWgvBalken*, double, CString&) { return 0.0; }
int CWgvChart::GetPointCount(CWgvBalken*) { return 0; }
double CWgvChart::GetX(CWgvBalken*, int) { return 0.0; }
double CWgvChart::GetY(CWgvBalken*, int) { return 0.0; }

// ---------------------------------------------------------------- beam chart

CWgvBeamChart::~CWgvBeamChart() { CWgvBeamChart::Clear(); }

void CWgvBeamChart::Deselect()
{
    CWgvChart::Deselect();
    for (POSITION pos = m_entries.GetHeadPosition(); pos;)
        m_entries.GetNext(pos)->m_pCurve->Deselect();
}

void CWgvBeamChart::Select()
{
    CWgvChart::Select();
    for (POSITION pos = m_entries.GetHeadPosition(); pos;)
        m_entries.GetNext(pos)->m_pCurve->Select();
}

BOOL CWgvBeamChart::HitTest(int x, int y)
{
    for (POSITION pos = m_entries.GetHeadPosition(); pos;)
        if (m_entries.GetNext(pos)->m_pCurve->HitTest(x, y))
            return TRUE;
    return FALSE;
}

int CWgvBeamChart::Draw(COutputModel* model)
{
    if (!model)
        return 0;
    for (POSITION pos = m_entries.GetHeadPosition(); pos;)
        m_entries.GetNext(pos)->m_pCurve->Draw(model, m_pType);
    return 1;
}

// An entry does not delete its curve, so both are deleted here, followed by the curves set aside.
void CWgvBeamChart::Clear()
{
    while (!m_entries.IsEmpty()) {
        C_SBeamChart* e = m_entries.RemoveHead();
        delete e->m_pCurve;
        delete e;
    }
    for (auto& spare : m_spare)
        delete spare.second;
    m_spare.clear();
}

void CWgvBeamChart::ClearForRefill()
{
    TakeCurves(m_spare);
}

void CWgvBeamChart::AddCurve(CWgvVerlauf* curve, CWgvBalken* beam)
{
    if (curve)
        m_entries.AddTail(new C_SBeamChart(curve, beam));
}

void CWgvBeamChart::TakeCurves(std::vector<std::pair<CWgvBalken*, CWgvVerlauf*>>& curves)
{
    // ClearForRefill passes m_spare itself; inserting it into itself and then clearing it would
    // lose the curves. In that case the entries are just appended, so two refills in a row keep
    // the older curves too.
    if (&curves != &m_spare) {
        curves.insert(curves.end(), m_spare.begin(), m_spare.end());
        m_spare.clear();
    }
    // With the room reserved, emplace_back cannot fail for want of memory after an entry has left
    // the list, which would leak its curve. Two spare curves and three entries give five pairs.
    curves.reserve(curves.size() + static_cast<size_t>(m_entries.GetCount()));
    while (!m_entries.IsEmpty()) {
        C_SBeamChart* e = m_entries.RemoveHead();
        curves.emplace_back(e->m_pBeam, e->m_pCurve);
        delete e;
    }
}

void CWgvBeamChart::RemoveBeamEntries(CWgvBalken* beam)
{
    for (POSITION pos = m_entries.GetHeadPosition(); pos;) {
        // GetNext moves pos on before the entry is removed, so the walk stays valid. It runs to
        // the end because a beam may have more than one entry.
        POSITION at = pos;
        C_SBeamChart* e = m_entries.GetNext(pos);
        if (e->m_pBeam == beam) {
            m_entries.RemoveAt(at);
            delete e->m_pCurve;
            delete e;
        }
    }
}

CWgvVerlauf* CWgvBeamChart::GetNextCurve(POSITION& pos) const
{
    return pos ? m_entries.GetNext(pos)->m_pCurve : nullptr;
}

CWgvBalken* CWgvBeamChart::FindBeamOfCurve(const CWgvVerlauf* curve) const
{
    for (POSITION pos = m_entries.GetHeadPosition(); pos;) {
        C_SBeamChart* e = m_entries.GetNext(pos);
        if (e->m_pCurve == curve)
            return e->m_pBeam;
    }
    return nullptr;
}

CWgvVerlauf* CWgvBeamChart::FindCurve(const CWgvBalken* beam) const
{
    for (POSITION pos = m_entries.GetHeadPosition(); pos;) {
        C_SBeamChart* e = m_entries.GetNext(pos);
        if (e->m_pBeam == beam)
            return e->m_pCurve;
    }
    return nullptr;
}

// Appends to the text rather than replacing it, and returns only the left value, already scaled by
// the type's factor, whereas GetY returns the stored value unscaled. Without a curve the text is
// untouched and the result 0.0 looks like a true zero.
double CWgvBeamChart::GetValueText(CWgvBalken* beam, double x, CString& text)
{
    CWgvVerlauf* curve = FindCurve(beam);
    if (!curve)
        return 0.0;
    const double factor = m_pType ? m_pType->GetFactor() : 1.0;
    const double left = curve->ValueAt(x, TRUE) * factor;
    const double right = curve->ValueAt(x, FALSE) * factor;
    CString s;
    // At a jump both sides are shown: 12.5 and -7.5 print as 12.500 / -7.500. The limit applies to
    // the scaled values, so smaller differences count as rounding noise and print one number.
    if (std::fabs(left - right) >= 1e-10)
        s.Format("%7.3f / %7.3f", left, right);
    else
        s.Format("%7.3f", left);
    text += s;
    return left;
}

int CWgvBeamChart::GetPointCount(CWgvBalken* beam)
{
    CWgvVerlauf* curve = FindCurve(beam);
    return curve ? curve->GetCount() : 0;
}

double CWgvBeamChart::GetX(CWgvBalken* beam, int i)
{
    CWgvVerlauf* curve = FindCurve(beam);
    // The curve is tested before its count is read; a missing curve or an index outside 0 to count
    // - 1 gives 0.0.
    return curve && i >= 0 && i < curve->GetCount() ? curve->GetX(i) : 0.0;
}

double CWgvBeamChart::GetY(CWgvBalken* beam, int i)
{
    CWgvVerlauf* curve = FindCurve(beam);
    return curve && i >= 0 && i < curve->GetCount() ? curve->GetY(i) : 0.0;
}

// ---------------------------------------------------------------- node chart

CWgvKnodeChart::~CWgvKnodeChart() { CWgvKnodeChart::Clear(); }

int CWgvKnodeChart::Draw(COutputModel* model)
{
    if (!model)
        return 0;
    const double s = g_nKnodeChartTextSize;
    for (POSITION pos = m_entries.GetHeadPosition(); pos;) {
        C_SKnodeChart* e = m_entries.GetNext(pos);
        if (!e->m_pNode)
            continue;
        const double x = e->m_pNode->GetX(), y = e->m_pNode->GetY();
        CString text;
        // Entries are in MN and MNm, hence the factor 1000: 0.0125 prints as 12.500. With text
        // size 4 the three rows stand 1.2, 1.6 and 2.0 below the node.
        text.Format("Px = %7.3f KN", e->m_dH * 1000.0);
        model->TextOut(x, y - 0.8 - 0.1 * s, s, 0, text);
        text.Format("Py = %7.3f KN", e->m_dV * 1000.0);
        model->TextOut(x, y - 0.8 - 0.2 * s, s, 0, text);
        text.Format("Mz = %7.3f KNm", e->m_dM * 1000.0);
        model->TextOut(x, y - 0.8 - 0.30000000000000004 * s, s, 0, text);
    }
    return 1;
}

void CWgvKnodeChart::Clear()
{
    while (!m_entries.IsEmpty())
        delete m_entries.RemoveHead();
}

void CWgvKnodeChart::AddReaction(double h, double v, double m, CWgvVertex* node)
{
    m_entries.AddTail(new C_SKnodeChart(h, v, m, node));
}

void CWgvKnodeChart::RemoveNodeEntries(CWgvVertex* node)
{
    for (POSITION pos = m_entries.GetHeadPosition(); pos;) {
        POSITION at = pos;
        C_SKnodeChart* e = m_entries.GetNext(pos);
        if (e->m_pNode == node) {
            m_entries.RemoveAt(at);
            delete e;
        }
    }
}

double CWgvKnodeChart::GetReaction(const CWgvVertex* node, const CString& name) const
{
    for (POSITION pos = m_entries.GetHeadPosition(); pos;) {
        const C_SKnodeChart* e = m_entries.GetNext(pos);
        if (e->m_pNode != node)
            continue;
        if (name == "H")
            return e->m_dH;
        if (name == "V")
            return e->m_dV;
        if (name == "M")
            return e->m_dM;
        // The first entry of the node decides, so an unknown name ends the search here. The
        // comparison is case-sensitive: "h" gives 0.0. Values come back in MN or MNm, unlike the
        // drawn texts.
        return 0.0;
    }
    return 0.0;
}
