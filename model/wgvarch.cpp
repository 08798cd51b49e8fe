// The arch generators of the structural system: a horizontal beam becomes a
// chain of straight beams on a circular arc or on two arcs meeting at an
// apex. The loads on the old beam are laid on the chain by their horizontal
// place, so that a point load lands where it stood and a trapezoid continues
// from segment to segment instead of restarting; each keeps its resultant
// and its direction in global axes, a distributed one acting per horizontal
// projection. An arch that bulges beyond its ends has no such place: its
// loads go by their share of the chain's length, the intensity scaled so
// that the resultant stays.
#include "model/wgvsystem.h"

#include "curves/wkxy.h"
#include "model/bauteil.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvlast.h"
#include "model/wgvlastlinie.h"
#include "model/wgvlastpoly.h"
#include "model/wgvlastpunkt.h"
#include "model/wgvvertex.h"

#include <cmath>
#include <typeinfo>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// The ends of a horizontal beam from left to right; false when the beam is
// not horizontal within 0.001 rad. reversed: the beam runs right to left.
bool HorizontalEnds(CWgvBalken* beam, CWgvVertex*& left, CWgvVertex*& right, bool& reversed)
{
    beam->UpdateGeometry();
    const double alpha = beam->GetAngle();
    if (std::fabs(alpha) < 0.001)
        reversed = false;
    else if (std::fabs(alpha - kPi) < 0.001)
        reversed = true;
    else
        return false;
    left = reversed ? beam->GetEndVertex() : beam->GetStartVertex();
    right = reversed ? beam->GetStartVertex() : beam->GetEndVertex();
    return beam->GetLength() > 0.0;
}

struct XYPoint {
    double x, y;
};

// Builds the chain through the points (first and last are the old beam's
// ends, left to right). Every new beam runs in the old beam's direction so
// that loads given against the beam axis keep their sense and the outer
// hinges stay where they were. Nodes and beams are numbered in the order
// the arch is traced (from trace start).
class ChainBuilder {
public:
    ChainBuilder(CWgvSystem& system, CWgvBalken* old, bool reversed) : m_system(system), m_old(old), m_reversed(reversed)
    {
    }

    // pts from the left end to the right end; traceFromLeft: the order in
    // which nodes and beams are made and numbered.
    void Build(const std::vector<XYPoint>& pts, CWgvVertex* left, CWgvVertex* right, bool traceFromLeft,
               CBauteil* part)
    {
        const int n = static_cast<int>(pts.size()) - 1;
        std::vector<CWgvVertex*> nodes(pts.size(), nullptr);
        nodes.front() = left;
        nodes.back() = right;
        std::vector<CWgvBalken*> beams(n, nullptr);
        for (int step = 0; step < n; ++step) {
            // Segment k joins nodes k and k+1 (left to right).
            const int k = traceFromLeft ? step : n - 1 - step;
            const int fresh = traceFromLeft ? k + 1 : k;
            if (fresh > 0 && fresh < n && !nodes[fresh])
                nodes[fresh] = new CWgvVertex(pts[fresh].x, pts[fresh].y, 0.0, m_system.GetNodeCounter() + 1);
            CWgvVertex* a = m_reversed ? nodes[k + 1] : nodes[k];
            CWgvVertex* b = m_reversed ? nodes[k] : nodes[k + 1];
            auto* beam = new CWgvBalken(a, b, m_system.GetBeamCounter() + 1);
            beam->CopySectionFrom(*m_old);
            if (!m_old->IsActive())
                beam->Deactivate();
            m_system.AddBeamObject(beam);
            m_system.JoinPartsOf(m_old, beam);
            if (part)
                part->AddBeam(beam);
            beams[k] = beam;
        }
        // The hinges of the old beam stay at its two nodes.
        for (CWgvBalken* beam : beams) {
            if (beam->GetStartVertex() == m_old->GetStartVertex())
                beam->SetHingeA(m_old->GetHingeA());
            if (beam->GetEndVertex() == m_old->GetEndVertex())
                beam->SetHingeB(m_old->GetHingeB());
        }
        // Ordered from the old beam's start to its end.
        m_beams.clear();
        m_inner.clear();
        for (int i = 0; i < n; ++i)
            m_beams.push_back(m_reversed ? beams[n - 1 - i] : beams[i]);
        for (int i = 1; i < n; ++i)
            m_inner.push_back(m_reversed ? nodes[n - i] : nodes[i]);
    }

    void DistributeLoads();

private:
    // Where the old beam is cut for the inner chain nodes (relative to its
    // length, from its start), and whether that is by horizontal place.
    std::vector<double> Cuts(bool& horizontal) const;
    CWgvLast* Lay(CWgvLast* load, double scale, bool perProjection, CObList& made);
    static bool InList(CObList& list, CObject* object) { return list.Find(object) != nullptr; }

