// Full calculations of plane building frames, n bays by n storeys (6 m bays,
// 3.5 m storeys, clamped feet, a uniform load on every girder and a wind load
// at every storey), through the solver component as a client reaches it:
// created by ProgID and driven by DISPID, the calls and reads of the model's
// calculation driver.
//
// Every size runs in a process of its own, so that the peak memory reported
// for it is its own: started without a filter, the program runs itself once
// per size.
#include "com/client.h"
#include "com/dispdriver.h"
#include "solver/ordering.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A failed call raises; the benchmark then reports the status.
struct Failed {
    SCODE sc;
};

template <class F> void Checked(F call)
{
    try {
        call();
    } catch (COleException* e) {
        const SCODE sc = e->m_sc;
        e->Delete();
        throw Failed{sc};
    } catch (CException* e) {
        e->Delete();
        throw Failed{E_FAIL};
    }
}

class Solver : public COleDispatchDriver {
public:
    template <class... Args> void Call(DISPID id, const BYTE* parms, Args... args)
    {
        Checked([&] { InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, args...); });
    }
    template <class T, class... Args> T Get(DISPID id, VARTYPE vt, const BYTE* parms, Args... args)
    {
        T v{};
        Checked([&] { InvokeHelper(id, DISPATCH_METHOD, vt, &v, parms, args...); });
        return v;
    }
};

struct FrameSize {
    int knodes = 0, equations = 0, bandWidth = 0;
};

// A frame of n bays and n storeys: the knode number of every place
// (row * (n + 1) + col) and the beams, by places, in the order of creation.
struct Frame {
    int n = 0;
    std::vector<short> number;
    std::vector<int> placeOf;  // by number - 1
    std::vector<std::pair<int, int>> beams;
    int Place(int row, int col) const { return row * (n + 1) + col; }
};

// Well numbered: storey by storey, columns before girders. Badly numbered:
// the top storey first, then the feet, then the storeys between with their
// knodes scattered, and the beams in scattered order.
Frame MakeFrame(int n, bool badly)
{
    Frame f;
    f.n = n;
    const int places = (n + 1) * (n + 1);
    std::vector<int> order;
    if (!badly) {
        for (int p = 0; p < places; ++p)
            order.push_back(p);
    } else {
        for (int c = 0; c <= n; ++c)
            order.push_back(f.Place(n, c));
        for (int c = 0; c <= n; ++c)
            order.push_back(f.Place(0, c));
        std::vector<int> middle;
        for (int r = 1; r < n; ++r)
            for (int c = 0; c <= n; ++c)
                middle.push_back(f.Place(r, c));
        std::shuffle(middle.begin(), middle.end(), std::mt19937(7));
        order.insert(order.end(), middle.begin(), middle.end());
    }
    f.number.resize(places);
    for (int i = 0; i < places; ++i)
        f.number[order[i]] = static_cast<short>(i + 1);
    f.placeOf = order;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c <= n; ++c)
            f.beams.emplace_back(f.Place(r, c), f.Place(r + 1, c));
    for (int r = 1; r <= n; ++r)
        for (int c = 0; c < n; ++c)
            f.beams.emplace_back(f.Place(r, c), f.Place(r, c + 1));
    if (badly)
        std::shuffle(f.beams.begin(), f.beams.end(), std::mt19937(11));
    return f;
}

// The sizes the solver sees, its band width from its own equation order.
FrameSize SizeOf(const Frame& f)
{
    FrameSize size;
    size.knodes = static_cast<int>(f.number.size());
    std::vector<std::pair<int, int>> edges;
    for (const auto& [a, b] : f.beams)
        edges.emplace_back(f.number[a] - 1, f.number[b] - 1);
    const std::vector<int> order = solver::BandOrder(size.knodes, edges);
    size.equations = 3 * size.knodes;
    size.bandWidth = solver::HalfBandWidth(order, edges, 3);
    return size;
}

// Seconds of the three parts of a calculation.
struct Phases {
    double send = 0.0, calculate = 0.0, read = 0.0;
};

