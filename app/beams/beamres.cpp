/*
 * Builds the dialog templates for the six beam pages and the two basic-type dialogs in code and
 * registers them once as one module. Page gives the tabs a common size and style, while the two
 * dialogs set their own size. The item order matters: exchange code turns a radio button's place
 * in its group into the stored value. Control ids need to be unique only within one template, and
 * several are reused across pages.
 */
#include "app/beams/beamres.h"

#include "ui/resources.h"

namespace {

constexpr UINT S = 0xFFFF; // static texts
constexpr DWORD kPage = WS_CHILD | WS_CAPTION;
constexpr DWORD kReadOnly = ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP;
// For fields that start locked: CBeamPropGeo enables length and angle later, while CBeamPropMat
// leaves alphaT locked.
constexpr DWORD kDisabled = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_DISABLED;

DialogTemplate Page(UINT id, const char* caption, std::vector<DialogItemTemplate> items)
{
    DialogTemplate t;
    t.id = id;
    t.caption = caption;
    // One size for every tab, in dialog units. Full-width items start at 7 and are 306 wide, so 7
    // + 306 = 313 leaves the same margin of 7 on the right.
    t.rc = CRect(0, 0, 320, 150);
    t.style = kPage;
    t.items = std::move(items);
    return t;
}

} // namespace