    CWgvSystem& m_system;
    CWgvBalken* m_old;
    bool m_reversed;
    std::vector<CWgvBalken*> m_beams;  // from the old start to the old end
    std::vector<CWgvVertex*> m_inner;  // m_inner[i] joins m_beams[i] and m_beams[i+1]
};

std::vector<double> ChainBuilder::Cuts(bool& horizontal) const
{
    const int n = static_cast<int>(m_beams.size());
    std::vector<double> cuts;
    const double x0 = m_old->GetStartVertex()->GetX();
    const double span = m_old->GetEndVertex()->GetX() - x0;
    horizontal = std::fabs(span) > 0.0;
    for (int i = 0; i + 1 < n && horizontal; ++i) {
        const double f = (m_inner[i]->GetX() - x0) / span;
        horizontal = f > (cuts.empty() ? 0.0 : cuts.back()) && f < 1.0;
        cuts.push_back(f);
    }
    if (horizontal)
        return cuts;
    cuts.clear();
    double total = 0.0, done = 0.0;
    for (CWgvBalken* b : m_beams)
        total += b->GetLength();
    for (int i = 0; i + 1 < n; ++i) {
        done += m_beams[i]->GetLength();
        cuts.push_back(total > 0.0 ? done / total : (i + 1.0) / n);
    }
    return cuts;
}

// A load of a straight piece of the old beam as it lies on its chain beam:
// positions stretched by scale (chain beam over piece length), the direction
// the load had in global axes, a distributed load per horizontal projection
// or with its intensity divided by scale. Loads without a direction
// (temperature, settlement) stay as they are.
CWgvLast* ChainBuilder::Lay(CWgvLast* load, double scale, bool perProjection, CObList& made)
{
    const std::type_info& kind = typeid(*load);
    const double angle = load->IsGlobal() ? load->GetAngle() : m_old->GetAngle() + load->GetAngle();
    const double k = perProjection ? 1.0 : 1.0 / scale;
    CWgvLast* laid = nullptr;
    bool distributed = true;
    if (kind == typeid(CWgvGleichlast)) {
        auto* g = static_cast<CWgvGleichlast*>(load);
        laid = new CWgvGleichlast(g->GetLabel(), angle, g->GetValue() * k);
    } else if (kind == typeid(CWgvTrapezlast)) {
        auto* t = static_cast<CWgvTrapezlast*>(load);
        laid = new CWgvTrapezlast(t->GetLabel(), angle, t->GetP1() * k, t->GetP2() * k);
    } else if (kind == typeid(CWgvDreiecklastXi)) {
        auto* t = static_cast<CWgvDreiecklastXi*>(load);
        laid = new CWgvDreiecklastXi(t->GetLabel(), angle, t->GetValue() * k, t->GetXi());
    } else if (kind == typeid(CWgvDreiecklast)) {
        auto* t = static_cast<CWgvDreiecklast*>(load);
        laid = new CWgvDreiecklast(t->GetLabel(), angle, t->GetValue() * k, t->GetA() * scale);
    } else {
        distributed = false;
        if (kind == typeid(CWgvEinzellast)) {
            auto* p = static_cast<CWgvEinzellast*>(load);
            laid = new CWgvEinzellast(p->GetLabel(), angle, p->GetValue(), p->GetA() * scale);
        } else if (kind == typeid(CWgvEinzellastXi)) {
            auto* p = static_cast<CWgvEinzellastXi*>(load);
            laid = new CWgvEinzellastXi(p->GetLabel(), angle, p->GetValue(), p->GetXi());
        } else if (kind == typeid(CWgvEinzellastN)) {
            auto* p = static_cast<CWgvEinzellastN*>(load);
            laid = new CWgvEinzellastN(p->GetLabel(), angle, p->GetValue(), p->GetN());
        }
    }
    if (!laid) {
        if (auto* poly = dynamic_cast<CWgvPolyLast*>(load); poly && InList(made, load) &&
                                                             std::fabs(scale - 1.0) > 1e-12) {
            if (WkXY* curve = poly->GetCurve()) {
                auto* fitted = new WkXY(curve->GetName(), curve->GetTolerance());
                for (WkXYPoint* p = curve->First(); p; p = p->Next())
                    fitted->put(p->GetX() * scale, p->GetY());
                poly->SetCurve(fitted);
            }
        }
        return load;
    }
    laid->CopyStateFrom(*load);
    laid->SetGlobal(1);
    if (distributed)
        laid->SetProjection(perProjection ? 1 : 0);
    made.AddTail(laid);
    return laid;
}

