/*
 * Draws, drags, totals and splits loads spread along a beam, and passes them to the solver. Work
 * on a beam starts with GetFrame, which supplies its ends, length and inclination; when it fails,
 * the operation stops without effect. Drawing divides values by m_dDragStep, while solver values
 * are multiplied by the load factor, 0.001 and ProjectionRatio. When a beam is cut, SplitOnto
 * places loads on the halves through the picture and lists newly created ones in made. Absolute
 * and relative triangles share one drawing routine and one splitting routine, which differ only in
 * how the peak position is obtained.
 */
#include "model/wgvlastlinie.h"

#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvlastsolver.h"

#include <algorithm>
#include <cmath>

// MFC writes the class name and schema number into the archive, so renaming a class or changing
// its base has consequences for stored models. VERSIONABLE_SCHEMA lets Serialize look at the
// stored schema itself instead of having MFC reject a number other than 6.
IMPLEMENT_SERIAL(CWgvGleichlast, CWgvBalkenLast, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CWgvTrapezlast, CWgvBalkenLast, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CWgvDreiecklast, CWgvBalkenLast, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CWgvDreiecklastXi, CWgvDreiecklast, VERSIONABLE_SCHEMA | 6)

namespace {

CString Formatted(const char* format, double value)
{
    CString s;
    s.Format(format, value);
    return s;
}

// Arrowhead with its apex at q, pointing at the beam.
// c and s: cosine and sine of the load's drawing angle.
void DrawArrowHead(COutputModel* model, double qx, double qy, double c, double s, double r, double e)
{
    // The head may take up at most nine tenths of the load's drawn length, whichever sign r has.
    // With e = 0.5 and r = 1 the limit is 0.45, so r becomes 0.45; with e = 4 it stays 1.
    const double limit = 0.9 * std::fabs(e);
    if (std::fabs(r) > limit)
        r = r < 0.0 ? -limit : limit;
    model->MoveTo(qx, qy);
    // The two back corners lie 0.5 r along the load direction and 0.125 r to either side. For r =
    // 1 and a direction of 90 degrees they are (qx + 0.125, qy + 0.5) and (qx - 0.125, qy + 0.5).
    // A negative r puts the head on the other side of the beam.
    model->LineTo(qx + r * (0.5 * c + 0.125 * s), qy + r * (0.5 * s - 0.125 * c));
    model->LineTo(qx + r * (0.5 * c - 0.125 * s), qy + r * (0.5 * s + 0.125 * c));
    model->LineTo(qx, qy);
}

// S -> S + e1 d -> E + e2 d -> E.
void DrawOutline(COutputModel* model, const CWgvBeamFrame& fr, double delta, double e1, double e2)
{
    const double dx = std::cos(delta), dy = std::sin(delta);
    // The path is left open between E and S because the beam itself runs there.
    model->MoveTo(fr.sx, fr.sy);
    model->LineTo(fr.sx + e1 * dx, fr.sy + e1 * dy);
    model->LineTo(fr.ex + e2 * dx, fr.ey + e2 * dy);
    model->LineTo(fr.ex, fr.ey);
}

} // namespace

// ---------------------------------------------------------------- uniform

CWgvGleichlast::CWgvGleichlast(const CString& label, double angle, double value)
    : CWgvBalkenLast(label, angle), m_dValue(value)
{
}

CWgvGleichlast::CWgvGleichlast(const CWgvGleichlast& other) : CWgvBalkenLast(other), m_dValue(other.m_dValue)
{
    m_nProjection = other.m_nProjection;
}

