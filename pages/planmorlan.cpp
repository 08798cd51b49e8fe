/*
 * Provides a drawing sheet with a tall title block of its own and a property sheet with pages for
 * sheet size and title data. Draw and the border come from CPlanLayout; PrintBox is replaced here
 * and runs after the border when printing. Each dialog page registers the shared templates in its
 * constructor, so they are in place before the sheet is shown. The layout owns its revision list
 * from construction to destruction, and PrintBox prints it into the upper rows of the block.
 */
#include "pages/planmorlan.h"

#include "gdi/dc.h"
#include "gdi/gdiobj.h"
#include "ui/resources.h"

IMPLEMENT_DYNCREATE(CPageTitelDlg, CPropertyPage)

namespace {

// The positive height is a cell height in page units, so 80 is 8 mm. With an empty face name the
// system picks a font by the other attributes, here a swiss family with TrueType preferred.
void MakeFont(CFont& font, int height)
{
    font.CreateFont(height, 0, 0, 0, 0, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_LH_ANGLES,
                    DEFAULT_QUALITY, FF_SWISS | DEFAULT_PITCH, "");
}

} // namespace

void AfxRegisterPlanResources()
{
    // Static because its address is handed to the registry below and must stay valid after the
    // return.
    static CResourceModule module;
    static bool done = false;
    if (done)
        return;
    done = true;
    module.name = "pages-plan";
    using namespace rc;
    DialogTemplate size;
    size.id = IDD_PAGE_SIZE;
    size.caption = "Blattgröße";
    size.rc = CRect(0, 0, 175, 119);
    size.style = WS_CHILD | WS_CAPTION;
    // WS_GROUP starts a new radio group, so the five sizes exclude one another independently of
    // the two orientations. A new button must stand in the list within the group it belongs to.
    size.items = {AutoRadioButton("A4", IDC_SIZE_A4, 20, 19, 25, 10, WS_GROUP | WS_TABSTOP),
                  AutoRadioButton("A3", IDC_SIZE_A3, 20, 38, 25, 10),
                  AutoRadioButton("A2", IDC_SIZE_A2, 59, 19, 25, 10),
                  AutoRadioButton("A1", IDC_SIZE_A1, 60, 36, 25, 10),
                  AutoRadioButton("A0", IDC_SIZE_A0, 103, 19, 25, 10),
                  GroupBox("Format", IDC_STATIC, 7, 7, 138, 46),
                  AutoRadioButton("Querformat", IDC_SIZE_QUER, 13, 79, 51, 10, WS_GROUP | WS_TABSTOP),
                  AutoRadioButton("Hochformat", IDC_SIZE_HOCH, 13, 95, 53, 10),
                  GroupBox("Ausrichtung", IDC_STATIC, 7, 66, 72, 46)};
    module.dialogs[IDD_PAGE_SIZE] = size;
    DialogTemplate titel;
    titel.id = IDD_PAGE_TITEL;
    titel.caption = "Plankopf";
    titel.rc = CRect(0, 0, 201, 114);
    titel.style = WS_CHILD | WS_CAPTION;
    titel.items = {LText("Datum:", IDC_STATIC, 18, 64, 24, 8),        EditText(IDC_TITEL_DATUM, 56, 62, 52, 14),
                   LText("Projekt:", IDC_STATIC, 18, 19, 25, 8),      EditText(IDC_TITEL_PROJEKT, 56, 16, 95, 14),
                   LText("Plantitel:", IDC_STATIC, 18, 39, 28, 8),    EditText(IDC_TITEL_PLANTITEL, 56, 36, 94, 14)};
    module.dialogs[IDD_PAGE_TITEL] = titel;
    AfxRegisterResourceModule(&module);
}

// The base class is given just the template id; when both pages are built, the second registration
// call returns at once.
CPageSizePage::CPageSizePage() : CPropertyPage(IDD_PAGE_SIZE) { AfxRegisterPlanResources(); }

CPageTitelDlg::CPageTitelDlg() : CPropertyPage(IDD_PAGE_TITEL) { AfxRegisterPlanResources(); }

// ---------------------------------------------------------------- CPlanLayoutMorlan

CPlanLayoutMorlan::CPlanLayoutMorlan(double width, double height)
    : CPlanLayout(width, height), m_pRevisions(new CStringList)
{
}

// Frees the list made in the constructor; PrintBox walks it, so the pointer must stay valid for
// the layout's whole life.
CPlanLayoutMorlan::~CPlanLayoutMorlan() { delete m_pRevisions; }

BOOL CPlanLayoutMorlan::Properties()
{
    CPageSizePage size;
    CPageTitelDlg titel;
    // The sheet keeps only the pages' addresses. Declared after them, it is destroyed first, and
    // DoModal returns before any of them goes.
    CPropertySheet sheet("");
    sheet.AddPage(&size);
    sheet.AddPage(&titel);
    sheet.DoModal();
    return TRUE;
}