// The old beam is cut on its own line at the chain nodes' places, one piece
// after the other, by the loads' own split operations (so every kind is cut
// exactly as a plain split cuts it); each straight piece's loads are then
// laid on its chain beam, and loads at a cut move onto the chain node there.
void ChainBuilder::DistributeLoads()
{
    const int n = static_cast<int>(m_beams.size());
    if (n == 0)
        return;
    std::vector<double> lengths;
    for (CWgvBalken* b : m_beams)
        lengths.push_back(b->GetLength());
    CWgvVertex* oldStart = m_old->GetStartVertex();
    CWgvVertex* oldEnd = m_old->GetEndVertex();

    bool horizontal = false;
    const std::vector<double> at = Cuts(horizontal);
    std::vector<CWgvVertex*> cuts;
    std::vector<CWgvBalken*> pieces;
    CObList made;
    CWgvBalken* rest = m_old;
    for (int i = 0; i + 1 < n; ++i) {
        double x, y;
        m_old->PointAt(at[i], x, y);
        auto* cut = new CWgvVertex(x, y, 0.0, -1);
        cuts.push_back(cut);
        auto* piece = new CWgvBalken(rest->GetStartVertex(), cut, -1);
        auto* next = new CWgvBalken(cut, oldEnd, -1);
        for (POSITION pos = m_system.GetLoadPictures().GetHeadPosition(); pos;) {
            CWgvLoadPicture* picture = m_system.GetLoadPictures().GetNext(pos);
            rest->SplitLoadsOnto(piece, next, picture, made);
            if (rest != m_old)
                picture->RemoveBeamPlacements(rest);
        }
        if (rest != m_old) {
            rest->SetVertices(nullptr, nullptr);
            delete rest;
        }
        pieces.push_back(piece);
        rest = next;
    }
    if (rest == m_old) {
        // One segment: it takes the old beam's loads as they are.
        rest = new CWgvBalken(oldStart, oldEnd, -1);
        for (POSITION pos = m_system.GetLoadPictures().GetHeadPosition(); pos;) {
            CWgvLoadPicture* picture = m_system.GetLoadPictures().GetNext(pos);
            POSITION p = picture->GetHeadPosition();
            std::vector<CWgvLast*> loads;
            while (CWgvLast* load = picture->GetNextBeamLoad(p, m_old))
                loads.push_back(load);
            for (CWgvLast* load : loads)
                picture->AddBeamLoad(rest, load);
        }
    }
    pieces.push_back(rest);

    for (POSITION pos = m_system.GetLoadPictures().GetHeadPosition(); pos;) {
        CWgvLoadPicture* picture = m_system.GetLoadPictures().GetNext(pos);
        for (int i = 0; i < n; ++i) {
            const double pieceLength = pieces[i]->GetLength();
            const double scale = pieceLength > 0.0 ? lengths[i] / pieceLength : 1.0;
            std::vector<CWgvLast*> loads;
            POSITION p = picture->GetHeadPosition();
            while (CWgvLast* load = picture->GetNextBeamLoad(p, pieces[i]))
                loads.push_back(load);
            picture->RemoveBeamPlacements(pieces[i]);
            for (CWgvLast* load : loads) {
                // One segment is the old beam again: its loads stay as they are.
                CWgvLast* laid = n == 1 ? load : Lay(load, scale, horizontal, made);
                picture->AddBeamLoad(m_beams[i], laid);
            }
        }
        for (size_t i = 0; i < cuts.size(); ++i) {
            std::vector<CWgvLast*> loads;
            POSITION p = picture->GetHeadPosition();
            while (CWgvLast* load = picture->GetNextNodeLoad(p, cuts[i]))
                loads.push_back(load);
            picture->RemoveNodePlacements(cuts[i]);
            for (CWgvLast* load : loads)
                picture->AddNodeLoad(m_inner[i], load);
        }
    }
    for (CWgvBalken* piece : pieces) {
        piece->SetVertices(nullptr, nullptr);
        delete piece;
    }
    for (CWgvVertex* cut : cuts)
        delete cut;

    // Loads made on the way that no placement kept (the parts of the
    // intermediate rests, loads refitted by a replacement) go again.
    while (!made.IsEmpty()) {
        auto* load = static_cast<CWgvLast*>(made.RemoveHead());
        bool placed = false;
        for (POSITION pos = m_system.GetLoadPictures().GetHeadPosition(); pos && !placed;)
            placed = m_system.GetLoadPictures().GetNext(pos)->HoldsLoad(load) != FALSE;
        if (!placed) {
            if (load->GetRefCount() == 0)
                delete load;
            continue;
        }
        if (load->IsKindOf(RUNTIME_CLASS(CWgvBalkenLast)))
            m_system.AddBeamLoad(load);
        else
            m_system.AddNodeLoad(load);
    }
}

