#pragma once
// A small system with one load of every stored kind, shared by the archive
// tests.
#include "archive_fixture.h"

#include "curves/wkxy.h"
#include "model/charts.h"
#include "model/lastfall.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/systemverlauf.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvlastlinie.h"
#include "model/wgvlastpoly.h"
#include "model/wgvlastpunkt.h"
#include "model/wgvlasttemp.h"
#include "model/wgvvertex.h"

namespace archtest {
constexpr double kHalfPi = 3.141592653589793 / 2.0;

// Three nodes, two beams (the second with hinge B), a fixed support, one load
// of every stored kind in one picture, a load case with that picture and the
// chart "M" of the load case.
struct SmallSystem {
    CWgvSystem sys;
    CWgvVertex* n1;
    CWgvVertex* n2;
    CWgvVertex* n3;
    CWgvBalken* b1;
    CWgvBalken* b2;
    CWgvLoadPicture* picture;
    CWgvLoadCase* loadCase;

    SmallSystem()
    {
        n1 = new CWgvVertex(0.0, 0.0, 0.0, 1);
        n2 = new CWgvVertex(4.0, 0.0, 0.0, 2);
        n3 = new CWgvVertex(4.0, 3.0, 0.0, 3);
        n1->SetSupport(new CWgvDof(ID_SUPPORT_FIXED));
        b1 = new CWgvBalken(n1, n2, 1);
        b2 = new CWgvBalken(n2, n3, 2);
        b2->SetHingeB(1);
        sys.AddBeamObject(b1);
        sys.AddBeamObject(b2);
        sys.Update();

        picture = new CWgvLoadPicture("Lastbild 1");
        sys.AddLoadPicture(picture);
        auto* curve = new WkXY("Werte", 0.0001);
        curve->put(0.0, 1.0);
        curve->put(4.0, 2.0);
        CWgvLast* beamLoads[] = {
            new CWgvEinzellast("E", kHalfPi, 10.0, 1.5),
            new CWgvEinzellastXi("X", kHalfPi, 11.0, 0.25),
            new CWgvEinzellastN("N", kHalfPi, 12.0, 3),
            new CWgvGleichlast("Putz", kHalfPi, 5.0),
            new CWgvTrapezlast("T", kHalfPi, 2.0, 8.0),
            new CWgvDreiecklast("D", kHalfPi, 6.0, 1.0),
            new CWgvDreiecklastXi("DX", kHalfPi, 7.0, 0.75),
            new CWgvPolyLast("P", kHalfPi, curve),
            new CWgvPolyLastFromFile("F", kHalfPi, "a.trf"),
            new CWgvPolyLastFromConnection("C", kHalfPi, "db"),
            new CWgvTemperaturlast("TL", 20.0),
            new CWgvTemperaturdifferenz("TD", 10.0, 30.0, 40.0),
            new CWgvStuetzensenkung("S", 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 1),
        };
        for (CWgvLast* l : beamLoads) {
            sys.AddBeamLoad(l);
            picture->AddBeamLoad(b1, l);
        }
        auto* nodal = new CWgvKnotenlast("K", 0.5, 9.0);
        sys.AddNodeLoad(nodal);
        picture->AddNodeLoad(n2, nodal);

        loadCase = new CWgvLoadCase("LF 1");
        loadCase->AddLoadPicture(picture, 1.5);
        sys.AddLoadCase(loadCase);
        sys.GetChart(loadCase, "M", TRUE);
    }
};


} // namespace archtest
