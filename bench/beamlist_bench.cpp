// The beam list rebuilt for a changed system (the hint every edit of a beam
// sends) in a shown frame window: a frame of 1,000 beams.
#include "app/beams/systemelementview.h"
#include "app/hints.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "ui/docview.h"
#include "ui/frame.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Measures how long the list view takes to refill after a change hint. The benchmark builds a
// zigzag chain of beams, opens a frame whose create context makes the view and ties it to a bare
// document, then sends the hint through that document in the timed loop. The document holds no
// system, so the view gets it as the hint object.
class BenchDoc : public CDocument {
public:
    // The document lives on the stack, so it must not delete itself when its last view goes with
    // the frame.
    BenchDoc() { m_bAutoDelete = FALSE; }
};

void BM_BeamListRefill(benchmark::State& state)
{
    const int beams = static_cast<int>(state.range(0));
    CWgvSystem sys;
    CWgvVertex* prev = new CWgvVertex(0.0, 0.0, 0.0, 1);
    for (int i = 0; i < beams; ++i) {
        // i = 0 gives node 2 at (2, 1.5), i = 1 gives node 3 at (4, 0).
        auto* next = new CWgvVertex((i + 1) * 2.0, (i % 2) ? 0.0 : 1.5, 0.0, i + 2);
        sys.AddBeamObject(new CWgvBalken(prev, next, i + 1));
        prev = next;
    }
    BenchDoc doc;
    auto* frame = new CFrameWnd;
    CCreateContext ctx;
    ctx.m_pNewViewClass = RUNTIME_CLASS(CSystemElementView);
    ctx.m_pCurrentDoc = &doc;
    if (!frame->Create(nullptr, "Balkenliste", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 400), nullptr, 0, 0, &ctx)) {
        state.SkipWithError("no frame");
        return;
    }
    frame->InitialUpdateFrame(&doc, TRUE);
    auto* view = dynamic_cast<CSystemElementView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
    for (auto _ : state) {
        doc.UpdateAllViews(nullptr, HINT_SYSTEM_CHANGED, &sys);
        benchmark::DoNotOptimize(view->GetListCtrl().GetItemCount());
    }
    state.counters["rows"] = view->GetListCtrl().GetItemCount();
    frame->DestroyWindow();
}
BENCHMARK(BM_BeamListRefill)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The windows need no screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
