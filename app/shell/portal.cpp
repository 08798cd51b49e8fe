/*
 * Assembles a small frame from vertices, supports, beams and loads in a document's structure, and
 * can also store it from a temporary document. Each load is entered in the system and then tied to
 * its beam or node within a load picture. The load case finally combines the two pictures with
 * their factors.
 */
#include "app/shell/portal.h"

#include "app/tramodoc.h"
#include "model/drawids.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvlastlinie.h"
#include "model/wgvlastpunkt.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"

#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Section {
    double a, iy, iz; // cm², cm⁴, cm⁴
};
constexpr Section kIpe240{39.1, 3892.0, 284.0};
constexpr Section kIpe300{53.8, 8356.0, 604.0};
constexpr double kSteelE = 210000.0; // MN/m²

CWgvBalken* AddBeam(CWgvSystem* sys, CWgvVertex* a, CWgvVertex* b, const Section& s)
{
    auto* beam = new CWgvBalken(a, b, sys->GetBeamCounter() + 1);
    beam->SetA(s.a);
    beam->SetIy(s.iy);
    beam->SetIz(s.iz);
    beam->SetE(kSteelE);
    sys->AddBeamObject(beam);
    return beam;
}

} // namespace

void ShellBuildPortal(CTramoDoc* doc)
{
    CWgvSystem* sys = doc->GetSystem();
    // The vertices reach the system through the beams that use them. Column and girder share the
    // same corner object, which is what joins them.
    auto* footLeft = new CWgvVertex(0.0, 0.0, 0.0, 1);
    auto* topLeft = new CWgvVertex(0.0, 4.0, 0.0, 2);
    auto* topRight = new CWgvVertex(6.0, 4.0, 0.0, 3);
    auto* footRight = new CWgvVertex(6.0, 0.0, 0.0, 4);
    footLeft->SetSupport(new CWgvDof(ID_SUPPORT_CLAMPED));
    footRight->SetSupport(new CWgvDof(ID_SUPPORT_CLAMPED));

    AddBeam(sys, footLeft, topLeft, kIpe240);
    CWgvBalken* girder = AddBeam(sys, topLeft, topRight, kIpe300);
    AddBeam(sys, footRight, topRight, kIpe240);

    // Dead load 10 kN/m downwards on the girder.
    auto* dead = new CWgvLoadPicture("Eigengewicht");
    sys->AddLoadPicture(dead);
    // The angle is given in radians, so pi / 2 is a quarter turn.
    auto* g = new CWgvGleichlast("g", kPi / 2.0, 10.0);
    sys->AddBeamLoad(g);
    dead->AddBeamLoad(girder, g);

    // Wind 5 kN to the right at the top left corner.
    auto* wind = new CWgvLoadPicture("Wind");
    sys->AddLoadPicture(wind);
    auto* w = new CWgvKnotenlast("W", kPi, 5.0);
    sys->AddNodeLoad(w);
    wind->AddNodeLoad(topLeft, w);

    auto* lc = new CWgvLoadCase("LF 1");
    lc->AddLoadPicture(dead, 1.35);
    lc->AddLoadPicture(wind, 1.5);
    sys->AddLoadCase(lc);
}

BOOL ShellWritePortal(const CString& path)
{
    auto doc = std::make_unique<CTramoDoc>();
    // The unique_ptr owns this document, so the framework must not delete it as well.
    doc->m_bAutoDelete = FALSE;
    // The new-document step comes before the build, and a failure there leaves the path unwritten.
    if (!doc->OnNewDocument())
        return FALSE;
    ShellBuildPortal(doc.get());
    return doc->OnSaveDocument(path);
}
