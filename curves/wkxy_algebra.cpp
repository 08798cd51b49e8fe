// Curve algebra: envelopes, intersections, sums, differences, integrals.
#include "curves/wkxy.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A curve read as a polyline. Vertices closer than the tolerance in x form one
// place, entered with its first value and left with its last.
struct Place {
    double x;   // first vertex
    double xr;  // last vertex
    double yl;
    double yr;
};

struct Polyline {
    std::vector<Place> places;
    double t;

    Polyline(WkXY& c, double t) : t(t)
    {
        for (WkXYPoint* p = static_cast<WkXYPoint*>(c.WkList::First()); p; p = p->Next()) {
            if (!places.empty() && p->x - places.back().x < t) {
                places.back().xr = p->x;
                places.back().yr = p->y;
            } else {
                places.push_back({p->x, p->x, p->y, p->y});
            }
        }
    }

    bool AtPlace(const Place& pl, double x) const { return x > pl.x - t && x < pl.xr + t; }
    bool Covers(double x) const
    {
        return !places.empty() && x > places.front().x - t && x < places.back().xr + t;
    }
    bool AtFirst(double x) const { return AtPlace(places.front(), x); }
    bool AtLast(double x) const { return AtPlace(places.back(), x); }

    // Values reached from the left and from the right at x; x is covered.
    void Values(double x, double& left, double& right) const
    {
        auto it = std::upper_bound(places.begin(), places.end(), x,
                                   [](double v, const Place& pl) { return v < pl.x; });
        size_t i = it == places.begin() ? 0 : size_t(it - places.begin()) - 1;
        for (size_t k = i; k <= i + 1 && k < places.size(); ++k)
            if (AtPlace(places[k], x)) {
                left = places[k].yl;
                right = places[k].yr;
                return;
            }
        if (i + 1 >= places.size()) {
            left = right = places.back().yr;
            return;
        }
        const Place& a = places[i];
        const Place& b = places[i + 1];
        const double d = b.x - a.xr;
        left = right = d > 0.0 ? a.yr + (x - a.xr) * (b.yl - a.yr) / d : a.yr;
    }
};

std::string CurveName(const WkXY* c)
{
    return c->GetName();
}

double ValueOrZero(WkXY& c, double x, uint16_t side)
{
    const double v = c.ValueAt(x, side);
    if (v == DBL_MIN || std::fabs(v) < c.GetTolerance())
        return 0.0;
    return v;
}

double Length(double dx, double dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

// Distance of q from the segment a b below t.
bool OnSegment(const WkXYPoint& q, const WkXYPoint& a, const WkXYPoint& b, double t)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double s = 0.0;
    if (len2 > 0.0) {
        s = ((q.x - a.x) * dx + (q.y - a.y) * dy) / len2;
        s = std::clamp(s, 0.0, 1.0);
    }
    return Length(q.x - (a.x + s * dx), q.y - (a.y + s * dy)) < t;
}

// Lines through p1 p2 and p3 p4 meet at p1 + s (p2 - p1) = p3 + u (p4 - p3).
// False when they are parallel: the sine of their angle is within t, or one
// segment has no length.
bool SolveCrossing(const WkXYPoint& p1, const WkXYPoint& p2, const WkXYPoint& p3, const WkXYPoint& p4,
                   double t, double& s, double& u)
{
    const double d1x = p2.x - p1.x, d1y = p2.y - p1.y;
    const double d2x = p4.x - p3.x, d2y = p4.y - p3.y;
    const double c = d2x * d1y - d2y * d1x;
    // Scaled by the lengths, so that short segments still cross.
    if (!(std::fabs(c) > t * Length(d1x, d1y) * Length(d2x, d2y)))
        return false;
    const double wx = p3.x - p1.x, wy = p3.y - p1.y;
    const double den = -c;
    s = (wx * d2y - wy * d2x) / den;
    u = (wx * d1y - wy * d1x) / den;
    return true;
}

// Parameter slack along a segment worth t in length.
double Slack(const WkXYPoint& a, const WkXYPoint& b, double t)
{
    const double len = Length(b.x - a.x, b.y - a.y);
    return len > 0.0 ? t / len : 0.0;
}

}  // namespace

// ---- geometric helpers ----------------------------------------------------

int WkXY::Orientation(const WkXYPoint& p0, const WkXYPoint& p1, const WkXYPoint& p2)
{
    const double d1x = p1.x - p0.x, d1y = p1.y - p0.y;
    const double d2x = p2.x - p0.x, d2y = p2.y - p0.y;
    const double a = d1x * d2y, b = d1y * d2x;
    if (a > b)
        return 1;
    if (a < b)
        return -1;
    if (d1x * d2x < 0.0 || d1y * d2y < 0.0)
        return -1;
    return d2x * d2x + d2y * d2y > d1x * d1x + d1y * d1y ? 1 : 0;
}

