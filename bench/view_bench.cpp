// Redrawing the structure view of a 1,000-beam frame into its back buffer on
// the offscreen platform, with the loads of the active load case and one
// calculated moment chart shown.
#include "app/tramodoc.h"
#include "app/view/viewresources.h"
#include "app/view/wgvview.h"
#include "com/client.h"
#include "gdi/dc.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvlastlinie.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "ui/frame.h"
#include "ui/wnd.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kBeams = 1000;

void Build(CWgvSystem* sys)
{
    auto* picture = new CWgvLoadPicture("Eigengewicht");
    sys->AddLoadPicture(picture);
    CWgvVertex* prev = new CWgvVertex(0.0, 0.0, 0.0, 1);
    prev->SetSupport(new CWgvDof(32815));
    for (int i = 0; i < kBeams; ++i) {
        auto* next = new CWgvVertex((i + 1) * 2.0, (i % 2) ? 0.0 : 1.5, 0.0, i + 2);
        if (i % 10 == 9)
            next->SetSupport(new CWgvDof(32813));
        auto* beam = new CWgvBalken(prev, next, sys->GetBeamCounter() + 1);
        beam->SetA(100.0);
        beam->SetIy(10000.0);
        beam->SetE(210000.0);
        sys->AddBeamObject(beam);
        auto* load = new CWgvGleichlast("g", 1.5 * 3.141592653589793, 10.0);
        sys->AddBeamLoad(load);
        picture->AddBeamLoad(beam, load);
        prev = next;
    }
    auto* lc = new CWgvLoadCase("LF 1");
    lc->AddLoadPicture(picture, 1.0);
    sys->AddLoadCase(lc);
    sys->Update();
}

void BM_RedrawFrame(benchmark::State& state)
{
    AfxSetHeadless(true);
    ComRegisterServerLibrary(QUADRION_LIBRARY);
    WgvRegisterViewResources();
    auto* frame = new CFrameWnd;
    frame->Create(nullptr, "Tramelo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1300, 800));
    auto* doc = new CTramoDoc;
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
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
