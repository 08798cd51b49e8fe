/*
 * Fills, queries and draws the result curves along a beam. LoadFromSolver appends points in the
 * order the solver gives them, or writes over the held ones between BeginRefill and EndRefill.
 * Lookups and insertions rely on the list running in ascending x, where two points at one x stand
 * for a jump. Draw places the points from the beam's start vertex and angle and hands the recorded
 * area over as the pick region. The derived curve keeps a second list in step with the first; it
 * shares the refill flag but has its own cursor.
 */
#include "model/wgvverlauf.h"

#include "model/systemverlauf.h"
#include "model/wgvbalken.h"
#include "model/wgvlastsolver.h"
#include "model/wgvresult.h"
#include "model/wgvvertex.h"
#include "qvbas/outputmodel.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

// VERSIONABLE_SCHEMA lets MFC load an object stored under another schema number instead of
// throwing; Serialize then has to cope with the older layout.
IMPLEMENT_SERIAL(CWgvVerlauf, CWgvObject, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CWgvVerlauf2, CWgvVerlauf, VERSIONABLE_SCHEMA | 6)

namespace {
constexpr double kPi = 3.141592653589793;
// Answered by the index getters when the list has no such point, so a caller must test for it
// before calculating with the result.
constexpr double kNoPoint = -999999.0;
// Two x closer than this count as one place, so rounding neither splits a jump nor leaves a tiny
// interval to divide by.
constexpr double kSamePlace = 1e-10;

CWgvResult* NthPoint(const CTypedPtrList<CObList, CWgvResult*>& points, int index)
{
    // FindIndex must not get a negative index; one past the end comes back as null. It walks from
    // the head, so reading a long curve by index is slow.
    if (index < 0)
        return nullptr;
    POSITION pos = points.FindIndex(index);
    return pos ? points.GetAt(pos) : nullptr;
}

// Escapement of the value labels: perpendicular to the beam, never upside down.
int LabelEscapement(double angle)
{
    // CreateFont takes tenths of a degree, and the cast cuts to whole degrees first. An angle of
    // 0.5 gives 118.6, so h is 1180; the half turn makes it -620 and 620 is returned.
    int h = 10 * static_cast<int>(angle * 180.0 / kPi + 90.0);
    if (h >= 900 && h <= 2700)
        h -= 1800;
    return -h;
}

void WriteLabel(COutputModel* model, double x, double y, double value)
{
    CString text;
    text.Format("%6.3f", value);
    model->TextOut(x, y, text);
}

// Model units of ordinate per unit of value. The ordinate is a length in
// the model like the beam it stands on: the drawing model turns both into
// logical units with its own factor, so that factor must not enter here.
double Ordinate(const CWgvSystemVerlauf* setting) { return setting->GetFactor() * setting->GetScale(); }

bool SolverCode(const CString& name, short& code, double& factor)
{
    // Set before the name is tested, so it is 1.0 even when the answer is false; code is then left
    // untouched.
    factor = 1.0;
    if (name == "M")
        code = 1;
    else if (name == "Q")
        code = 2;
    else if (name == "N")
        code = 3;
    else if (name == "u")
        code = 6;
    else if (name == "w") {
        // Only w changes its sign on the way in: a solver value of 2.5 is stored as -2.5, and
        // lookups and drawing see the turned sign.
        code = 7;
        factor = -1.0;
    } else
        return false;
    return true;
}
} // namespace

CWgvVerlauf::CWgvVerlauf() : m_pBeam(nullptr) {}
CWgvVerlauf::CWgvVerlauf(CWgvBalken* beam) : m_pBeam(beam) {}
// The list holds plain pointers and does not delete the points itself. A derived curve has to free
// its own list in its own destructor.
CWgvVerlauf::~CWgvVerlauf() { ClearPoints(m_points); }

void CWgvVerlauf::ClearPoints(CTypedPtrList<CObList, CWgvResult*>& points)
{
    while (!points.IsEmpty())
        delete points.RemoveHead();
}

CWgvResult* CWgvVerlauf::PointAt(int index) const { return NthPoint(m_points, index); }

