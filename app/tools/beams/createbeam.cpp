/*
 * Runs an interactive input that adds one beam to the system. In phase 0 a marker follows the
 * mouse until a click or a preset node gives the start; in phase 1 a rubber band runs from that
 * anchor to the end until a second click leads through the dialogs and adds the beam. Outlines are
 * erased by drawing them again, so the members they read may change only between the erase and the
 * next draw. New nodes belong to the tool until the system takes them with the beam. A refused or
 * cancelled end leaves phase 1 running for another click.
 */
#include "app/tools/beams/createbeam.h"

#include "app/beams/basicbeam.h"
#include "app/beams/beamapply.h"
#include "app/beams/beamsheets.h"
#include "app/tools/beams/beamtoolres.h"
#include "app/tools/beams/valuecorrectiondlg.h"
#include "model/drawids.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "ui/commdlg.h"

#include <cmath>

namespace {

const char* const kNoNodeQuestion =
    "Sie haben keinen vorhandenen Knoten angewählt!\nWollen Sie an dieser Stelle einen neuen Knoten erzeugen?";
const char* const kTooShort =
    "Der Endpunkt liegt weniger als 0,2 m vom Anfangsknoten entfernt.\nBitte wählen Sie einen anderen Endpunkt.";

// One factory serves the commands 32800 to 32804 and ignores which one came; the direction is
// chosen later from m_nCommand. The joint mode is copied here, so the tool keeps the mode the view
// had at creation.
const CWgvToolRow singleBeam(32800, 32804, [](CWgvView& view, UINT) -> CInputObject* {
    auto* tool = new CInputCreateBeam(view.GetSystem());
    tool->SetJointMode(view.GetJointMode());
    return tool;
});

} // namespace

CInputCreateBeam::CInputCreateBeam(CWgvSystem* system) : CSketchTool<CWgvInputObject>(system)
{
    BeamToolsRegisterResources();
    m_strStatus = "Bitte ersten Knoten anwählen";
}

CInputCreateBeam::~CInputCreateBeam()
{
    DropUnused(m_pNewEndNode);
    DropUnused(m_pNewStartNode);
}

void CInputCreateBeam::DropUnused(CWgvVertex*& node)
{
    // Ownership is decided by the system's node list: a node found there is left alone and only
    // the tool's pointer is cleared. Before a delete, the other members that may name the same
    // node are cleared too, as NodeNear can have made the new start node the highlight.
    if (node && (!m_pSystem || !m_pSystem->GetNodeList().Find(node))) {
        if (m_pStartNode == node)
            m_pStartNode = nullptr;
        if (m_pEndNode == node)
            m_pEndNode = nullptr;
        if (m_pHighlight == node)
            m_pHighlight = nullptr;
        delete node;
    }
    node = nullptr;
}

// The larger offset sets the length of a diagonal: from (0, 0), the cursor (5, 3) gives (5, 5) for
// 32802 and (5, -5) for 32803. Commands without a case, such as 32804 and the polygon's 32848,
// leave the point free.
void CInputCreateBeam::ApplyDirection(UINT command, double ax, double ay, double& x, double& y)
{
    const double dx = x - ax;
    const double dy = y - ay;
    switch (command) {
    case 32800: y = ay; break;
    case 32801: x = ax; break;
    case 32802: {
        const double d = std::fabs(dy) >= std::fabs(dx) ? dy : dx;
        x = ax + d;
        y = ay + d;
        break;
    }
    case 32803: {
        const double d = std::fabs(dy) >= std::fabs(dx) ? -dy : dx;
        x = ax + d;
        y = ay - d;
        break;
    }
    default: break;
    }
}

// The tolerance applies to x and y separately, so the catch area is a square, and the first match
// in list order wins even if a later node is closer.
CWgvVertex* CInputCreateBeam::NodeNear(double x, double y, double tol) const
{
    if (!m_pSystem)
        return nullptr;
    CTypedPtrList<CObList, CWgvVertex*>& nodes = m_pSystem->GetNodeList();
    for (POSITION pos = nodes.GetHeadPosition(); pos;) {
        CWgvVertex* n = nodes.GetNext(pos);
        if (std::fabs(n->GetX() - x) <= tol && std::fabs(n->GetY() - y) <= tol)
            return n;
    }
    // The start node this tool made is not in the system yet.
    if (m_pNewStartNode && std::fabs(m_pNewStartNode->GetX() - x) <= tol &&
        std::fabs(m_pNewStartNode->GetY() - y) <= tol)
        return m_pNewStartNode;
    return nullptr;
}

void CInputCreateBeam::DrawMarker(COutputModel* m) const
{
    if (!m_bNoMarker)
        m->Rectangle(m_dAnchorX - 0.25, m_dAnchorY + 0.25, m_dAnchorX + 0.25, m_dAnchorY - 0.25);
}

