/*
 * Builds the dialog templates in memory and registers them as one module, from which the dialog
 * classes are created by id. Small helpers set up a plain dialog, a property page and the repeated
 * freedom and slider groups. SettingsRegisterResources does its work on the first call only and
 * has to run before these dialogs open. The control ids must match those used in the dialogs' data
 * exchange and message maps.
 */
#include "app/settings/settingsres.h"

#include "ui/commctrl.h"
#include "ui/resources.h"

namespace {

// The order of the items is kept, which the radio groups and access by index rely on.
DialogTemplate Dialog(UINT id, const char* caption, int cx, int cy, std::vector<DialogItemTemplate> items)
{
    DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.rc = CRect(0, 0, cx, cy);
    t.items = std::move(items);
    return t;
}

DialogTemplate Page(UINT id, const char* caption, std::vector<DialogItemTemplate> items)
{
    DialogTemplate t = Dialog(id, caption, 210, 110, std::move(items));
    // Replaces the style of the plain dialog: a page is a child window inside the property sheet,
    // and its caption labels the tab.
    t.style = WS_CHILD | WS_CAPTION | DS_MODALFRAME;
    return t;
}

// One freedom: its group, "starr", the value radio with its label and the edit.
void DofGroup(std::vector<DialogItemTemplate>& items, const char* title, const char* label, UINT fixed, UINT value,
              UINT edit, int y)
{
    items.push_back(rc::GroupBox(title, IDC_STATIC, 7, y, 186, 34));
    // WS_GROUP sits on the first radio only, so the pair forms one group and DDX_Radio yields 0
    // for "starr" and 1 for the value. The next freedom's first radio starts a new group.
    items.push_back(rc::AutoRadioButton("starr", fixed, 15, y + 15, 40, 10, WS_GROUP | WS_TABSTOP));
    items.push_back(rc::AutoRadioButton(label, value, 70, y + 15, 30, 10));
    items.push_back(rc::EditText(edit, 105, y + 13, 80, 12));
}

// One slider group: the slider, then minimum, value and maximum below it.
void SliderGroup(std::vector<DialogItemTemplate>& items, const char* title, UINT slider, UINT value, UINT max,
                 UINT min, int y)
{
    items.push_back(rc::GroupBox(title, IDC_STATIC, 7, y, 236, 54));
    // TBS_AUTOTICKS is what lets the tick frequency set in CBeamSliderDlg::OnInitDialog take
    // effect.
    items.push_back(rc::Control("", slider, "msctls_trackbar32", TBS_AUTOTICKS | WS_TABSTOP, 14, y + 11, 222, 16));
    items.push_back(rc::LText("Min:", IDC_STATIC, 14, y + 35, 18, 8));
    items.push_back(rc::EditText(min, 33, y + 33, 48, 12));
    items.push_back(rc::LText("Wert:", IDC_STATIC, 88, y + 35, 20, 8));
    items.push_back(rc::EditText(value, 109, y + 33, 54, 12));
    items.push_back(rc::LText("Max:", IDC_STATIC, 170, y + 35, 18, 8));
    items.push_back(rc::EditText(max, 189, y + 33, 48, 12));
}

} // namespace