double CWgvVerlauf::GetX(int index) const
{
    CWgvResult* p = PointAt(index);
    return p ? p->GetX() : kNoPoint;
}

double CWgvVerlauf::GetY(int index) const
{
    CWgvResult* p = PointAt(index);
    return p ? p->GetY() : kNoPoint;
}

void CWgvVerlauf::PutPoint(CTypedPtrList<CObList, CWgvResult*>& points, POSITION& refill, bool refilling, double x,
                           double value)
{
    // GetNext returns the held point and, through the reference, moves the caller's cursor on. A
    // null cursor means the held points are used up: five held and seven written give five
    // overwritten and two appended.
    if (refilling && refill) {
        points.GetNext(refill)->SetValues(nullptr, x, value);
        return;
    }
    points.AddTail(new CWgvResult(x, value));
}

void CWgvVerlauf::DropFrom(CTypedPtrList<CObList, CWgvResult*>& points, POSITION refill)
{
    while (refill) {
        // The position is kept because GetNext has already moved refill on, which must happen
        // before RemoveAt frees the node.
        POSITION at = refill;
        delete points.GetNext(refill);
        points.RemoveAt(at);
    }
}

void CWgvVerlauf::BeginRefill()
{
    m_refilling = true;
    // Null for an empty curve, so that PutPoint appends from the start.
    m_refill = m_points.GetHeadPosition();
}

void CWgvVerlauf::EndRefill()
{
    if (!m_refilling)
        return;
    m_refilling = false;
    // With five points held and three written, the cursor stands on the fourth and the last two
    // are deleted. When all were written over it is null and nothing goes.
    DropFrom(m_points, m_refill);
    m_refill = nullptr;
}

void CWgvVerlauf::AddPoint(double x, double value) { PutPoint(m_points, m_refill, m_refilling, x, value); }

void CWgvVerlauf::InsertPoint(double x, double value)
{
    for (POSITION pos = m_points.GetHeadPosition(); pos;) {
        POSITION at = pos;
        // Strictly greater, so a point at an x already held goes behind its equals and becomes the
        // right value there.
        if (m_points.GetNext(pos)->GetX() > x) {
            m_points.InsertBefore(at, new CWgvResult(x, value));
            return;
        }
    }
    m_points.AddTail(new CWgvResult(x, value));
}

BOOL CWgvVerlauf::AddJump(double x, double change, double tolerance)
{
    POSITION last = nullptr;
    for (POSITION pos = m_points.GetHeadPosition(); pos;) {
        POSITION at = pos;
        const CWgvResult* p = m_points.GetNext(pos);
        // The search goes on after a match, so that last ends on the rightmost point of the place.
        // The break below relies on ascending x.
        if (std::fabs(p->GetX() - x) <= tolerance)
            last = at;
        else if (p->GetX() > x)
            break;
    }
    if (!last)
        return FALSE;
    const CWgvResult* p = m_points.GetAt(last);
    // Takes the held x rather than the one passed in, so both points of the jump share exactly one
    // place. A point (2, 5) with change -3 gets (2, 2) behind it; later points keep their values.
    m_points.InsertAfter(last, new CWgvResult(p->GetX(), p->GetY() + change));
    return TRUE;
}

