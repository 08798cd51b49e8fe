// The structure document's automation interface ITramo.
#include "app/tramodoc.h"

#include "model/automation.h"
#include "model/charts.h"
#include "model/drawids.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/systemverlauf.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvlastlinie.h"
#include "model/wgvlastpunkt.h"
#include "model/wgvsystem.h"
#include "model/wgvverlauf.h"
#include "model/wgvvertex.h"
#include "pages/massketten.h"
#include "qvbas/outputmodel.h"
#include "ui/app.h"
#include "ui/commdlg.h"
#include "ui/frame.h"

#include <cfloat>
#include <algorithm>
#include <cmath>

namespace {

// The queries below answer with this value when the load case, beam or node is unknown, when xi
// lies outside the beam, or when the curve has no usable value there. A known beam that merely has
// no curve answers 0.0 instead.
constexpr double kNoResult = -99999.0;
// GetResultX and GetResultY return this for an index outside the curve, so a client can tell a
// wrong index from an unknown load case or beam.
constexpr double kNoPoint = -999999.0;
// A short cannot hold -99999, so GetResultCount answers an unknown load case or beam with this
// value. A 0 from it means that there is no chart or no point.
constexpr short kNoResultCount = 31073;
constexpr double kPi = 3.14159265358979323846;

// The model reckons in MN, MNm and m, and the factor turns such a value into the client's unit:
// 0.25 MNm asked for in "KNm" is 0.25 * 1000 = 250. The comparison is case-sensitive, so "kNm"
// matches nothing and gives 0.0, the sign for "no such pair". withU lets "u" and "u+w" take the
// length units as well.
double UnitFactor(const CString& result, const CString& unit, bool withU)
{
    if (result == "M") {
        if (unit == "MNm") return 1.0;
        if (unit == "KNm") return 1000.0;
        if (unit == "Nm") return 1000000.0;
    } else if (result == "Q" || result == "N") {
        if (unit == "MN") return 1.0;
        if (unit == "KN") return 1000.0;
        if (unit == "N") return 1000000.0;
    } else if (result == "w" || (withU && (result == "u" || result == "u+w"))) {
        if (unit == "m") return 1.0;
        if (unit == "cm") return 100.0;
        if (unit == "mm") return 1000.0;
    }
    return 0.0;
}

// The factor a query multiplies with: the unit's, else the stored one. The
// stored factor stays: the views draw with it and the file keeps it.
double QueryFactor(CWgvChart* chart, const CString& result, const CString& unit, bool withU)
{
    const double f = UnitFactor(result, unit, withU);
    // No unit in the table has the factor 0.0, so it can serve as the sign that the stored factor
    // is needed.
    if (f != 0.0)
        return f;
    // Without a chart, or with a chart that has no result type, the value goes out unscaled.
    CWgvSystemVerlauf* type = chart ? chart->GetResultType() : nullptr;
    return type ? type->GetFactor() : 1.0;
}

// Finds the curve by asking the chart for the beam of each curve and comparing addresses. A null
// chart or one of another kind fails the cast and gives null as well, so callers need no check of
// their own before this call.
CWgvVerlauf* CurveOf(CWgvChart* chart, CWgvBalken* beam)
{
    auto* beamChart = dynamic_cast<CWgvBeamChart*>(chart);
    if (!beamChart)
        return nullptr;
    for (POSITION pos = beamChart->GetHeadPosition(); pos;) {
        CWgvVerlauf* c = beamChart->GetNextCurve(pos);
        if (beamChart->FindBeamOfCurve(c) == beam)
            return c;
    }
    return nullptr;
}

// Shared by the methods that have no function any more but keep their place in the table, so that
// a client calling them gets a hint and a fixed return value instead of a failed call. The box is
// modal: the client's call returns after somebody has closed it.
void Obsolete(const char* instead)
{
    CString text = "Diese Methode wird nicht mehr unterstützt!\nVerwenden Sie statt dessen ";
    text += instead;
    text += "!";
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

} // namespace

// Built at the first call and shared by all documents after that. A client calls by name or by the
// number in the second argument, so both are part of the interface, down to the spelling of
// "RetriveResult". The return type and the parameter types must agree in order and kind with the
// C++ signature that DispFn calls; a changed signature needs its row changed too.
const CDispTable& CTramoDoc::GetDispTable()
{
    static const CDispTable table(IID_ITramo, {
        DispMethod("CreateVertex", 1, VT_I2, {{"x", VT_R8}, {"y", VT_R8}, {"z", VT_R8}}, DispFn<&CTramoDoc::CreateVertex>),
        DispMethod("CreateEdge", 2, VT_I2, {{"a", VT_I2}, {"b", VT_I2}}, DispFn<&CTramoDoc::CreateEdge>),
        DispMethod("DefineMaterial", 3, VT_BOOL, {{"beam", VT_I2}, {"E", VT_R8}, {"alphaT", VT_R8}},
                   DispFn<&CTramoDoc::DefineMaterial>),
        DispMethod("DefineSquare", 4, VT_BOOL,
                   {{"beam", VT_I2}, {"A", VT_R8}, {"Iy", VT_R8}, {"Iz", VT_R8}, {"unused", VT_R8}},
                   DispFn<&CTramoDoc::DefineSquare>),
        DispMethod("DefineFix", 5, VT_BOOL, {{"node", VT_I2}, {"dof", VT_I2}, {"value", VT_R8}},
                   DispFn<&CTramoDoc::DefineFix>),
        DispMethod("SetEdgeLoad", 6, VT_BOOL, {{"a", VT_I2}, {"b", VT_I2}, {"c", VT_R8}},
                   DispFn<&CTramoDoc::SetEdgeLoad>),
        DispMethod("SetVertexLoad", 7, VT_BOOL, {{"a", VT_I2}, {"b", VT_I2}, {"c", VT_I2}, {"d", VT_R8}, {"e", VT_R8}},
                   DispFn<&CTramoDoc::SetVertexLoad>),
        DispMethod("Calculate", 8, VT_BOOL, {{"a", VT_I2}}, DispFn<&CTramoDoc::Calculate>),
        DispMethod("RetriveResult", 9, VT_R8, {{"a", VT_I2}, {"b", VT_I2}, {"c", VT_I2}, {"d", VT_I2}},
                   DispFn<&CTramoDoc::RetriveResult>),
        DispMethod("ResetSystem", 10, VT_EMPTY, {}, DispFn<&CTramoDoc::ResetSystem>),
        DispMethod("RetrieveResultByXi", 11, VT_R8, {{"a", VT_I2}, {"b", VT_I2}, {"xi", VT_R8}, {"d", VT_I2}},
                   DispFn<&CTramoDoc::RetrieveResultByXi>),
        DispMethod("SetSingleLoad", 12, VT_BOOL, {{"beam", VT_I2}, {"loadCase", VT_I2}, {"xi", VT_R8}, {"value", VT_R8}},
                   DispFn<&CTramoDoc::SetSingleLoad>),
        DispMethod("ResetLoad", 13, VT_BOOL, {{"loadCase", VT_I2}}, DispFn<&CTramoDoc::ResetLoad>),
        DispMethod("Show", 14, VT_EMPTY, {}, DispFn<&CTramoDoc::Show>),
        DispMethod("Open", 15, VT_BOOL, {{"path", VT_BSTR}}, DispFn<&CTramoDoc::Open>),
        DispMethod("Structure", 16, VT_DISPATCH, {{"unused", VT_BSTR}}, DispFn<&CTramoDoc::Structure>),
        DispMethod("SetHinge", 17, VT_BOOL, {{"beam", VT_I2}, {"hingeA", VT_I2}, {"hingeB", VT_I2}},
                   DispFn<&CTramoDoc::SetHinge>),
        DispMethod("CreateEdgeLoad", 18, VT_BOOL,
                   {{"loadPicture", VT_BSTR}, {"beam", VT_I2}, {"value", VT_R8}, {"unused", VT_R8}, {"direction", VT_R8}},
                   DispFn<&CTramoDoc::CreateEdgeLoad>),
        DispMethod("AppendLoadCase", 19, VT_BOOL, {{"loadCase", VT_BSTR}, {"loadPicture", VT_BSTR}, {"factor", VT_R8}},
                   DispFn<&CTramoDoc::AppendLoadCase>),
        DispMethod("CalcLoadCase", 20, VT_BOOL, {{"loadCase", VT_BSTR}}, DispFn<&CTramoDoc::CalcLoadCase>),
        DispMethod("GetResult", 21, VT_R8,
                   {{"loadCase", VT_BSTR}, {"beam", VT_I2}, {"xi", VT_R8}, {"result", VT_BSTR}, {"unit", VT_BSTR}},
                   DispFn<&CTramoDoc::GetResult>),
        DispMethod("CreatePicture", 22, VT_BOOL, {{"file", VT_BSTR}, {"scale", VT_R8}}, DispFn<&CTramoDoc::CreatePicture>),
        DispMethod("AddSystemLayer", 23, VT_BOOL, {{"unused", VT_I2}, {"kind", VT_I2}},
                   DispFn<&CTramoDoc::AddSystemLayer>),
        DispMethod("AddResultLayer", 24, VT_BOOL, {{"loadCase", VT_BSTR}, {"result", VT_BSTR}, {"factor", VT_R8}},
                   DispFn<&CTramoDoc::AddResultLayer>),
        DispMethod("ClosePicture", 25, VT_BSTR, {}, DispFn<&CTramoDoc::ClosePicture>),
        DispMethod("GetResultCount", 26, VT_I2, {{"loadCase", VT_BSTR}, {"beam", VT_I2}, {"result", VT_BSTR}},
                   DispFn<&CTramoDoc::GetResultCount>),
        DispMethod("GetResultX", 27, VT_R8,
                   {{"loadCase", VT_BSTR}, {"beam", VT_I2}, {"index", VT_I2}, {"result", VT_BSTR}, {"unit", VT_BSTR}},
                   DispFn<&CTramoDoc::GetResultX>),
        DispMethod("GetResultY", 28, VT_R8,
                   {{"loadCase", VT_BSTR}, {"beam", VT_I2}, {"index", VT_I2}, {"result", VT_BSTR}, {"unit", VT_BSTR}},
                   DispFn<&CTramoDoc::GetResultY>),
        DispMethod("GetSupportResult", 29, VT_R8,
                   {{"loadCase", VT_BSTR}, {"node", VT_I2}, {"component", VT_BSTR}, {"unit", VT_BSTR}},
                   DispFn<&CTramoDoc::GetSupportResult>),
        DispMethod("Close", 30, VT_EMPTY, {}, DispFn<&CTramoDoc::Close>),
    }, "ITramo");
    return table;
}

// Looks through the nodes made by CreateVertex alone, not through those the system read from a
// file. TakeSystem and a successful OnOpenDocument drop the list, so older numbers find nothing
// afterwards.
CWgvVertex* CTramoDoc::FindListedVertex(int number) const
{
    if (!m_pVertexList)
        return nullptr;
    // The last of equal numbers counts.
    for (auto it = m_pVertexList->rbegin(); it != m_pVertexList->rend(); ++it)
        if ((*it)->GetNumber() == number)
            return *it;
    return nullptr;
}

// Makes a node that waits in the document's list; it reaches the system when CreateEdge builds a
// beam on it. Returns the node's number, or -1 without a system.
short CTramoDoc::CreateVertex(double x, double y, double z)
{
    if (!m_pSystem)
        return -1;
    if (!m_pVertexList)
        m_pVertexList = std::make_unique<std::vector<CWgvVertex*>>();
    // After the system's nodes (a document read from a file has them) and the list.
    int number = m_pSystem->GetNodeCounter();
    // The counter alone is not enough, since nodes may carry higher numbers. With a counter of 4,
    // a highest system node of 7 and a last listed node of 9, the new node gets 10.
    for (POSITION pos = m_pSystem->GetNodeList().GetHeadPosition(); pos;)
        number = std::max(number, m_pSystem->GetNodeList().GetNext(pos)->GetNumber());
    // Looking at the last entry is enough: each new number is higher than all before it, so the
    // list is in rising order.
    if (!m_pVertexList->empty())
        number = std::max(number, m_pVertexList->back()->GetNumber());
    ++number;
    // The list owns the node until a beam takes it over; DropVertexList deletes those that no beam
    // took.
    m_pVertexList->push_back(new CWgvVertex(x, y, z, number));
    return static_cast<short>(number);
}

// Both ends must come from CreateVertex since the last reset or opening. Returns what
// AddBeamObject gives for the new beam, or -1 when an end is unknown; nothing has been created by
// then, so nothing is left behind.
short CTramoDoc::CreateEdge(short a, short b)
{
    if (!m_pSystem || !m_pVertexList)
        return -1;
    CWgvVertex* start = FindListedVertex(a);
    CWgvVertex* end = FindListedVertex(b);
    if (!start || !end)
        return -1;
    const int counter = m_pSystem->AddBeamObject(new CWgvBalken(start, end, m_pSystem->GetBeamCounter() + 1));
    SetModifiedFlag();
    UpdateAllViews(nullptr);
    return static_cast<short>(counter);
}

BOOL CTramoDoc::DefineMaterial(short beam, double e, double alphaT)
{
    CWgvBalken* b = m_pSystem ? m_pSystem->FindBeam(beam) : nullptr;
    if (!b)
        return FALSE;
    b->SetE(e);
    b->SetAlphaT(alphaT);
    // Results reckoned with the old values must not be read any more; the next query or
    // CalcLoadCase works them out afresh. The other methods that change beams, supports or loads
    // do the same.
    m_pSystem->InvalidateResults();
    return TRUE;
}

BOOL CTramoDoc::DefineSquare(short beam, double a, double iy, double iz, double)
{
    CWgvBalken* b = m_pSystem ? m_pSystem->FindBeam(beam) : nullptr;
    if (!b)
        return FALSE;
    b->SetA(a);
    b->SetIy(iy);
    b->SetIz(iz);
    m_pSystem->InvalidateResults();
    return TRUE;
}

BOOL CTramoDoc::DefineFix(short node, short dof, double value)
{
    CWgvVertex* n = m_pSystem ? m_pSystem->FindNode(node) : nullptr;
    if (!n)
        return FALSE;
    // The first fix gives the node its support, and later calls for other degrees of freedom add
    // to that same object.
    if (!n->GetSupport())
        n->SetSupport(new CWgvDof());
    if (dof < 1 || dof > 6)
        return FALSE;
    // The degrees of freedom count from 1 to 6, so an index starting at 0 has to be raised by one
    // before the call.
    n->GetSupport()->SetC(dof, value);
    m_pSystem->InvalidateResults();
    return TRUE;
}

BOOL CTramoDoc::SetEdgeLoad(short, short, double)
{
    Obsolete("CreateEdgeLoad und AppendLoadCase");
    return FALSE;
}

BOOL CTramoDoc::SetVertexLoad(short, short, short, double, double) { return m_pSystem != nullptr; }

BOOL CTramoDoc::Calculate(short)
{
    Obsolete("CalcLoadCase");
    return FALSE;
}

double CTramoDoc::RetriveResult(short, short, short, short)
{
    Obsolete("GetResult");
    return 0.0;
}

double CTramoDoc::RetrieveResultByXi(short, short, double, short)
{
    Obsolete("GetResult");
    return 0.0;
}

void CTramoDoc::ResetSystem()
{
    // The device draws on the picture's DC and therefore goes first. A picture begun on the old
    // system is given up without being written.
    m_pPictureDevice.reset();
    m_pPicture.reset();
    auto* fresh = new CWgvSystem;
    // The next calculation needs a solver: the current entry's.
    if (!m_pCurrentSolver)
        AppendDefaultSolver();
    // Deletes the old system and the vertex list, so node and beam numbers a client still holds
    // are void. The solver entry has to be there before this call, because the new system gets its
    // solver here.
    TakeSystem(fresh);
    SetModifiedFlag();
}

// Puts one load at the share xi of the beam, 0 for its start and 1 for its end, into the load case
// with this number. These numbered system load cases are separate from the named ones that
// CreateEdgeLoad and AppendLoadCase build.
BOOL CTramoDoc::SetSingleLoad(short beam, short loadCase, double xi, double value)
{
    CWgvBalken* b = m_pSystem ? m_pSystem->FindBeam(beam) : nullptr;
    if (!b || xi < 0.0 || xi > 1.0)
        return FALSE;
    b->AddLoad(loadCase, new CWgvEinzellastXi("Hallo", kPi / 2.0, value, xi));
    // The load case is entered in the system and made the current one, so a client needs no extra
    // call to select it.
    m_pSystem->AddSystemLoadCase(loadCase);
    m_pSystem->SetCurrentSystemLoadCase(loadCase);
    m_pSystem->InvalidateResults();
    SetModifiedFlag();
    return TRUE;
}

// Takes the number of a system load case as used by SetSingleLoad; load cases made by name with
// AppendLoadCase are not touched.
BOOL CTramoDoc::ResetLoad(short loadCase)
{
    if (!m_pSystem)
        return FALSE;
    m_pSystem->DeleteSystemLoadCase(loadCase);
    m_pSystem->InvalidateResults();
    return TRUE;
}

void CTramoDoc::Show()
{
    CDocTemplate* t = GetDocTemplate();
    // Opens a further frame on this document through its template. A document without a template
    // takes the same way out as a failed frame.
    CFrameWnd* frame = t ? t->CreateNewFrame(this, nullptr) : nullptr;
    if (!frame) {
        AfxMessageBox("nix");
        return;
    }
    // A hidden server's main window must come up with its child.
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd && !main->IsWindowVisible()) {
        main->ShowWindow(SW_SHOW);
        main->UpdateWindow();
    }
    // Comes after the main window is up: this call shows the child frame and gives its views their
    // first update.
    t->InitialUpdateFrame(frame, this, TRUE);
}

