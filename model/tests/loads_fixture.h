/*
 * Stands in for the output device and the solver, so that a test can run a load's drawing or
 * sending and compare the logged calls with expected numbers. The drawing model keeps two logs:
 * the calls in order, and the line segments, each put together from the last position and the pen
 * current at that moment. The solver hands out running numbers and answers result queries with
 * zero, so it shows what was sent but computes nothing. The test beam supplies the geometry and
 * the solver number that a load needs before it can do either.
 */
#pragma once
// Shared helpers of the load tests: a drawing model that writes down what is
// drawn (in model units), a solver that writes down what it is told, and
// beams between free nodes.
#include "gdi/gdiobj.h"
#include "model/wgvbalken.h"
#include "model/wgvlastsolver.h"
#include "model/wgvvertex.h"
#include "qvbas/outputmodel.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace loadtest {

constexpr double kPi = 3.141592653589793;

// One logged call. Only the members that fit op are filled; pen stays zeroed except for "Pen".
struct DrawCall {
    std::string op;         // "MoveTo", "LineTo", "Arc", "Text", "Pen"
    std::vector<double> a;  // coordinates as given
    std::string text;
    LOGPEN pen{};
};

// A drawn line with the attributes of its pen copied, so it stays valid after the pen is gone.
struct Segment {
    double x1, y1, x2, y2;
    LOGPEN pen;
};

class CRecordingModel : public COutputModel {
public:
    explicit CRecordingModel(double faktor = 100.0) : COutputModel(faktor)
    {
        m_initial.CreatePen(PS_SOLID, 7, RGB(1, 2, 3));
        // The model starts with its own pen selected, so the first SelectObject returns it and the
        // drawing code has a pen to give back.
        m_pCurrent = &m_initial;
    }

    using COutputModel::MoveTo;
    using COutputModel::SelectObject;
    using COutputModel::TextOut;

    // Overriding one overload hides the base's others of that name; the using lines above bring
    // them back. As in GDI, the former pen is returned so that the caller can restore it.
    CPen* SelectObject(CPen* pen) override
    {
        DrawCall c{"Pen", {}, {}, {}};
        // A null pen is logged with zeroed attributes and becomes current, which is why LineTo
        // checks the pointer.
        if (pen)
            pen->GetLogPen(&c.pen);
        calls.push_back(c);
        CPen* old = m_pCurrent;
        m_pCurrent = pen;
        return old;
    }
    CPoint MoveTo(double x, double y) override
    {
        calls.push_back({"MoveTo", {x, y}, {}, {}});
        // The override replaces the base method, so the area tracking is fed from here, in logical
        // units through T.
        AreaMove(T(x), T(y));
        m_x = x;
        m_y = y;
        // The old position is not reported; a caller that wants to return to it gets (0, 0).
        return CPoint(0, 0);
    }
    BOOL LineTo(double x, double y) override
    {
        calls.push_back({"LineTo", {x, y}, {}, {}});
        // Has to come before m_x and m_y are updated, as they still hold the start of the line.
        AreaLine(T(m_x), T(m_y), T(x), T(y));
        LOGPEN lp{};
        if (m_pCurrent)
            m_pCurrent->GetLogPen(&lp);
        segments.push_back({m_x, m_y, x, y, lp});
        m_x = x;
        m_y = y;
        return TRUE;
    }
    BOOL Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) override
    {
        // An arc adds no segment and leaves the current position as it was.
        calls.push_back({"Arc", {x1, y1, x2, y2, x3, y3, x4, y4}, {}, {}});
        return TRUE;
    }
    BOOL TextOut(double x, double y, double size, int escapement, const CString& text) override
    {
        calls.push_back({"Text", {x, y, size, double(escapement)}, text.GetString(), {}});
        return TRUE;
    }

    // The pen in the model now (the one it started with when every drawing
    // gave its pen back).
    bool HasInitialPen() const { return m_pCurrent == &m_initial; }
    // Returns copies, so the result outlives a later Clear or further drawing.
    std::vector<DrawCall> Calls(const std::string& op) const
    {
        std::vector<DrawCall> out;
        for (const auto& c : calls)
            if (c.op == op)
                out.push_back(c);
        return out;
    }
    void Clear()
    {
        // Only the logs are emptied. The current pen and position carry on.
        calls.clear();
        segments.clear();
    }
    // A point in model units as the logical point that regions hold.
    POINT Logical(double x, double y) const { return POINT{T(x), T(y)}; }

    std::vector<DrawCall> calls;
    std::vector<Segment> segments;

