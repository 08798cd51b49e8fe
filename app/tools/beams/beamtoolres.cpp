/*
 * Builds two German dialog templates and one message text and registers them together as a single
 * resource module. The first call does all the work and later calls return at once, so each tool
 * can ask for its resources before opening a dialog. Templates are filled as local values and
 * copied into the module under their dialog id, and registration comes last, when the module is
 * complete.
 */
#include "app/tools/beams/beamtoolres.h"

#include "ui/resources.h"

void BeamToolsRegisterResources()
{
    using namespace rc;
    // Static storage keeps the module alive after the return, because registration receives its
    // address.
    static CResourceModule module;
    static bool done = false;
    if (done)
        return;
    done = true;
    module.name = "tramelo-beam-tools";
    // Labels and frames share this id, so a lookup by it can't tell them apart; a control that
    // code must reach needs an id from the header.
    constexpr UINT S = 0xFFFF;

    DialogTemplate corr;
    corr.id = IDD_VALUE_CORRECTION;
    corr.caption = "Wertekorrektur";
    corr.rc = CRect(0, 0, 216, 114);
    corr.items = {GroupBox("eingebene Werte", S, 7, 7, 146, 46),
                  LText("dx:", S, 14, 20, 40, 8), EditText(IDC_CORR_DX, 56, 18, 76, 12), LText("m", S, 136, 20, 12, 8),
                  LText("dy:", S, 14, 36, 40, 8), EditText(IDC_CORR_DY, 56, 34, 76, 12), LText("m", S, 136, 36, 12, 8),
                  GroupBox("errechnete Werte", S, 7, 60, 146, 46),
                  LText("Länge:", S, 14, 73, 40, 8), EditText(IDC_CORR_LENGTH, 56, 71, 76, 12),
                  LText("m", S, 136, 73, 12, 8),
                  LText("Winkel:", S, 14, 89, 40, 8), EditText(IDC_CORR_ANGLE, 56, 87, 76, 12),
                  LText("°", S, 136, 89, 12, 8),
                  DefPushButton("OK", IDOK, 159, 7, 50, 14), PushButton("Abbrechen", IDCANCEL, 159, 25, 50, 14)};
    module.dialogs[IDD_VALUE_CORRECTION] = corr;

    DialogTemplate arc;
    arc.id = IDD_ARC;
    arc.caption = "Kreisbogen erzeugen";
    arc.rc = CRect(0, 0, 240, 114);
    arc.items = {GroupBox("Aufteilung in gerade Balken", S, 7, 7, 170, 30),
                 LText("Anzahl Balken:", S, 14, 20, 50, 8), EditText(IDC_ARC_COUNT, 66, 18, 40, 12),
                 GroupBox("Kreis", S, 7, 44, 170, 46),
                 LText("Radius:", S, 14, 57, 50, 8), EditText(IDC_ARC_RADIUS, 66, 55, 90, 12),
                 LText("m", S, 160, 57, 12, 8),
                 LText("Stich:", S, 14, 73, 50, 8), EditText(IDC_ARC_RISE, 66, 71, 90, 12),
                 LText("m", S, 160, 73, 12, 8),
                 AutoCheckBox("Bauteil erzeugen", IDC_ARC_COMPONENT, 14, 98, 100, 10),
                 DefPushButton("OK", IDOK, 183, 7, 50, 14), PushButton("Abbrechen", IDCANCEL, 183, 25, 50, 14)};
    // Both dialogs use the control numbers 1176 to 1178, so such an id has a meaning only together
    // with its dialog.
    module.dialogs[IDD_ARC] = arc;

    module.strings[IDS_ARCH_NEEDS_HORIZONTAL] = "Ein Bogen kann nur aus einem waagerechten Balken erzeugt werden.";
    AfxRegisterResourceModule(&module);
}