BOOL CTramoDoc::Open(const CString& path)
{
    if (!OnOpenDocument(path))
        return FALSE;
    // A file may bring results along; they are dropped so that a client's queries work on freshly
    // calculated ones.
    if (m_pSystem)
        m_pSystem->InvalidateResults();
    return TRUE;
}

// Hands out the automation object of the present system. Open and ResetSystem put another system
// in its place, so a client has to ask again after them.
IDispatch* CTramoDoc::Structure(const CString&) { return m_pSystem ? WgvGetIDispatch(m_pSystem) : nullptr; }

BOOL CTramoDoc::SetHinge(short beam, short hingeA, short hingeB)
{
    CWgvBalken* b = m_pSystem ? m_pSystem->FindBeam(beam) : nullptr;
    if (!b)
        return FALSE;
    b->SetHingeA(hingeA);
    b->SetHingeB(hingeB);
    m_pSystem->InvalidateResults();
    return TRUE;
}

BOOL CTramoDoc::CreateEdgeLoad(const CString& picture, short beam, double value, double, double direction)
{
    CWgvBalken* b = m_pSystem ? m_pSystem->FindBeam(beam) : nullptr;
    if (!b)
        return FALSE;
    // Created after the beam check, so the early return above leaves no load without an owner.
    auto* load = new CWgvGleichlast("Gleichlast", direction, value);
    // Load pictures are made on first use of their name: two calls with the same name put both
    // loads into one picture.
    CWgvLoadPicture* p = m_pSystem->FindLoadPicture(picture);
    if (!p) {
        p = new CWgvLoadPicture(picture);
        m_pSystem->AddLoadPicture(p);
    }
    // The system and the load picture get the same load object, and the picture also notes the
    // beam it acts on.
    m_pSystem->AddBeamLoad(load);
    p->AddBeamLoad(b, load);
    m_pSystem->InvalidateResults();
    SetModifiedFlag();
    return TRUE;
}