double WkXY::SegmentAngle(double x1, double y1, double x2, double y2) const
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (dx < -tolerance)
        return DBL_MIN;
    if (std::fabs(dx) < tolerance)
        return dy > 0.0 ? 1.57079635 : -1.57079635;
    return std::atan(dy / dx);
}

WkXYPoint* WkXY::SegmentCrossing(const WkXYPoint& p1, const WkXYPoint& p2, const WkXYPoint& p3,
                                 const WkXYPoint& p4)
{
    double s, u;
    if (SolveCrossing(p1, p2, p3, p4, tolerance, s, u)) {
        const double e1 = Slack(p1, p2, tolerance), e2 = Slack(p3, p4, tolerance);
        if (s < -e1 || s > 1.0 + e1 || u < -e2 || u > 1.0 + e2)
            return nullptr;
        s = std::clamp(s, 0.0, 1.0);
        return new WkXYPoint(this, p1.x + s * (p2.x - p1.x), p1.y + s * (p2.y - p1.y));
    }
    const WkXYPoint* on = nullptr;
    if (Orientation(p1, p2, p3) == 0)
        on = &p3;
    else if (Orientation(p1, p2, p4) == 0)
        on = &p4;
    else if (Orientation(p3, p4, p1) == 0)
        on = &p1;
    else if (Orientation(p3, p4, p2) == 0)
        on = &p2;
    return on ? new WkXYPoint(this, on->x, on->y) : nullptr;
}

int WkXY::SegmentIntersections(const WkXYPoint& p1, const WkXYPoint& p2, const WkXYPoint& p3,
                               const WkXYPoint& p4, WkXYPoint*& first, WkXYPoint*& second)
{
    first = second = nullptr;
    const double t = tolerance;
    double s, u;
    if (SolveCrossing(p1, p2, p3, p4, t, s, u)) {
        const double e1 = Slack(p1, p2, t), e2 = Slack(p3, p4, t);
        if (s < -e1 || s > 1.0 + e1 || u < -e2 || u > 1.0 + e2)
            return 0;
        s = std::clamp(s, 0.0, 1.0);
        first = new WkXYPoint(p1.x + s * (p2.x - p1.x), p1.y + s * (p2.y - p1.y));
        return 1;
    }
    // Parallel: the common part, if any, runs between end points of the two.
    std::vector<const WkXYPoint*> common;
    auto take = [&](const WkXYPoint& q, const WkXYPoint& a, const WkXYPoint& b) {
        if (!OnSegment(q, a, b, t))
            return;
        for (const WkXYPoint* c : common)
            if (std::fabs(c->x - q.x) < t && std::fabs(c->y - q.y) < t)
                return;
        common.push_back(&q);
    };
    take(p1, p3, p4);
    take(p2, p3, p4);
    take(p3, p1, p2);
    take(p4, p1, p2);
    if (common.empty())
        return 0;
    // Order along the longer of the two directions.
    double dx = p2.x - p1.x, dy = p2.y - p1.y;
    if (Length(p4.x - p3.x, p4.y - p3.y) > Length(dx, dy)) {
        dx = p4.x - p3.x;
        dy = p4.y - p3.y;
    }
    auto along = [&](const WkXYPoint* q) { return q->x * dx + q->y * dy; };
    auto [lo, hi] = std::minmax_element(common.begin(), common.end(),
                                        [&](const WkXYPoint* a, const WkXYPoint* b) { return along(a) < along(b); });
    first = new WkXYPoint((*lo)->x, (*lo)->y);
    if (lo == hi)
        return 1;
    second = new WkXYPoint((*hi)->x, (*hi)->y);
    return 2;
}

// ---- envelopes ------------------------------------------------------------

