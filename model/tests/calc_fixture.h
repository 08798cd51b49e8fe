#pragma once
// A structural system built in memory and calculated by the real solver
// server through the component layer; values read back in kN, kNm and mm.
#include "core_fixture.h"
#include "loads_fixture.h"

#include "com/client.h"
#include "model/charts.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvcalc.h"
#include "model/wgvdof.h"
#include "model/wgvlastlinie.h"
#include "model/wgvlastpunkt.h"
#include "model/wgvsystem.h"
#include "model/wgvverlauf.h"
#include "model/wgvvertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace calctest {

constexpr double kPi = 3.141592653589793;
constexpr const char* kSolver = "Quadrion.StructuralSystem";
// Section of the test beams: A 100 cm², Iy 10000 cm⁴, E 210000 MN/m², so
// EI = 21 MNm² and EA = 2100 MN.
constexpr double kA = 100.0, kIy = 10000.0, kE = 210000.0, kEI = 21.0;
// Loads act across a horizontal beam; "down" as the model draws it.
constexpr double kAcross = kPi / 2.0;
const char* const kBeamResults[] = {"M", "Q", "N", "u", "w", "u+w"};

using coretest::MessageCapture;

class CalcTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { s_registered = ComRegisterServerLibrary(QUADRION_LIBRARY); }

    void SetUp() override
    {
        ASSERT_EQ(s_registered, S_OK);
        coretest::SetDocumentPens();
        sys.SetSolverProgId(kSolver);
    }

    CWgvVertex* Node(double x, double y, int supportKind = 0)
    {
        auto* n = new CWgvVertex(x, y, 0.0, ++m_nodes);
        m_free.push_back(n);
        if (supportKind)
            n->SetSupport(new CWgvDof(supportKind));
        return n;
    }
    CWgvBalken* Beam(CWgvVertex* a, CWgvVertex* b)
    {
        auto* beam = new CWgvBalken(a, b, sys.GetBeamCounter() + 1);
        beam->SetA(kA);
        beam->SetIy(kIy);
        beam->SetE(kE);
        sys.AddBeamObject(beam);
        std::erase(m_free, a);
        std::erase(m_free, b);
        return beam;
    }
    CWgvLoadPicture* Picture(const char* name)
    {
        auto* p = new CWgvLoadPicture(name);
        sys.AddLoadPicture(p);
        return p;
    }
    CWgvLoadCase* Case(const char* name, std::vector<std::pair<CWgvLoadPicture*, double>> entries)
    {
        auto* c = new CWgvLoadCase(name);
        for (auto& [picture, factor] : entries)
            c->AddLoadPicture(picture, factor);
        sys.AddLoadCase(c);
        return c;
    }
    CWgvLast* OnBeam(CWgvLoadPicture* p, CWgvBalken* beam, CWgvLast* load)
    {
        p->AddBeamLoad(beam, load);
        sys.AddBeamLoad(load);
        return load;
    }
    CWgvLast* OnNode(CWgvLoadPicture* p, CWgvVertex* node, CWgvLast* load)
    {
        p->AddNodeLoad(node, load);
        sys.AddNodeLoad(load);
        return load;
    }

    CWgvBeamChart* BeamChart(CWgvLoadCase* lc, const char* name)
    {
        return dynamic_cast<CWgvBeamChart*>(sys.GetChart(lc, name, TRUE));
    }
    CWgvVerlauf* Curve(CWgvLoadCase* lc, const char* name, CWgvBalken* beam)
    {
        CWgvBeamChart* chart = BeamChart(lc, name);
        for (POSITION pos = chart->GetHeadPosition(); pos;) {
            CWgvVerlauf* c = chart->GetNextCurve(pos);
            if (chart->FindBeamOfCurve(c) == beam)
                return c;
        }
        return nullptr;
    }
    // kN, kNm, mm at x metres from the beam's start; left of a jump unless asked.
    double At(CWgvLoadCase* lc, const char* name, CWgvBalken* beam, double x, BOOL left = TRUE)
    {
        CWgvVerlauf* c = Curve(lc, name, beam);
        EXPECT_NE(c, nullptr) << name;
        return c ? c->ValueAt(x, left) * 1000.0 : NAN;
    }
    // kN or kNm.
    double Reaction(CWgvLoadCase* lc, CWgvVertex* node, const char* component)
    {
        auto* chart = dynamic_cast<CWgvKnodeChart*>(sys.GetChart(lc, "A", FALSE));
        return chart->GetReaction(node, component) * 1000.0;
    }
    // Entries in every chart of the load case.
    int Entries(CWgvLoadCase* lc)
    {
        int n = 0;
        for (const char* name : kBeamResults)
            n += BeamChart(lc, name)->GetCount();
        return n + dynamic_cast<CWgvKnodeChart*>(sys.GetChart(lc, "A", FALSE))->GetCount();
    }
    static std::vector<std::string>& Messages() { return MessageCapture::Texts(); }

    void TearDown() override
    {
        for (CWgvVertex* n : m_free)
            delete n;
    }

    static inline HRESULT s_registered = E_FAIL;
    MessageCapture capture;
    CWgvSystem sys;

private:
    int m_nodes = 0;
    std::vector<CWgvVertex*> m_free; // nodes no beam took
};

} // namespace calctest