// Adds a load picture to a named load case with a factor and creates the load case on first use.
// The picture must exist already, so CreateEdgeLoad comes first; an unknown picture returns FALSE
// before a load case is made.
BOOL CTramoDoc::AppendLoadCase(const CString& loadCase, const CString& picture, double factor)
{
    CWgvLoadPicture* p = m_pSystem ? m_pSystem->FindLoadPicture(picture) : nullptr;
    if (!p)
        return FALSE;
    CWgvLoadCase* c = m_pSystem->FindLoadCase(loadCase);
    if (!c) {
        c = new CWgvLoadCase(loadCase);
        m_pSystem->AddLoadCase(c);
    }
    c->AddLoadPicture(p, factor);
    // Just this load case has changed, so it alone is marked and the results of the others stay.
    c->SetNeedsCalculation(TRUE);
    SetModifiedFlag();
    return TRUE;
}

BOOL CTramoDoc::CalcLoadCase(const CString& loadCase)
{
    CWgvLoadCase* c = m_pSystem ? m_pSystem->FindLoadCase(loadCase) : nullptr;
    if (!c)
        return FALSE;
    // An explicit request calculates anew even if nothing has changed. The query methods below
    // call the system's CalcLoadCase without this step.
    m_pSystem->InvalidateResults();
    return m_pSystem->CalcLoadCase(c);
}

