/*
 * Handles loads concentrated at a point, on a node or on a beam. They share one symbol routine
 * that draws a force arrow or a moment arc and builds the matching region. Beam loads differ in
 * how they find their position: a distance, a fraction of the length, or equal spacing of several
 * loads; each variant converts it to a distance before using the common drawing and splitting
 * code. A split turns a load into one on the matching half, or into a nodal load if it meets the
 * cut.
 */
#include "model/wgvlastpunkt.h"

#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvlastsolver.h"
#include "model/wgvvertex.h"

#include <cmath>

// The relative and the multiple load derive from CWgvEinzellast, so a test with IsKindOf for that
// class accepts them as well.
IMPLEMENT_SERIAL(CWgvKnotenlast, CWgvLast, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CWgvEinzellast, CWgvBalkenLast, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CWgvEinzellastXi, CWgvEinzellast, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CWgvEinzellastN, CWgvEinzellast, VERSIONABLE_SCHEMA | 6)

namespace {

constexpr double kPi = CWgvLast::kPi;
// A point load this close to the cut lies on the new node.
constexpr double kSplitTolerance = 0.00001;

// GDI regions need whole coordinates, so model positions are scaled by the output factor first and
// cut to integers afterwards. Doing it the other way round would lose everything below one model
// unit.
POINT Logical(COutputModel* model, double x, double y)
{
    const double f = model->GetFaktor();
    return POINT{AfxTruncToInt(x * f), AfxTruncToInt(y * f)};
}

// The point symbol at p in direction delta for a value drawn as length len;
// the region of the symbol goes to rgn. nodal: the moment's arrowhead sits
// at the left end and no line marks the point.
void DrawPointSymbol(COutputModel* model, double px, double py, double delta, double len, bool force,
                     bool nodal, CRgn& rgn)
{
    if (force) {
        const double tx = px + len * std::cos(delta);
        const double ty = py + len * std::sin(delta);
        // The shaft runs from the tail to the loaded point, where the head sits. For a negative
        // len the tail lies on the opposite side, and h turns negative with it, so the head still
        // opens towards the tail.
        model->MoveTo(tx, ty);
        model->LineTo(px, py);
        // The head is a fifth of the shaft, up to 5: len = 2 gives h = 0.4.
        double h = 0.2 * len;
        if (h > 5.0)
            h = 5.0;
        // The two barbs leave the point at 30 degrees to either side of the shaft.
        const double epx = std::cos(delta + kPi / 6.0), epy = std::sin(delta + kPi / 6.0);
        const double emx = std::cos(delta - kPi / 6.0), emy = std::sin(delta - kPi / 6.0);
        model->MoveTo(px, py);
        model->LineTo(px + h * epx, py + h * epy);
        model->MoveTo(px, py);
        model->LineTo(px + h * emx, py + h * emy);
        // The region is a strip along the shaft, as wide as h because each edge is offset by h *
        // sin 30. Its corners are the barb ends and the same offsets taken from the tail.
        const POINT pts[4] = {Logical(model, px + h * epx, py + h * epy), Logical(model, tx + h * epx, ty + h * epy),
                              Logical(model, tx + h * emx, ty + h * emy), Logical(model, px + h * emx, py + h * emy)};
        // A CRgn can hold one region only, so an earlier handle is released before a new one is
        // created.
        rgn.DeleteObject();
        rgn.CreatePolygonRgn(pts, 4, ALTERNATE);
        return;
    }
    // The moment symbol grows with the value only up to a radius of 0.2. The sign is kept because
    // it selects which half of the circle is drawn.
    double r = len;
    if (r > 0.2)
        r = 0.2;
    if (r < -0.2)
        r = -0.2;
    if (!nodal) {
        model->MoveTo(px - 0.2 * std::cos(delta), py - 0.2 * std::sin(delta));
        model->LineTo(px + 0.2 * std::cos(delta), py + 0.2 * std::sin(delta));
    }
    const double cy = py + 0.1;
    // For a negative r the start and end points change places, so the arc covers the other half.
    model->Arc(px - r, cy + r, px + r, cy - r, px + r, cy, px - r, cy);
    double u = 0.4 * r;
    if (u > 5.0)
        u = 5.0;
    const double qx = nodal ? px - std::fabs(r) : px + std::fabs(r);
    model->MoveTo(qx, cy);
    model->LineTo(qx + u * std::cos(120.0 * CWgvLast::kDegree), cy + u * std::sin(120.0 * CWgvLast::kDegree));
    model->MoveTo(qx, cy);
    model->LineTo(qx + u * std::cos(60.0 * CWgvLast::kDegree), cy + u * std::sin(60.0 * CWgvLast::kDegree));
    const POINT a = Logical(model, px - std::fabs(r), cy);
    const POINT b = Logical(model, px + std::fabs(r), cy + r);
    rgn.DeleteObject();
    // The corner at cy + r lies on either side of cy depending on the sign of r, so the edges are
    // sorted before the rectangle is created.
    rgn.CreateRectRgn(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

CString Formatted(const char* format, double value)
{
    CString s;
    s.Format(format, value);
    return s;
}

} // namespace

// ---------------------------------------------------------------- nodal load

CWgvKnotenlast::CWgvKnotenlast(const CString& label, double angle, double value)
    : CWgvLast(label, angle), m_dValue(value)
{
}

CWgvKnotenlast::CWgvKnotenlast(const CWgvKnotenlast& other) : CWgvLast(other), m_dValue(other.m_dValue) {}

int CWgvKnotenlast::Draw(COutputModel* model, UINT)
{
    double x, y;
    if (!model || !GetNodeAt(m_pNode, x, y))
        return 0;
    CWgvPenScope pen(model, this);
    CRgn rgn;
    // A node has no beam to refer to, so m_dAngle is used directly as the drawing direction.
    DrawPointSymbol(model, x, y, m_dAngle, m_dValue / m_dDragStep * 2.0, IsForce(), true, rgn);
    SetPickRegion(rgn);
    return 1;
}

void CWgvKnotenlast::ClearDrawCache() { m_pOutline.reset(); }

CString CWgvKnotenlast::GetDescription() { return Formatted("Knotenlast G = %7.3f KN", m_dValue); }

int CWgvKnotenlast::MoveBy(double dx, double)
{
    // A sideways drag turns the load by one degree per call, whatever the distance; only the sign
    // of dx matters, and 0 counts as positive.
    m_dAngle += dx >= 0.0 ? kDegree : -kDegree;
    return 1;
}

int CWgvKnotenlast::ChangeValueBy(double, double dy)
{
    if (!m_pNode)
        return 0;
    m_dValue += dy * m_dDragStep;
    return 1;
}

void CWgvKnotenlast::SendToSolver(IStructuralSystem* solver, short lc, double factor)
{
    double x, y;
    short number = 0;
    if (!solver || !GetNodeAt(m_pNode, x, y, &number))
        return;
    // kPi - angle mirrors the direction: the cosine changes sign and the sine stays. GetFx, GetFy
    // and GetMoment use the same conversion, so a change here concerns them too.
    solver->SetKnodeLoad(number, lc, ForceId(), m_dValue * factor * 0.001, kPi - m_dAngle);
}

double CWgvKnotenlast::GetFx() { return IsForce() ? std::cos(kPi - m_dAngle) * m_dValue : 0.0; }

double CWgvKnotenlast::GetFy() { return IsForce() ? std::sin(kPi - m_dAngle) * m_dValue : 0.0; }

double CWgvKnotenlast::GetMoment(double x, double y)
{
    // A pure moment is the same about every point, so neither the reference point nor the node is
    // needed.
    if (!IsForce())
        return m_dValue;
    double xn, yn;
    if (!GetNodeAt(m_pNode, xn, yn))
        return 0.0;
    // Sum of each force component times its lever arm. A value of 10 at 90 degrees on a node at
    // (3, 0) gives 1 * 3 * 10 = 30 about the origin.
    return (std::sin(kPi - m_dAngle) * (xn - x) + std::cos(kPi - m_dAngle) * (yn - y)) * m_dValue;
}

// ---------------------------------------------------------------- point load

CWgvEinzellast::CWgvEinzellast(const CString& label, double angle, double value, double a)
    : CWgvBalkenLast(label, angle), m_dValue(value), m_dA(a)
{
}

CWgvEinzellast::CWgvEinzellast(const CWgvEinzellast& other)
    : CWgvBalkenLast(other), m_dValue(other.m_dValue), m_dA(other.m_dA)
{
}

// Draws one symbol at distance a from the beam start. With unite its region is added to m_rgnUnion
// for the caller to use later; otherwise it becomes the pick region at once. The caller must have
// checked the beam, as the result of GetFrame is ignored.
void CWgvEinzellast::DrawAt(COutputModel* model, double a, bool unite)
{
    CWgvBeamFrame fr;
    GetFrame(m_pBeam, fr);
    const double px = fr.sx + a * std::cos(fr.beta);
    const double py = fr.sy + a * std::sin(fr.beta);
    CRgn rgn;
    DrawPointSymbol(model, px, py, DrawAngle(fr.beta), m_dValue / m_dDragStep * 2.0, IsForce(), false, rgn);
    if (unite && m_rgnUnion.GetSafeHandle()) {
        m_rgnUnion.CombineRgn(&m_rgnUnion, &rgn, RGN_OR);
    } else if (unite) {
        // CopyRgn needs a target that already has a handle, so an empty region is created for the
        // first symbol.
        m_rgnUnion.CreateRectRgn(0, 0, 0, 0);
        m_rgnUnion.CopyRgn(&rgn);
    } else {
        SetPickRegion(rgn);
    }
}

int CWgvEinzellast::Draw(COutputModel* model, UINT)
{
    CWgvBeamFrame fr;
    if (!model || !GetFrame(m_pBeam, fr))
        return 0;
    CWgvPenScope pen(model, this);
    DrawAt(model, m_dA, false);
    return 1;
}

int CWgvEinzellast::GetText(CString& text, UINT id)
{
    if (id == ID_LOAD_TEXT_VALUE) {
        text = Formatted("Einzellast: G= %7.2f KN", m_dValue);
        return 1;
    }
    return CWgvBalkenLast::GetText(text, id);
}

int CWgvEinzellast::SetValue(double value, int which)
{
    // There is a single value, numbered 1; any other number is refused and changes nothing.
    if (which != 1)
        return 0;
    m_dValue = value;
    return 1;
}

CString CWgvEinzellast::GetDescription() { return Formatted("Einzelast G = %7.3f KN", m_dValue); }

// Moves the load along the beam and reports how it went: 1 for a normal move, 20 if stopped at the
// end, 10 if stopped at the start, 0 without a beam. With length 5, position 4 and dx = 2 on a
// horizontal beam the load stops at 5 and 20 is returned. CWgvEinzellastXi depends on these codes.
int CWgvEinzellast::SlideBy(double dx)
{
    CWgvBeamFrame fr;
    if (!GetFrame(m_pBeam, fr))
        return 0;
    const double a = m_dA + dx * std::cos(fr.beta);
    if (a > fr.L) {
        m_dA = fr.L;
        return 20;
    }
    if (a >= 0.0) {
        m_dA = a;
        return 1;
    }
    m_dA = 0.0;
    return 10;
}

int CWgvEinzellast::MoveBy(double dx, double) { return SlideBy(dx); }

int CWgvEinzellast::ChangeValueBy(double, double dy)
{
    if (!m_pBeam)
        return 0;
    m_dValue += dy * m_dDragStep;
    return 1;
}

void CWgvEinzellast::SendToSolver(IStructuralSystem* solver, short lc, double factor)
{
    CWgvBeamFrame fr;
    if (!solver || !GetFrame(m_pBeam, fr) || fr.L <= 0.0)
        return;
    // The value is a total and not an intensity, so ProjectionRatio plays no part, unlike for line
    // loads.
    solver->SetBeamLoadSingle(fr.number, lc, ForceId(), m_dValue * factor * 0.001, m_dA / fr.L,
                              SolverAngle(fr.beta));
}

double CWgvEinzellast::LoadPos(int, double) { return m_dA; }

// Places one load at distance a of the old beam on whichever half covers it, or on the node at the
// cut. If that half or node does not exist, nothing is placed. Positions on the second half are
// counted from its own start.
void CWgvEinzellast::SplitAt(double a, CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2,
                             CWgvLoadPicture* picture, CObList& made, bool relative)
{
    CWgvBeamFrame old, fr1, fr2;
    if (!picture || !GetFrame(oldBeam, old))
        return;
    const bool has1 = GetFrame(beam1, fr1);
    const bool has2 = GetFrame(beam2, fr2);
    // Without a first half the cut is assumed at the end of the old beam.
    const double L1 = has1 ? fr1.L : old.L;
    CWgvLast* part = nullptr;
    // With a first half of 3, a load at 3.000004 goes to the node, while one at 3.1 goes to the
    // second half at 0.1. This test must come before the comparison with L1, which would otherwise
    // put such loads on a beam end.
    if (std::fabs(L1 - a) < kSplitTolerance) {
        // On the new node: a nodal load there, acting in the drawn direction.
        // A beam moment turns clockwise, a nodal one counter-clockwise.
        CWgvVertex* node = has1 ? beam1->GetEndVertex() : (has2 ? beam2->GetStartVertex() : nullptr);
        if (!node)
            return;
        auto* nodal = new CWgvKnotenlast(m_strLabel, DrawAngle(old.beta), IsForce() ? m_dValue : -m_dValue);
        nodal->CopyStateFrom(*this);
        // Set after CopyStateFrom so that it stands whatever the copy brought along; the angle
        // passed above is already the absolute drawn direction.
        nodal->SetGlobal(1);
        made.AddTail(nodal);
        picture->AddNodeLoad(node, nodal);
        return;
    }
    CWgvBalken* target = nullptr;
    double pos = 0.0, len = 0.0;
    if (a < L1) {
        if (!has1)
            return;
        target = beam1;
        pos = a;
        len = fr1.L;
    } else {
        if (!has2)
            return;
        target = beam2;
        pos = a - L1;
        len = fr2.L;
    }
    // Relative loads get a fraction of their own half. At xi = 0.75 on a length of 8 cut at 4, a
    // is 6, pos is 2 and the new fraction is 0.5.
    if (relative)
        part = new CWgvEinzellastXi(m_strLabel, m_dAngle, m_dValue, len > 0.0 ? pos / len : 0.0);
    else
        part = new CWgvEinzellast(m_strLabel, m_dAngle, m_dValue, pos);
    part->CopyStateFrom(*this);
    made.AddTail(part);
    picture->AddBeamLoad(target, part);
}

void CWgvEinzellast::SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2, CWgvLoadPicture* picture,
                               CObList& made)
{
    SplitAt(m_dA, oldBeam, beam1, beam2, picture, made, false);
}

// ------------------------------------------------------ point load at xi

CWgvEinzellastXi::CWgvEinzellastXi(const CString& label, double angle, double value, double xi)
    : CWgvEinzellast(label, angle, value, 0.0), m_dXi(xi)
{
}

CWgvEinzellastXi::CWgvEinzellastXi(const CWgvEinzellastXi& other) : CWgvEinzellast(other), m_dXi(other.m_dXi) {}

int CWgvEinzellastXi::Draw(COutputModel* model, UINT id)
{
    CWgvBeamFrame fr;
    if (!model || !GetFrame(m_pBeam, fr))
        return 0;
    // The inherited Draw works with the distance, so it is refreshed from the fraction first.
    m_dA = fr.L * m_dXi;
    return CWgvEinzellast::Draw(model, id);
}

int CWgvEinzellastXi::GetText(CString& text, UINT id)
{
    if (id == ID_LOAD_TEXT_MOVE) {
        text = Formatted("Lastposition relativ: xi = %7.2f", m_dXi);
        return 1;
    }
    return CWgvEinzellast::GetText(text, id);
}

int CWgvEinzellastXi::MoveBy(double dx, double)
{
    CWgvBeamFrame fr;
    if (!GetFrame(m_pBeam, fr))
        return 0;
    // SlideBy starts from m_dA, which may stem from another beam length, so it is set from the
    // fraction beforehand.
    m_dA = fr.L * m_dXi;
    const int r = SlideBy(dx);
    // At the stops the fraction is set exactly. On a beam without length a normal move leaves it
    // as it was, since no fraction can be formed.
    if (r == 20)
        m_dXi = 1.0;
    else if (r == 10)
        m_dXi = 0.0;
    else if (fr.L > 0.0)
        m_dXi = m_dA / fr.L;
    return r;
}

void CWgvEinzellastXi::SendToSolver(IStructuralSystem* solver, short lc, double factor)
{
    CWgvBeamFrame fr;
    if (!solver || !GetFrame(m_pBeam, fr))
        return;
    solver->SetBeamLoadSingle(fr.number, lc, ForceId(), m_dValue * factor * 0.001, m_dXi, SolverAngle(fr.beta));
}

void CWgvEinzellastXi::SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2, CWgvLoadPicture* picture,
                                 CObList& made)
{
    CWgvBeamFrame old;
    if (!GetFrame(oldBeam, old))
        return;
    // The fraction is applied to the old beam, as SplitAt expects a distance there.
    SplitAt(old.L * m_dXi, oldBeam, beam1, beam2, picture, made, true);
}

