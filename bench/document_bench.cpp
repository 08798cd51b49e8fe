// Opening and saving a structure document of 1,000 beams (".wgv", a
// compound file), each beam with its uniform load in one load picture.
#include "app/tramodoc.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvlastlinie.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Times saving and opening separately on the same model: a zigzag chain of beams with supports at
// both ends and one load case. The save run overwrites one scratch file on each pass. The open run
// first writes that file outside the timed loop, then reads it repeatedly into one document. Both
// remove the file at the end.
constexpr int kBeams = 1000;

std::unique_ptr<CTramoDoc> MakeDocument(int beams)
{
    auto doc = std::make_unique<CTramoDoc>();
    // The unique_ptr owns the document, so it must not delete itself as well.
    doc->m_bAutoDelete = FALSE;
    doc->OnNewDocument();
    CWgvSystem* sys = doc->GetSystem();
    auto* picture = new CWgvLoadPicture("Eigengewicht");
    sys->AddLoadPicture(picture);
    CWgvVertex* prev = new CWgvVertex(0.0, 0.0, 0.0, 1);
    prev->SetSupport(new CWgvDof(32815));
    for (int i = 0; i < beams; ++i) {
        // A zigzag, so that every node is a corner.
        auto* next = new CWgvVertex((i + 1) * 2.0, (i % 2) ? 0.0 : 1.5, 0.0, i + 2);
        auto* beam = new CWgvBalken(prev, next, sys->GetBeamCounter() + 1);
        beam->SetA(100.0);
        beam->SetIy(10000.0);
        beam->SetE(210000.0);
        sys->AddBeamObject(beam);
        auto* load = new CWgvGleichlast("g", 1.5707963267948966, 10.0);
        sys->AddBeamLoad(load);
        picture->AddBeamLoad(beam, load);
        prev = next;
    }
    prev->SetSupport(new CWgvDof(32813));
    auto* lc = new CWgvLoadCase("LF 1");
    lc->AddLoadPicture(picture, 1.0);
    sys->AddLoadCase(lc);
    return doc;
}

std::string ScratchPath()
{
    // The process id keeps benchmarks running at the same time from sharing a file.
    return (std::filesystem::temp_directory_path() / ("tramelo-bench-" + std::to_string(::getpid()) + ".wgv")).string();
}

void BM_SaveWgv(benchmark::State& state)
{
    auto doc = MakeDocument(kBeams);
    const std::string path = ScratchPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc->OnSaveDocument(path.c_str()));
    // Taken after the loop, so this is the size left by the last save.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveWgv)->Unit(benchmark::kMillisecond);

void BM_OpenWgv(benchmark::State& state)
{
    const std::string path = ScratchPath();
    // The writing document is a temporary that is gone before the timed one is made, so the model
    // passes on through the file alone.
    MakeDocument(kBeams)->OnSaveDocument(path.c_str());
    auto doc = std::make_unique<CTramoDoc>();
    doc->m_bAutoDelete = FALSE;
    doc->OnNewDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc->OnOpenDocument(path.c_str()));
    state.counters["beams"] = doc->GetSystem()->NoOfBeams();
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenWgv)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