// Calculates the load case, finds the chart for the result and in it the beam's curve, reads the
// curve at xi and converts the value to the unit. The other curve queries follow the same path.
double CTramoDoc::GetResult(const CString& loadCase, short beam, double xi, const CString& result, const CString& unit)
{
    CWgvLoadCase* c = m_pSystem ? m_pSystem->FindLoadCase(loadCase) : nullptr;
    CWgvBalken* b = m_pSystem ? m_pSystem->FindBeam(beam) : nullptr;
    // Written as a negated range so that a NaN for xi is turned away too; it would slip through a
    // test for xi < 0 or xi > 1.
    if (!c || !b || !(xi >= 0.0 && xi <= 1.0))
        return kNoResult;
    m_pSystem->CalcLoadCase(c);
    // The curve runs over lengths, not shares: xi 0.25 on a beam of 6 m reads the curve at 1.5 m.
    const double x = b->GetLength() * xi;
    CWgvChart* chart = m_pSystem->GetChart(c, result, TRUE);
    CWgvVerlauf* curve = CurveOf(chart, b);
    if (!curve)
        return 0.0;
    const double v = curve->ValueAt(x, TRUE);
    // DBL_MIN is the mark for "no value here". It has to be tested before the multiplication,
    // since DBL_MIN times 1000 would no longer compare equal and would go out as a tiny result.
    if (v == DBL_MIN || !std::isfinite(v))
        return kNoResult;
    // Without withU, "u" and "u+w" find no unit here and are multiplied with the stored factor;
    // GetResultY passes true and converts them.
    return v * QueryFactor(chart, result, unit, false);
}