void SettingsRegisterResources()
{
    // Static because the module is registered by pointer and has to outlive this function.
    static CResourceModule module;
    static bool done = false;
    if (done)
        return;
    done = true;
    module.name = "settings";

    // The order of the radios defines m_nMode: live 0, after 1, on demand 2. Their ids appear in
    // the node dialog as well, which works because ids need to be unique only within one dialog.
    module.dialogs[IDD_ONLINE_CALC] =
        Dialog(IDD_ONLINE_CALC, "Einstellung für Online-Berechnung", 215, 121,
               {rc::GroupBox("Aktualisierung der Berechnungsergebnisse", IDC_STATIC, 7, 7, 201, 83),
                rc::AutoRadioButton("laufende Aktualierung während einer Änderung", IDC_ONLINE_LIVE, 15, 21, 188, 10,
                                    WS_GROUP | WS_TABSTOP),
                rc::LText("(z.B. Verschiebung eines Balkens)", IDC_STATIC, 27, 32, 170, 8),
                rc::AutoRadioButton("Aktualisierung erst nach Abschluss einer Änderung", IDC_ONLINE_AFTER, 15, 48, 188,
                                    10),
                rc::AutoRadioButton("Aktualisierung nur auf Anforderung (F9)", IDC_ONLINE_ONDEMAND, 15, 66, 188, 10),
                rc::DefPushButton("OK", IDOK, 47, 100, 50, 14), rc::PushButton("Abbrechen", IDCANCEL, 118, 100, 50, 14)});

    // Each group is 34 high and starts 38 below the last, at 7, 45 and 83, so the third ends at
    // 117 and leaves room for the buttons at 126.
    std::vector<DialogItemTemplate> dof;
    DofGroup(dof, "Verschiebung in x-Richtung", "cx:", IDC_DOF_X_FIXED, IDC_DOF_X_VALUE, IDC_DOF_CX, 7);
    DofGroup(dof, "Verschiebung in y-Richtung", "cy:", IDC_DOF_Y_FIXED, IDC_DOF_Y_VALUE, IDC_DOF_CY, 45);
    DofGroup(dof, "Verdrehung um z-Achse", "rz:", IDC_DOF_RZ_FIXED, IDC_DOF_RZ_VALUE, IDC_DOF_RZ, 83);
    dof.push_back(rc::DefPushButton("OK", IDOK, 40, 126, 50, 14));
    dof.push_back(rc::PushButton("Abbrechen", IDCANCEL, 110, 126, 50, 14));
    module.dialogs[IDD_NODE_DOF] = Dialog(IDD_NODE_DOF, "Knotenfreiheitsgrade", 200, 147, dof);

    // Here the groups are 54 high at a step of 58, so the third runs from 123 to 177, above the
    // buttons at 185.
    std::vector<DialogItemTemplate> sliders;
    SliderGroup(sliders, "Trägheitsmoment Iy [cm4]", IDC_SLIDER_IY, IDC_SLIDER_IY_VALUE, IDC_SLIDER_IY_MAX,
                IDC_SLIDER_IY_MIN, 7);
    SliderGroup(sliders, "Querschnittsfläche A [cm2]", IDC_SLIDER_A, IDC_SLIDER_A_VALUE, IDC_SLIDER_A_MAX,
                IDC_SLIDER_A_MIN, 65);
    SliderGroup(sliders, "Elastizitätsmodul E [MN/m2]", IDC_SLIDER_E, IDC_SLIDER_E_VALUE, IDC_SLIDER_E_MAX,
                IDC_SLIDER_E_MIN, 123);
    sliders.push_back(rc::DefPushButton("OK", IDOK, 65, 185, 50, 14));
    sliders.push_back(rc::PushButton("Abbrechen", IDCANCEL, 135, 185, 50, 14));
    module.dialogs[IDD_BEAM_SLIDERS] = Dialog(IDD_BEAM_SLIDERS, "Steifigkeiten", 250, 206, sliders);

    module.dialogs[IDD_VIEW_SCALE] = Page(IDD_VIEW_SCALE, "Skalierung",
                                          {rc::LText("Faktor Darstellung:", IDC_STATIC, 10, 14, 70, 8),
                                           rc::EditText(IDC_VIEW_FACTOR, 85, 12, 70, 12)});
    // The item order matters: index 2, the node box, is hidden by position right after this, so an
    // item inserted before it would shift the target.
    module.dialogs[IDD_DATA_TIPS] =
        Page(IDD_DATA_TIPS, "Data Tips",
             {rc::GroupBox("Tips anzeigen für", IDC_STATIC, 7, 7, 150, 62),
              rc::AutoCheckBox("Balkeninformationen", IDC_TIPS_BEAMS, 15, 20, 130, 10),
              rc::AutoCheckBox("Knoteninformationen", IDC_TIPS_NODES, 15, 34, 130, 10),
              rc::AutoCheckBox("Ergebnisse", IDC_TIPS_RESULTS, 15, 48, 130, 10)});
    // The node tips are there but not offered.
    module.dialogs[IDD_DATA_TIPS].items[2].style &= ~WS_VISIBLE;

    // LBS_NOTIFY makes the category list report selection changes, and LVS_SINGLESEL lets OnOK
    // settle for the first selected item. OnInitDialog sets the caption the caller passed.
    module.dialogs[IDD_COMPONENT_SELECT] =
        Dialog(IDD_COMPONENT_SELECT, "", 279, 130,
               {rc::ListBox(IDC_COMPONENT_CATEGORIES, 7, 7, 80, 95,
                            LBS_SORT | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP),
                rc::Control("", IDC_COMPONENT_LIST, "SysListView32",
                            LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 94, 7, 178, 95),
                rc::DefPushButton("OK", IDOK, 160, 109, 50, 14),
                rc::PushButton("Abbrechen", IDCANCEL, 222, 109, 50, 14)});

    // CBS_DROPDOWN leaves the combo editable, so the material can be any text and not just a
    // preset. Without CBS_SORT the presets stay in the order they were added.
    module.dialogs[IDD_BEAM_SECTION] =
        Dialog(IDD_BEAM_SECTION, "Querschnitts- und Materialwerte", 200, 148,
               {rc::GroupBox("Querschnitt", IDC_STATIC, 7, 5, 186, 60),
                rc::LText("A [cm2]:", IDC_STATIC, 15, 19, 50, 8), rc::EditText(IDC_SECTION_A, 75, 17, 110, 12),
                rc::LText("Iy [cm4]:", IDC_STATIC, 15, 34, 50, 8), rc::EditText(IDC_SECTION_IY, 75, 32, 110, 12),
                rc::LText("Iz [cm4]:", IDC_STATIC, 15, 49, 50, 8), rc::EditText(IDC_SECTION_IZ, 75, 47, 110, 12),
                rc::GroupBox("Material", IDC_STATIC, 7, 68, 186, 57),
                rc::ComboBox(IDC_SECTION_MATERIAL, 75, 78, 110, 60, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP),
                rc::LText("Material:", IDC_STATIC, 15, 80, 50, 8),
                rc::LText("E [MN/m2]:", IDC_STATIC, 15, 95, 50, 8), rc::EditText(IDC_SECTION_E, 75, 93, 110, 12),
                rc::LText("alphaT:", IDC_STATIC, 15, 110, 50, 8), rc::EditText(IDC_SECTION_ALPHAT, 75, 108, 110, 12),
                rc::DefPushButton("OK", IDOK, 40, 130, 50, 14), rc::PushButton("Abbrechen", IDCANCEL, 110, 130, 50, 14)});
    AfxRegisterResourceModule(&module);
}
