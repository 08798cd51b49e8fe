// Redrawing the structure view of a 1,000-beam frame into its back buffer on
// the offscreen platform, with the loads of the active load case and one
// calculated moment chart shown.
#include "app/tramodoc.h"
#include "app/view/viewresources.h"
#include "app/view/wgvview.h"
#include "bench/frame1000.h"
#include "com/client.h"
#include "gdi/dc.h"
#include "model/loadcase.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "ui/frame.h"
#include "ui/wnd.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using benchframe::Build;

// Document, view and chart are set up once before the loop, so the measured time covers the
// redraws alone and none of the building or calculating.
void BM_RedrawFrame(benchmark::State& state)
{
    AfxSetHeadless(true);
    ComRegisterServerLibrary(QUADRION_LIBRARY);
    WgvRegisterViewResources();
    auto* frame = new CFrameWnd;
    frame->Create(nullptr, "Tramelo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1300, 800));
    auto* doc = new CTramoDoc;
    // The document must outlive its last view here: DestroyWindow on the view detaches it, and an
    // auto-deleting document would then delete itself before the explicit delete below.
    doc->m_bAutoDelete = FALSE;
    doc->OnNewDocument();
    Build(doc->GetSystem());
    auto* view = new CWgvView;
    doc->AddView(view);
    view->Create(nullptr, "Ansicht", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 760), frame, AFX_IDW_PANE_FIRST);
    view->OnInitialUpdate();
    view->SendMessage(WM_COMMAND, ID_WGV_LOADCASE_FIRST, 0);
    view->CreateChart("M");
    view->UpdateWindow();
    // RDW_UPDATENOW paints within the call; with invalidation alone the loop would time little
    // more than the marking of the area.
    for (auto _ : state)
        view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    state.counters["charts"] = static_cast<double>(view->GetShownCharts().GetCount());
    view->DestroyWindow();
    delete doc;
    frame->DestroyWindow();
}
BENCHMARK(BM_RedrawFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a platform already set in the environment, so the benchmark can
    // also be run on a real display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