double Since(std::chrono::steady_clock::time_point& t)
{
    const auto now = std::chrono::steady_clock::now();
    const double s = std::chrono::duration<double>(now - t).count();
    t = now;
    return s;
}

// One calculation, from creating the object to its release; the number of
// beams the component accepted.
int CalculateBuildingFrame(const Frame& f, Phases& phases)
{
    static const BYTE r8r8[] = VTS_R8 VTS_R8;
    static const BYTE i2x4[] = VTS_I2 VTS_I2 VTS_I2 VTS_I2;
    static const BYTE i2r8r8[] = VTS_I2 VTS_R8 VTS_R8;
    static const BYTE i2r8x3[] = VTS_I2 VTS_R8 VTS_R8 VTS_R8;
    static const BYTE i2i2r8[] = VTS_I2 VTS_I2 VTS_R8;
    static const BYTE cipo[] = VTS_I2 VTS_I2 VTS_R8 VTS_R8 VTS_R8;
    static const BYTE knodeLoad[] = VTS_I2 VTS_I2 VTS_I2 VTS_R8 VTS_R8;
    static const BYTE i2[] = VTS_I2;
    static const BYTE i2x3[] = VTS_I2 VTS_I2 VTS_I2;
    static const BYTE xiParms[] = VTS_I2 VTS_I2 VTS_R8 VTS_I2;
    static const BYTE none[] = VTS_NONE;
    const short lc = 1;
    const int n = f.n;

    auto t = std::chrono::steady_clock::now();
    Solver s;
    if (!s.CreateDispatch("Quadrion.StructuralSystem"))
        throw Failed{REGDB_E_CLASSNOTREG};
    const double bay = 6.0, storey = 3.5;
    for (int place : f.placeOf)
        s.Get<short>(1, VT_I2, r8r8, (place % (n + 1)) * bay, (place / (n + 1)) * storey);
    std::vector<short> beams;
    std::vector<bool> girders;
    for (const auto& [a, b] : f.beams) {
        beams.push_back(s.Get<short>(2, VT_I2, i2x4, f.number[a], short(0), f.number[b], short(0)));
        girders.push_back(a / (n + 1) == b / (n + 1));
    }
    for (short nr : beams)
        s.Call(3, i2r8r8, nr, 210000.0, 1.2e-5);
    for (size_t i = 0; i < beams.size(); ++i) {
        const double A = girders[i] ? 0.0116 : 0.0149, Iy = girders[i] ? 2.31e-4 : 2.52e-4;
        s.Call(4, i2r8x3, beams[i], A, Iy, Iy);
        s.Call(18, i2i2r8, beams[i], lc, 0.0);
    }
    for (int c = 0; c <= n; ++c)
        for (short dof : {1, 2, 6})
            s.Call(5, i2i2r8, f.number[f.Place(0, c)], dof, -1.0);
    for (size_t i = 0; i < beams.size(); ++i)
        if (girders[i])
            s.Call(6, cipo, beams[i], lc, 0.03, 0.03, kPi / 2);
    for (int r = 1; r <= n; ++r)
        s.Call(9, knodeLoad, f.number[f.Place(r, 0)], lc, short(0), 0.01, 0.0);
    phases.send += Since(t);
    s.Call(10, i2, lc);
    phases.calculate += Since(t);

    // The driver's reads: five curves point by point, the deformed shape by
    // position, the reactions of the supports.
    double sink = 0.0;
    for (size_t i = 0; i < beams.size(); ++i) {
        for (short code : {1, 2, 3, 6, 7}) {
            const short count = s.Get<short>(15, VT_I2, i2x3, beams[i], lc, code);
            for (short k = 0; k < count; ++k) {
                sink += s.Get<double>(17, VT_R8, i2x4, beams[i], lc, code, k);
                sink += s.Get<double>(16, VT_R8, i2x4, beams[i], lc, code, k);
            }
        }
        for (double xi = 0.0; xi <= 1.0001; xi += 0.05) {
            sink += s.Get<double>(12, VT_R8, xiParms, beams[i], lc, xi, short(-4));
            sink += s.Get<double>(12, VT_R8, xiParms, beams[i], lc, xi, short(-5));
        }
    }
    for (int c = 0; c <= n; ++c)
        for (short comp = 0; comp < 3; ++comp)
            sink += s.Get<double>(14, VT_R8, i2x3, f.number[f.Place(0, c)], lc, comp);
    s.Call(13, none);
    phases.read += Since(t);
    benchmark::DoNotOptimize(sink);
    return static_cast<int>(beams.size());
}

