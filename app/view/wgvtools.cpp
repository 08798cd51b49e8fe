// The rows of the tool table for the commands that act at once, and the
// view's resources: its context menus and the text of a missing command.
#include "app/view/viewresources.h"
#include "app/view/wgvinput.h"
#include "app/view/wgvselection.h"
#include "app/view/wgvview.h"
#include "model/wgvbalken.h"
#include "ui/commdlg.h"
#include "ui/menu.h"
#include "ui/resources.h"

namespace {

// A command of no use in this program.
const CWgvToolRow notAvailable(32808, [](CWgvView&, UINT) -> CInputObject* {
    // Returning no tool ends the command here: OnInputCommand stops on null, so after this message
    // no input loop starts and no hint goes out.
    AfxMessageBox(ID_WGV_NOT_AVAILABLE_TEXT);
    return nullptr;
});

// Every beam of the set on or off.
const CWgvToolRow activateSet(32849, 32850, [](CWgvView& view, UINT id) -> CInputObject* {
    // Without a set the command does nothing, and the document is not marked as changed.
    if (CWgvSelection* set = view.GetSelection()) {
        // One row serves both ids: 32849 gives TRUE and switches the beams on, 32850 gives FALSE
        // and switches them off.
        set->Activate(id == 32849);
        // A row that returns null has to report its own change, because OnInputCommand then skips
        // its steps for the modified flag, the results and the redraw.
        view.ModelChanged();
    }
    return nullptr;
});

// Centring concerns the view alone, so this row does not call ModelChanged as its neighbours do.
const CWgvToolRow centre(32852, [](CWgvView& view, UINT) -> CInputObject* {
    view.OnClickedCenter();
    return nullptr;
});

// The picked beam as a truss member (both hinges) or rigid at both ends.
const CWgvToolRow hinges(32855, 32856, [](CWgvView& view, UINT id) -> CInputObject* {
    if (CWgvBalken* beam = view.GetPickedBeam()) {
        // Both ends get the same value: 32855 sets 1 at A and B, 32856 sets 0 at both.
        const int hinge = id == 32855 ? 1 : 0;
        beam->SetHingeA(hinge);
        beam->SetHingeB(hinge);
        view.ModelChanged();
    }
    return nullptr;
});

// The outer item has no name and only holds the popup "Ansicht". Tool ids in it, such as 32852,
// are the same numbers the tool rows are registered under, so the two must change together.
MenuTemplateItem ViewMenu()
{
    using rc::MenuItem;
    using rc::Popup;
    using rc::Separator;
    return {"", 0, 0,
            {Popup("Ansicht",
                   {MenuItem("&Eigenschaften", ID_WGV_PROPERTIES), MenuItem("&Aktivieren", ID_WGV_ACTIVATE),
                    MenuItem("&Löschen", ID_WGV_DELETE), MenuItem("&Ausschneiden", ID_WGV_CUT),
                    MenuItem("&Kopieren", ID_WGV_COPY), MenuItem("E&infügen", ID_WGV_PASTE), Separator(),
                    Popup("&Ansicht", {MenuItem("&Zentrieren", 32852), MenuItem("&Zoom", 32853),
                                       MenuItem("&Verschieben", 32854)}),
                    Popup("&Hintergrundbild", {MenuItem("&Laden", ID_WGV_BACKGROUND_LOAD),
                                               MenuItem("&Anzeigen", ID_WGV_BACKGROUND_SHOW)}),
                    Popup("&Raster", {MenuItem("&Rechteckraster", ID_INPUT_RECT_RASTER),
                                      MenuItem("&Polarraster", ID_INPUT_ARC_RASTER),
                                      MenuItem("&Anzeigen", ID_INPUT_SHOW_RASTER),
                                      MenuItem("&Bearbeiten", ID_INPUT_EDIT_RASTER)}),
                    Popup("&Ergebnisse anzeigen",
                          {MenuItem("&Momente M", 34850), MenuItem("&Querkräfte Q", 34851),
                           MenuItem("&Normalkräfte N", 34852), MenuItem("Verschiebung &u", 34853),
                           MenuItem("Durch&biegung w", 34854), MenuItem("&Verformung u+w", 34855),
                           MenuItem("&Auflagerkräfte", 34856)})})}};
}

// PickedMenu uses this list twice, for a free new beam and for one attached to a node, so both
// popups offer the same commands.
std::vector<MenuTemplateItem> NewBeamItems()
{
    using rc::MenuItem;
    return {MenuItem("Horizontal", 32800),        MenuItem("Vertikal", 32801),
            MenuItem("+ 45 Grad geneigt", 32802), MenuItem("- 45 Grad geneigt", 32803),
            MenuItem("Beliebig geneigt", 32804),  MenuItem("Polygon", 32848)};
}

// The six popups lie at positions 0 to 5, from the new beam to dissolving a component. Two of them
// share the caption "Bau&teil" and can be told apart only by position, so inserting or reordering
// an entry affects code that picks a popup by its index.
MenuTemplateItem PickedMenu()
{
    using rc::MenuItem;
    using rc::Popup;
    using rc::Separator;
    return {"", 0, 0,
            {Popup("&Neuen Balken erzeugen", NewBeamItems()),
             Popup("&Last", {MenuItem("Last verschieben", 32832), MenuItem("Last skalieren", 32833)}),
             Popup("&Balken",
                   {MenuItem("Balken halbieren", 32809), MenuItem("Balken dritteln", 32810),
                    Popup("Gelenk setzen/löschen...",
                          {MenuItem("... am Knoten A", 32811), MenuItem("... am Knoten B", 32822)}),
                    MenuItem("Gelenke an beiden Enden", 32855), MenuItem("Gelenke entfernen", 32856),
                    MenuItem("Balken verschieben", 32821),
                    Popup("Bogen generieren...", {MenuItem("Rundbogen", 32842), MenuItem("Spitzbogen", 32843)}),
                    Separator(),
                    Popup("Neue Last",
                          {MenuItem("Gleichlast", 32823), MenuItem("Trapezlast", 32825),
                           MenuItem("Einzellast", 32824), MenuItem("Dreieckslast", 32827),
                           MenuItem("Stützensenkung", 32829), MenuItem("Temperaturerhöhung", 32830),
                           MenuItem("Temperaturdifferenz", 32831)})}),
             Popup("&Knoten",
                   {MenuItem("Knoten verschieben", 32812),
                    Popup("Auflager setzten",
                          {MenuItem("Horizontal verschieblich", 32813), MenuItem("Vertikal verschieblich", 32814),
                           MenuItem("Unverschieblich", 32815), MenuItem("Einspannung", 32816),
                           MenuItem("Feder", 32817)}),
                    Popup("Neuen Balken anfügen", NewBeamItems()),
                    Popup("Neue Last", {MenuItem("Knotenlast", 32840)})}),
             Popup("Bau&teil", {MenuItem("&erzeugen", ID_WGV_MAKE_PART)}),
             Popup("Bau&teil", {MenuItem("&Auflösen", ID_WGV_DISSOLVE_PART), MenuItem("...bewegen", 32844),
                                MenuItem("...drehen", 32845)})}};
}

} // namespace

