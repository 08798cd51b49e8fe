// Demonstration until the editor exists: a clamped portal frame calculated by
// the registered solver component, reached by its ProgID through the model's
// solver driver, as the program's calculation does it.
#include "app/startup.h"
#include "com/client.h"
#include "model/wgvcalc.h"

#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr short kLf = 1;

short beam(IStructuralSystem& s, short a, short b)
{
    const short n = s.CreateBeam(a, 0, b, 0);
    // IPE 200 in steel: E in MN/m2, A in m2, Iy in m4.
    s.DefineMaterial(n, 210000.0, 1.2e-5);
    s.DefineCrossSection(n, 28.5e-4, 1943e-8, 142e-8);
    return n;
}

void clamp(IStructuralSystem& s, short k)
{
    for (short dof : {1, 2, 6})
        s.DefineFix(k, dof, -1.0);
}

} // namespace

int main()
{
    // A console program: no window to show a box in.
    TrameloInstallMessageSinks(TrameloStart::hidden);
    CoInitialize(nullptr);
    CSolverDriver s;
    if (!s.Create("Quadrion.StructuralSystem")) {
        std::fprintf(stderr, "Die Rechenkomponente \"Quadrion.StructuralSystem\" ist nicht registriert.\n");
        return 1;
    }
    try {
        const short k1 = s.CreateKnode(0, 0), k2 = s.CreateKnode(0, 4), k3 = s.CreateKnode(6, 4),
                    k4 = s.CreateKnode(6, 0);
        beam(s, k1, k2);
        const short riegel = beam(s, k2, k3);
        beam(s, k4, k3);
        clamp(s, k1);
        clamp(s, k4);

        // 10 kN wind at the top left corner, 20 kN/m on the girder; the solver takes MN.
        s.SetKnodeLoad(k2, kLf, 0, 0.010, 0.0);
        s.SetBeamLoadCipo(riegel, kLf, 0.020, 0.020, kPi / 2);
        s.Calculate(kLf);

        std::printf("Rahmen 6 m x 4 m, Füße eingespannt, IPE 200\n");
        std::printf("Lasten: H = 10 kN am linken Riegelende, q = 20 kN/m auf dem Riegel\n\n");
        std::printf("Auflagerkräfte (x nach rechts, y nach oben, M gegen den Uhrzeigersinn)\n");
        std::printf("                      Ax [kN]   Ay [kN]   M [kNm]\n");
        for (short k : {k1, k4}) {
            const WgvReaction r = WgvSupportReaction(s, k, kLf);
            std::printf("  Knoten %d        %9.2f %9.2f %9.2f\n", k, r.h * 1000, r.v * 1000, r.m * 1000);
        }
        std::printf("\nRiegel: max M = %.2f kNm, min M = %.2f kNm, w(Mitte) = %.2f mm\n",
                    s.GetMinMaxResult(riegel, kLf, 0, 0) * 1000, s.GetMinMaxResult(riegel, kLf, 0, 1) * 1000,
                    s.GetXiResult(riegel, kLf, 0.5, 7) * 1000);
    } catch (const CSolverCallError& e) {
        std::fprintf(stderr, "Berechnung fehlgeschlagen (Methode %d, Fehler 0x%08X).\n", static_cast<int>(e.dispid),
                     static_cast<unsigned>(e.sc));
        return 1;
    }
    s.ReleaseDispatch();
    CoUninitialize();
    return 0;
}
