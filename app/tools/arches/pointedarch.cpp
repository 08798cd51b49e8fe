/*
 * Turns the cursor height into a rise, draws the two arcs that meet there and hands beam, radius
 * and rise to the system after the dialog. Picking, clicks and cancelling come from the round arch
 * tool. Its tracker serves here for the chord length and as the sign that a drag is running, while
 * the shape itself is kept in the members set by Begin and Track.
 */
#include "app/tools/arches/pointedarch.h"

#include "app/tools/arches/arcdlg.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"

#include <algorithm>
#include <cmath>

namespace {

const CWgvToolRow pointedArch(32843, [](CWgvView& view, UINT) -> CInputObject* {
    return new CInputPointedArch(view.GetSystem());
});

} // namespace

CInputPointedArch::CInputPointedArch(CWgvSystem* system) : CInputRoundArch(system) {}

void CInputPointedArch::Begin()
{
    double lx, ly, rx, ry;
    if (!TakeBeam(lx, ly, rx, ry))
        return;
    m_nPhase = 1;
    m_pTracker = std::make_unique<CArcTracker>(lx, ly, rx, ry);
    m_dC = m_pTracker->L / 2.0;
    m_dH = m_dC;
    m_dLeftX = lx;
    m_dLeftY = ly;
    m_dRightX = rx;
    m_dRightY = ry;
    m_dApexX = lx + m_dC;
    m_dApexY = ly + m_dH;
    Sketch([this](COutputModel* m) { DrawArc(m); });
}

void CInputPointedArch::DrawArc(COutputModel* m) const
{
    if (!m_pTracker || m_dC <= 0.0)
        return;
    // For half span 5 and rise 7, R is (25 + 49) / 10 = 7.4; the left centre at x = 7.4 is then
    // 7.4 from both the left end and the apex.
    const double R = GetRadius();
    // Left arc from the apex down to the left end, right arc from the right end up to it.
    const double lcx = m_dLeftX + R;
    m->Arc(lcx - R, m_dLeftY + R, lcx + R, m_dLeftY - R, m_dApexX, m_dApexY, m_dLeftX, m_dLeftY);
    const double rcx = m_dRightX - R;
    m->Arc(rcx - R, m_dRightY + R, rcx + R, m_dRightY - R, m_dRightX, m_dRightY, m_dApexX, m_dApexY);
}

void CInputPointedArch::Track(double, double y)
{
    if (!m_pTracker)
        return;
    auto arc = [this](COutputModel* m) { DrawArc(m); };
    SketchStep(arc,
               [&] {
                   const CWgvVertex* a = m_pBeam->GetStartVertex();
                   // The rise never falls below half the span: dragged to 3 over a span of 10, it
                   // stays 5, a half circle.
                   m_dH = std::max(y - a->GetY(), m_dC);
                   m_dApexX = m_dLeftX + m_dC;
                   m_dApexY = m_dLeftY + m_dH;
               },
               arc);
    CString text;
    text.Format("Spitzbogen: Stich=%7.2f m; Radius=%7.2f m", m_dH, GetRadius());
    ShowText(text);
}

void CInputPointedArch::Finish()
{
    if (!m_pTracker)
        return;
    CArcDlg dlg(GetWgvView());
    dlg.m_dRadius = GetRadius();
    dlg.m_dMinRadius = m_dH;
    dlg.m_dMeetRadius = GetRadius();
    if (dlg.DoModal() == IDOK)
        m_pSystem->MakePointedArch(m_pBeam, dlg.m_dRadius, m_dH, dlg.m_nCount, dlg.m_bComponent);
    m_pTracker.reset();
    EndInput();
}