// A client reads this first and then passes indices from 0 upwards to GetResultX and GetResultY,
// which check them against the curve itself.
short CTramoDoc::GetResultCount(const CString& loadCase, short beam, const CString& result)
{
    CWgvLoadCase* c = m_pSystem ? m_pSystem->FindLoadCase(loadCase) : nullptr;
    CWgvBalken* b = m_pSystem ? m_pSystem->FindBeam(beam) : nullptr;
    if (!c || !b)
        return kNoResultCount;
    m_pSystem->CalcLoadCase(c);
    CWgvChart* chart = m_pSystem->GetChart(c, result, TRUE);
    return static_cast<short>(chart ? chart->GetPointCount(b) : 0);
}

// The place comes as the curve holds it, along the beam; the unit argument has no name because x
// is not converted.
double CTramoDoc::GetResultX(const CString& loadCase, short beam, short index, const CString& result, const CString&)
{
    CWgvLoadCase* c = m_pSystem ? m_pSystem->FindLoadCase(loadCase) : nullptr;
    CWgvBalken* b = m_pSystem ? m_pSystem->FindBeam(beam) : nullptr;
    if (!c || !b)
        return kNoResult;
    m_pSystem->CalcLoadCase(c);
    CWgvVerlauf* curve = CurveOf(m_pSystem->GetChart(c, result, TRUE), b);
    if (!curve)
        return 0.0;
    if (index < 0 || index >= curve->GetCount())
        return kNoPoint;
    return curve->GetX(index);
}