private:
    CPen m_initial;
    // Not owned. The pen selected by the drawing code must live until another one is selected.
    CPen* m_pCurrent;
    double m_x = 0.0, m_y = 0.0;
};

struct SolverCall {
    std::string method;
    std::vector<double> args;
};

class CRecordingSolver : public IStructuralSystem {
public:
    // The comma logs first and then yields the new number, so nodes count from 1 as they do for
    // beams below.
    short CreateKnode(double x, double y) override { return Log("CreateKnode", {x, y}), ++m_knodes; }
    short CreateBeam(short a, short ha, short b, short hb) override
    {
        return Log("CreateBeam", {double(a), double(ha), double(b), double(hb)}), ++m_beams;
    }
    void DefineMaterial(short nr, double E, double aT) override { Log("DefineMaterial", {double(nr), E, aT}); }
    void DefineCrossSection(short nr, double A, double Iy, double Iz) override
    {
        Log("DefineCrossSection", {double(nr), A, Iy, Iz});
    }
    void DefineFix(short nr, short id, double C) override { Log("DefineFix", {double(nr), double(id), C}); }
    void SetBeamLoadCipo(short beam, short lc, double p1, double p2, double alpha) override
    {
        Log("SetBeamLoadCipo", {double(beam), double(lc), p1, p2, alpha});
    }
    void SetBeamLoadSingle(short beam, short lc, short forceId, double P, double a, double alpha) override
    {
        Log("SetBeamLoadSingle", {double(beam), double(lc), double(forceId), P, a, alpha});
    }
    void SetBeamLoadTri(short beam, short lc, double P, double a, double alpha) override
    {
        Log("SetBeamLoadTri", {double(beam), double(lc), P, a, alpha});
    }
    void SetKnodeLoad(short knode, short lc, short forceId, double F, double A) override
    {
        Log("SetKnodeLoad", {double(knode), double(lc), double(forceId), F, A});
    }
    void Calculate(short lc) override { Log("Calculate", {double(lc)}); }
    // Result queries give zero and are not logged, so a test that expects an empty log is not
    // disturbed by them.
    double GetMinMaxResult(short, short, short, short) override { return 0.0; }
    double GetXiResult(short, short, double, short) override { return 0.0; }
    void ResetSystem() override { Log("ResetSystem", {}); }
    double GetSupportResult(short, short, short) override { return 0.0; }
    short NumResult(short, short, short) override { return 0; }
    double GetResultX(short, short, short, short) override { return 0.0; }
    double GetResultY(short, short, short, short) override { return 0.0; }
    void SetN(short beam, short lc, double n) override { Log("SetN", {double(beam), double(lc), n}); }

    std::vector<SolverCall> calls;

private:
    // All arguments become doubles in the order of the parameters, so a test reads them by index:
    // alpha of SetBeamLoadTri is args[4].
    int Log(const char* m, std::vector<double> args)
    {
        calls.push_back({m, std::move(args)});
        return 0;
    }
    short m_knodes = 0;
    short m_beams = 0;
};

// A beam between two nodes of its own, with a solver number.
struct TestBeam {
    TestBeam(double x1, double y1, double x2, double y2, short solverNumber = 1)
        : a(new CWgvVertex(x1, y1, 0.0, 1)), b(new CWgvVertex(x2, y2, 0.0, 2)), beam(new CWgvBalken(a.get(), b.get(), 1))
    {
        // This number, not the beam's own number 1, is what identifies the beam to the solver.
        beam->SetSolverIndex(solverNumber);
    }
    CWgvBalken* operator->() const { return beam.get(); }
    CWgvBalken* get() const { return beam.get(); }

    // The order matters: the nodes are made before the beam that refers to them, and as members
    // are destroyed in reverse, the beam goes first.
    std::unique_ptr<CWgvVertex> a, b;
    std::unique_ptr<CWgvBalken> beam;
};

// The bound itself counts as near; a NaN on either side gives false.
inline bool Near(double a, double b, double tol = 1e-9) { return std::fabs(a - b) <= tol; }

} // namespace loadtest