void BeamsRegisterResources()
{
    using namespace rc;
    // Static because registration passes its address, which must stay valid after this function
    // returns.
    static CResourceModule module;
    static bool done = false;
    if (done)
        return;
    done = true;
    module.name = "beams";

    // CBS_DROPDOWN gives the beam type an edit field, so any text can be entered. A combo box's
    // height includes its open list: 60 here is not the height of the closed field.
    module.dialogs[IDD_BEAM_TYPE] = Page(
        IDD_BEAM_TYPE, "Name/Typ",
        {LText("Name des Balken:", S, 7, 10, 70, 8), EditText(IDC_BEAM_NAME, 80, 8, 233, 12),
         LText("Typ des Balkens:", S, 7, 28, 70, 8),
         ComboBox(IDC_BEAM_TYPE, 80, 26, 233, 60, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP),
         LText("Hinweis:\nDer Typ bezeichnet eine Gruppierung, z.B. Sparren, Stütze oder Riegel. Er ist unabhängig "
               "vom Basistypen. ",
               S, 7, 44, 306, 26),
         GroupBox("Basistyp", S, 7, 72, 306, 72), LText("Daten übernehmen von:", S, 14, 88, 84, 8),
         ComboBox(IDC_BASETYPE, 100, 86, 158, 80), PushButton("Definieren", IDC_BASETYPE_DEFINE, 262, 85, 46, 14),
         LText("Hinweis:\nDer Basistyp bezeichnet einen gespeicherten Balkentyp, z.B. einen HE-A aus St52 mit "
               "gelenkigen Anschlüssen.",
               S, 14, 106, 294, 34)});

    // Keep A is the first button of the group and so 0, keep B is 1; ApplyBeamPropertySheet relies
    // on this order.
    module.dialogs[IDD_BEAM_GEO] = Page(
        IDD_BEAM_GEO, "Geometrie",
        {GroupBox("Länge und Winkel", S, 7, 7, 306, 48), LText("Länge:", S, 14, 22, 40, 8),
         EditText(IDC_GEO_LENGTH, 60, 20, 70, 12, kDisabled), LText("m", S, 134, 22, 20, 8),
         LText("Winkel:", S, 14, 38, 40, 8), EditText(IDC_GEO_ANGLE, 60, 36, 70, 12, kDisabled),
         LText("°", S, 134, 38, 20, 8),
         LText("Hinweis:\nDer Winkel wird von Knoten A nach Knoten B gemessen (Definitionsfaser)", S, 7, 60, 306, 26),
         GroupBox("Bei Änderungen....", S, 7, 90, 306, 50),
         AutoRadioButton("... Knoten A festhalten", IDC_GEO_KEEP_A, 14, 104, 160, 10, WS_GROUP | WS_TABSTOP),
         AutoRadioButton("... Knoten B festhalten", IDC_GEO_KEEP_B, 14, 120, 160, 10)});

    // The ids of node B's fields recur on the hinge and cross-section pages; that works because
    // each page looks up only its own controls.
    module.dialogs[IDD_BEAM_TOPO] = Page(
        IDD_BEAM_TOPO, "Topologie",
        {GroupBox("Knoten A", S, 7, 7, 150, 70), LText("Nr.:", S, 14, 22, 20, 8),
         EditText(IDC_TOPO_A_NR, 40, 20, 70, 12, kReadOnly), LText("x:", S, 14, 40, 20, 8),
         EditText(IDC_TOPO_A_X, 40, 38, 70, 12, kReadOnly), LText("x:", S, 14, 58, 20, 8),
         EditText(IDC_TOPO_A_Y, 40, 56, 70, 12, kReadOnly), GroupBox("Knoten B", S, 163, 7, 150, 70),
         LText("Nr.:", S, 170, 22, 20, 8), EditText(IDC_TOPO_B_NR, 196, 20, 70, 12, kReadOnly),
         LText("x:", S, 170, 40, 20, 8), EditText(IDC_TOPO_B_X, 196, 38, 70, 12, kReadOnly),
         LText("x:", S, 170, 58, 20, 8), EditText(IDC_TOPO_B_Y, 196, 56, 70, 12, kReadOnly)});

    // The four buttons stand in hinge-code order, 0 to 3. WS_GROUP on the first alone keeps them
    // one group; a button moved or inserted would shift the codes.
    module.dialogs[IDD_BEAM_HINGE] = Page(
        IDD_BEAM_HINGE, "Gelenke",
        {AutoRadioButton("kein Gelenk", IDC_HINGE_NONE, 14, 14, 220, 10, WS_GROUP | WS_TABSTOP),
         AutoRadioButton("Gelenk am Knoten A", IDC_HINGE_A, 14, 32, 220, 10),
         AutoRadioButton("Gelenk am Knoten B", IDC_HINGE_B, 14, 50, 220, 10),
         AutoRadioButton("Gelenk an Knoten A und B (Fachwerkstab)", IDC_HINGE_BOTH, 14, 68, 220, 10)});

    // The labels name the units of the page members. Nothing is converted on exchange, so another
    // unit here would need a conversion of the values.
    module.dialogs[IDD_BEAM_CROSS] = Page(
        IDD_BEAM_CROSS, "Querschnitt",
        {GroupBox("Querschnittsparameter", S, 7, 7, 306, 56), LText("A:", S, 14, 24, 30, 8),
         EditText(IDC_CROSS_A, 50, 22, 80, 12), LText("cm2", S, 134, 24, 24, 8), LText("Iy:", S, 14, 42, 30, 8),
         EditText(IDC_CROSS_IY, 50, 40, 80, 12), LText("cm4", S, 134, 42, 24, 8),
         PushButton("Profildatenbank", IDC_CROSS_DB, 233, 70, 80, 14)});

    module.dialogs[IDD_BEAM_MAT] = Page(
        IDD_BEAM_MAT, "Material",
        {GroupBox("Materialparameter", S, 7, 7, 306, 56), LText("E-Modul:", S, 14, 24, 90, 8),
         EditText(IDC_MAT_E, 108, 22, 80, 12), LText("MN/m2", S, 192, 24, 40, 8),
         LText("Temp.Ausdehnungskoeff.:", S, 14, 42, 90, 8), EditText(IDC_MAT_ALPHAT, 108, 40, 80, 12, kDisabled),
         PushButton("Materialdatenbank", IDC_MAT_DB, 233, 70, 80, 14)});

    DialogTemplate name;
    name.id = IDD_BASETYPE_NAME;
    name.caption = "Basistyp definieren";
    name.rc = CRect(0, 0, 220, 86);
    name.items = {LText("Name des Basistypen:", S, 7, 10, 80, 8), EditText(IDC_BASETYPE_NEWNAME, 90, 8, 123, 12),
                  LText("Es werden die wichtigsten Eigenschaften des Balkens (Material, Querschnitt, Gelenke) in "
                        "einer Datenbank abgelegt.",
                        S, 7, 28, 206, 28),
                  DefPushButton("OK", IDOK, 106, 64, 50, 14), PushButton("Abbrechen", IDCANCEL, 163, 64, 50, 14)};
    module.dialogs[IDD_BASETYPE_NAME] = name;

    DialogTemplate select;
    select.id = IDD_BASETYPE_SELECT;
    select.caption = "Basiseigenschaften festlegen";
    select.rc = CRect(0, 0, 220, 96);
    // From-type counts as 0 and by-dialog as 1 although the combo box stands between them, as
    // DDX_Radio counts radio buttons only.
    select.items = {GroupBox("Eigenschaften des Balkens", S, 7, 7, 206, 62),
                    AutoRadioButton("aus Basistyp übernehmen:", IDC_SELECT_FROM_TYPE, 14, 22, 100, 10,
                                    WS_GROUP | WS_TABSTOP),
                    ComboBox(IDC_SELECT_TYPE, 116, 20, 90, 80),
                    AutoRadioButton("über Dialog festlegen", IDC_SELECT_BY_DIALOG, 14, 44, 100, 10),
                    DefPushButton("OK", IDOK, 163, 75, 50, 14)};
    module.dialogs[IDD_BASETYPE_SELECT] = select;

    AfxRegisterResourceModule(&module);
}
