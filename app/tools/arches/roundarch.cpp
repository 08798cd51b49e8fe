/*
 * Runs the mouse input that bends a horizontal beam into an arch. A beam given beforehand or
 * picked by the first click goes through TakeBeam, which orders its ends from left to right; Begin
 * then creates the tracker and moves to phase 1. From there a mouse move sets the apex and
 * redraws, and the next click opens the dialog and has the system build the beams. The tracker
 * exists just while the drag runs, so Track, Finish and DrawArc test for it first.
 */
#include "app/tools/arches/roundarch.h"

#include "app/tools/arches/arcdlg.h"
#include "app/tools/beams/beamtoolres.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "ui/commdlg.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

const CWgvToolRow roundArch(32842, [](CWgvView& view, UINT) -> CInputObject* {
    return new CInputRoundArch(view.GetSystem());
});

} // namespace

// ---------------------------------------------------------------- tracker

CArcTracker::CArcTracker(double ax, double ay, double bx, double by) : x1(ax), y1(ay), x2(bx), y2(by)
{
    L = std::hypot(x2 - x1, y2 - y1);
    // Adding L / 2 to x alone is right because the chord is horizontal and starts at its left end;
    // TakeBeam sees to both.
    midX = x1 + L / 2.0;
    midY = y1;
    apexX = midX;
    apexY = midY;
}

void CArcTracker::SetApex(double x, double y)
{
    double h = y - midY;
    if (std::fabs(x - midX) < 1e-6)
        h = std::fabs(y - midY);
    // A flat arc would make the sine below zero, and the division would give no finite radius.
    if (std::fabs(h) <= 0.00001)
        return;
    apexX = midX;
    apexY = midY + h;
    const double s = std::hypot(apexX - x1, apexY - y1);
    // Half the line from end to apex over the sine of its slope angle: for L = 10 and h = 2.5 that
    // is 2.795 / 0.4472 = 6.25, and cy becomes 2.5 - 6.25 = -3.75.
    R = (s / 2.0) / std::sin(std::atan(2.0 * std::fabs(h) / L));
    cx = apexX;
    cy = IsUpward() ? apexY - R : apexY + R;
    computed = true;
}

void CArcTracker::Draw(COutputModel* m) const
{
    if (!computed)
        return;
    // Counter-clockwise: over the top from the right end, else below from the left.
    if (IsUpward())
        m->Arc(cx - R, cy + R, cx + R, cy - R, x2, y2, x1, y1);
    else
        m->Arc(cx - R, cy + R, cx + R, cy - R, x1, y1, x2, y2);
    m->MoveTo(x1, y1);
    m->LineTo(cx, cy);
    m->LineTo(x2, y2);
    m->MoveTo(cx, cy);
    m->LineTo(apexX, apexY);
}

// ---------------------------------------------------------------- tool

CInputRoundArch::CInputRoundArch(CWgvSystem* system) : CSketchTool<CInputPickBeam>(system)
{
    BeamToolsRegisterResources();
}

CInputRoundArch::~CInputRoundArch() = default;

BOOL CInputRoundArch::TakeBeam(double& lx, double& ly, double& rx, double& ry)
{
    CWgvVertex* a = m_pBeam ? m_pBeam->GetStartVertex() : nullptr;
    CWgvVertex* b = m_pBeam ? m_pBeam->GetEndVertex() : nullptr;
    // Without a beam the angle is set to 1, which is neither direction, so the refusal below
    // covers it too.
    const double alpha = m_pBeam ? m_pBeam->GetAngle() : 1.0;
    const bool forward = std::fabs(alpha) < 0.001;
    const bool backward = std::fabs(alpha - kPi) < 0.001;
    if (!a || !b || !(forward || backward)) {
        AfxMessageBox(IDS_ARCH_NEEDS_HORIZONTAL);
        m_pTracker.reset();
        EndInput();
        return FALSE;
    }
    CWgvVertex* left = forward ? a : b;
    CWgvVertex* right = forward ? b : a;
    lx = left->GetX();
    ly = left->GetY();
    rx = right->GetX();
    ry = right->GetY();
    return TRUE;
}

void CInputRoundArch::BeginInput()
{
    CWgvInputObject::BeginInput();
    Begin();
}

void CInputRoundArch::Begin()
{
    double lx, ly, rx, ry;
    if (!TakeBeam(lx, ly, rx, ry))
        return;
    m_nPhase = 1;
    m_pTracker = std::make_unique<CArcTracker>(lx, ly, rx, ry);
    Sketch([this](COutputModel* m) { DrawArc(m); });
}

void CInputRoundArch::DrawArc(COutputModel* m) const
{
    if (m_pTracker)
        m_pTracker->Draw(m);
}

void CInputRoundArch::OnLButtonDown(CPoint point)
{
    if (!m_pSystem)
        return;
    if (m_nPhase == 0) {
        double x, y;
        CalcPoint(point, x, y);
        // A click that finds no beam leaves the phase at 0, and the next click tries again.
        if (CWgvBalken* beam = m_pSystem->PickBeam(x, y)) {
            m_pBeam = beam;
            m_dPickX = x;
            m_dPickY = y;
            Begin();
        }
        return;
    }
    if (m_nPhase == 1)
        Finish();
}

void CInputRoundArch::OnMouseMove(CPoint point)
{
    if (m_nPhase != 1)
        return;
    double x, y;
    CalcPoint(point, x, y);
    Track(x, y);
}

void CInputRoundArch::Track(double x, double y)
{
    if (!m_pTracker)
        return;
    auto arc = [this](COutputModel* m) { DrawArc(m); };
    SketchStep(arc, [&] { m_pTracker->SetApex(x, y); }, arc);
    if (!m_pTracker->computed)
        return;
    CString text;
    // A nearly flat arc has a huge radius: over 10 m a rise of 0.001 m gives 12500 m.
    if (m_pTracker->R >= 10000.0)
        text = "Rundbogen: Radius = zu groß";
    else
        text.Format("Rundbogen: Radius = %6.2f m, Stich = %6.2f m", m_pTracker->R,
                    std::fabs(m_pTracker->apexY - m_pTracker->y1));
    ShowText(text);
}

void CInputRoundArch::Finish()
{
    if (!m_pTracker)
        return;
    // Without a move there is no centre to build the arch around.
    if (!m_pTracker->computed) {
        AfxMessageBox("Bitte ziehen Sie den Stich des Bogens zuerst mit der Maus.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The radius limits stay 0, so OK checks just the count.
    CArcDlg dlg(GetWgvView());
    dlg.m_dRadius = m_pTracker->R;
    if (dlg.DoModal() == IDOK)
        m_pSystem->MakeRoundArch(m_pBeam, m_pTracker->cx, m_pTracker->cy, dlg.m_nCount, m_pTracker->IsUpward(),
                                 dlg.m_bComponent);
    m_pTracker.reset();
    EndInput();
}

void CInputRoundArch::CancelInput()
{
    // DrawArc needs the tracker, so this comes before the reset.
    Sketch([this](COutputModel* m) { DrawArc(m); });
    m_pTracker.reset();
    CSketchTool<CInputPickBeam>::CancelInput();
}
