// Demonstration until the editor exists: a clamped portal frame calculated by
// the registered solver component, reached by its ProgID through automation,
// as the program's calculation does it.
#include "com/client.h"
#include "com/dispdriver.h"

#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;

// IStructuralSystem by DISPID.
enum : DISPID {
    kCreateKnode = 1, kCreateBeam = 2, kDefineMaterial = 3, kDefineCrossSection = 4, kDefineFix = 5,
    kSetBeamLoadCipo = 6, kSetKnodeLoad = 9, kCalculate = 10, kGetMinMaxResult = 11, kGetXiResult = 12,
    kGetSupportResult = 14
};

short knode(COleDispatchDriver& s, double x, double y)
{
    static BYTE parms[] = VTS_R8 VTS_R8;
    short n = 0;
    s.InvokeHelper(kCreateKnode, DISPATCH_METHOD, VT_I2, &n, parms, x, y);
    return n;
}

short beam(COleDispatchDriver& s, short a, short b)
{
    static BYTE parms[] = VTS_I2 VTS_I2 VTS_I2 VTS_I2;
    short n = 0;
    s.InvokeHelper(kCreateBeam, DISPATCH_METHOD, VT_I2, &n, parms, a, 0, b, 0);
    // IPE 200 in steel: E in MN/m2, A in m2, Iy in m4.
    static BYTE mat[] = VTS_I2 VTS_R8 VTS_R8;
    s.InvokeHelper(kDefineMaterial, DISPATCH_METHOD, VT_EMPTY, nullptr, mat, n, 210000.0, 1.2e-5);
    static BYTE cs[] = VTS_I2 VTS_R8 VTS_R8 VTS_R8;
    s.InvokeHelper(kDefineCrossSection, DISPATCH_METHOD, VT_EMPTY, nullptr, cs, n, 28.5e-4, 1943e-8, 142e-8);
    return n;
}

void clamp(COleDispatchDriver& s, short k)
{
    static BYTE parms[] = VTS_I2 VTS_I2 VTS_R8;
    for (short dof : {1, 2, 6})
        s.InvokeHelper(kDefineFix, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, k, dof, -1.0);
}

} // namespace

int main()
{
    CoInitialize(nullptr);
    COleDispatchDriver s;
    if (!s.CreateDispatch("Quadrion.StructuralSystem")) {
        std::fprintf(stderr, "Die Rechenkomponente \"Quadrion.StructuralSystem\" ist nicht registriert.\n");
        return 1;
    }
    try {
        const short k1 = knode(s, 0, 0), k2 = knode(s, 0, 4), k3 = knode(s, 6, 4), k4 = knode(s, 6, 0);
        beam(s, k1, k2);
        const short riegel = beam(s, k2, k3);
        beam(s, k4, k3);
        clamp(s, k1);
        clamp(s, k4);

        // 10 kN wind at the top left corner, 20 kN/m on the girder; the solver takes MN.
        static BYTE kl[] = VTS_I2 VTS_I2 VTS_I2 VTS_R8 VTS_R8;
        s.InvokeHelper(kSetKnodeLoad, DISPATCH_METHOD, VT_EMPTY, nullptr, kl, k2, 1, 0, 0.010, 0.0);
        static BYTE ql[] = VTS_I2 VTS_I2 VTS_R8 VTS_R8 VTS_R8;
        s.InvokeHelper(kSetBeamLoadCipo, DISPATCH_METHOD, VT_EMPTY, nullptr, ql, riegel, 1, 0.020, 0.020, kPi / 2);

        static BYTE lf[] = VTS_I2;
        s.InvokeHelper(kCalculate, DISPATCH_METHOD, VT_EMPTY, nullptr, lf, 1);

        std::printf("Rahmen 6 m x 4 m, Füße eingespannt, IPE 200\n");
        std::printf("Lasten: H = 10 kN am linken Riegelende, q = 20 kN/m auf dem Riegel\n\n");
        std::printf("Auflagerkräfte        Ax [kN]   Ay [kN]   M [kNm]\n");
        static BYTE sr[] = VTS_I2 VTS_I2 VTS_I2;
        for (short k : {k1, k4}) {
            double ax = 0, ay = 0, m = 0;
            s.InvokeHelper(kGetSupportResult, DISPATCH_METHOD, VT_R8, &ax, sr, k, 1, 0);
            s.InvokeHelper(kGetSupportResult, DISPATCH_METHOD, VT_R8, &ay, sr, k, 1, 1);
            s.InvokeHelper(kGetSupportResult, DISPATCH_METHOD, VT_R8, &m, sr, k, 1, 2);
            std::printf("  Knoten %d        %9.2f %9.2f %9.2f\n", k, ax * 1000, ay * 1000, m * 1000);
        }
        static BYTE mm[] = VTS_I2 VTS_I2 VTS_I2 VTS_I2;
        double mmax = 0, mmin = 0;
        s.InvokeHelper(kGetMinMaxResult, DISPATCH_METHOD, VT_R8, &mmax, mm, riegel, 1, 0, 0);
        s.InvokeHelper(kGetMinMaxResult, DISPATCH_METHOD, VT_R8, &mmin, mm, riegel, 1, 0, 1);
        static BYTE xi[] = VTS_I2 VTS_I2 VTS_R8 VTS_I2;
        double w = 0;
        s.InvokeHelper(kGetXiResult, DISPATCH_METHOD, VT_R8, &w, xi, riegel, 1, 0.5, 7);
        std::printf("\nRiegel: max M = %.2f kNm, min M = %.2f kNm, w(Mitte) = %.2f mm\n", mmax * 1000,
                    mmin * 1000, w * 1000);
    } catch (CException* e) {
        std::fprintf(stderr, "Berechnung fehlgeschlagen: %s\n", e->GetErrorText().GetString());
        e->Delete();
        return 1;
    }
    s.ReleaseDispatch();
    CoUninitialize();
    return 0;
}