double CTramoDoc::GetResultY(const CString& loadCase, short beam, short index, const CString& result,
                             const CString& unit)
{
    CWgvLoadCase* c = m_pSystem ? m_pSystem->FindLoadCase(loadCase) : nullptr;
    CWgvBalken* b = m_pSystem ? m_pSystem->FindBeam(beam) : nullptr;
    if (!c || !b)
        return kNoResult;
    m_pSystem->CalcLoadCase(c);
    CWgvChart* chart = m_pSystem->GetChart(c, result, TRUE);
    CWgvVerlauf* curve = CurveOf(chart, b);
    if (!curve)
        return 0.0;
    if (index < 0 || index >= curve->GetCount())
        return kNoPoint;
    return curve->GetY(index) * QueryFactor(chart, result, unit, true);
}

double CTramoDoc::GetSupportResult(const CString& loadCase, short node, const CString& component, const CString& unit)
{
    CWgvLoadCase* c = m_pSystem ? m_pSystem->FindLoadCase(loadCase) : nullptr;
    CWgvVertex* n = m_pSystem ? m_pSystem->FindNode(node) : nullptr;
    if (!c || !n)
        return kNoResult;
    m_pSystem->CalcLoadCase(c);
    // Reactions belong to nodes, so this query needs a node chart; a chart of another kind turns
    // into null here and gives 0.0 below.
    auto* chart = dynamic_cast<CWgvKnodeChart*>(m_pSystem->GetChart(c, "A", FALSE));
    double factor = 0.0;
    // An unknown unit leaves the factor at 0.0, and the answer is then 0.0 too: the stored factor
    // does not step in as it does for curves. A reaction of 0.012 MN gives 12 for "KN" and 0.0 for
    // "kN".
    if (component == "H" || component == "V")
        factor = unit == "MN" ? 1.0 : unit == "KN" ? 1000.0 : unit == "N" ? 1000000.0 : 0.0;
    else if (component == "M")
        factor = unit == "MNm" ? 1.0 : unit == "KNm" ? 1000.0 : unit == "Nm" ? 1000000.0 : 0.0;
    if (!chart || factor == 0.0)
        return 0.0;
    return chart->GetReaction(n, component) * factor;
}