// ------------------------------------------------------- N equal loads

CWgvEinzellastN::CWgvEinzellastN(const CString& label, double angle, double value, int n)
    : CWgvEinzellast(label, angle, value, 0.0), m_nN(n)
{
}

CWgvEinzellastN::CWgvEinzellastN(const CWgvEinzellastN& other) : CWgvEinzellast(other), m_nN(other.m_nN) {}

int CWgvEinzellastN::Draw(COutputModel* model, UINT)
{
    CWgvBeamFrame fr;
    if (!model || !GetFrame(m_pBeam, fr))
        return 0;
    CWgvPenScope pen(model, this);
    // The union must start empty, or regions from an earlier drawing would remain in it.
    m_rgnUnion.DeleteObject();
    for (int k = m_nN; k >= 1; --k) {
        // Divides the beam into m_nN + 1 equal fields. Three loads on a length of 8 stand at 6, 4
        // and 2, so none sits on a beam end.
        m_dA = fr.L * k / (m_nN + 1);
        DrawAt(model, m_dA, true);
    }
    // With no loads there is no union, and the pick region is left alone.
    if (m_rgnUnion.GetSafeHandle())
        SetPickRegion(m_rgnUnion);
    m_rgnUnion.DeleteObject();
    return 1;
}

int CWgvEinzellastN::ChangeValueBy(double dx, double)
{
    if (!m_pBeam)
        return 0;
    m_dValue += dx * m_dDragStep;
    return 1;
}