// The envelope is taken place by place: at every vertex of either curve the
// better of the values reached from the left and from the right, and between
// two such places the crossing of the curves where they change leadership.
// Outside the x range of a curve only the other one counts.
WkXY* WkXY::Envelope(WkXY* a, WkXY* b, bool wantMax, const char* prefix)
{
    if (!a || !b)
        return nullptr;
    const double t = std::max(a->tolerance, b->tolerance);
    const std::string name = prefix + CurveName(a) + " und " + CurveName(b);
    auto* env = new WkXY(name.c_str(), t);
    if (a->WkList::First() == nullptr || b->WkList::First() == nullptr) {
        delete env;
        return nullptr;
    }
    const Polyline curves[2] = {Polyline(*a, t), Polyline(*b, t)};

    std::vector<double> xs;
    for (const Polyline& c : curves)
        for (const Place& pl : c.places)
            xs.push_back(pl.x);
    std::sort(xs.begin(), xs.end());
    std::vector<double> places;
    for (double x : xs)
        if (places.empty() || x - places.back() >= t)
            places.push_back(x);

    auto better = [wantMax](double v, double w) { return wantMax ? v > w : v < w; };

    struct Side {
        bool covered, fromLeft, toRight;
        double left, right;
    };
    auto sideAt = [&](const Polyline& c, double x) {
        Side s{c.Covers(x), false, false, 0.0, 0.0};
        if (s.covered) {
            c.Values(x, s.left, s.right);
            s.fromLeft = !c.AtFirst(x);
            s.toRight = !c.AtLast(x);
        }
        return s;
    };

    Side prev[2] = {};
    for (size_t i = 0; i < places.size(); ++i) {
        const double x = places[i];
        const Side now[2] = {sideAt(curves[0], x), sideAt(curves[1], x)};

        // Where both run through the stretch before x, the leader may have
        // changed inside it.
        if (i > 0 && prev[0].toRight && prev[1].toRight && now[0].fromLeft && now[1].fromLeft) {
            const double d0 = prev[0].right - prev[1].right;
            const double d1 = now[0].left - now[1].left;
            if ((d0 > t && d1 < -t) || (d0 < -t && d1 > t)) {
                const double s = d0 / (d0 - d1);
                const double x0 = places[i - 1];
                env->put(x0 + s * (x - x0), prev[0].right + s * (now[0].left - prev[0].right));
            }
        }

        // Reached from the left only the curves that exist left of x count,
        // left from the right only those that go on; where none does (a common
        // start or end), every curve at x counts.
        const bool anyLeft = now[0].fromLeft || now[1].fromLeft;
        const bool anyRight = now[0].toRight || now[1].toRight;
        bool haveL = false, haveR = false;
        double yl = 0.0, yr = 0.0;
        for (const Side& s : now) {
            if (!s.covered)
                continue;
            if (s.fromLeft || !anyLeft) {
                if (!haveL || better(s.left, yl))
                    yl = s.left;
                haveL = true;
            }
            if (s.toRight || !anyRight) {
                if (!haveR || better(s.right, yr))
                    yr = s.right;
                haveR = true;
            }
        }
        if (haveL)
            env->put(x, yl);
        if (haveR)
            env->put(x, yr);
        prev[0] = now[0];
        prev[1] = now[1];
    }
    return env;
}

WkXY* WkXY::MaxEnvelope(WkXY* a, WkXY* b)
{
    return Envelope(a, b, true, "Maximum-Grenzlinie von ");
}

WkXY* WkXY::MinEnvelope(WkXY* a, WkXY* b)
{
    return Envelope(a, b, false, "Minimum-Grenzlinie von ");
}

// ---- intersections --------------------------------------------------------

WkXY* WkXY::Intersections(WkXY* a, WkXY* b)
{
    if (!a || !b)
        return nullptr;
    const std::string name = "Schnittpunkte zwischen " + CurveName(a) + " und " + CurveName(b);
    const double t = std::max(a->tolerance, b->tolerance);
    auto* result = new WkXY(name.c_str(), t);

    struct Segment {
        const WkXYPoint* p;
        const WkXYPoint* q;
        double lo, hi;
    };
    auto segments = [](WkXY* c) {
        std::vector<Segment> out;
        auto* p = static_cast<WkXYPoint*>(c->WkList::First());
        if (p && !p->Next())
            out.push_back({p, p, p->x, p->x});
        for (; p && p->Next(); p = p->Next()) {
            const WkXYPoint* q = p->Next();
            out.push_back({p, q, std::min(p->x, q->x), std::max(p->x, q->x)});
        }
        return out;
    };
    const std::vector<Segment> sa = segments(a), sb = segments(b);

    // Both run in x order: a segment of b that ends before one of a ends before
    // every later one of a too.
    size_t from = 0;
    for (const Segment& s : sa) {
        while (from < sb.size() && sb[from].hi + t < s.lo)
            ++from;
        for (size_t j = from; j < sb.size() && sb[j].lo <= s.hi + t; ++j) {
            const Segment& r = sb[j];
            if (r.hi + t < s.lo)
                continue;
            WkXYPoint* first = nullptr;
            WkXYPoint* second = nullptr;
            result->SegmentIntersections(*s.p, *s.q, *r.p, *r.q, first, second);
            for (WkXYPoint* found : {first, second}) {
                if (!found)
                    continue;
                result->put(found->x, found->y);
                delete found;
            }
        }
    }
    return result;
}