void CInputCreateBeam::DrawBand(COutputModel* m) const
{
    m->MoveTo(m_dAnchorX, m_dAnchorY);
    m->LineTo(m_dEndX, m_dEndY);
    if (m_pHighlight)
        m_pHighlight->Draw(m, ID_DRAW_NODES);
}

void CInputCreateBeam::SetNode(CWgvVertex* node) { m_pStartNode = node; }
BOOL CInputCreateBeam::IsValidInput() { return m_pStartNode != nullptr; }

void CInputCreateBeam::BeginInput()
{
    CWgvInputObject::BeginInput();
    Begin();
}

void CInputCreateBeam::Begin()
{
    if (!m_pStartNode)
        return;
    // The marker of the first click goes; the band starts at the node.
    Sketch([this](COutputModel* m) { DrawMarker(m); });
    // Set after the erase, because DrawMarker draws nothing once this is TRUE and the old marker
    // would stay on screen.
    m_bNoMarker = TRUE;
    m_nPhase = 1;
    // Anchor and end start equal, so the erase pass of the first band step, which has no earlier
    // band to remove, meets a line without length.
    m_dAnchorX = m_dEndX = m_pStartNode->GetX();
    m_dAnchorY = m_dEndY = m_pStartNode->GetY();
    ShowText("Bitte zweiten Knoten angeben");
}

void CInputCreateBeam::OnMouseMove(CPoint point)
{
    double x, y;
    CalcPoint(point, x, y);
    if (m_nPhase == 0) {
        if (!m_bNoMarker && x == m_dAnchorX && y == m_dAnchorY)
            return;
        auto marker = [this](COutputModel* m) { DrawMarker(m); };
        SketchStep(marker,
                   [&] {
                       m_dAnchorX = x;
                       m_dAnchorY = y;
                       m_bNoMarker = FALSE;
                   },
                   marker);
        return;
    }
    double ex = x, ey = y;
    ApplyDirection(m_nCommand, m_dAnchorX, m_dAnchorY, ex, ey);
    // The search uses the raw cursor, not the directed end, so the highlight shows the node that
    // AddBeam would take for a click here.
    CWgvVertex* near = NodeNear(x, y, CWgvView::kPickTolerance);
    auto band = [this](COutputModel* m) { DrawBand(m); };
    SketchStep(band,
               [&] {
                   m_dEndX = ex;
                   m_dEndY = ey;
                   m_pHighlight = near;
               },
               band);
    const double dx = m_dEndX - m_dAnchorX;
    const double dy = m_dEndY - m_dAnchorY;
    CString text;
    text.Format("Länge = %7.3f m, dx = %7.3f m, dy = %7.3f m", std::sqrt(dx * dx + dy * dy), dx, dy);
    ShowText(text);
}

