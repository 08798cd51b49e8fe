// Full calculations of plane building frames: n bays by n storeys, clamped
// feet, a uniform load on every girder and a wind load at every storey.
// Reports the time per calculation and the process's peak memory.
#include "solver/structural_system.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;

void CalculateBuildingFrame(int n)
{
    using solver::Status;
    solver::StructuralSystem s;
    const double bay = 6.0, storey = 3.5;
    auto knode = [n](int row, int col) { return static_cast<short>(row * (n + 1) + col + 1); };
    short id = 0;
    for (int r = 0; r <= n; ++r)
        for (int c = 0; c <= n; ++c)
            s.CreateKnode(c * bay, r * storey, &id);
    short beams = 0;
    auto beam = [&](short a, short b, double A, double Iy) {
        short nr = 0;
        s.CreateBeam(a, 0, b, 0, &nr);
        s.DefineMaterial(nr, 210000.0, 1.2e-5);
        s.DefineCrossSection(nr, A, Iy, Iy);
        s.SetN(nr, 1, 0.0);
        beams = nr;
        return nr;
    };
    for (int r = 0; r < n; ++r)
        for (int c = 0; c <= n; ++c)
            beam(knode(r, c), knode(r + 1, c), 0.0149, 2.52e-4);  // columns
    for (int r = 1; r <= n; ++r)
        for (int c = 0; c < n; ++c) {
            const short g = beam(knode(r, c), knode(r, c + 1), 0.0116, 2.31e-4);  // girders
            s.SetBeamLoadCipo(g, 1, 0.03, 0.03, kPi / 2);
        }
    for (int c = 0; c <= n; ++c)
        for (short dof : {1, 2, 6})
            s.DefineFix(knode(0, c), dof, -1.0);
    for (int r = 1; r <= n; ++r)
        s.SetKnodeLoad(knode(r, 0), 1, 0, 0.01, 0.0);
    if (s.Calculate(1) != Status::Ok)
        std::fprintf(stderr, "calculation failed for n = %d\n", n);

    double sink = 0.0, v = 0.0;
    short count = 0;
    for (short b = 1; b <= beams; ++b) {
        for (short res = 1; res <= 7; ++res) {
            s.NumResult(b, 1, res, &count);
            for (short i = 0; i < count; ++i) {
                s.GetResultY(b, 1, res, i, &v);
                sink += v;
            }
        }
        s.GetMinMaxResult(b, 1, 0, 0, &v);
        sink += v;
    }
    for (int c = 0; c <= n; ++c)
        for (short comp = 0; comp < 3; ++comp) {
            s.GetSupportResult(knode(0, c), 1, comp, &v);
            sink += v;
        }
    benchmark::DoNotOptimize(sink);
}

void BM_BuildingFrame(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state)
        CalculateBuildingFrame(n);
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const double equations = 3.0 * (n + 1) * (n + 1);
    state.counters["knodes"] = (n + 1) * (n + 1);
    state.counters["beams"] = 2.0 * n * (n + 1);
    state.counters["matrix_MiB"] = equations * equations * sizeof(double) / (1024.0 * 1024.0);
    state.counters["peak_rss_MiB"] = usage.ru_maxrss / 1024.0;
}

BENCHMARK(BM_BuildingFrame)->Arg(2)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