void CPlanLayoutMorlan::PrintBox(CDC* dc)
{
    if (!dc)
        return;
    // Everything hangs on the right and bottom edges: the block spans W - 1850 to W - 100 and
    // reaches up to 2100. For W = 2100 its left line lies at 250.
    const int W = m_nBreite, H = m_nHoehe;
    auto line = [&](int x1, int b1, int x2, int b2) {
        dc->MoveTo(x1, b1 - H);
        dc->LineTo(x2, b2 - H);
    };
    auto text = [&](int x, int b, const CString& s) { dc->TextOut(x, b - H, s); };
    // t and b are heights above the bottom edge with t the larger, unlike a rectangle with y
    // downward.
    auto wrapped = [&](int l, int t, int r, int b, const CString& s) {
        CRect rc(l, t - H, r, b - H);
        dc->DrawText(s, &rc, DT_LEFT | DT_TOP | DT_WORDBREAK);
    };

    line(W - 1850, 100, W - 1850, 2100);
    // Five lines from 1750 to 2050 leave four rows of 75 and a top row of 50 below the block's
    // upper end.
    for (int b = 1750; b <= 2050; b += 75)
        line(W - 1850, b, W - 100, b);
    for (int a : {1700, 1500, 1400})
        line(W - a, 1750, W - a, 2100);
    // These lines stop at W - 975, the divider drawn below, because the fixed notes fill the space
    // to its right.
    for (int b = 1450; b <= 1675; b += 75)
        line(W - 1850, b, W - 975, b);
    for (int b : {1375, 1300, 700, 350, 200})
        line(W - 1850, b, W - 100, b);
    line(W - 975, 700, W - 975, 1750);
    for (int a : {1700, 1450, 1300, 1050, 850, 550, 350})
        line(W - a, 200, W - a, 350);

    CFont large, small, medium;
    MakeFont(large, 80);
    MakeFont(small, 35);
    MakeFont(medium, 50);

    CFont* oldFont = dc->SelectObject(&large);
    text(W - 1700, 660, OwnerText("Kopfzeile"));

    dc->SelectObject(&small);
    int k = 0;
    // GetNext advances pos itself, so the loop header only counts rows. The first entry stands in
    // the lowest row at 1805 and later ones move up by 75; the four ruled rows take 1805, 1880,
    // 1955 and 2030.
    for (POSITION pos = m_pRevisions->GetHeadPosition(); pos; ++k)
        text(W - 1350, 1805 + 75 * k, m_pRevisions->GetNext(pos));
    text(W - 1700, 550, OwnerLine(1));
    text(W - 1700, 510, OwnerLine(2));
    text(W - 1700, 440, OwnerLine(3));
    text(W - 950, 1720, "Biegerollendurchmesser nach DIN 1045.");
    text(W - 950, 1682, "Biegemaße sind Außenmaße.");
    text(W - 950, 1632, "Bei Stützen Bügelschlösser versetzen.");
    text(W - 950, 1594, "Bewehrungsabnahmen rechtzeitig anmelden.");
    text(W - 950, 1544, "Alle Maße am Bau prüfen,bei Unstimmigkeiten unser");
    text(W - 950, 1506, "Ing. Büro verständigen.");
    text(W - 950, 1456, "Nichttragende Innenwände erst nach dem Ausschalen");
    text(W - 950, 1418, "der Decke einziehen.");
    text(W - 1840, 340, "Bearbeitet");
    text(W - 1660, 340, "S:");
    text(W - 1660, 280, "M:");
    text(W - 1420, 340, "Geprüft");
    text(W - 1260, 340, "Stat. Geprüft");
    text(W - 1020, 340, "Datum");
    text(W - 830, 340, "Maßstab");
    text(W - 530, 340, "Auftrags-Nr.");
    text(W - 330, 340, "Zeichnungs-Nr.");
    text(W - 1800, 1280, "Bauvorhaben:");
    text(W - 950, 1280, "Bauteil:");
    text(W - 1800, 1340, "BFT:");
    text(W - 950, 1340, "Bodenpressung:");
    text(W - 1800, 1420, "Holzklasse:");
    text(W - 1800, 1490, "Mauerwerk:");
    text(W - 1800, 1570, "Stahlsorte:");
    text(W - 1580, 1570, m_strStahlSorte);
    text(W - 1800, 1640, "Betondeckung:");
    text(W - 1800, 1720, "Betongüte: ");
    text(W - 1580, 1720, m_strBetonGuete);

    dc->SelectObject(&medium);
    wrapped(W - 1800, 1200, W - 1000, 750, GetProjektText());
    wrapped(W - 950, 1200, W - 250, 750, GetTitel());
    // The text colour is state of the DC and would carry over, so black is set again right after
    // the sheet number.
    dc->SetTextColor(RGB(255, 100, 100));
    text(W - 340, 280, GetBlattNr());
    dc->SetTextColor(RGB(0, 0, 0));
    // The project string goes under "Auftrags-Nr." here, while the base class prints it in large
    // type.
    text(W - 520, 280, GetProjekt());
    text(W - 840, 280, GetMasstab());
    text(W - 1040, 280, GetDatum());
    text(W - 1800, 280, OwnerText("Kennung"));

    // The fonts are locals, so the DC must have its former font back before they are destroyed.
    if (oldFont)
        dc->SelectObject(oldFont);
}