int CWgvGleichlast::Draw(COutputModel* model, UINT)
{
    CWgvBeamFrame fr;
    if (!model || !GetFrame(m_pBeam, fr))
        return 0;
    CWgvPenScope pen(model, this);
    const double delta = DrawAngle(fr.beta);
    // Drawn length of the load: with m_dDragStep = 5 a value of 10 gives 4 units. A negative value
    // gives a negative length, which puts the whole figure on the opposite side of the beam.
    const double e = m_dValue / m_dDragStep * 2.0;
    RecordRegion(model, [&] { DrawOutline(model, fr, delta, e, e); });
    // A load of zero has no direction, and e / fabs(e) below would be 0 / 0. Without heads the
    // shafts are still drawn, with no length.
    const bool arrows = std::fabs(e) > 1e-32;
    // The angles are the same for every arrow (loads are drawn by the thousand).
    const double cb = std::cos(fr.beta), sb = std::sin(fr.beta);
    const double cd = std::cos(delta), sd = std::sin(delta);
    if (arrows) {
        // Only the sign of e survives, so heads have nominal size 1 until DrawArrowHead shortens
        // them for small loads.
        const double r = e / std::fabs(e);
        DrawArrowHead(model, fr.sx, fr.sy, cd, sd, r, e);
        DrawArrowHead(model, fr.ex, fr.ey, cd, sd, r, e);
    }
    // Nine inner arrows; the two at the beam ends are drawn above. The repeated sum lands just
    // under 0.9 at the ninth step, so the comparison still lets it through. Another step width
    // would need this checked again.
    for (double xi = 0.1; xi <= 0.9; xi += 0.1) {
        const double qx = fr.sx + fr.L * xi * cb;
        const double qy = fr.sy + fr.L * xi * sb;
        model->MoveTo(qx, qy);
        model->LineTo(qx + e * cd, qy + e * sd);
        if (arrows)
            DrawArrowHead(model, qx, qy, cd, sd, e / std::fabs(e), e);
    }
    return 1;
}

int CWgvGleichlast::GetText(CString& text, UINT id)
{
    if (id == ID_LOAD_TEXT_MOVE) {
        text = "Bewegen nicht möglich";
        return 1;
    }
    if (id == ID_LOAD_TEXT_VALUE) {
        text = Formatted("Gleichlast: G= %7.2f KN", m_dValue);
        return 1;
    }
    return CWgvBalkenLast::GetText(text, id);
}

CString CWgvGleichlast::GetDescription() { return Formatted("Gleichlast g = %7.3f KN/m", m_dValue); }

int CWgvGleichlast::ChangeValueBy(double, double dy)
{
    if (!m_pBeam)
        return 0;
    // Because Draw doubles the length, a drag of dy moves the drawn edge by 2 dy.
    m_dValue += dy * m_dDragStep;
    return 1;
}

void CWgvGleichlast::SendToSolver(IStructuralSystem* solver, short lc, double factor)
{
    CWgvBeamFrame fr;
    if (!solver || !GetFrame(m_pBeam, fr))
        return;
    // The same intensity goes to both ends. A value of 5 with factor 1.5 and a ratio of 1 reaches
    // the solver as 0.0075.
    const double g = m_dValue * factor * 0.001 * ProjectionRatio(fr);
    solver->SetBeamLoadCipo(fr.number, lc, g, g, SolverAngle(fr.beta));
}

double CWgvGleichlast::LoadedLength() const
{
    CWgvBeamFrame fr;
    if (!GetFrame(m_pBeam, fr))
        return 0.0;
    return fr.L * ProjectionRatio(fr);
}

double CWgvGleichlast::GetFx()
{
    CWgvBeamFrame fr;
    if (!GetFrame(m_pBeam, fr))
        return 0.0;
    // The outline stands on the side the load comes from, so the resultant runs against the
    // drawing angle, hence the minus. A value of 2 over a loaded length of 5, drawn at 0 degrees,
    // gives -10.
    return -(m_dValue * LoadedLength() * std::cos(DrawAngle(fr.beta)));
}

double CWgvGleichlast::GetFy()
{
    CWgvBeamFrame fr;
    if (!GetFrame(m_pBeam, fr))
        return 0.0;
    return -(m_dValue * LoadedLength() * std::sin(DrawAngle(fr.beta)));
}

double CWgvGleichlast::GetMoment(double x, double y)
{
    CWgvBeamFrame fr;
    if (!GetFrame(m_pBeam, fr))
        return 0.0;
    const double c = LoadedLength();
    const double delta = DrawAngle(fr.beta);
    // The resultant of a uniform load acts at mid-beam. Its size uses LoadedLength, which may be
    // shorter than the beam, but its position is always taken from the real end points.
    const double mx = (fr.sx + fr.ex) / 2.0, my = (fr.sy + fr.ey) / 2.0;
    return c * m_dValue * std::sin(delta) * (mx - x) + c * m_dValue * std::cos(delta) * (my - y);
}

// A uniform load has the same intensity on both halves, so this object itself is handed to the
// picture for each existing half. No part is created and made stays untouched, unlike in the other
// line loads.
void CWgvGleichlast::SplitOnto(CWgvBalken*, CWgvBalken* beam1, CWgvBalken* beam2, CWgvLoadPicture* picture, CObList&)
{
    if (!picture)
        return;
    if (beam1)
        picture->AddBeamLoad(beam1, this);
    if (beam2)
        picture->AddBeamLoad(beam2, this);
}

