/*
 * Keeps a frame node's position, its support and its numbered load sets, and draws them. The node
 * holds one reference on its support and one on each load set that AddLoad creates, and gives them
 * up through ReleaseAndDelete. Reactions are only stored here: SetReactions puts them in and
 * GetReaction looks them up by id. Draw shows one aspect per call; for old loads it picks the sets
 * whose number equals m_nLoadCase, so SetLoadCaseNumber has to come first.
 */
#include "model/wgvvertex.h"

#include "model/lastfall.h"
#include "model/wgvdof.h"
#include "qvbas/outputmodel.h"

#include <cmath>

IMPLEMENT_SERIAL(CWgvVertex, CWgvObject, VERSIONABLE_SCHEMA | 6)

CWgvVertex::CWgvVertex()
    : m_nNumber(0), m_dX(0.0), m_dY(0.0), m_dZ(0.0), m_dH(0.0), m_dV(0.0), m_dM(0.0), m_nUsed(0),
      m_pSupport(nullptr), m_nLoadCase(0), m_nSolverIndex(0)
{
}

CWgvVertex::CWgvVertex(double x, double y, double z, int number)
    : m_nNumber(number), m_dX(x), m_dY(y), m_dZ(z), m_dH(0.0), m_dV(0.0), m_dM(0.0), m_nUsed(1),
      m_pSupport(nullptr), m_nLoadCase(0), m_nSolverIndex(0)
{
}

CWgvVertex::~CWgvVertex()
{
    // A node deleted without Detach must not leave its support behind.
    if (m_pSupport && ReleaseAndDelete(m_pSupport))
        m_pSupport = nullptr;
    while (!m_loadSets.IsEmpty())
        ReleaseAndDelete(m_loadSets.RemoveHead());
}

void CWgvVertex::Detach()
{
    // The member is cleared before the release, so the node no longer points at the support while
    // it goes. Load sets stay until the destructor.
    CWgvDof* support = m_pSupport;
    m_pSupport = nullptr;
    ReleaseAndDelete(support);
}

void CWgvVertex::SetSupport(CWgvDof* support)
{
    if (support)
        support->AddRef();
    CWgvDof* old = m_pSupport;
    m_pSupport = support;
    ReleaseAndDelete(old);
}

BOOL CWgvVertex::RemoveSupport()
{
    if (!m_pSupport)
        return FALSE;
    CWgvDof* old = m_pSupport;
    m_pSupport = nullptr;
    ReleaseAndDelete(old);
    return TRUE;
}

double CWgvVertex::GetSupportValue(int i) const { return m_pSupport ? m_pSupport->GetC(i) : 0.0; }

void CWgvVertex::SetSupportValue(int i, double value)
{
    if (!m_pSupport)
        SetSupport(new CWgvDof);
    m_pSupport->SetC(i, value);
}

void CWgvVertex::SetReactions(double h, double v, double m)
{
    m_dH = h;
    m_dV = v;
    m_dM = m;
}

double CWgvVertex::GetReaction(UINT id) const
{
    switch (id) {
    case ID_REACTION_H: return m_dH;
    case ID_REACTION_V: return m_dV;
    case ID_REACTION_M: return m_dM;
    // An unknown id reads the same as a reaction of zero.
    default: return 0.0;
    }
}

BOOL CWgvVertex::IsAt(double x, double y) const
{
    // The hit area is a square, not a circle: a point 0.15 off in both directions hits, although
    // it is about 0.21 away.
    return std::fabs(x - m_dX) <= 0.2 && std::fabs(y - m_dY) <= 0.2;
}

double CWgvVertex::Distance(double x, double y) const { return std::hypot(x - m_dX, y - m_dY); }

BOOL CWgvVertex::SameCoordinates(const CWgvVertex* other) const
{
    if (!other)
        return FALSE;
    // At ordinary coordinates this tolerance is far below the spacing of doubles, so the values
    // must practically be identical; 1.0 and 1.0000001 differ.
    return std::fabs(m_dX - other->m_dX) < 1e-32 && std::fabs(m_dY - other->m_dY) < 1e-32 &&
           std::fabs(m_dZ - other->m_dZ) < 1e-32;
}

CWgvKnotenLastfall* CWgvVertex::FindLoadSet(int number) const
{
    for (POSITION pos = m_loadSets.GetHeadPosition(); pos;) {
        CWgvKnotenLastfall* set = m_loadSets.GetNext(pos);
        if (set->GetNumber() == number)
            return set;
    }
    return nullptr;
}

void CWgvVertex::AddLoad(int number, CWgvLast* load)
{
    if (!load)
        return;
    CWgvKnotenLastfall* set = FindLoadSet(number);
    if (!set) {
        set = new CWgvKnotenLastfall(number);
        // This reference belongs to the list; the destructor releases it.
        set->AddRef();
        m_loadSets.AddTail(set);
    }
    set->AddLoad(load);
}

void CWgvVertex::DrawSupportSymbol(COutputModel* model)
{
    if (m_pSupport)
        m_pSupport->DrawSymbol(model, this, m_dX, m_dY);
}

int CWgvVertex::Draw(COutputModel* model, UINT id)
{
    if (!model)
        return 1;
    switch (id) {
    case ID_DRAW_NODES: {
        CPen* pen = CreatePen();
        CPen* old = model->SelectObject(pen);
        model->Rectangle(m_dX - 0.1, m_dY + 0.1, m_dX + 0.1, m_dY - 0.1);
        // GDI must not delete a pen that is still selected, so the old one goes back first.
        model->SelectObject(old);
        DeletePen(pen);
        DrawSupportSymbol(model);
        break;
    }
    case ID_DRAW_NUMBERS: {
        CString text;
        text.Format("%3d", m_nNumber);
        model->TextOut(m_dX - 0.2, m_dY + 0.2, 3.0, 0, text);
        break;
    }
    case ID_DRAW_OLDLOADS:
        for (POSITION pos = m_loadSets.GetHeadPosition(); pos;) {
            CWgvKnotenLastfall* set = m_loadSets.GetNext(pos);
            if (set->GetNumber() == m_nLoadCase) {
                // The set is told its node before it draws.
                set->SetOwner(this);
                set->Draw(model, id);
            }
        }
        break;
    case ID_DRAW_SUPPORTS:
        DrawSupportSymbol(model);
        break;
    default:
        break;
    }
    return 1;
}
