// The solver object called directly, with the calls a frame description
// sends; a refused call fails the test where it is expected to succeed.
#pragma once

#include "solver/structural_system.h"

#include <gtest/gtest.h>

// Send can drive this as it drives the Dispatch class of the server test. The bool methods reduce
// the status to Ok or not Ok; a test that needs the exact status calls s itself, as it does for
// Calculate and the getters.
struct DirectSender {
    solver::StructuralSystem s;

    short CreateKnode(double x, double y)
    {
        // Stays 0 if the solver refuses the knode. Knode numbers start at 1, so a 0 passed on
        // cannot be mistaken for an existing knode.
        short n = 0;
        EXPECT_EQ(s.CreateKnode(x, y, &n), solver::Status::Ok);
        return n;
    }
    bool CreateBeam(short a, short ha, short b, short hb)
    {
        // The beam number is not passed on; callers address beams by their order of creation, the
        // first being 1.
        short n = 0;
        return s.CreateBeam(a, ha, b, hb, &n) == solver::Status::Ok;
    }
    bool DefineMaterial(short n, double E, double aT) { return s.DefineMaterial(n, E, aT) == solver::Status::Ok; }
    bool DefineCrossSection(short n, double A, double Iy, double Iz)
    {
        return s.DefineCrossSection(n, A, Iy, Iz) == solver::Status::Ok;
    }
    bool DefineFix(short k, short id, double C) { return s.DefineFix(k, id, C) == solver::Status::Ok; }
    bool SetBeamLoadCipo(short b, short lc, double p1, double p2, double al)
    {
        return s.SetBeamLoadCipo(b, lc, p1, p2, al) == solver::Status::Ok;
    }
    bool SetBeamLoadSingle(short b, short lc, short id, double P, double a, double al)
    {
        return s.SetBeamLoadSingle(b, lc, id, P, a, al) == solver::Status::Ok;
    }
    bool SetBeamLoadTri(short b, short lc, double P, double a, double al)
    {
        return s.SetBeamLoadTri(b, lc, P, a, al) == solver::Status::Ok;
    }
    bool SetKnodeLoad(short k, short lc, short id, double F, double A)
    {
        return s.SetKnodeLoad(k, lc, id, F, A) == solver::Status::Ok;
    }
};