// ---------------------------------------------------------------- trapezoid

CWgvTrapezlast::CWgvTrapezlast(const CString& label, double angle, double value)
    : CWgvBalkenLast(label, angle), m_dP1(value), m_dP2(value)
{
}

CWgvTrapezlast::CWgvTrapezlast(const CString& label, double angle, double p1, double p2)
    : CWgvBalkenLast(label, angle), m_dP1(p1), m_dP2(p2)
{
}

CWgvTrapezlast::CWgvTrapezlast(const CWgvTrapezlast& other)
    : CWgvBalkenLast(other), m_dP1(other.m_dP1), m_dP2(other.m_dP2)
{
}

int CWgvTrapezlast::Draw(COutputModel* model, UINT)
{
    CWgvBeamFrame fr;
    if (!model || !GetFrame(m_pBeam, fr))
        return 0;
    CWgvPenScope pen(model, this);
    const double delta = DrawAngle(fr.beta);
    // Each end has its own height, here without the doubling used for the uniform load, so the
    // edge follows a drag one to one.
    RecordRegion(model, [&] { DrawOutline(model, fr, delta, m_dP1 / m_dDragStep, m_dP2 / m_dDragStep); });
    return 1;
}

int CWgvTrapezlast::GetText(CString& text, UINT id)
{
    if (id == ID_LOAD_TEXT_VALUE) {
        text.Format("Trapezlast: Links = %7.2f KN, Rechts = %7.2f KN", m_dP1, m_dP2);
        return 1;
    }
    return CWgvBalkenLast::GetText(text, id);
}

int CWgvTrapezlast::ChangeValueBy(double, double dy)
{
    if (!m_pBeam)
        return 0;
    // Both ends change by the same amount, which shifts the load and keeps its slope.
    m_dP1 += dy * m_dDragStep;
    m_dP2 += dy * m_dDragStep;
    return 1;
}

void CWgvTrapezlast::SendToSolver(IStructuralSystem* solver, short lc, double factor)
{
    CWgvBeamFrame fr;
    if (!solver || !GetFrame(m_pBeam, fr))
        return;
    // One common factor for both ends keeps their proportion; the solver receives them in the
    // order start, end.
    const double f = factor * 0.001 * ProjectionRatio(fr);
    solver->SetBeamLoadCipo(fr.number, lc, m_dP1 * f, m_dP2 * f, SolverAngle(fr.beta));
}

// Needs the old beam and the first half; the second half may be missing, in which case only the
// first part is made.
void CWgvTrapezlast::SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2, CWgvLoadPicture* picture,
                               CObList& made)
{
    CWgvBeamFrame old, fr1;
    if (!picture || !GetFrame(oldBeam, old) || !GetFrame(beam1, fr1) || old.L <= 0.0)
        return;
    // Linear interpolation at the cut. For 2 at the start, 6 at the end, an old length of 4 and a
    // first half of 1, pm is 2 + 1 * 4 / 4 = 3. The parts are then 2 to 3 and 3 to 6, so the load
    // stays continuous across the new node.
    const double pm = m_dP1 + fr1.L * (m_dP2 - m_dP1) / old.L;
    const double values[2][2] = {{m_dP1, pm}, {pm, m_dP2}};
    CWgvBalken* beams[2] = {beam1, beam2};
    for (int i = 0; i < 2; ++i) {
        if (!beams[i])
            continue;
        auto* part = new CWgvTrapezlast(m_strLabel, m_dAngle, values[i][0], values[i][1]);
        part->CopyStateFrom(*this);
        made.AddTail(part);
        picture->AddBeamLoad(beams[i], part);
    }
}

// ---------------------------------------------------------------- triangle

CWgvDreiecklast::CWgvDreiecklast(const CString& label, double angle, double value, double a)
    : CWgvBalkenLast(label, angle), m_dValue(value), m_dA(a)
{
}

CWgvDreiecklast::CWgvDreiecklast(const CWgvDreiecklast& other)
    : CWgvBalkenLast(other), m_dValue(other.m_dValue), m_dA(other.m_dA)
{
}