// ---------------------------------------------------------------- picture export

BOOL CTramoDoc::CreatePicture(const CString& file, double scale)
{
    // Just remembered here; the file is written by ClosePicture. The calls have to come in the
    // order CreatePicture, the layers, ClosePicture.
    m_strPictureFile = file;
    // A picture still open from an earlier call is dropped unwritten, device first because it
    // draws on the picture's DC.
    m_pPictureDevice.reset();
    m_pPicture.reset();
    if (!m_pSystem)
        return FALSE;
    m_pPicture = TramoCreatePicture();
    if (!m_pPicture)
        return FALSE;
    auto device = std::make_unique<COutputDevice>(m_pPicture->GetDC(), scale);
    // The window origin is the upper left corner of the system, since y points upwards in
    // MM_LOMETRIC. With a least x of -1.5, a greatest y of 4.25 and a scale of 100 it lies at
    // (-150, 425). trunc cuts towards zero, also for negative values.
    device->SetWindowOrg(static_cast<int>(std::trunc(m_pSystem->GetMinX() * scale)),
                         static_cast<int>(std::trunc(m_pSystem->GetMaxY() * scale)));
    device->SetMapMode(MM_LOMETRIC);
    // Stored once it is fully set up; the layer methods take a device here as the sign that a
    // picture is open.
    m_pPictureDevice = std::move(device);
    return TRUE;
}

