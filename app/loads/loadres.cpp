// The templates of the load dialogs, of the load-case and load-picture
// dialogs and the load tree's context menu.
#include "app/loads/loadids.h"

#include "ui/commctrl.h"
#include "ui/resources.h"

namespace {

// Many texts share this id, so none of them can be looked up by it. A text that has to change at
// run time needs an id of its own, as the unit in Point() and the name in PictureProp() have.
constexpr UINT S = 0xFFFF; // static texts without an id of their own
// ES_AUTOHSCROLL lets the input grow beyond the visible width of the field.
const DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// CBS_DROPDOWN accepts typed text besides the list entries, unlike the CBS_DROPDOWNLIST used for
// choosing pictures and load cases.
const DWORD kDropDown = CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP;

// Sizes are in dialog units. The rectangle has to be set here, before the items, because Buttons()
// places itself by its width and height.
DialogTemplate Dialog(UINT id, const char* caption, int cx, int cy)
{
    DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.rc = CRect(0, 0, cx, cy);
    return t;
}

// The child style of property pages.
DialogTemplate Page(UINT id, const char* caption, int cx, int cy)
{
    DialogTemplate t = Dialog(id, caption, cx, cy);
    t.style = WS_CHILD | WS_CAPTION;
    return t;
}

// Appends in the order given, which matters: in a Windows dialog it is the tab order, and a group
// of radio buttons runs from one WS_GROUP control to the next.
void Add(DialogTemplate& t, std::vector<DialogItemTemplate> items)
{
    for (auto& i : items)
        t.items.push_back(std::move(i));
}

// Takes the top row of a dialog, y 7 to about 21, so callers start the next block at 26 or 28. The
// combo's height of 60 includes its opened list.
void Designation(DialogTemplate& t)
{
    Add(t, {rc::LText("Bezeichnung:", S, 7, 9, 52, 8),
            rc::ComboBox(IDC_DESIGNATION, 62, 7, 120, 60, kDropDown, {"Putz", "Belag", "Eigengewicht"})});
}

// The group "Wirkungsrichtung" with its local and global part, from y on.
void Direction(DialogTemplate& t, int y, bool poly)
{
    const char* first = poly ? "senkrecht" : "vertikal";
    const char* second = poly ? "parallel" : "horizontal";
    Add(t, {rc::GroupBox("Wirkungsrichtung", IDC_DIRECTION_GROUP, 7, y, 246, 72),
            rc::GroupBox("lokal (zur Stabachse)", IDC_LOCAL_GROUP, 13, y + 11, 114, 56),
            rc::AutoRadioButton(first, IDC_LOCAL_VERTICAL, 19, y + 23, 60, 10, WS_GROUP | WS_TABSTOP),
            rc::AutoRadioButton(second, IDC_LOCAL_HORIZONTAL, 19, y + 35, 60, 10),
            rc::AutoRadioButton("beliebig", IDC_LOCAL_FREE, 19, y + 48, 42, 10),
            rc::EditText(IDC_LOCAL_ANGLE, 64, y + 47, 44, 12, kEdit),
            rc::LText("°", S, 111, y + 49, 10, 8),
            rc::GroupBox("global (zur x-Achse)", IDC_GLOBAL_GROUP, 133, y + 11, 114, 56),
            rc::AutoRadioButton(first, IDC_GLOBAL_VERTICAL, 139, y + 23, 60, 10, WS_GROUP | WS_TABSTOP),
            rc::AutoRadioButton(second, IDC_GLOBAL_HORIZONTAL, 139, y + 35, 60, 10),
            rc::AutoRadioButton("beliebig", IDC_GLOBAL_FREE, 139, y + 48, 42, 10),
            rc::EditText(IDC_GLOBAL_ANGLE, 184, y + 47, 44, 12, kEdit),
            rc::LText("°", S, 231, y + 49, 10, 8)});
}

// One row of label, field and unit. The texts sit 2 units lower than the field to line up with its
// content: y 104 puts them at 106. Rows that follow each other are 16 apart. unitId is passed only
// where the unit must be reachable at run time.
void Value(DialogTemplate& t, const char* label, UINT id, int y, const char* unit, UINT unitId = S)
{
    Add(t, {rc::LText(label, S, 7, y + 2, 70, 8), rc::EditText(id, 80, y, 60, 12, kEdit),
            rc::LText(unit, unitId, 144, y + 2, 30, 8)});
}

// Places both buttons 7 units from the right and bottom edges. In a 260 x 160 dialog OK spans x
// 146 to 196 and Abbrechen 203 to 253, both from y 139 to 153. Other content must therefore end
// above height - 21.
void Buttons(DialogTemplate& t)
{
    const int w = t.rc.Width(), h = t.rc.Height();
    Add(t, {rc::DefPushButton("OK", IDOK, w - 114, h - 21, 50, 14),
            rc::PushButton("Abbrechen", IDCANCEL, w - 57, h - 21, 50, 14)});
}

DialogTemplate Uniform()
{
    DialogTemplate t = Dialog(IDD_UNIFORM_LOAD, "Gleichlast definieren", 260, 160);
    Designation(t);
    // The block is 72 high and ends at 98, which is why the values start at 104. Its local and
    // global radios are two WS_GROUP groups, so checking one in the first does not by itself clear
    // the other.
    Direction(t, 26, false);
    Value(t, "Lastwert:", IDC_VALUE, 104, "kN/m");
    Add(t, {rc::AutoCheckBox("Gundrißbezogen", IDC_PROJECTION, 7, 122, 110, 10)});
    Buttons(t);
    return t;
}

DialogTemplate Trapez()
{
    DialogTemplate t = Dialog(IDD_TRAPEZ_LOAD, "Trapezlast definieren", 260, 170);
    Designation(t);
    Direction(t, 26, false);
    Value(t, "Lastwert links:", IDC_VALUE, 104, "kN/m");
    // Ends at y 132 and leaves room for the buttons, which start at 170 - 21 = 149.
    Value(t, "Lastwert rechts:", IDC_VALUE2, 120, "kN/m");
    Buttons(t);
    return t;
}

DialogTemplate Triangle()
{
    DialogTemplate t = Dialog(IDD_TRIANGLE_LOAD, "Dreieckslast definieren", 260, 206);
    Designation(t);
    Direction(t, 26, false);
    Value(t, "Lastwert:", IDC_VALUE, 104, "kN/m");
    // WS_GROUP on the first radio separates the position from the direction radios above.
    // CTriangleLoadDlg computes its position from these three ids, so they have to stay
    // consecutive and in this order.
    Add(t, {rc::GroupBox("Lage der Spitze", S, 7, 120, 246, 58),
            rc::AutoRadioButton("mittig", IDC_POS_MIDDLE, 13, 132, 60, 10, WS_GROUP | WS_TABSTOP),
            rc::AutoRadioButton("Abstand", IDC_POS_DISTANCE, 13, 146, 60, 10),
            rc::EditText(IDC_DISTANCE, 80, 145, 60, 12, kEdit), rc::LText("m", S, 144, 147, 20, 8),
            rc::AutoRadioButton("Xi =", IDC_POS_XI, 13, 160, 60, 10),
            rc::EditText(IDC_XI, 80, 159, 60, 12, kEdit)});
    Buttons(t);
    return t;
}

// Uses the position ids differently from Triangle(): IDC_POS_DISTANCE is the two loads at the
// third points, IDC_POS_XI the n loads, and IDC_POS_POINT_XI the relative position. From top to
// bottom the ids run 1197, 1194, 1198, 1195, 1196, so a row's place cannot be computed from its
// id.
DialogTemplate Point()
{
    DialogTemplate t = Dialog(IDD_POINT_LOAD, "Einzellast(en) definieren", 260, 262);
    Designation(t);
    Direction(t, 26, false);
    // The unit gets its own id because it depends on the choice between Kraft and Moment next to
    // it.
    Value(t, "Lastwert:", IDC_VALUE, 104, "KN", IDC_UNIT);
    Add(t, {rc::AutoRadioButton("Kraft", IDC_FORCE, 180, 102, 40, 10, WS_GROUP | WS_TABSTOP),
            rc::AutoRadioButton("Moment", IDC_MOMENT, 180, 114, 50, 10),
            rc::GroupBox("Laststellung", S, 7, 128, 246, 104),
            rc::AutoRadioButton("1 Last im Abstand", IDC_POS_ONE, 13, 140, 150, 10, WS_GROUP | WS_TABSTOP),
            rc::EditText(IDC_DISTANCE, 168, 139, 50, 12, kEdit), rc::LText("m", S, 222, 141, 20, 8),
            rc::AutoRadioButton("mittig", IDC_POS_MIDDLE, 13, 157, 150, 10),
            rc::AutoRadioButton("Last an Position Xi =", IDC_POS_POINT_XI, 13, 174, 150, 10),
            rc::EditText(IDC_XI, 168, 173, 50, 12, kEdit),
            rc::AutoRadioButton("2 Lasten in 1/3 Punkten", IDC_POS_DISTANCE, 13, 191, 150, 10),
            rc::AutoRadioButton("n Lasten in 1/n+1-tel Punkten n =", IDC_POS_XI, 13, 208, 150, 10),
            rc::EditText(IDC_VALUE2, 168, 207, 50, 12, kEdit)});
    Buttons(t);
    return t;
}

DialogTemplate Poly()
{
    DialogTemplate t = Dialog(IDD_POLY_LOAD, "Polygonale Last definieren", 260, 150);
    Designation(t);
    // True switches the first two directions of each part to "senkrecht" and "parallel"; the ids
    // stay the same.
    Direction(t, 26, true);
    // There is no value field here; the two buttons lead to the sources of the values.
    Add(t, {rc::GroupBox("Lastwerte aus", S, 7, 102, 246, 26),
            rc::PushButton("Datei...", IDC_FILE, 13, 111, 60, 14),
            rc::PushButton("Werten...", IDC_VALUES, 80, 111, 60, 14)});
    Buttons(t);
    return t;
}

DialogTemplate Temp()
{
    DialogTemplate t = Dialog(IDD_TEMP_LOAD, "Temperaturlast definieren", 200, 90);
    Designation(t);
    Value(t, "Differenz:", IDC_TEMP, 28, "K");
    // Tells the user the sign convention: 10 is a warming by 10 K, -10 a cooling.
    Add(t, {rc::LText("+ Erwärmung", S, 80, 44, 80, 8), rc::LText("- Abkühlung", S, 80, 54, 80, 8)});
    Buttons(t);
    return t;
}

DialogTemplate TempDiff()
{
    DialogTemplate t = Dialog(IDD_TEMP_DIFF, "Temperaturdifferenz definieren", 200, 100);
    Designation(t);
    // Three rows at 28, 44 and 60; the last ends at 72, above the buttons at 100 - 21 = 79.
    Value(t, "Temperatur oben:", IDC_TEMP_TOP, 28, "°C");
    Value(t, "Temperatur unten:", IDC_TEMP_BOTTOM, 44, "°C");
    Value(t, "Balkenhöhe:", IDC_TEMP_HEIGHT, 60, "cm");
    Buttons(t);
    return t;
}

DialogTemplate Settlement()
{
    DialogTemplate t = Dialog(IDD_SETTLEMENT, "Stützensenkung definieren", 260, 140);
    Designation(t);
    // Builds the three rows of one beam end, x being the left edge of its group. The ids are
    // passed one by one because their numbers follow no pattern: Phi of B is 1182, between w of A
    // and u of B, while Phi of A is 1235. All six fields are created alike, so any locking is up
    // to the dialog class.
    auto node = [&](const char* title, int x, UINT u, UINT w, UINT phi) {
        Add(t, {rc::GroupBox(title, S, x, 26, 120, 62), rc::LText("u:", S, x + 6, 40, 24, 8),
                rc::EditText(u, x + 32, 38, 50, 12, kEdit), rc::LText("cm", S, x + 86, 40, 20, 8),
                rc::LText("w:", S, x + 6, 56, 24, 8), rc::EditText(w, x + 32, 54, 50, 12, kEdit),
                rc::LText("cm", S, x + 86, 56, 20, 8), rc::LText("Phi:", S, x + 6, 72, 24, 8),
                rc::EditText(phi, x + 32, 70, 50, 12, kEdit), rc::LText("°", S, x + 86, 72, 20, 8)});
    };
    node("Knoten A", 7, IDC_SETTLE_UA, IDC_SETTLE_WA, IDC_SETTLE_PHIA);
    // The first group ends at 7 + 120 = 127, so 133 leaves a gap of 6.
    node("Knoten B", 133, IDC_SETTLE_UB, IDC_SETTLE_WB, IDC_SETTLE_PHIB);
    Add(t, {rc::AutoRadioButton("global", IDC_SETTLE_GLOBAL, 7, 96, 50, 10, WS_GROUP | WS_TABSTOP),
            rc::AutoRadioButton("lokal", IDC_SETTLE_LOCAL, 60, 96, 50, 10)});
    Buttons(t);
    return t;
}

// The offset from IDC_DELETE_SCOPE encodes the scope: 1 stands for all beams, 2 for all pictures.
// Offset 3 = 2 + 1 is therefore both, and offset 0 the chosen beam in the active picture. The ids
// 1188 to 1191 also serve as direction radios, which works because ids need to be unique only
// within one dialog.
DialogTemplate DeleteLoad()
{
    DialogTemplate t = Dialog(IDD_DELETE_LOAD, "Löschen der Last", 220, 96);
    Add(t, {rc::GroupBox("Last löschen", S, 7, 7, 206, 60),
            rc::AutoRadioButton("im aktiven Lastbild vom gewählten Balken", IDC_DELETE_SCOPE, 13, 18, 196, 10,
                                WS_GROUP | WS_TABSTOP),
            rc::AutoRadioButton("im aktiven Lastbild von allen Balken", IDC_DELETE_SCOPE + 1, 13, 30, 196, 10),
            rc::AutoRadioButton("in allen Lastbildern vom gewählten Balken", IDC_DELETE_SCOPE + 2, 13, 42, 196, 10),
            rc::AutoRadioButton("in allen Lastbilden von allen Balken", IDC_DELETE_SCOPE + 3, 13, 54, 196, 10)});
    Buttons(t);
    return t;
}

DialogTemplate SelectLoad()
{
    DialogTemplate t = Dialog(IDD_SELECT_LOAD, "Last auswählen", 200, 120);
    // The list is empty in the template and has to be filled at run time.
    Add(t, {rc::LText("vorhandene Lasten:", S, 7, 7, 120, 8), rc::ListBox(IDC_LOAD_LIST, 7, 18, 186, 74)});
    Buttons(t);
    return t;
}

// A page gets no Buttons(), since OK and Abbrechen belong to the sheet around it. Its caption
// becomes the text of the tab.
DialogTemplate LoadCaseGeneral()
{
    DialogTemplate t = Page(IDD_LOADCASE_GENERAL, "Allgemein", 220, 120);
    Add(t, {rc::LText("Lastfallname:", S, 7, 12, 60, 8), rc::EditText(IDC_LOADCASE_NAME, 70, 10, 140, 12, kEdit)});
    return t;
}

DialogTemplate LoadCasePictures()
{
    DialogTemplate t = Page(IDD_LOADCASE_PICTURES, "Lastbilder", 220, 120);
    // LVS_SHOWSELALWAYS keeps the chosen row visible when the focus moves to one of the buttons,
    // and LVS_SINGLESEL limits them to one row at a time. The columns of a report list cannot be
    // given in a template and are added at run time.
    Add(t, {rc::Control("", IDC_PICTURE_LIST, "SysListView32",
                        LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP, 7, 7, 140, 106),
            rc::PushButton("hinzufügen", IDC_PICTURE_ADD, 154, 7, 60, 14),
            rc::PushButton("entfernen", IDC_PICTURE_REMOVE, 154, 25, 60, 14),
            rc::PushButton("Eigenschaften", IDC_PICTURE_PROPS, 154, 43, 60, 14)});
    return t;
}

// IDC_PICTURE_LIST is a combo box here but a list view on the page, so a cast of the control has
// to fit the dialog it comes from.
DialogTemplate PictureAdd()
{
    DialogTemplate t = Dialog(IDD_LOADPICTURE_ADD, "Lastbild hinzufügen", 200, 80);
    Add(t, {rc::LText("Lastbilder:", S, 7, 9, 50, 8),
            rc::ComboBox(IDC_PICTURE_LIST, 60, 7, 133, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
            rc::LText("Faktor:", S, 7, 27, 50, 8), rc::EditText(IDC_FACTOR, 60, 25, 60, 12, kEdit)});
    Buttons(t);
    return t;
}

DialogTemplate PictureProp()
{
    DialogTemplate t = Dialog(IDD_LOADPICTURE_PROP, "Eigenschaften Lastbild", 200, 80);
    // The name is only displayed; the same id is an edit field in PictureDef().
    Add(t, {rc::LText("Lastbild:", S, 7, 9, 50, 8), rc::LText("", IDC_PICTURE_NAME, 60, 9, 133, 8),
            rc::LText("Faktor:", S, 7, 27, 50, 8), rc::EditText(IDC_FACTOR, 60, 25, 60, 12, kEdit)});
    Buttons(t);
    return t;
}

// The combo stands between the second and third assignment radio but has no WS_GROUP, so all three
// radios stay one group. Adding that style to it would cut off "keinem Lastfall zuordnen".
DialogTemplate PictureDef()
{
    DialogTemplate t = Dialog(IDD_LOADPICTURE_DEF, "Lastbild definieren", 240, 140);
    Add(t, {rc::LText("Name des Lastbild:", S, 7, 9, 70, 8),
            rc::EditText(IDC_PICTURE_NAME, 80, 7, 153, 12, kEdit),
            rc::AutoCheckBox("Lastbild aktivieren", IDC_ACTIVATE, 7, 26, 120, 10),
            rc::GroupBox("Zuordnung", S, 7, 40, 226, 74),
            rc::AutoRadioButton("Lastfall mit gleichem Namen erzeugen", IDC_ASSIGN_NEW, 13, 52, 210, 10,
                                WS_GROUP | WS_TABSTOP),
            rc::AutoRadioButton("vorhandenem Lastfall zuordnen", IDC_ASSIGN_EXISTING, 13, 65, 210, 10),
            rc::ComboBox(IDC_LOADCASE_CHOICE, 25, 78, 150, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
            rc::AutoRadioButton("keinem Lastfall zuordnen", IDC_ASSIGN_NONE, 13, 97, 210, 10)});
    Buttons(t);
    return t;
}

// Context menus are shown from popups, so the bar is only a holder for four of them. The commands
// for a new picture and a new load case share their ids across the first three popups, and so one
// handler serves them all.
MenuTemplateItem TreeMenu()
{
    MenuTemplateItem bar;
    bar.items = {
        rc::Popup("_ROOT_", {rc::MenuItem("Neues Last&bild", ID_PICTURE_NEW), rc::MenuItem("&Neuer Lastfall", ID_LOADCASE_NEW)}),
        rc::Popup("_LC_", {rc::MenuItem("&Eigenschaften", ID_LOADCASE_PROPS), rc::MenuItem("&Löschen", ID_LOADCASE_DELETE),
                           rc::Separator(), rc::MenuItem("Neues Last&bild", ID_PICTURE_NEW),
                           rc::MenuItem("&Neuer Lastfall", ID_LOADCASE_NEW)}),
        rc::Popup("_LP_", {rc::MenuItem("&Eigenschaften", ID_PICTURE_PROPS), rc::MenuItem("&Löschen", ID_PICTURE_DELETE),
                           rc::Separator(), rc::MenuItem("Neues Last&bild", ID_PICTURE_NEW),
                           rc::MenuItem("&Neuer Lastfall", ID_LOADCASE_NEW)}),
        rc::Popup("_L_", {rc::MenuItem("&Eigenschaften", ID_LOAD_PROPS)}),
    };
    return bar;
}

} // namespace

// Can be called repeatedly, as the test fixture does before each test; calls after the first
// return at once.
void LoadsRegisterResources()
{
    // Static because its address is handed to the framework below and has to stay valid after the
    // return.
    static CResourceModule module;
    static bool done = false;
    if (done)
        return;
    done = true;
    module.name = "tramelo-loads";
    // Each template is stored under its own id. A new dialog function has no effect until it is
    // listed here, and a second template with the same id would replace the first.
    for (DialogTemplate t : {Uniform(), Trapez(), Triangle(), Point(), Poly(), Temp(), TempDiff(), Settlement(),
                             DeleteLoad(), SelectLoad(), LoadCaseGeneral(), LoadCasePictures(), PictureAdd(),
                             PictureProp(), PictureDef()})
        module.dialogs[t.id] = t;
    // The menu's id 237 is also that of IDD_LOADPICTURE_PROP; they do not clash because dialogs
    // and menus are kept in separate tables.
    module.menus[IDR_LOADTREE_MENU] = TreeMenu();
    // Comes last, so that the module is complete when the framework gets to see it.
    AfxRegisterResourceModule(&module);
}