// ---- sums and differences -------------------------------------------------

WkXY* WkXY::Combine(WkXY* a, WkXY* b, bool subtract)
{
    if (!a || !b)
        return nullptr;
    std::string name;
    double t;
    if (subtract) {
        name = CurveName(b) + " abgezogen von " + CurveName(a);
        t = a->tolerance;
    } else {
        name = CurveName(a) + " addiert mit " + CurveName(b);
        t = std::max(a->tolerance, b->tolerance);
    }
    auto* result = new WkXY(name.c_str(), t);
    const double sign = subtract ? -1.0 : 1.0;

    auto* pa = static_cast<WkXYPoint*>(a->WkList::First());
    auto* pb = static_cast<WkXYPoint*>(b->WkList::First());
    while (pa || pb) {
        if (pa && pb && pa->Less(*pb)) {
            result->AddPoint(pa->x, pa->y + sign * ValueOrZero(*b, pa->x, pa->flags), pa->flags);
            pa = pa->Next();
        } else if (pa && pb && pb->Less(*pa)) {
            result->AddPoint(pb->x, ValueOrZero(*a, pb->x, pb->flags) + sign * pb->y, pb->flags);
            pb = pb->Next();
        } else if (pa && pb) {
            result->AddPoint(pa->x, pa->y + sign * pb->y, pa->flags);
            pa = pa->Next();
            pb = pb->Next();
        } else if (pa) {
            result->AddPoint(pa->x, pa->y, pa->flags);
            pa = pa->Next();
        } else {
            result->AddPoint(pb->x, sign * pb->y, pb->flags);
            pb = pb->Next();
        }
    }
    return result;
}

WkXY* WkXY::AddCurve(WkXY* a, WkXY* b)
{
    return Combine(a, b, false);
}

WkXY* WkXY::SubtractCurve(WkXY* a, WkXY* b)
{
    return Combine(a, b, true);
}

// ---- integrals ------------------------------------------------------------

double WkXY::Integral(double x1, double x2)
{
    double centroid, moment;
    return IntegralEx(centroid, moment, x1, x2);
}

double WkXY::IntegralEx(double& centroid, double& secondMoment, double x1, double x2)
{
    centroid = 0.0;
    secondMoment = 0.0;
    const double t = tolerance;
    auto* first = static_cast<WkXYPoint*>(WkList::First());
    if (!first || !first->Next())
        return 0.0;
    auto* last = static_cast<WkXYPoint*>(WkList::Last());
    if (x1 > last->x + t || x2 < first->x - t)
        return 0.0;

    // Bounds outside the curve stop at its ends: no area where it has no value.
    const double xe = x2 >= last->x ? last->x : x2;
    double px, py;
    if (x1 <= first->x) {
        px = first->x;
        py = first->y;
    } else {
        px = x1;
        py = ValueAt(x1, WKXY_PLAIN);
        if (py == DBL_MIN)
            return 0.0;
    }
    if (xe <= px)
        return 0.0;

    double area = 0.0, m1 = 0.0, m2 = 0.0;
    auto trapezoid = [&](double x0, double y0, double x1_, double y1) {
        const double w = x1_ - x0;
        const double a = (y0 + y1) / 2.0 * w;
        const double f = w * w * (y0 / 6.0 + y1 / 3.0);
        area += a;
        m1 += x0 * a + f;
        m2 += x0 * x0 * a + 2.0 * x0 * f + w * w * w * (y0 / 12.0 + y1 / 4.0);
    };
    auto segment = [&](double x0, double y0, double x1_, double y1) {
        if (x1_ - x0 < t)
            return;
        if ((y0 < 0.0 && y1 > 0.0) || (y0 > 0.0 && y1 < 0.0)) {
            const double xz = x0 + (x1_ - x0) * y0 / (y0 - y1);
            trapezoid(x0, y0, xz, 0.0);
            trapezoid(xz, 0.0, x1_, y1);
        } else {
            trapezoid(x0, y0, x1_, y1);
        }
    };

    for (WkXYPoint* p = first; p; p = p->Next()) {
        if (p->x + t < px)
            continue;
        if (p->x - t > xe) {
            const double d = p->x - px;
            const double ye = d > 0.0 ? py + (xe - px) * (p->y - py) / d : py;
            segment(px, py, xe, ye);
            break;
        }
        segment(px, py, p->x, p->y);
        // Also after a skipped short step: the right value of a jump goes on.
        px = std::max(px, p->x);
        py = p->y;
    }

    if (area != 0.0)
        centroid = m1 / area;
    secondMoment = m2;
    return area;
}