void CWgvEinzellastN::SendToSolver(IStructuralSystem* solver, short lc, double factor)
{
    CWgvBeamFrame fr;
    if (!solver || !GetFrame(m_pBeam, fr) || fr.L <= 0.0)
        return;
    for (int i = 0; i < m_nN; ++i) {
        // Same positions and order as in Draw. Three loads are reported at 0.75, 0.5 and 0.25 of
        // the length, each with the full m_dValue, as the value applies per load and is not shared
        // out.
        m_dA = fr.L / (m_nN + 1) * (m_nN - i);
        solver->SetBeamLoadSingle(fr.number, lc, ForceId(), m_dValue * factor * 0.001, m_dA / fr.L,
                                  SolverAngle(fr.beta));
    }
}

// For a length x of 8 and three loads, i = 1 gives 2 and i = 3 gives 6; i = 0 gives the beam
// start.
double CWgvEinzellastN::LoadPos(int i, double x) { return x * i / (m_nN + 1); }

void CWgvEinzellastN::SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2, CWgvLoadPicture* picture,
                                CObList& made)
{
    CWgvBeamFrame old;
    if (!GetFrame(oldBeam, old))
        return;
    // The group is broken up into single loads, since equal spacing need not hold on the halves.
    // Three loads on a length of 8 cut at 4 become a relative load at 0.5 on each half and a nodal
    // load in the middle.
    for (int k = m_nN; k >= 1; --k)
        SplitAt(old.L * k / (m_nN + 1), oldBeam, beam1, beam2, picture, made, true);
}