// Expects the caller to have checked the model and the beam, since the result of GetFrame is not
// tested here. It also relies on m_dA being current, which the relative variant takes care of
// before the call.
void CWgvDreiecklast::DrawPeakAt(COutputModel* model)
{
    CWgvBeamFrame fr;
    GetFrame(m_pBeam, fr);
    CWgvPenScope pen(model, this);
    const double delta = DrawAngle(fr.beta);
    const double e = m_dValue / m_dDragStep;
    const double px = fr.sx + m_dA * std::cos(fr.beta), py = fr.sy + m_dA * std::sin(fr.beta);
    const double tx = px + e * std::cos(delta), ty = py + e * std::sin(delta);
    RecordRegion(model, [&] {
        model->MoveTo(fr.sx, fr.sy);
        model->LineTo(tx, ty);
        model->LineTo(fr.ex, fr.ey);
    });
    // The line from the beam to the peak marks the load position. It is drawn after RecordRegion
    // has finished, so the recorded outline is the triangle alone.
    model->MoveTo(px, py);
    model->LineTo(tx, ty);
}

int CWgvDreiecklast::Draw(COutputModel* model, UINT)
{
    CWgvBeamFrame fr;
    if (!model || !GetFrame(m_pBeam, fr))
        return 0;
    DrawPeakAt(model);
    return 1;
}

int CWgvDreiecklast::GetText(CString& text, UINT id)
{
    if (id == ID_LOAD_TEXT_VALUE) {
        text = Formatted("Dreiecllast: G = %7.2f KN", m_dValue);
        return 1;
    }
    return CWgvBalkenLast::GetText(text, id);
}

int CWgvDreiecklast::MoveBy(double dx, double)
{
    CWgvBeamFrame fr;
    if (!GetFrame(m_pBeam, fr))
        return 0;
    // Only the share of the horizontal drag that runs along the beam counts: at 60 degrees a dx of
    // 2 shifts the peak by 1, and on a vertical beam it hardly moves. The inner max keeps the
    // upper bound from falling below 0, as std::clamp requires.
    m_dA = std::clamp(m_dA + dx * std::cos(fr.beta), 0.0, std::max(fr.L, 0.0));
    return 1;
}

int CWgvDreiecklast::ChangeValueBy(double, double dy)
{
    if (!m_pBeam)
        return 0;
    m_dValue += dy * m_dDragStep;
    return 1;
}

void CWgvDreiecklast::SendToSolver(IStructuralSystem* solver, short lc, double factor)
{
    CWgvBeamFrame fr;
    // The peak is passed as a fraction of the length, so a beam without length is left out to
    // avoid the division by zero.
    if (!solver || !GetFrame(m_pBeam, fr) || fr.L <= 0.0)
        return;
    solver->SetBeamLoadTri(fr.number, lc, m_dValue * factor * 0.001 * ProjectionRatio(fr), m_dA / fr.L,
                           SolverAngle(fr.beta));
}

// Replaces the triangle by two trapezoids and, if needed, a smaller triangle. Unlike the
// trapezoid's split it requires both halves, and places nothing if either is missing. The position
// a is measured on the old beam; the new peak is measured from the start of its own half.
void CWgvDreiecklast::SplitPeakAt(double a, CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2,
                                  CWgvLoadPicture* picture, CObList& made, bool relative)
{
    CWgvBeamFrame old, fr1, fr2;
    if (!picture || !GetFrame(oldBeam, old) || !GetFrame(beam1, fr1) || !GetFrame(beam2, fr2))
        return;
    const double L1 = fr1.L, L2 = fr2.L;
    // The load is linear on each side of the peak, so the cut value pm and,
    // on the side of the peak, a trapezoid through pm plus a triangle for
    // the rest are exact.
    const bool peakOnSecond = a >= L1;
    // Value 12, peak at 6 on a beam of length 8 cut at 4: pm = 12 * 4 / 6 = 8. With the peak at 2
    // instead, the falling side gives 12 * (8 - 4) / (8 - 2) = 8 as well.
    double pm;
    if (peakOnSecond)
        pm = a > 0.0 ? m_dValue * L1 / a : m_dValue;
    else
        pm = old.L - a > 0.0 ? m_dValue * (old.L - L1) / (old.L - a) : m_dValue;
    // State is copied before the part is listed in made and given to the picture, so the picture
    // receives it complete.
    auto place = [&](CWgvBalken* beam, CWgvLast* part) {
        part->CopyStateFrom(*this);
        made.AddTail(part);
        picture->AddBeamLoad(beam, part);
    };
    CWgvBalken* plain = peakOnSecond ? beam1 : beam2;
    CWgvBalken* peaked = peakOnSecond ? beam2 : beam1;
    const double len = peakOnSecond ? L2 : L1;
    const double xp = peakOnSecond ? a - L1 : a;
    if (peakOnSecond) {
        place(plain, new CWgvTrapezlast(m_strLabel, m_dAngle, 0.0, pm));
        place(peaked, new CWgvTrapezlast(m_strLabel, m_dAngle, pm, 0.0));
    } else {
        place(plain, new CWgvTrapezlast(m_strLabel, m_dAngle, pm, 0.0));
        place(peaked, new CWgvTrapezlast(m_strLabel, m_dAngle, 0.0, pm));
    }
    // Height the trapezoid already reaches under the peak. In the example with the peak at 6, xp
    // is 2 and len is 4, so it is 8 * (1 - 2 / 4) = 4, and the triangle has to add 12 - 4 = 8.
    const double linearAtPeak = len > 0.0 ? (peakOnSecond ? pm * (1.0 - xp / len) : pm * xp / len) : pm;
    const double rest = m_dValue - linearAtPeak;
    // The bound grows with the load value, so rounding residue of a large load does not produce a
    // meaningless extra triangle.
    if (std::fabs(rest) <= 1e-12 * std::max(1.0, std::fabs(m_dValue)))
        return;
    // The added triangle keeps the kind of position the original had, so a relative load remains
    // relative after the cut.
    if (relative)
        place(peaked, new CWgvDreiecklastXi(m_strLabel, m_dAngle, rest, len > 0.0 ? xp / len : 0.0));
    else
        place(peaked, new CWgvDreiecklast(m_strLabel, m_dAngle, rest, xp));
}