void CInputCreateBeam::OnLButtonDown(CPoint point)
{
    if (!m_pSystem)
        return;
    double x, y;
    CalcPoint(point, x, y);
    if (m_nPhase == 0) {
        m_pStartNode = NodeNear(x, y, CWgvView::kPickTolerance);
        if (!m_pStartNode) {
            if (AfxMessageBox(kNoNodeQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
            // The node is numbered one past the counter but not added yet; the destructor deletes
            // it if no beam ever brings it into the system.
            m_pNewStartNode = new CWgvVertex(x, y, 0.0, m_pSystem->GetNodeCounter() + 1);
            m_pStartNode = m_pNewStartNode;
        }
        Begin();
        return;
    }
    if (m_nPhase != 1 || !AddBeam(x, y))
        return;
    // Cleared before EndInput, since the polygon tool's override sets it to 1 again to go on with
    // the chain.
    m_bActive = 0;
    EndInput();
}

BOOL CInputCreateBeam::AddBeam(double x, double y)
{
    CWgvView* view = GetWgvView();
    const double sx = m_pStartNode->GetX();
    const double sy = m_pStartNode->GetY();
    // A node at the click beats both the direction rule and the value dialog: with a node at (3,
    // 2), a click at (3.1, 2.1) ends there even for the horizontal command.
    CWgvVertex* end = NodeNear(x, y, CWgvView::kPickTolerance);
    double ex, ey;
    if (end) {
        ex = end->GetX();
        ey = end->GetY();
    } else {
        ex = x;
        ey = y;
        ApplyDirection(m_nCommand, m_dAnchorX, m_dAnchorY, ex, ey);
        if (!(view && view->IsRaster())) {
            CValueCorrectionDlg dlg(view);
            dlg.m_dStartX = sx;
            dlg.m_dStartY = sy;
            dlg.m_dEndX = ex;
            dlg.m_dEndY = ey;
            if (dlg.DoModal() != IDOK)
                return FALSE;
            ex = dlg.m_dEndX;
            ey = dlg.m_dEndY;
        }
        // The final point, not the click, decides whether a node is there.
        end = NodeNear(ex, ey, kSameNode);
    }
    // Checked before anything is allocated, so a refusal has nothing to free. Offsets of 0.1 and
    // -0.1 give about 0.141 m and are refused.
    if (end == m_pStartNode || std::hypot(ex - sx, ey - sy) < kMinLength) {
        AfxMessageBox(kTooShort, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!end) {
        // A start node made by this tool is not counted yet.
        const int pending = m_pNewStartNode && !m_pSystem->GetNodeList().Find(m_pNewStartNode) ? 1 : 0;
        // In an empty system the new start node has number 1 while the counter is still 0, so the
        // end gets 0 + 1 + 1 = 2 instead of a second 1.
        m_pNewEndNode = new CWgvVertex(ex, ey, 0.0, m_pSystem->GetNodeCounter() + 1 + pending);
        end = m_pNewEndNode;
    }
    auto* beam = new CWgvBalken(m_pStartNode, end, m_pSystem->GetBeamCounter() + 1);
    // Set before AskValues, so the sheet opens with the truss hinges and a stored type can still
    // replace them.
    if (m_nJointMode == 0) {
        beam->SetHingeA(1);
        beam->SetHingeB(1);
    }
    if (!AskValues(beam)) {
        delete beam;
        DropUnused(m_pNewEndNode);
        return FALSE;
    }
    // The band and the highlight go before the beam is drawn.
    if (IsLive()) {
        if (view)
            view->Redraw();
    } else {
        Sketch([this](COutputModel* m) { DrawBand(m); });
    }
    // Cleared after the erase pass, which needs it to draw the marked node a second time.
    m_pHighlight = nullptr;
    m_pSystem->AddBeamObject(beam);
    m_pSystem->Update();
    m_pNewBeam = beam;
    m_pEndNode = end;
    // Read back after Update, because the sheet's length and angle may have moved the end node. A
    // chain takes its next anchor from these values.
    m_dEndX = end->GetX();
    m_dEndY = end->GetY();
    Paint([beam, end](COutputModel* m) {
        beam->Draw(m, ID_DRAW_SYSTEMLINES);
        beam->Draw(m, ID_DRAW_LOWERSIDE);
        end->Draw(m, ID_DRAW_NODES);
    });
    return TRUE;
}

BOOL CInputCreateBeam::AskValues(CWgvBalken* beam)
{
    CWgvView* view = GetWgvView();
    CBaseTypeSelectDlg select(view);
    if (select.DoModal() != IDOK)
        return FALSE;
    if (select.m_nChoice == 1) {
        CBeamPropertySheet sheet("Balkeneingenschaften", view);
        sheet.SetBeam(beam);
        if (sheet.DoModal() != IDOK)
            return FALSE;
        // The system's geometry is brought up to date once the beam is in it.
        ApplyBeamPropertySheet(sheet, nullptr, nullptr);
        return TRUE;
    }
    try {
        CBasicBeam rs;
        rs.OpenByName(select.m_strName);
        // A name without a record leaves the beam's defaults.
        if (!rs.IsEOF()) {
            beam->SetE(rs.m_E);
            beam->SetHingeA(rs.m_HingeA ? 1 : 0);
            beam->SetA(rs.m_A);
            beam->SetIy(rs.m_Iy);
            beam->SetHingeB(rs.m_HingeB ? 1 : 0);
        }
        rs.Close();
    } catch (CDaoException* e) {
        // A database error is reported but does not cancel: the beam is still added with the
        // values it holds at that point.
        CBasicBeam::Report(e);
    }
    return TRUE;
}

void CInputCreateBeam::PerformUndo()
{
    if (!m_pSystem || !m_pNewBeam)
        return;
    // The beam goes first, since its nodes are in use while it exists. Nodes that were there
    // before the tool, or that serve another beam, stay.
    m_pSystem->RemoveBeamOnly(m_pNewBeam);
    m_pNewBeam = nullptr;
    for (CWgvVertex* node : {m_pNewStartNode, m_pNewEndNode})
        if (node && m_pSystem->IsNodeUnused(node))
            m_pSystem->RemoveNode(node);
    m_pNewStartNode = m_pNewEndNode = nullptr;
}

void CInputCreateBeam::PerformRedo() {}

void CInputCreateBeam::CancelInput()
{
    // What the tool drew goes with it.
    if (m_nPhase == 0)
        Sketch([this](COutputModel* m) { DrawMarker(m); });
    else
        Sketch([this](COutputModel* m) { DrawBand(m); });
    m_bNoMarker = TRUE;
    m_pHighlight = nullptr;
    CSketchTool<CWgvInputObject>::CancelInput();
}
