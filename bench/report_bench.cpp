// The default report of a frame of 200 beams with two load cases: the tree
// from the model, then the page with its tables and all sketches, through
// the structure document's own interface (target: under 2 s).
#include "app/tramodoc.h"
#include "com/client.h"
#include "report/reportelement.h"
#include "report/reportpos.h"
#include "report/reportres.h"
#include "ui/commdlg.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

constexpr int kBays = 9;
constexpr int kStoreys = 10;

// A frame of 9 bays of 4 m and 10 storeys of 3 m, pinned at the feet, with
// a 2 m cantilever at the right of every floor: 100 columns, 90 girders and
// 10 cantilevers, 200 beams.
std::unique_ptr<CTramoDoc> MakeFrame()
{
    auto doc = std::make_unique<CTramoDoc>();
    doc->m_bAutoDelete = FALSE;
    doc->OnNewDocument();
    const double down = 1.5707963267948966;
    std::vector<short> below;
    for (int i = 0; i <= kBays; ++i) {
        below.push_back(doc->CreateVertex(i * 4.0, 0.0, 0.0));
        doc->DefineFix(below.back(), 1, -1.0);
        doc->DefineFix(below.back(), 2, -1.0);
    }
    for (int s = 1; s <= kStoreys; ++s) {
        std::vector<short> floor;
        for (int i = 0; i <= kBays; ++i) {
            floor.push_back(doc->CreateVertex(i * 4.0, s * 3.0, 0.0));
            doc->CreateEdge(below[static_cast<size_t>(i)], floor.back());
            if (i > 0) {
                const short girder = doc->CreateEdge(floor[static_cast<size_t>(i - 1)], floor.back());
                doc->CreateEdgeLoad("Eigengewicht", girder, 10.0, 0.0, down);
                doc->CreateEdgeLoad("Nutzlast", girder, 5.0, 0.0, down);
            }
        }
        const short tip = doc->CreateVertex(kBays * 4.0 + 2.0, s * 3.0, 0.0);
        doc->CreateEdge(floor.back(), tip);
        below = floor;
    }
    for (short b = 1; b <= 200; ++b) {
        doc->DefineMaterial(b, 210000.0, 1.2e-5);
        doc->DefineSquare(b, 100.0, 10000.0, 10000.0, 0.0);
    }
    doc->AppendLoadCase("LF 1", "Eigengewicht", 1.0);
    doc->AppendLoadCase("LF 2", "Eigengewicht", 1.35);
    doc->AppendLoadCase("LF 2", "Nutzlast", 1.5);
    return doc;
}

// The whole default report, or (withSketches false) the same with its
// "Skizzen" section taken out: tables and lists only.
void RunReport(benchmark::State& state, bool withSketches)
{
    static const HRESULT registered = ComRegisterServerLibrary(QUADRION_LIBRARY);
    if (registered != S_OK) {
        state.SkipWithError("no solver");
        return;
    }
    AfxSetNoUserInterface(true);
    ReportRegisterResources();
    const auto dir = std::filesystem::temp_directory_path() / ("tramelo-report-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto doc = MakeFrame();
    for (auto _ : state) {
        CReportPosTramelo pos((dir / "frame.wgv").string().c_str());
        pos.AttachPosition(doc->GetIDispatch(TRUE));
        pos.InitPosition(dir.string().c_str());
        if (pos.GetRoot()->CountElements() != 10 + 2 * (9 + 200))
            state.SkipWithError("not the whole frame");
        if (!withSketches) {
            CReportElement* results = static_cast<CReportElement*>(pos.GetRoot()->m_Children.GetTail());
            auto* sketches = static_cast<CReportElement*>(results->m_Children.GetTail());
            results->DeleteChild(sketches);
            delete sketches;
        }
        pos.DeleteFile(dir.string().c_str());
        if (!pos.CreateFile())
            state.SkipWithError("generation failed");
    }
    std::filesystem::remove_all(dir);
}

void BM_DefaultReport(benchmark::State& state) { RunReport(state, true); }
void BM_DefaultReportWithoutSketches(benchmark::State& state) { RunReport(state, false); }
BENCHMARK(BM_DefaultReport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DefaultReportWithoutSketches)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
