#pragma once
// Shared pieces of the model core tests: a solver that writes down what it
// is asked and answers from tables, message capture, and the state pens.
#include "model/wgvlastsolver.h"
#include "gdi/gdiobj.h"
#include "model/wgvobject.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace coretest {

constexpr double kPi = 3.141592653589793;

class FakeSolver : public IStructuralSystem {
public:
    std::vector<std::string> calls;
    // Result points by (beam, result id): x and y lists.
    std::map<std::pair<short, short>, std::vector<std::pair<double, double>>> points;
    // GetXiResult answers xi times this factor per result id.
    std::map<short, double> xiSlope;
    int resets = 0;

    short CreateKnode(double, double) override { return Log("CreateKnode"), 1; }
    short CreateBeam(short, short, short, short) override { return Log("CreateBeam"), 1; }
    void DefineMaterial(short, double, double) override { Log("DefineMaterial"); }
    void DefineCrossSection(short, double, double, double) override { Log("DefineCrossSection"); }
    void DefineFix(short, short, double) override { Log("DefineFix"); }
    void SetBeamLoadCipo(short, short, double, double, double) override { Log("SetBeamLoadCipo"); }
    void SetBeamLoadSingle(short, short, short, double, double, double) override { Log("SetBeamLoadSingle"); }
    void SetBeamLoadTri(short, short, double, double, double) override { Log("SetBeamLoadTri"); }
    void SetKnodeLoad(short, short, short, double, double) override { Log("SetKnodeLoad"); }
    void Calculate(short) override { Log("Calculate"); }
    double GetMinMaxResult(short, short, short, short) override { return 0.0; }
    double GetXiResult(short beam, short, double xi, short id) override
    {
        Log("GetXiResult(" + std::to_string(beam) + "," + std::to_string(id) + ")");
        return xi * xiSlope[id];
    }
    void ResetSystem() override { ++resets; }
    double GetSupportResult(short, short, short) override { return 0.0; }
    short NumResult(short beam, short, short id) override
    {
        Log("NumResult(" + std::to_string(beam) + "," + std::to_string(id) + ")");
        return static_cast<short>(points[{beam, id}].size());
    }
    double GetResultX(short beam, short, short id, short i) override { return points[{beam, id}].at(i).first; }
    double GetResultY(short beam, short, short id, short i) override { return points[{beam, id}].at(i).second; }
    void SetN(short, short, double) override { Log("SetN"); }

private:
    void Log(const std::string& s) { calls.push_back(s); }
};

// Collects the model's messages while it lives.
class MessageCapture {
public:
    MessageCapture()
    {
        Texts().clear();
        WgvSetMessageHook([](const CString& t) { Texts().push_back(t.str()); });
    }
    ~MessageCapture() { WgvSetMessageHook(nullptr); }
    static std::vector<std::string>& Texts()
    {
        static std::vector<std::string> texts;
        return texts;
    }
};

inline LOGPEN Pen(COLORREF c) { return LOGPEN{PS_SOLID, {1, 0}, c}; }

// The pens the structure document sets.
inline void SetDocumentPens()
{
    CWgvObject::SetActivePen(Pen(RGB(0, 0, 0)));
    CWgvObject::SetInactivePen(Pen(RGB(192, 192, 192)));
    CWgvObject::SetSelectedPen(Pen(RGB(0, 255, 0)));
}

// A pen of its own selected first, so that a test can see it come back.
constexpr const char* kMarkerPen = "SelectPen(2,3,#010203)";
template <class Model>
void SelectMarkerPen(Model& model, CPen& marker)
{
    marker.CreatePen(PS_DOT, 3, RGB(1, 2, 3));
    model.SelectObject(&marker);
    model.ClearCalls();
}

} // namespace coretest