bool UsableBeam(CWgvSystem& system, CWgvBalken* beam, int n)
{
    return beam && n >= 1 && n <= 10000 && system.GetBeamList().Find(beam) && beam->GetStartVertex() &&
           beam->GetEndVertex();
}

} // namespace

int CWgvSystem::MakeRoundArch(CWgvBalken* beam, double cx, double cy, int n, BOOL upward, BOOL newComponent)
{
    CWgvVertex *left = nullptr, *right = nullptr;
    bool reversed = false;
    if (!UsableBeam(*this, beam, n) || !std::isfinite(cx) || !std::isfinite(cy) ||
        !HorizontalEnds(beam, left, right, reversed))
        return 0;
    const double L = beam->GetLength();
    const double tol = 1e-9 * std::fmax(1.0, L);
    const double rl = std::hypot(left->GetX() - cx, left->GetY() - cy);
    const double rr = std::hypot(right->GetX() - cx, right->GetY() - cy);
    // A radius below half the span reaches no second end; an arc must also
    // pass through both ends.
    if (rl < L / 2.0 - tol || std::fabs(rl - rr) > 1e-6 * std::fmax(1.0, L) || !(rl > 0.0))
        return 0;
    const double R = rl;

    // Traced counter-clockwise: upward from the right end over the top to the
    // left end, downward from the left end under the chord to the right end.
    CWgvVertex* s = upward ? right : left;
    CWgvVertex* q = upward ? left : right;
    const double ts = std::atan2(s->GetY() - cy, s->GetX() - cx);
    double sweep = std::atan2(q->GetY() - cy, q->GetX() - cx) - ts;
    while (sweep <= 0.0)
        sweep += 2.0 * kPi;
    while (sweep > 2.0 * kPi)
        sweep -= 2.0 * kPi;
    std::vector<XYPoint> trace; // from s to q
    trace.push_back({s->GetX(), s->GetY()});
    for (int i = 1; i < n; ++i) {
        const double t = ts + i * sweep / n;
        trace.push_back({cx + R * std::cos(t), cy + R * std::sin(t)});
    }
    trace.push_back({q->GetX(), q->GetY()});
    std::vector<XYPoint> pts(trace.rbegin(), trace.rend());
    if (!upward)
        pts.assign(trace.begin(), trace.end());

    CBauteil* part = newComponent ? new CBauteil : nullptr;
    ChainBuilder chain(*this, beam, reversed);
    chain.Build(pts, left, right, !upward, part);
    chain.DistributeLoads();
    RemoveBeam(beam);
    if (part)
        AddPart(part);
    InvalidateResults();
    return 1;
}

int CWgvSystem::MakePointedArch(CWgvBalken* beam, double a, double rise, int n, BOOL newComponent)
{
    CWgvVertex *left = nullptr, *right = nullptr;
    bool reversed = false;
    if (!UsableBeam(*this, beam, n) || !std::isfinite(a) || !std::isfinite(rise) ||
        !HorizontalEnds(beam, left, right, reversed))
        return 0;
    const double g = std::fabs(a);
    // The arcs must bend inwards, rise above the chord and reach the height
    // of the apex, and the apex of the first may not lie beyond the middle.
    if (!(a > 0.0) || !(rise > 0.00001) || rise > g)
        return 0;
    const double qx = left->GetX(), qy = left->GetY(), rx = right->GetX();
    const double thetaMax = std::asin(rise / g);
    const double step = thetaMax / n;
    const double apexLeft = qx + a - g * std::cos(thetaMax);
    const double apexRight = rx - a + g * std::cos(thetaMax);
    if (apexLeft > apexRight + 1e-6 * std::fmax(1.0, rx - qx))
        return 0;

    std::vector<XYPoint> pts;
    pts.push_back({qx, qy});
    for (int i = 1; i <= n; ++i)
        pts.push_back({qx + a - g * std::cos(i * step), qy + g * std::sin(i * step)});
    for (int i = 1; i <= n - 1; ++i)
        pts.push_back({rx - a + g * std::cos(thetaMax - i * step), qy + g * std::sin(thetaMax - i * step)});
    pts.push_back({rx, right->GetY()});

    CBauteil* part = newComponent ? new CBauteil : nullptr;
    ChainBuilder chain(*this, beam, reversed);
    chain.Build(pts, left, right, true, part);
    chain.DistributeLoads();
    if (part)
        AddPart(part);
    RemoveBeam(beam);
    InvalidateResults();
    return 1;
}
