// Dragging one node of a 1,000-beam frame with live results (online mode 0,
// a moment chart shown): the time of one mouse move of the move-node tool,
// with the geometry update, the recalculation of the load case and the
// redraw of the view.
#include "app/tools/nodes/movenodetool.h"
#include "app/tramodoc.h"
#include "app/view/viewresources.h"
#include "app/view/wgvview.h"
#include "bench/frame1000.h"
#include "com/client.h"
#include "model/loadcase.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "ui/frame.h"
#include "ui/script.h"
#include "ui/wnd.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

using benchframe::Build;
using benchframe::kBeams;
// Runs the real move-node tool on posted mouse messages and times its move handler, then times the
// solver by itself on the same frame for comparison. The tool subclass adds up the seconds and
// moves of one run, and the drag benchmark reports their quotient as the iteration time. Setup,
// message posting and the tool's start and end thus stay out of the figure.
constexpr int kMovesPerRun = 20;

// The move-node tool with each of its mouse moves timed.
class TimedMoveNode : public CInputMoveNode {
public:
    using CInputMoveNode::CInputMoveNode;
    void OnMouseMove(CPoint point) override
    {
        const auto t0 = std::chrono::steady_clock::now();
        CInputMoveNode::OnMouseMove(point);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++moves;
    }
    double seconds = 0.0;
    int moves = 0;
};

void BM_LiveNodeDrag(benchmark::State& state)
{
    AfxSetHeadless(true);
    ComRegisterServerLibrary(QUADRION_LIBRARY);
    WgvRegisterViewResources();
    auto* frame = new CFrameWnd;
    frame->Create(nullptr, "Tramelo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1300, 800));
    auto* doc = new CTramoDoc;
    doc->m_bAutoDelete = FALSE;
    doc->OnNewDocument();
    doc->SetOnlineMode(0);
    CWgvSystem* sys = doc->GetSystem();
    Build(sys);
    auto* view = new CWgvView;
    doc->AddView(view);
    view->Create(nullptr, "Ansicht", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 760), frame, AFX_IDW_PANE_FIRST);
    view->OnInitialUpdate();
    // Makes the first load case active; this has to come before CreateChart, which charts the
    // active load case.
    view->SendMessage(WM_COMMAND, ID_WGV_LOADCASE_FIRST, 0);
    view->CreateChart("M");
    view->UpdateWindow();
    CWgvVertex* node = sys->FindNode(kBeams / 2);
    CWgvLoadCase* lc = sys->GetLoadCases().GetHead();
    int calculated = 0, moves = 0;
    for (auto _ : state) {
        // A new tool for each pass starts with both sums at zero.
        TimedMoveNode tool(sys);
        tool.SetMode(WGV_MODE_LIVE);
        tool.SetNode(node);
        // The input is queued before StartInput because the sums are read as soon as it returns;
        // Escape comes last to end the tool. x alternates between 600 and 603, so no two
        // successive moves share a point.
        for (int i = 0; i < kMovesPerRun; ++i)
            AfxPostMouse(view, WM_MOUSEMOVE, 600 + (i % 2) * 3, 380 - (i % 3) * 2);
        AfxPostKey(view, VK_ESCAPE);
        tool.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), 32812);
        calculated += lc->NeedsCalculation() ? 0 : 1;
        moves += tool.moves;
        // The mean of one move: 20 moves in 0.5 s give 0.025 s. A run without moves reports 0
        // instead of dividing by zero.
        state.SetIterationTime(tool.moves ? tool.seconds / tool.moves : 0.0);
    }
    state.counters["moves"] = moves;
    state.counters["runs_ending_calculated"] = calculated;
    state.counters["charts"] = static_cast<double>(view->GetShownCharts().GetCount());
    // The view goes before the document it is attached to; with auto-delete off the document
    // outlives it and is deleted here.
    view->DestroyWindow();
    delete doc;
    frame->DestroyWindow();
}
BENCHMARK(BM_LiveNodeDrag)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The recalculation alone, for the share of the solver in one move.
void BM_RecalculationOfTheFrame(benchmark::State& state)
{
    AfxSetHeadless(true);
    ComRegisterServerLibrary(QUADRION_LIBRARY);
    auto* doc = new CTramoDoc;
    doc->m_bAutoDelete = FALSE;
    doc->OnNewDocument();
    CWgvSystem* sys = doc->GetSystem();
    Build(sys);
    CWgvLoadCase* lc = sys->GetLoadCases().GetHead();
    for (auto _ : state) {
        // Marks the results stale on each pass, so that the calculation is not measured on results
        // that are still valid.
        sys->InvalidateResults();
        benchmark::DoNotOptimize(sys->CalcLoadCase(lc));
    }
    delete doc;
}
BENCHMARK(BM_RecalculationOfTheFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
