/*
 * Takes an editing tool from its prompt to its end: the prompt goes to the message pane, then
 * clicks pick a beam or node, and keys switch the result picture, change its scale or cancel. The
 * pick tools leave phase 0 on a hit and ignore later clicks. The base class ends a tool by
 * clearing m_bActive, while CancelInput alone only resets the status text. A shared table leads
 * from a command id to the function that makes its tool.
 */
#include "app/view/wgvinput.h"

#include "app/view/wgvview.h"
#include "gdi/dc.h"
#include "model/drawids.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "qvbas/outputmodel.h"
#include "ui/app.h"
#include "ui/frame.h"
#include "ui/resources.h"

#include <cmath>
#include <map>

CWgvInputObject::CWgvInputObject(CWgvSystem* system, int value) : m_pSystem(system), m_nValue(value) {}

CWgvInputObject::~CWgvInputObject() = default;

CWgvView* CWgvInputObject::GetWgvView() const
{
    // The handle is tested before the cast because the window can be destroyed while the tool
    // still points at its view. A view of another class also gives null.
    return m_pView && m_pView->m_hWnd && IsWindow(m_pView->m_hWnd) ? dynamic_cast<CWgvView*>(m_pView) : nullptr;
}

void CWgvInputObject::SetPaneText(CWnd* near, const CString& text)
{
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame && near && near->m_hWnd)
        frame = near->GetTopLevelFrame();
    if (frame && frame->m_hWnd)
        frame->SetMessageText(text);
}

void CWgvInputObject::ShowStatus()
{
    SetPaneText(m_pView, m_strStatus);
    // Emptied so that a text is shown once. StartInput leaves it in place and skips an empty one,
    // so the pane is not blanked.
    m_strStatus.Empty();
}

BOOL CWgvInputObject::StartInput(CInputView* pView, CPoint ptStart, double a, double b, UINT nCommand)
{
    if (!m_strStatus.IsEmpty())
        SetPaneText(pView, m_strStatus);
    return CInputObject::StartInput(pView, ptStart, a, b, nCommand);
}