namespace {
// Interpolated between points; at a jump the left or the right value; the
// first or last point's value beyond the ends; 0.0 without points. points:
// a range of objects with GetX and GetY, or pointers to them.
template <class Points> double LookupIn(const Points& points, double x, BOOL left)
{
    // ListRange yields pointers and a snapshot yields objects; the form is picked at compile time,
    // so the branch that does not fit is never compiled.
    auto px = [](const auto& p) {
        if constexpr (std::is_pointer_v<std::decay_t<decltype(p)>>)
            return p->GetX();
        else
            return p.GetX();
    };
    auto py = [](const auto& p) {
        if constexpr (std::is_pointer_v<std::decay_t<decltype(p)>>)
            return p->GetY();
        else
            return p.GetY();
    };
    bool haveBefore = false, haveAt = false, haveAfter = false;
    double bx = 0.0, by = 0.0, firstAt = 0.0, lastAt = 0.0, ax = 0.0, ay = 0.0;
    for (const auto& p : points) {
        const double x0 = px(p);
        // Tested before the order, so a point a hair below x still counts as being at x. Points
        // (2, 5) and (2, 2) answer 5 from the left and 2 from the right.
        if (std::fabs(x0 - x) < kSamePlace) {
            if (!haveAt)
                firstAt = py(p);
            haveAt = true;
            lastAt = py(p);
        } else if (x0 < x) {
            haveBefore = true;
            bx = x0;
            by = py(p);
        } else {
            haveAfter = true;
            ax = x0;
            ay = py(p);
            // The first point past x ends the walk. At a jump there, that is its left value, while
            // bx and by hold the right value of a jump before x.
            break;
        }
    }
    if (haveAt)
        return left ? firstAt : lastAt;
    if (haveBefore && haveAfter) {
        // Both neighbours lie at least kSamePlace from x on opposite sides, so the divisor is not
        // zero. Points (1, 10) and (3, 20) at 1.5 give t = 0.25 and 12.5.
        const double t = (x - bx) / (ax - bx);
        return by + t * (ay - by);
    }
    if (haveBefore)
        return by;
    if (haveAfter)
        return ay;
    return 0.0;
}

// A list of points walked as a range.
struct ListRange {
    const CTypedPtrList<CObList, CWgvResult*>& list;
    struct Iter {
        const CTypedPtrList<CObList, CWgvResult*>* list;
        POSITION pos;
        CWgvResult* operator*() const { return list->GetAt(pos); }
        Iter& operator++()
        {
            // GetNext is called only to move pos; after the last point it becomes null, which is
            // what end() holds.
            list->GetNext(pos);
            return *this;
        }
        bool operator!=(const Iter& o) const { return pos != o.pos; }
    };
    Iter begin() const { return {&list, list.GetHeadPosition()}; }
    Iter end() const { return {&list, nullptr}; }
};

// A snapshot of a curve's points, for many lookups in a row.
struct PointValue {
    double x, y;
    double GetX() const { return x; }
    double GetY() const { return y; }
};

std::vector<PointValue> Snapshot(const CTypedPtrList<CObList, CWgvResult*>& points)
{
    std::vector<PointValue> v;
    v.reserve(static_cast<size_t>(points.GetCount()));
    for (POSITION pos = points.GetHeadPosition(); pos;) {
        const CWgvResult* p = points.GetNext(pos);
        v.push_back({p->GetX(), p->GetY()});
    }
    return v;
}
} // namespace