// Takes the popup at position n out of one menu and hangs it, caption included, at the end of
// another. FALSE from AppendMenu and a position without a popup both come back as false.
bool WgvMovePopup(CMenu& bar, int n, CMenu& target)
{
    CMenu* sub = bar.GetSubMenu(n);
    // GetSubMenu gives null for a plain command, a separator or a position past the end; bar is
    // then left as it was.
    if (!sub)
        return false;
    CString name;
    // The caption belongs to the entry in bar, so it has to be read before RemoveMenu drops that
    // entry.
    bar.GetMenuString(static_cast<UINT>(n), name, MF_BYPOSITION);
    HMENU h = sub->m_hMenu;
    // RemoveMenu, unlike DeleteMenu, only detaches the popup, so the handle is still valid for
    // AppendMenu. The entries behind n move up by one.
    bar.RemoveMenu(static_cast<UINT>(n), MF_BYPOSITION);
    // From here on target owns the popup and destroys it together with itself.
    return target.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(h), name) != FALSE;
}

// Builds a temporary bar from the templates and moves its popups over one by one, keeping their
// order behind what target already holds.
void WgvAppendPopups(CMenu& target, const std::vector<MenuTemplateItem>& popups)
{
    CMenu bar;
    // When the bar cannot be built, target stays unchanged.
    if (!bar.LoadMenuIndirect(MenuTemplateItem{"", 0, 0, popups}))
        return;
    // Position 0 is right each time because every move shifts the rest: from A, B, C first A goes,
    // then B is at 0. The loop also ends at an entry that is not a popup, which would otherwise
    // keep the count above zero forever.
    while (bar.GetMenuItemCount() > 0 && WgvMovePopup(bar, 0, target)) {
    }
}

void WgvRegisterViewResources()
{
    // Static because its address is handed to the registry, which must not be left with a pointer
    // to a dead local.
    static CResourceModule module;
    static bool done = false;
    // Later calls return here, so the module is filled and registered a single time.
    if (done)
        return;
    done = true;
    module.name = "tramelo-view";
    module.strings[ID_WGV_NOT_AVAILABLE_TEXT] = "Dieser Befehl ist nicht verfügbar.";
    module.menus[ID_WGV_MENU_VIEW] = ViewMenu();
    module.menus[ID_WGV_MENU_PICKED] = PickedMenu();
    // Registered last, when the strings and both menus are already in place.
    AfxRegisterResourceModule(&module);
}
