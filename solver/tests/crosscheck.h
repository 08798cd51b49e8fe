// Frames described by the solver interface's own calls, sent both to the
// solver (directly or through the server) and to the independent reference
// of reference_frame.h, and the results of the two compared.
//
// The interface's conventions, mapped to the reference's: knode forces at
// angle A act along (cos A, -sin A) in y-up axes; knode moments turn
// counter-clockwise; a beam load at alpha has its part sin(alpha) P along the
// beam's z (the axis turned clockwise, the reference's -y) and cos(alpha) P
// along the axis; a beam point moment turns clockwise. Results: reactions
// x right, y down, moments counter-clockwise; w along z; dX, dY in y-up axes.
#pragma once

#include "reference_frame.h"

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace crosscheck {

constexpr double kPi = 3.14159265358979323846;

struct KnodeIn {
    double x, y;
};
struct BeamIn {
    short a, b, hingeA, hingeB;
    double E, A, Iy;
};
struct FixIn {
    short knode, fixId;
    double C;
};
struct LoadIn {
    enum Kind { Cipo, Single, Moment, Tri, KnodeForce, KnodeMoment } kind;
    short target;  // beam or knode number
    double p1, p2, a, alpha;
    short loadCase = 1;
};

struct Case {
    std::string name;
    std::vector<KnodeIn> knodes;
    std::vector<BeamIn> beams;
    std::vector<FixIn> fixes;
    std::vector<LoadIn> loads;
};

// With solverAngles the reference's members take the direction the solver
// gives its beams: their angle from the projections with pi to eight digits
// (3.1415927, 6.2831854), which turns some beams by up to 1e-7 rad.
// The reference takes the loads of one load case.
refframe::Frame ToReference(const Case& c, bool solverAngles = false, short loadCase = 1);
double SolverBeamAngle(double dx, double dy);

// A building frame of 2 to 5 storeys and 1 to 4 bays with inclined members,
// an optional gable roof, braces, random hinges, springs and loads of every
// kind; the same seed gives the same frame. It may be a mechanism: ask the
// reference.
Case RandomBuildingFrame(std::uint32_t seed);

// The relative positions at which the solver samples a beam for a load
// case, in order.
std::vector<double> Stations(const Case& c, short beam, short loadCase = 1);

// The same frame with a knode that no beam uses inserted before knode
// number "before" (the later knodes and the references to them move up).
Case WithUnusedKnode(const Case& c, short before);

// Whether a knode has a support (any DefineFix for it).
bool HasFix(const Case& c, short knode);

// Sends a case through a client with the interface's methods; each returns
// true when the call was accepted.
template <class Client> bool Send(const Case& c, Client& s)
{
    for (const KnodeIn& k : c.knodes)
        s.CreateKnode(k.x, k.y);
    bool ok = true;
    short n = 1;
    for (const BeamIn& b : c.beams) {
        ok = ok && s.CreateBeam(b.a, b.hingeA, b.b, b.hingeB);
        ok = ok && s.DefineMaterial(n, b.E, 1.2e-5) && s.DefineCrossSection(n, b.A, b.Iy, b.Iy);
        ++n;
    }
    for (const FixIn& f : c.fixes)
        ok = ok && s.DefineFix(f.knode, f.fixId, f.C);
    for (const LoadIn& l : c.loads) {
        const short lc = l.loadCase;
        switch (l.kind) {
        case LoadIn::Cipo: ok = ok && s.SetBeamLoadCipo(l.target, lc, l.p1, l.p2, l.alpha); break;
        case LoadIn::Single: ok = ok && s.SetBeamLoadSingle(l.target, lc, 0, l.p1, l.a, l.alpha); break;
        case LoadIn::Moment: ok = ok && s.SetBeamLoadSingle(l.target, lc, 1, l.p1, l.a, 0.0); break;
        case LoadIn::Tri: ok = ok && s.SetBeamLoadTri(l.target, lc, l.p1, l.a, l.alpha); break;
        case LoadIn::KnodeForce: ok = ok && s.SetKnodeLoad(l.target, lc, 0, l.p1, l.alpha); break;
        case LoadIn::KnodeMoment: ok = ok && s.SetKnodeLoad(l.target, lc, 1, l.p1, 0.0); break;
        }
    }
    return ok;
}

// Pairs of expected and actual values, grouped by quantity; each quantity is
// judged against its largest expected value in the frame.
class Comparison {
public:
    // allowance: an absolute deviation accepted on top of the relative one.
    void Add(const std::string& quantity, double expected, double actual, const std::string& where,
             double allowance = 0.0);
    void Fail(const std::string& what) { m_failures.push_back(what); }
    // Empty when every value is within relTol of its quantity's scale.
    std::vector<std::string> Mismatches(double relTol, size_t maxPerQuantity = 4) const;
    // Largest deviation relative to the quantity's scale.
    double WorstRelative() const;

private:
    struct Entry {
        double expected, actual;
        std::string where;
        double allowance;
    };
    std::map<std::string, std::vector<Entry>> m_entries;
    std::vector<std::string> m_failures;
};

// What a client reports after Calculate, with the getters' ids.
struct Reader {
    std::function<short(short beam, short resId)> count;
    std::function<double(short beam, short resId, short index)> x, y;
    std::function<double(short beam, double xi, short resId)> xi;
    std::function<double(short beam, short id, short minimum)> extreme;
    std::function<double(short knode, short resId)> support;
};

// Curves point by point (places and values), values by relative position,
// extremes and the reactions of every supported knode.
void CompareResults(const Case& c, const refframe::Solution& ref, const Reader& r, Comparison& out,
                    short loadCase = 1);

// A value of the reference as the solver's getters would report it:
// GetXiResult's ResId (signed for the side) and GetSupportResult's.
double ReferenceValue(const refframe::Solution& ref, short beam, double xi, short resId);
double ReferenceReaction(const refframe::Solution& ref, short knode, short resId);

// End forces of a beam as the solver keeps them: local F and global G, both
// with the end-A values turned.
void CompareEndForces(const Case& c, const refframe::Solution& ref,
                      const std::function<void(short beam, double F[6], double G[6])>& get, Comparison& out);

// ------------------------------------------------------------ textbook

// Hand-checked frames with their closed-form values.
constexpr double kE = 2.1e5, kI = 2e-4, kA = 0.01, kEI = kE * kI, kEA = kE * kA;
constexpr double kDown = kPi / 2;  // a beam load along z, down on a beam drawn to the right

struct Build {
    Case c;
    short Knode(double x, double y)
    {
        c.knodes.push_back({x, y});
        return static_cast<short>(c.knodes.size());
    }
    short Beam(short a, short b, short ha = 0, short hb = 0)
    {
        c.beams.push_back({a, b, ha, hb, kE, kA, kI});
        return static_cast<short>(c.beams.size());
    }
    void Fix(short k, double cx, double cy, double cr)
    {
        if (cx != 0)
            c.fixes.push_back({k, 1, cx});
        if (cy != 0)
            c.fixes.push_back({k, 2, cy});
        if (cr != 0)
            c.fixes.push_back({k, 6, cr});
    }
    void Load(LoadIn::Kind kind, short target, double p1, double p2, double a, double alpha)
    {
        c.loads.push_back({kind, target, p1, p2, a, alpha});
    }
};

// A value as the getters report it: a curve by GetXiResult (resId signed
// for the side) or, with knode set, a reaction by GetSupportResult.
struct Query {
    const char* what;
    short beamOrKnode;
    double xi;
    short resId;
    double expected;
    bool knode = false;
};

struct TextbookCase {
    const char* name;
    Case frame;
    std::vector<Query> checks;
};

inline void PrintTo(const TextbookCase& c, std::ostream* os) { *os << c.name; }

enum { M = 1, Q = 2, N = 3, DX = 4, DY = 5, U = 6, W = 7 };

std::vector<TextbookCase> TextbookCases();

}  // namespace crosscheck