void CWgvInputObject::OnRButtonDown(CPoint)
{
    CancelInput();
    m_bActive = 0;
    if (m_pView && m_pView->m_hWnd && IsWindow(m_pView->m_hWnd))
        m_pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CWgvInputObject::DrawResultPicture()
{
    CWgvView* view = GetWgvView();
    if (!view || !m_pSystem)
        return;
    CClientDC dc(view);
    // In NOT-XOR mode a second, identical draw gives back the old pixels. That is how a picture is
    // removed, so command and scale must not change between the two draws.
    const int rop = dc.SetROP2(R2_NOTXORPEN);
    CPen* old = dc.SelectObject(&m_RedPen);
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetWindowOrg(m_ptStart);
    {
        COutputDevice dev(&dc, m_dScale);
        dev.SetMapMode(MM_LOMETRIC);
        dev.SetWindowOrg(m_ptStart.x, m_ptStart.y);
        m_pSystem->SetViewMode(static_cast<int>(ID_VIEW_WHOLESYSTEM));
        m_pSystem->Draw(&dev, m_nResultCommand);
    }
    dc.SelectObject(old);
    dc.SetROP2(rop);
}

void CWgvInputObject::OnKeyDown(UINT nKey)
{
    if (!IsReservedKey(nKey)) {
        CancelInput();
        ReleaseCapture();
        m_bActive = 0;
        return;
    }
    const bool live = m_nMode == WGV_MODE_LIVE;
    // Takes the old picture off before command or scale changes; the draw at the end puts the new
    // one on. A reserved key without a case changes nothing, so both draws cancel out.
    if (live)
        DrawResultPicture();
    switch (nKey) {
    case 'A': m_nResultCommand = ID_DRAW_SUPPORTFORCES; break;
    case 'M': m_nResultCommand = ID_DRAW_M; break;
    case 'N': m_nResultCommand = ID_DRAW_N; break;
    case 'Q': m_nResultCommand = ID_DRAW_Q; break;
    case 'W': m_nResultCommand = ID_DRAW_W; break;
    case VK_ADD:
    case VK_OEM_PLUS:
        // The scale is read and set for the current result command and moves by 1.0: from 3.0,
        // plus gives 4.0 and minus gives 2.0.
        if (m_pSystem)
            m_pSystem->SetResultScale(static_cast<int>(m_nResultCommand),
                                      m_pSystem->GetResultScale(static_cast<int>(m_nResultCommand)) + 1.0);
        break;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        if (m_pSystem)
            m_pSystem->SetResultScale(static_cast<int>(m_nResultCommand),
                                      m_pSystem->GetResultScale(static_cast<int>(m_nResultCommand)) - 1.0);
        break;
    default: break;
    }
    if (live)
        DrawResultPicture();
}

void CWgvInputObject::EndInput()
{
    m_strStatus = afxstr::kIdle;
    ShowStatus();
    m_bActive = 0;
    if (m_pSystem)
        m_pSystem->InvalidateResults();
}

void CWgvInputObject::CancelInput()
{
    m_strStatus = afxstr::kIdle;
    ShowStatus();
}

void CWgvInputObject::BeginInput() { InitInput(); }
BOOL CWgvInputObject::IsValidInput() { return FALSE; }
void CWgvInputObject::InitInput() {}
void CWgvInputObject::SetNode(CWgvVertex*) {}
void CWgvInputObject::SetBeam(CWgvBalken*) {}

void CWgvInputObject::UpdateResults()
{
    if (m_nMode != WGV_MODE_LIVE)
        return;
    if (CWgvView* view = GetWgvView())
        view->DrawResultCurves();
}

// ---------------------------------------------------------------- pick a beam

CInputPickBeam::CInputPickBeam(CWgvSystem* system, int value) : CWgvInputObject(system, value)
{
    m_strStatus = "Bitte Balken anwählen";
}

void CInputPickBeam::OnLButtonDown(CPoint point)
{
    if (m_nPhase != 0 || !m_pSystem)
        return;
    double x, y;
    CalcPoint(point, x, y);
    if (CWgvBalken* beam = m_pSystem->PickBeam(x, y)) {
        // Beam, phase and point are stored before EndInput, which is virtual, so an override can
        // already read them. A miss stays in phase 0 and the user can click again.
        m_pBeam = beam;
        m_nPhase = 1;
        m_dPickX = x;
        m_dPickY = y;
        EndInput();
    }
}

BOOL CInputPickBeam::IsValidInput() { return m_pBeam != nullptr; }
void CInputPickBeam::SetBeam(CWgvBalken* beam) { m_pBeam = beam; }

// ---------------------------------------------------------------- pick a node

CInputPickNode::CInputPickNode(CWgvSystem* system, int value) : CWgvInputObject(system, value)
{
    m_strStatus = "Bitte Knoten anwählen";
}

void CInputPickNode::OnLButtonDown(CPoint point)
{
    if (m_nPhase != 0 || !m_pSystem)
        return;
    double x, y;
    CalcPoint(point, x, y);
    if (CWgvVertex* node = m_pSystem->PickNode(x, y)) {
        m_pNode = node;
        m_nPhase = 1;
        EndInput();
    }
}

// Replaces the base version, so picking a node neither clears m_bActive nor invalidates the
// results; a derived tool can carry on with the node.
void CInputPickNode::EndInput() {}
BOOL CInputPickNode::IsValidInput() { return m_pNode != nullptr; }
void CInputPickNode::SetNode(CWgvVertex* node) { m_pNode = node; }

// ---------------------------------------------------------------- the table

namespace {

std::map<UINT, CWgvToolMaker>& Table()
{
    // Built on first call, so static CWgvToolRow objects in other source files can register during
    // start-up in whatever order they are constructed.
    static std::map<UINT, CWgvToolMaker> table;
    return table;
}

} // namespace

void WgvRegisterTool(UINT first, UINT last, CWgvToolMaker maker)
{
    // Both ends count: 32809 to 32810 fills two rows, each with its own copy of the maker. If
    // first is above last, nothing is added.
    for (UINT id = first; id <= last; ++id)
        Table()[id] = maker;
}

const CWgvToolMaker* WgvFindTool(UINT id)
{
    auto it = Table().find(id);
    // The pointer leads into the map and stays valid while other ids are added; registering the
    // same id again changes the maker behind it.
    return it == Table().end() ? nullptr : &it->second;
}