void Run(benchmark::State& state, bool badly)
{
    const Frame frame = MakeFrame(static_cast<int>(state.range(0)), badly);
    int beams = 0;
    Phases phases;
    // The process's first calculation: the component library is loaded for it.
    static double first = -1.0;
    try {
        for (auto _ : state) {
            const auto t = std::chrono::steady_clock::now();
            beams = CalculateBuildingFrame(frame, phases);
            if (first < 0.0)
                first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
        }
    } catch (const Failed& f) {
        char text[64];
        std::snprintf(text, sizeof text, "failed with 0x%08X", static_cast<unsigned>(f.sc));
        state.SkipWithError(text);
        return;
    }
    const FrameSize size = SizeOf(frame);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["knodes"] = size.knodes;
    state.counters["beams"] = beams;
    state.counters["equations"] = size.equations;
    state.counters["band"] = size.bandWidth;
    state.counters["peak_MiB"] = usage.ru_maxrss / 1024.0;
    // Milliseconds per calculation: sending the frame, Calculate, reading back.
    const double perRun = 1000.0 / static_cast<double>(state.iterations());
    state.counters["send_ms"] = phases.send * perRun;
    state.counters["calc_ms"] = phases.calculate * perRun;
    state.counters["read_ms"] = phases.read * perRun;
    state.counters["first_ms"] = first;
}

void BM_BuildingFrame(benchmark::State& state) { Run(state, false); }
void BM_BadlyNumberedFrame(benchmark::State& state) { Run(state, true); }

struct Family {
    const char* name;
    void (*run)(benchmark::State&);
    std::vector<int> sizes;
};

const Family kFamilies[] = {
    {"BM_BuildingFrame", BM_BuildingFrame, {10, 20, 40, 60, 100}},
    {"BM_BadlyNumberedFrame", BM_BadlyNumberedFrame, {60, 100}},
};

// Runs this program once per size with a filter for that size alone.
int RunEachSizeApart(int argc, char** argv)
{
    int worst = 0;
    for (const Family& family : kFamilies) {
        for (int n : family.sizes) {
            std::vector<std::string> args(argv, argv + argc);
            args.push_back(std::string("--benchmark_filter=") + family.name + "/" + std::to_string(n) + "/");
            std::vector<char*> cargs;
            for (std::string& a : args)
                cargs.push_back(a.data());
            cargs.push_back(nullptr);
            pid_t pid = 0;
            if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, cargs.data(), environ) != 0)
                return 1;
            int status = 0;
            waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                worst = 1;
        }
    }
    return worst;
}

}  // namespace

int main(int argc, char** argv)
{
    bool filtered = false;
    for (int i = 1; i < argc; ++i)
        filtered = filtered || std::string(argv[i]).rfind("--benchmark_filter", 0) == 0;
    if (!filtered)
        return RunEachSizeApart(argc, argv);

    // The component is registered into a registry of this run's own.
    std::string dir = (std::filesystem::temp_directory_path() / "tramelo-bench-XXXXXX").string();
    if (!mkdtemp(dir.data()))
        return 1;
    setenv("TRAMELO_CONFIG_DIR", dir.c_str(), 1);
    CString message;
    if (ComRegisterServerLibrary(QUADRION_LIBRARY, false, &message) != S_OK) {
        std::fprintf(stderr, "%s\n", message.GetString());
        return 1;
    }
    for (const Family& family : kFamilies)
        for (int n : family.sizes)
            benchmark::RegisterBenchmark(family.name, family.run)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