void WgvAddZeroShearPoints(CWgvVerlauf& moment, CWgvVerlauf& shear)
{
    // The curves read once: the lookups below walk them many times.
    const std::vector<PointValue> momentAt = Snapshot(moment.ValuePoints());
    const std::vector<PointValue> shearAt = Snapshot(shear.ValuePoints());
    // The places of the moment curve, in order, each once.
    std::vector<double> places;
    for (POSITION pos = moment.m_points.GetHeadPosition(); pos;) {
        const double x = moment.m_points.GetNext(pos)->GetX();
        // Drops the second point of a pair. Comparing with the last place kept is enough because x
        // ascends.
        if (places.empty() || std::fabs(x - places.back()) >= kSamePlace)
            places.push_back(x);
    }
    std::vector<std::pair<double, double>> found; // place, moment
    for (size_t i = 0; i + 1 < places.size(); ++i) {
        const double x0 = places[i], x1 = places[i + 1], h = x1 - x0;
        // Written as a negation so that a NaN is skipped too.
        if (!(h > 0.0))
            continue;
        // Right of the first place, left of the second.
        const double M0 = LookupIn(momentAt, x0, FALSE), M1 = LookupIn(momentAt, x1, TRUE);
        const double m0 = LookupIn(shearAt, x0, FALSE), m1 = LookupIn(shearAt, x1, TRUE);
        // h dM/dx of the cubic over t in 0..1: a t² + b t + c.
        const double a = 6.0 * (M0 - M1) + 3.0 * h * (m0 + m1);
        const double b = 6.0 * (M1 - M0) - h * (4.0 * m0 + 2.0 * m1);
        const double c = h * m0;
        const double scale = std::fabs(a) + std::fabs(b) + std::fabs(c);
        if (!(scale > 0.0) || !std::isfinite(scale))
            continue;
        std::vector<double> roots;
        // With a near zero the equation is linear, and dividing by a would be meaningless; the
        // limit is relative to the size of the coefficients. For h = 4, both moments 0 and shears
        // 2 and -2, a = 0, b = -16 and c = 8, so t = 0.5 and the moment there is 2.
        if (std::fabs(a) <= 1e-12 * scale) {
            if (std::fabs(b) > 1e-12 * scale)
                roots.push_back(-c / b);
        } else {
            const double d = b * b - 4.0 * a * c;
            // A negative d means the shear does not reach zero in this interval.
            if (d >= 0.0) {
                // The root without cancellation first, the other from the product.
                const double q = -0.5 * (b + std::copysign(std::sqrt(d), b));
                roots.push_back(q / a);
                // q is zero only when b and c both are; the double root 0 is then already in the
                // list.
                if (q != 0.0)
                    roots.push_back(c / q);
            }
        }
        // Ascending roots keep found in x order, so the check against its last entry catches a
        // double root.
        std::sort(roots.begin(), roots.end());
        for (double t : roots) {
            // Roots on the ends are left out, since those places are already in the curve.
            if (!(t > 1e-9 && t < 1.0 - 1e-9))
                continue;
            const double t2 = t * t, t3 = t2 * t;
            const double M = (2.0 * t3 - 3.0 * t2 + 1.0) * M0 + (t3 - 2.0 * t2 + t) * h * m0 +
                             (-2.0 * t3 + 3.0 * t2) * M1 + (t3 - t2) * h * m1;
            const double x = x0 + t * h;
            if (found.empty() || std::fabs(x - found.back().first) >= kSamePlace)
                found.emplace_back(x, M);
        }
    }
    for (const auto& [x, M] : found) {
        moment.InsertPoint(x, M);
        moment.InsertPoint(x, M);
        // The shear gets the same pair as the moment, so both curves keep the same places; its
        // value is zero by the condition solved above.
        shear.InsertPoint(x, 0.0);
        shear.InsertPoint(x, 0.0);
    }
}


double CWgvVerlauf::Lookup(const CTypedPtrList<CObList, CWgvResult*>& points, double x, BOOL left)
{
    return LookupIn(ListRange{points}, x, left);
}

double CWgvVerlauf::ValueAt(double x, BOOL left) { return Lookup(m_points, x, left); }

int CWgvVerlauf::LoadFromSolver(IStructuralSystem* solver, short lc, CWgvSystemVerlauf* setting)
{
    if (!solver || !setting || !m_pBeam)
        return 0;
    short code = 0;
    double factor = 1.0;
    if (!SolverCode(setting->GetName(), code, factor)) {
        WgvMessage("wrong result type");
        return 0;
    }
    const short index = m_pBeam->GetSolverIndex();
    // A count of 0 or less skips the loop and is returned as it is. Points held from an earlier
    // load stay unless the caller has opened a refill.
    const short n = solver->NumResult(index, lc, code);
    for (short i = 0; i < n; ++i) {
        const double value = solver->GetResultY(index, lc, code, i) * factor;
        const double x = solver->GetResultX(index, lc, code, i);
        AddPoint(x, value);
    }
    return n;
}