void CWgvDreiecklast::SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2, CWgvLoadPicture* picture,
                                CObList& made)
{
    SplitPeakAt(m_dA, oldBeam, beam1, beam2, picture, made, false);
}

// ------------------------------------------------------ triangle at xi

CWgvDreiecklastXi::CWgvDreiecklastXi(const CString& label, double angle, double value, double xi)
    : CWgvDreiecklast(label, angle, value, 0.0), m_dXi(xi)
{
}

CWgvDreiecklastXi::CWgvDreiecklastXi(const CWgvDreiecklastXi& other) : CWgvDreiecklast(other), m_dXi(other.m_dXi)
{
}

int CWgvDreiecklastXi::Draw(COutputModel* model, UINT)
{
    CWgvBeamFrame fr;
    if (!model || !GetFrame(m_pBeam, fr))
        return 0;
    // The fraction is what counts here; the distance is derived anew at each drawing, so the peak
    // follows when the beam changes length.
    m_dA = fr.L * m_dXi;
    DrawPeakAt(model);
    return 1;
}

int CWgvDreiecklastXi::GetText(CString& text, UINT id)
{
    if (id == ID_LOAD_TEXT_MOVE) {
        text = Formatted("Lastposition relativ: xi = %7.2f", m_dXi);
        return 1;
    }
    return CWgvDreiecklast::GetText(text, id);
}

int CWgvDreiecklastXi::MoveBy(double dx, double)
{
    CWgvBeamFrame fr;
    if (!GetFrame(m_pBeam, fr))
        return 0;
    // Starts from the fraction and not from m_dA, which may belong to an earlier beam length. On a
    // horizontal beam of length 4 with xi = 0.5, a drag of 1 gives a = 3 and xi = 0.75.
    const double a = fr.L * m_dXi + dx * std::cos(fr.beta);
    if (a > fr.L) {
        // Past an end both members are set together, with xi exactly 1 or 0 and free of rounding.
        m_dA = fr.L;
        m_dXi = 1.0;
    } else if (a < 0.0) {
        m_dA = 0.0;
        m_dXi = 0.0;
    } else {
        m_dA = a;
        m_dXi = fr.L > 0.0 ? a / fr.L : 0.0;
    }
    return 1;
}

void CWgvDreiecklastXi::SendToSolver(IStructuralSystem* solver, short lc, double factor)
{
    CWgvBeamFrame fr;
    if (!solver || !GetFrame(m_pBeam, fr))
        return;
    // The fraction can be passed as it is, so no division by the length and no check of it is
    // needed.
    solver->SetBeamLoadTri(fr.number, lc, m_dValue * factor * 0.001 * ProjectionRatio(fr), m_dXi,
                           SolverAngle(fr.beta));
}

void CWgvDreiecklastXi::SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2, CWgvLoadPicture* picture,
                                  CObList& made)
{
    CWgvBeamFrame old;
    if (!GetFrame(oldBeam, old))
        return;
    // The fraction refers to the whole old beam and must become a distance there before the cut
    // can be compared with it.
    SplitPeakAt(old.L * m_dXi, oldBeam, beam1, beam2, picture, made, true);
}
