// A second, independent plane-frame calculation for cross-checking the
// solver: direct stiffness method with dense matrices in long double,
// Euler-Bernoulli members with axial stiffness, hinges by static condensation
// of the end rotation, exact work-equivalent nodal loads, and internal forces
// and displacements along a member from statics and integration of the
// curvature.
//
// Its own conventions, the textbook ones: global x right, y up, rotations and
// moments counter-clockwise; a member's local x runs from end A to end B, its
// local y is that axis turned counter-clockwise. N is positive in tension, M
// positive with tension on the local -y side, Q = dM/dx.
#pragma once

#include <array>
#include <limits>
#include <vector>

namespace refframe {

struct Node {
    double x = 0.0, y = 0.0;
    // Per degree of freedom (x, y, rotation): rigid, or a spring (0 = free).
    bool rigid[3] = {false, false, false};
    double spring[3] = {0.0, 0.0, 0.0};
    // Knode load: forces in global axes, moment counter-clockwise.
    double fx = 0.0, fy = 0.0, m = 0.0;
};

// Distributed load on [xi0, xi1] of a member (relative positions), local
// components per length, linear from the start to the end values.
struct LineLoad {
    double xi0, xi1;
    double px0, px1;  // along the axis
    double py0, py1;  // along local y
};

// Concentrated load at a relative position: local forces and a
// counter-clockwise couple.
struct PointLoad {
    double xi;
    double px, py, m;
};

struct Member {
    int a = 0, b = 0;  // node indices from 0
    bool hingeA = false, hingeB = false;
    double E = 1.0, A = 1.0, I = 1.0;
    // Direction of the axis; when not a number, that of the end coordinates.
    double angle = std::numeric_limits<double>::quiet_NaN();
    std::vector<LineLoad> lines;
    std::vector<PointLoad> points;
};

struct Frame {
    std::vector<Node> nodes;
    std::vector<Member> members;
};

enum Side { kLeft = -1, kRight = 1 };

struct Internal {
    double N, Q, M;
};

class Solution {
public:
    bool Stable() const { return m_stable; }

    // Global displacements (ux, uy, rotation) of a node.
    const std::array<double, 3>& Displacement(int node) const { return m_u[node]; }
    // Force and moment the structure exerts on the support of a node (the
    // knode loads less what the members take), global axes.
    const std::array<double, 3>& Reaction(int node) const { return m_reaction[node]; }
    // End forces the nodes exert on a member, local (x A, y A, M A, x B, y B, M B).
    const std::array<double, 6>& EndForces(int member) const { return m_members[member].p; }
    // The same in global axes.
    std::array<double, 6> GlobalEndForces(int member) const;
    // Local end displacements, hinge rotations included.
    const std::array<double, 6>& EndDisplacements(int member) const { return m_members[member].d; }

    double Length(int member) const { return m_members[member].L; }
    double Cos(int member) const { return m_members[member].c; }
    double Sin(int member) const { return m_members[member].s; }

    // Internal forces just left or right of a relative position.
    Internal At(int member, double xi, Side side) const;
    // Local displacements along a member: axial u and transverse v (local y).
    double AxialDisplacement(int member, double xi) const;
    double Deflection(int member, double xi) const;

    // Largest mismatch of the along-member integration against the member's
    // end B (displacements and end forces), relative to the frame's largest
    // displacement and end force: a check of the reference itself.
    double ClosureError() const;
    // Largest mismatch of the reactions of all nodes against the applied
    // loads (forces, and moments about the origin), relative to the largest
    // total: a second check of the reference.
    double EquilibriumError() const;

private:
    friend Solution Solve(const Frame& frame);
    struct MemberResult {
        double L = 0, c = 0, s = 0;
        std::array<double, 6> d{}, p{};
    };
    double LoadIntegral(int member, double xi, Side side, int what) const;

    const Frame* m_frame = nullptr;
    bool m_stable = false;
    std::vector<std::array<double, 3>> m_u, m_reaction;
    std::vector<MemberResult> m_members;
};

// The frame must outlive the solution, which reads its loads.
Solution Solve(const Frame& frame);

}  // namespace refframe