BOOL CTramoDoc::AddSystemLayer(short, short kind)
{
    if (!m_pSystem || !m_pPictureDevice)
        return FALSE;
    // The view mode may still be the one PictureStep set for the current beam, so it is set here
    // for each layer.
    m_pSystem->SetViewMode(ID_VIEW_WHOLESYSTEM);
    switch (kind) {
    case 0:
        // Later drawing covers earlier drawing, so the nodes come last and lie on top of the
        // lines.
        m_pSystem->Draw(m_pPictureDevice.get(), ID_DRAW_SYSTEMLINES);
        m_pSystem->Draw(m_pPictureDevice.get(), ID_DRAW_LOWERSIDE);
        m_pSystem->Draw(m_pPictureDevice.get(), ID_DRAW_NODES);
        break;
    case 1:
        // These objects are in the document's own list and not in the system, so they are drawn
        // one by one.
        for (POSITION pos = m_massKetten.GetHeadPosition(); pos;)
            static_cast<CMassKette*>(m_massKetten.GetNext(pos))->Draw(m_pPictureDevice.get(), 0);
        break;
    case 2: m_pSystem->Draw(m_pPictureDevice.get(), ID_DRAW_NUMBERS); break;
    // An unknown kind draws nothing and still counts as success.
    default: break;
    }
    return TRUE;
}

BOOL CTramoDoc::AddResultLayer(const CString& loadCase, const CString& result, double factor)
{
    CWgvLoadCase* c = m_pSystem ? m_pSystem->FindLoadCase(loadCase) : nullptr;
    if (!c || !m_pPictureDevice)
        return FALSE;
    m_pSystem->CalcLoadCase(c);
    CWgvChart* chart = m_pSystem->GetChart(c, result, TRUE);
    if (!chart)
        return FALSE;
    // The views and QueryFactor read the factor of this same object, so whatever is set for the
    // layer has to be put back after Draw. A chart without a type is drawn as it is.
    CWgvSystemVerlauf* type = chart->GetResultType();
    // The layer's own factor and scale for this drawing only.
    const double oldFactor = type ? type->GetFactor() : 1.0;
    const double oldScale = type ? type->GetScale() : 1.0;
    if (type) {
        type->SetFactor(factor);
        type->SetScale(1.0);
    }
    chart->Draw(m_pPictureDevice.get());
    if (type) {
        type->SetFactor(oldFactor);
        type->SetScale(oldScale);
    }
    return TRUE;
}

// Writes the PNG and ends the export. The returned string is empty in each case; a failed write
// shows in the message box.
CString CTramoDoc::ClosePicture()
{
    if (!m_pPicture)
        return "";
    // The device has to let go of the picture's DC before the picture is written.
    m_pPictureDevice.reset();
    if (!m_pPicture->WritePng(m_strPictureFile)) {
        CString msg;
        msg.Format("Das Bild „%s“ konnte nicht geschrieben werden.", m_strPictureFile.GetString());
        AfxMessageBox(msg, MB_ICONEXCLAMATION);
    }
    // Gone even after a failed write, so another try starts again with CreatePicture.
    m_pPicture.reset();
    return "";
}

void CTramoDoc::Close()
{
    // A report still reads this document.
    if (IsReportOpen())
        return;
    // The document may delete itself in this call, so no member may be touched after it.
    OnCloseDocument();
}