int CWgvVerlauf::Draw(COutputModel* model, CWgvSystemVerlauf* setting)
{
    if (!model || !setting || m_points.IsEmpty() || !m_pBeam || !m_pBeam->GetStartVertex() ||
        !m_pBeam->GetEndVertex())
        return 0;
    const double xA = m_pBeam->GetStartVertex()->GetX(), yA = m_pBeam->GetStartVertex()->GetY();
    const double xB = m_pBeam->GetEndVertex()->GetX(), yB = m_pBeam->GetEndVertex()->GetY();
    const double a = m_pBeam->GetAngle();
    const double ca = std::cos(a), sa = std::sin(a);
    const double f = Ordinate(setting);
    // The points are read from the list once: it is walked for the outline,
    // the ordinates and the labels, and its nodes lie all over the heap.
    struct Point {
        double x, v;
    };
    std::vector<Point> points;
    points.reserve(static_cast<size_t>(m_points.GetCount()));
    for (POSITION p = m_points.GetHeadPosition(); p;) {
        const CWgvResult* r = m_points.GetNext(p);
        points.push_back(Point{r->GetX(), r->GetY()});
    }
    // Moves x along the beam and the scaled value at right angles to it. On a horizontal beam a
    // point (2, 3) with f = 0.1 lands at xA + 2, yA + 0.3.
    auto px = [&](const Point& p) { return xA + p.x * ca - p.v * f * sa; };
    auto py = [&](const Point& p) { return yA + p.x * sa + p.v * f * ca; };

    const bool selected = IsSelected();
    CPen green, positive, negative;
    if (selected) {
        green.CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    } else {
        LOGPEN lp = setting->GetPositivePen();
        positive.CreatePenIndirect(&lp);
        lp = setting->GetNegativePen();
        negative.CreatePenIndirect(&lp);
    }
    CPen* pos = selected ? &green : &positive;
    CPen* neg = selected ? &green : &negative;

    CPen* current = pos;
    CPen* old = model->SelectObject(current);
    // Recording spans just the outline from start vertex over the curve to end vertex; the
    // ordinates drawn later stay out of the pick region.
    model->StartAreaRecording();
    model->MoveTo(xA, yA);
    for (const Point& r : points)
        model->LineTo(px(r), py(r));
    model->LineTo(xB, yB);
    model->StopAreaRecording();
    CRgn area;
    if (model->GetArea(area))
        SetPickRegion(area);

    for (const Point& r : points) {
        const double v = r.v;
        // A value that is practically zero has no sign to show and keeps the pen in use, which
        // saves a change.
        if (std::fabs(v) >= 1e-32) {
            CPen* want = v > 0.0 ? pos : neg;
            if (want != current) {
                model->SelectObject(want);
                current = want;
            }
        }
        model->MoveTo(xA + r.x * ca, yA + r.x * sa);
        model->LineTo(px(r), py(r));
    }
    // The pens are local, and GDI must not have a pen selected when it is deleted.
    model->SelectObject(old);

    if (setting->GetShowLabels()) {
        CFont font;
        font.CreateFont(25, 0, LabelEscapement(a), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        CFont* oldFont = model->SelectObject(&font);
        // Places are held as pairs of points, so a step of two writes one label per place, at its
        // left value. The label uses the factor without the drawing scale, so rescaling the
        // picture leaves the numbers alone.
        for (size_t i = 0; i < points.size(); i += 2)
            WriteLabel(model, px(points[i]), py(points[i]), points[i].v * setting->GetFactor());
        model->SelectObject(oldFont);
    }
    return 1;
}

// ---------------------------------------------------------------- deformed shape

CWgvVerlauf2::~CWgvVerlauf2() { ClearPoints(m_points2); }

double CWgvVerlauf2::GetX2(int index) const
{
    CWgvResult* p = NthPoint(m_points2, index);
    return p ? p->GetX() : kNoPoint;
}

double CWgvVerlauf2::GetY2(int index) const
{
    CWgvResult* p = NthPoint(m_points2, index);
    return p ? p->GetY() : kNoPoint;
}

void CWgvVerlauf2::AddPoint2(double x, double value) { PutPoint(m_points2, m_refill2, m_refilling, x, value); }

void CWgvVerlauf2::BeginRefill()
{
    // The base sets the flag that AddPoint2 reads as well; only the cursor is separate, as the
    // lists may differ in length.
    CWgvVerlauf::BeginRefill();
    m_refill2 = m_points2.GetHeadPosition();
}

void CWgvVerlauf2::EndRefill()
{
    // Must come before the base call, which clears m_refilling; afterwards the leftover points of
    // the second list would stay.
    if (m_refilling)
        DropFrom(m_points2, m_refill2);
    m_refill2 = nullptr;
    CWgvVerlauf::EndRefill();
}

// Answers from the second list only; the first component is reached through GetX and GetY.
double CWgvVerlauf2::ValueAt(double x, BOOL left) { return Lookup(m_points2, x, left); }

int CWgvVerlauf2::LoadFromSolver(IStructuralSystem* solver, short lc, CWgvSystemVerlauf* setting)
{
    if (!solver || !setting || !m_pBeam)
        return 0;
    if (setting->GetName() != "u+w") {
        WgvMessage("wrong result type");
        return 0;
    }
    const short index = m_pBeam->GetSolverIndex();
    const double L = m_pBeam->GetLength();
    int n = 0;
    // Adding 0.05 twenty times gathers rounding error, so the limit lies slightly above 1 to keep
    // the sample at the beam's end. That makes 21 samples, from 0 to L.
    for (double xi = 0.0; xi <= 1.0001; xi += 0.05, ++n) {
        AddPoint(L * xi, solver->GetXiResult(index, lc, xi, -4));
        AddPoint2(L * xi, solver->GetXiResult(index, lc, xi, -5));
    }
    return n;
}

int CWgvVerlauf2::Draw(COutputModel* model, CWgvSystemVerlauf* setting)
{
    if (!model || !setting || m_points.IsEmpty() || m_points2.IsEmpty() || !m_pBeam ||
        !m_pBeam->GetStartVertex())
        return 0;
    const double xA = m_pBeam->GetStartVertex()->GetX(), yA = m_pBeam->GetStartVertex()->GetY();
    const double a = m_pBeam->GetAngle();
    const double ca = std::cos(a), sa = std::sin(a);
    const double f = Ordinate(setting);
    CPen pen(PS_SOLID, 1, IsSelected() ? RGB(0, 255, 0) : RGB(0, 0, 0));
    CPen* old = model->SelectObject(&pen);
    model->StartAreaRecording();
    POSITION pu = m_points.GetHeadPosition();
    POSITION pw = m_points2.GetHeadPosition();
    bool first = true;
    std::vector<std::pair<double, double>> labels;
    int i = 0;
    // Walks both lists in step and ends with the shorter one.
    while (pu && pw) {
        const CWgvResult* u = m_points.GetNext(pu);
        const CWgvResult* w = m_points2.GetNext(pw);
        // The first component shifts the point along the model's x and the second along its y,
        // both scaled by f; the beam's angle only places the undeformed point.
        const double qx = xA + u->GetX() * ca + u->GetY() * f;
        const double qy = yA + u->GetX() * sa + w->GetY() * f;
        if (first)
            model->MoveTo(qx, qy);
        else
            model->LineTo(qx, qy);
        first = false;
        if (i++ % 2 == 0)
            labels.emplace_back(qx, qy);
    }
    model->StopAreaRecording();
    CRgn area;
    if (model->GetArea(area))
        SetPickRegion(area);
    model->SelectObject(old);
    if (setting->GetShowLabels()) {
        CFont font;
        font.CreateFont(25, 0, LabelEscapement(a), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        CFont* oldFont = model->SelectObject(&font);
        int k = 0;
        // The labels hold the even-numbered points, so point k belongs to entry k / 2: 21 points
        // give 11 labels, the last from k = 20. The bound keeps that index inside the vector when
        // the first list is longer.
        for (POSITION p = m_points.GetHeadPosition(); p && k < static_cast<int>(labels.size() * 2); ++k) {
            const CWgvResult* u = m_points.GetNext(p);
            if (k % 2 == 0)
                WriteLabel(model, labels[k / 2].first, labels[k / 2].second, u->GetY() * setting->GetFactor());
        }
        model->SelectObject(oldFont);
    }
    return 1;
}
