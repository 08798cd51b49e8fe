/*
 * Builds the dialog templates, the popup menu and the result names in code and registers them as
 * one resource module. It has to run before a dialog or menu of this area is loaded. The static
 * flag makes later calls return at once.
 */
#include "app/results/resultres.h"

#include "ui/resources.h"

namespace {

// A property page is a child window without buttons of its own; the caption serves as its tab
// title.
DialogTemplate Page(UINT id, const char* caption, std::vector<DialogItemTemplate> items)
{
    DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.rc = CRect(0, 0, 210, 110);
    t.style = WS_CHILD | WS_CAPTION | DS_MODALFRAME;
    t.items = std::move(items);
    return t;
}

} // namespace

void ResultsRegisterResources()
{
    // Static, so that the address handed over at the end stays valid after the return.
    static CResourceModule module;
    static bool done = false;
    if (done)
        return;
    done = true;
    module.name = "results";
    // CResultScaleDlg::OnInitDialog loads exactly these four ids, and 34853 is not among them. An
    // id changed here must change there too.
    module.strings[34850] = "Biegemoment";
    module.strings[34851] = "Querkraft";
    module.strings[34852] = "Normalkraft";
    module.strings[34854] = "Verformung";

    module.dialogs[IDD_CHART_SCALE] =
        Page(IDD_CHART_SCALE, "Skalierung",
             {rc::LText("Darstellungsfaktor:", IDC_STATIC, 10, 14, 70, 8), rc::EditText(IDC_CHART_SCALE, 85, 12, 70, 12),
              rc::LText("Wertefaktor:", IDC_STATIC, 10, 34, 70, 8), rc::ComboBox(IDC_VALUE_UNIT, 85, 32, 70, 60)});
    module.dialogs[IDD_CHART_COLOR] =
        Page(IDD_CHART_COLOR, "Farben",
             {rc::LText("pos. Werte", IDC_STATIC, 10, 14, 50, 8),
              rc::PushButton("andere Farbe", IDC_COLOR_POSITIVE, 110, 11, 60, 14),
              rc::LText("neg. Werte", IDC_STATIC, 10, 36, 50, 8),
              rc::PushButton("andere Farbe", IDC_COLOR_NEGATIVE, 110, 33, 60, 14)});
    // IDC_SHOW_LABELS has the same number, 1340, as IDC_COLOR_NEGATIVE. That works because they
    // sit on different pages, and control ids need to be unique only within one dialog.
    module.dialogs[IDD_CHART_TEXT] =
        Page(IDD_CHART_TEXT, "Beschriftung",
             {rc::AutoCheckBox("Werte anzeigen", IDC_SHOW_LABELS, 10, 10, 120, 10),
              rc::AutoCheckBox("Knotenwerte", IDC_NODE_VALUES, 20, 26, 120, 10),
              rc::AutoCheckBox("min. / max. Werte", IDC_MINMAX_VALUES, 20, 40, 120, 10),
              rc::AutoCheckBox("Zwischenwerte", IDC_INTER_VALUES, 20, 54, 120, 10)});

    DialogTemplate scale;
    scale.id = IDD_RESULT_SCALE;
    scale.caption = "Ergebnisskalierung";
    scale.rc = CRect(0, 0, 220, 96);
    scale.items = {rc::LText("Ergebnis:", IDC_STATIC, 8, 10, 40, 8),
                   rc::ComboBox(IDC_SCALE_KIND, 55, 8, 100, 80),
                   rc::LText("Wert:", IDC_STATIC, 8, 30, 40, 8),
                   rc::EditText(IDC_SCALE_VALUE, 55, 28, 60, 12),
                   rc::ComboBox(IDC_VALUE_UNIT, 120, 28, 45, 60),
                   rc::LText("entspricht", IDC_STATIC, 8, 50, 40, 8),
                   rc::EditText(IDC_SCALE_LENGTH, 55, 48, 60, 12),
                   rc::ComboBox(IDC_SCALE_LENGTH_UNIT, 120, 48, 45, 70),
                   rc::DefPushButton("OK", IDOK, 50, 74, 50, 14),
                   rc::PushButton("Abbrechen", IDCANCEL, 115, 74, 50, 14)};
    module.dialogs[IDD_RESULT_SCALE] = scale;

    // Only the third popup belongs to the result tree.
    MenuTemplateItem bar;
    // GetSubMenu goes by position from 0, so kChartPopupIndex 2 is the third popup. The two empty
    // ones hold places 0 and 1, and without them the lookup would miss.
    bar.items = {rc::Popup("", {}), rc::Popup("", {}),
                 rc::Popup("_CHART_", {rc::MenuItem("&Eigenschaften", ID_CHART_PROPERTIES)})};
    // The menu shares the number 216 with the page IDD_CHART_SCALE; menus and dialogs are kept in
    // separate tables, so neither replaces the other.
    module.menus[IDR_RESULT_POPUPS] = bar;
    AfxRegisterResourceModule(&module);
}
