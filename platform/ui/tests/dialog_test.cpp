// Dialogs from templates with data exchange, property sheets, message boxes
// and file dialogs, all answered by the script.
#include "uitest.h"
#include "ui/browseedit.h"
#include "ui/commdlg.h"
#include "ui/dialog.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// The module is a function-local static, so it is built once on the first call, and the address
// handed over in each SetUp stays the same and outlives the tests. The ids below are repeated as
// plain numbers in the dialog classes and scripts, so a change here must be made there too.
CResourceModule& resources()
{
    static CResourceModule m = [] {
        CResourceModule r;
        r.name = "ui-tests";
        DialogTemplate d;
        d.id = 4008;
        d.caption = "Skalierungsfaktor";
        d.rc = CRect(0, 0, 200, 120);
        // WS_GROUP on the first radio button opens the group, and the two that follow belong to
        // it. Their order gives the exchanged number: 1301 is 0, 1302 is 1, 1303 is 2, so
        // inserting or reordering buttons shifts the values.
        d.items = {rc::LText("Faktor:", IDC_STATIC, 7, 7, 40, 8),
                   rc::EditText(4009, 50, 5, 60, 12),
                   rc::EditText(1006, 50, 20, 60, 12),
                   rc::AutoCheckBox("Raster", 1003, 7, 35, 60, 10),
                   rc::AutoRadioButton("Links", 1301, 7, 50, 50, 10, WS_GROUP),
                   rc::AutoRadioButton("Mitte", 1302, 7, 62, 50, 10),
                   rc::AutoRadioButton("Rechts", 1303, 7, 74, 50, 10),
                   rc::ComboBox(1004, 70, 50, 60, 60, CBS_DROPDOWN, {"Putz", "Belag", "Eigengewicht"}),
                   rc::ListBox(1011, 140, 5, 50, 60),
                   rc::DefPushButton("OK", IDOK, 70, 100, 50, 14),
                   rc::PushButton("Abbrechen", IDCANCEL, 130, 100, 50, 14)};
        r.dialogs[4008] = d;
        DialogTemplate p1;
        p1.id = 218;
        p1.caption = "Allgemein";
        p1.rc = CRect(0, 0, 180, 80);
        p1.style = WS_CHILD | DS_SETFONT;
        p1.items = {rc::EditText(1009, 10, 10, 60, 12)};
        r.dialogs[218] = p1;
        // The second page starts as a copy and so keeps the size and child style of the first;
        // only id, caption and items are replaced.
        DialogTemplate p2 = p1;
        p2.id = 225;
        p2.caption = "Lasten";
        p2.items = {rc::AutoCheckBox("Eigengewicht", 1305, 10, 10, 80, 10)};
        r.dialogs[225] = p2;
        r.strings[57344] = "Tramelo";
        return r;
    }();
    return m;
}

// Each member holds the value shown at the start and receives the one left at OK. A side or pick
// of -1 stands for no radio button and no list entry chosen.
class ScaleDlg : public CDialog {
public:
    ScaleDlg() : CDialog(4008) {}
    double factor = 1.0;
    int count = 1;
    int grid = 0;
    int side = -1;
    CString material;
    int pick = -1;
    CListBox list;
    int inits = 0;
    BOOL OnInitDialog() override
    {
        ++inits;
        // The base call comes first because it runs the data exchange that binds list to control
        // 1011. Before that the member has no window to add strings to.
        CDialog::OnInitDialog();
        list.AddString("Balken");
        list.AddString("Knoten");
        list.SetItemDataPtr(1, this);
        // The exchange in the base call set the index while the list was still empty, so the
        // selection is applied again now that the entries exist.
        list.SetCurSel(pick);
        return TRUE;
    }
    // The same function serves both directions, with pDX telling which. Each range check stands
    // directly after the exchange of its own field, since it tests the value just read and a
    // refusal belongs to that control. The list is bound before its index is exchanged.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 4009, factor);
        DDV_MinMaxDouble(pDX, factor, 1.0, 1000.0);
        DDX_Text(pDX, 1006, count);
        DDV_MinMaxInt(pDX, count, 1, 10);
        DDX_Check(pDX, 1003, grid);
        DDX_Radio(pDX, 1301, side);
        DDX_CBString(pDX, 1004, material);
        DDX_Control(pDX, 1011, list);
        DDX_LBIndex(pDX, 1011, pick);
    }
};

class DialogTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Registering comes before any test body, as CDialog(4008) and the pages find their
        // templates by number in the registered modules.
        AfxRegisterResourceModule(&resources());
    }
};

TEST_F(DialogTest, ValuesGoInAndComeOutThroughDataExchange)
{
    ScaleDlg dlg;
    dlg.factor = 2.5;
    dlg.material = "Belag";
    // The answers are queued before DoModal because the call does not return until the dialog is
    // closed. The first step runs before anything is typed and so sees what the exchange put into
    // the controls: 2.5 as text with a point, and no radio button checked for a side of -1.
    AfxScript().Dialog(4008).Do([](CWnd* w) {
        CString s;
        w->GetDlgItemText(4009, s);
        EXPECT_EQ(s, "2.5");
        w->GetDlgItemText(1004, s);
        EXPECT_EQ(s, "Belag");
        EXPECT_EQ(w->IsDlgButtonChecked(1301), 0u);
    })
        .Text(4009, "12.75")
        .Text(1006, " 7 ")
        .Check(1003)
        .Check(1302)
        .Text(1004, "Putz")
        .Select(1011, 1)
        .Click(IDOK);
    // After OK the blanks around " 7 " are dropped and count is 7, the second radio button gives
    // side 1, and the second list entry gives pick 1.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.factor, 12.75);
    EXPECT_EQ(dlg.count, 7);
    EXPECT_EQ(dlg.grid, 1);
    EXPECT_EQ(dlg.side, 1);
    EXPECT_EQ(dlg.material, "Putz");
    EXPECT_EQ(dlg.pick, 1);
    EXPECT_EQ(dlg.inits, 1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.list.m_hWnd, nullptr) << "the bound control went with the dialog";
    ASSERT_EQ(AfxScript().dialogCaptions.size(), 1u);
    EXPECT_EQ(AfxScript().dialogCaptions[0], "Skalierungsfaktor");
}

TEST_F(DialogTest, BadValuesAreRefusedWithTheFrameworksMessagesAndTheDialogStaysOpen)
{
    struct Case {
        int id;
        const char* text;
        const char* message;
    };
    // The cases fail at different stages. "abc" and "2,5" are not numbers, as only a point
    // separates decimals; "2000", "0.5" and "11" parse but miss their range; "3.5" and
    // "99999999999" are numbers that an int cannot hold, and both get the whole-number message.
    const Case cases[] = {
        {4009, "abc", "Bitte geben Sie eine Zahl ein."},
        {4009, "2,5", "Bitte geben Sie eine Zahl ein."},
        {4009, "2000", "Bitte geben Sie eine Zahl zwischen 1 und 1000 ein."},
        {4009, "0.5", "Bitte geben Sie eine Zahl zwischen 1 und 1000 ein."},
        {1006, "11", "Bitte geben Sie eine Zahl zwischen 1 und 10 ein."},
        {1006, "3.5", "Bitte geben Sie eine ganze Zahl ein."},
        {1006, "99999999999", "Bitte geben Sie eine ganze Zahl ein."},
    };
    for (const Case& c : cases) {
        // Answers and recorded texts of the previous case are dropped, so that the count of one
        // message below belongs to this case alone.
        AfxScript().Clear();
        ScaleDlg dlg;
        // The start values are valid and differ from the 3 and 4 typed later, so the final checks
        // show that the second OK stored its values.
        dlg.factor = 5;
        dlg.count = 2;
        // After the refusal both fields are typed again, since the bad value may be in either one,
        // and the second OK must then pass.
        AfxScript().Dialog(4008).Text(c.id, c.text).Click(IDOK).Do([](CWnd* w) {
            EXPECT_TRUE(static_cast<CDialog*>(w)->IsModalLoopRunning()) << "refused: still open";
        }).Text(4009, "3").Text(1006, "4").Click(IDOK);
        AfxScript().MessageBox(IDOK);
        // The message box comes while the dialog's steps run: it is next in line after the dialog.
        EXPECT_EQ(dlg.DoModal(), IDOK) << c.text;
        ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u) << c.text;
        EXPECT_EQ(AfxScript().messageBoxTexts[0], c.message) << c.text;
        EXPECT_DOUBLE_EQ(dlg.factor, 3.0);
        EXPECT_EQ(dlg.count, 4);
    }
}

TEST_F(DialogTest, CancelKeepsTheValuesAndAMissingTemplateFails)
{
    ScaleDlg dlg;
    dlg.factor = 8;
    // The typed 9 never reaches factor, because Cancel ends the dialog without reading the
    // controls back.
    AfxScript().Dialog(4008).Text(4009, "9").Click(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_DOUBLE_EQ(dlg.factor, 8.0);
    CDialog none(9999);
    // No template has this number, so no window is made and the result is -1, distinct from
    // IDCANCEL. That is why no answer is queued for it.
    EXPECT_EQ(none.DoModal(), -1);
}

// Three gaps in a script are tried on the same dialog object: no answer at all, steps that run
// out, and an answer for another kind of window. Each must throw instead of waiting for input, and
// the null handle after the first two shows that the object can be run again.
TEST_F(DialogTest, AnUnansweredDialogFailsFastAndLeavesNoWindow)
{
    ScaleDlg dlg;
    EXPECT_THROW(dlg.DoModal(), CUiTestFailure);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    AfxScript().Dialog(4008).Text(4009, "3");
    EXPECT_THROW(dlg.DoModal(), CUiTestFailure) << "steps end with the dialog still open";
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    AfxScript().MessageBox(IDOK);
    EXPECT_THROW(dlg.DoModal(), CUiTestFailure) << "the next answer is of another kind";
    // The script is emptied so that the message box meets no answer, whatever the mismatch above
    // left behind.
    AfxScript().Clear();
    EXPECT_THROW(AfxMessageBox("Frage?", MB_YESNO), CUiTestFailure);
}

class GeneralPage : public CPropertyPage {
public:
    GeneralPage() : CPropertyPage(218) {}
    double width = 1.5;
    int activations = 0;
    int applied = 0;
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 1009, width);
        DDV_MinMaxDouble(pDX, width, 1.0, 1000.0);
    }
    // Counts how often the page is shown, including the first time and each return to it.
    BOOL OnSetActive() override
    {
        ++activations;
        return CPropertyPage::OnSetActive();
    }
    // Replaces the base handler and only counts, so applied shows how often the sheet told this
    // page about OK.
    void OnOK() override { ++applied; }
};

class LoadPage : public CPropertyPage {
public:
    LoadPage() : CPropertyPage(225) {}
    int own = 0;
    void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, 1305, own); }
};

TEST_F(DialogTest, PropertySheetPagesActivateValidateAndApply)
{
    CPropertySheet sheet("Eigenschaften Lastfall");
    GeneralPage general;
    LoadPage load;
    // The sheet is given the addresses of the pages, so they must live until DoModal has returned.
    // The order of adding gives the index: general is 0, load is 1.
    sheet.AddPage(&general);
    sheet.AddPage(&load);
    // Dialog() takes no number here because the sheet is not made from a template. The 5000
    // exceeds the limit of 1000, so the change to page 1 is refused and index 0 stays active. With
    // 2.25 it goes through, and the way back to page 0 makes the second activation.
    AfxScript()
        .Dialog()
        .Text(1009, "5000")
        .Page(1) // refused: the value is out of range
        .Do([&](CWnd*) { EXPECT_EQ(sheet.GetActiveIndex(), 0); })
        .Text(1009, "2.25")
        .Page(1)
        .Check(1305)
        .Page(0)
        .Click(IDOK);
    AfxScript().MessageBox(IDOK);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(general.width, 2.25);
    EXPECT_EQ(load.own, 1);
    EXPECT_EQ(general.activations, 2);
    // The page was shown twice but is told about OK once.
    EXPECT_EQ(general.applied, 1);
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_EQ(AfxScript().messageBoxTexts[0], "Bitte geben Sie eine Zahl zwischen 1 und 1000 ein.");
    EXPECT_EQ(general.m_hWnd, nullptr);
    EXPECT_EQ(sheet.m_hWnd, nullptr);
}

TEST_F(DialogTest, MessageBoxesAnswerOnlyWithTheirOwnButtons)
{
    struct Case {
        UINT type;
        int answer;
        bool ok;
    };
    // The two false rows give an answer that has no button in the box: IDOK for Yes/No, and IDYES
    // for OK/Cancel.
    const Case cases[] = {{MB_OK, IDOK, true},           {MB_YESNO, IDYES, true},       {MB_YESNO, IDNO, true},
                          {MB_YESNO, IDOK, false},       {MB_YESNOCANCEL, IDCANCEL, true},
                          {MB_OKCANCEL, IDYES, false},   {MB_RETRYCANCEL, IDRETRY, true}};
    for (const Case& c : cases) {
        AfxScript().Clear();
        AfxScript().MessageBox(c.answer);
        if (c.ok) {
            // The icon flag is added to show that it does not disturb the choice of buttons in the
            // same type value.
            EXPECT_EQ(AfxMessageBox("Text", c.type | MB_ICONQUESTION), c.answer);
        } else {
            EXPECT_THROW(AfxMessageBox("Text", c.type), CUiTestFailure);
        }
    }
}

TEST_F(DialogTest, FileDialogFiltersExtensionsAndOverwritePrompt)
{
    // The bars separate label and pattern in turn and the double bar ends the list, so four parts
    // make two pairs.
    auto f = CFileDialog::ParseFilter("Bitmap Datei (*.bmp)|*.bmp|Alle (*.*)|*.*||");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].first, "Bitmap Datei (*.bmp)");
    EXPECT_EQ(f[1].second, "*.*");
    // Without any bar the pattern is taken from the parentheses in the label.
    auto single = CFileDialog::ParseFilter("DXF-Datei (*.dxf)");
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].second, "*.dxf");

    std::filesystem::path dir = UiTestDir() / "ui-filedlg-test";
    std::filesystem::create_directories(dir);
    std::string existing = (dir / "alt.dxf").string();
    // The stream is a temporary, so the file is written and closed at the end of this statement
    // and exists before the dialog looks for it.
    std::ofstream(existing) << "x";

    CFileDialog save(FALSE, "dxf", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, "DXF-Datei (*.dxf)");
    // The name has no extension, so the default "dxf" is appended and the path becomes neu.dxf.
    AfxScript().FileDialog((dir / "neu").string().c_str());
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), CString((dir / "neu.dxf").string()));
    EXPECT_EQ(save.GetFileExt(), "dxf");

    // This file exists and OFN_OVERWRITEPROMPT is set, so a question follows the file answer and
    // needs its own entry in the script. No turns the whole dialog into a cancel.
    AfxScript().FileDialog(existing.c_str());
    AfxScript().MessageBox(IDNO);
    EXPECT_EQ(save.DoModal(), IDCANCEL) << "not replacing the existing file";

    CFileDialog open(TRUE, "bmp", nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                     "Bitmap Datei (*.bmp)|*.bmp||");
    // A null path stands for a cancelled file dialog.
    AfxScript().FileDialog(nullptr);
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    AfxScript().FileDialog((dir / "fehlt.bmp").string().c_str());
    // OFN_FILEMUSTEXIST refuses a missing file; in a script this is an error of the test and
    // throws, where a cancel would return normally.
    EXPECT_THROW(open.DoModal(), CUiTestFailure);
    std::filesystem::remove_all(dir);

    LOGFONT lf{};
    lf.lfHeight = -20;
    std::strcpy(lf.lfFaceName, "Arial");
    // The dialog works on the caller's record through the pointer, so lf must outlive it.
    CFontDialog font(&lf);
    AfxScript().FontDialog(-32);
    EXPECT_EQ(font.DoModal(), IDOK);
    EXPECT_EQ(lf.lfHeight, -32) << "the caller's record gets the choice";
    EXPECT_EQ(font.GetFaceName(), "Arial");
    // The size is in tenths of a point: 32 pixels at 96 per inch are 32 * 72 / 96 = 24 points,
    // hence 240.
    EXPECT_EQ(font.GetSize(), 240);
    // The last argument cancels the choice, so the height of -10 must not reach the record.
    AfxScript().FontDialog(-10, nullptr, false);
    EXPECT_EQ(font.DoModal(), IDCANCEL);
    EXPECT_EQ(lf.lfHeight, -32);

    CColorDialog color(RGB(0, 0, 0));
    AfxScript().ColorDialog(RGB(10, 20, 30));
    EXPECT_EQ(color.DoModal(), IDOK);
    EXPECT_EQ(color.GetColor(), RGB(10, 20, 30));
}

TEST_F(DialogTest, ControlsBehaveLikeTheirOriginals)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | CBS_SORT | WS_CHILD, CRect(0, 0, 100, 100), &parent, 10));
    // Sorting ignores case: Belag is 0, eigengewicht 1, Putz 2. A plain byte comparison would put
    // the lower-case word last, and the indexes below would no longer hold.
    combo.AddString("Putz");
    combo.AddString("Belag");
    combo.AddString("eigengewicht");
    EXPECT_EQ(combo.GetCount(), 3);
    CString s;
    combo.GetLBText(0, s);
    EXPECT_EQ(s, "Belag") << "sorted";
    EXPECT_EQ(combo.FindString(-1, "EIG"), 1) << "case-insensitive prefix";
    EXPECT_EQ(combo.FindStringExact(-1, "putz"), 2);
    EXPECT_EQ(combo.FindString(-1, "x"), CB_ERR);
    // An index past the end is reported as CB_ERR and leaves nothing selected.
    EXPECT_EQ(combo.SetCurSel(5), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), -1);
    combo.SetItemData(2, 42);
    EXPECT_EQ(combo.GetItemData(2), 42u);
    // Item data is unsigned, so the error value -1 has to be cast before it can be compared.
    EXPECT_EQ(combo.GetItemData(7), static_cast<DWORD_PTR>(CB_ERR));
    EXPECT_EQ(combo.GetLBTextLen(9), CB_ERR);

    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD, CRect(0, 0, 10, 20), &parent, 11));
    spin.SetRange32(0, 5);
    // The first step goes from 4 to 5, the second would give 6 and is held at the upper limit.
    spin.SetPos(4);
    spin.Step(+1);
    spin.Step(+1);
    EXPECT_EQ(spin.GetPos(), 5) << "clamped at the top";

    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD, CRect(0, 0, 100, 20), &parent, 12));
    slider.SetRange(0, 100);
    slider.SetTicFreq(10);
    slider.SetPos(50);
    EXPECT_EQ(slider.GetPos(), 50);
    slider.SetPos(150);
    EXPECT_EQ(slider.GetPos(), 100);

    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD, CRect(0, 0, 100, 20), &parent, 13));
    edit.SetWindowText("Knotenlast");
    edit.GetWindowText(s);
    EXPECT_EQ(s, "Knotenlast");
    // The lookup by id returns the very object that created the control, not another wrapper for
    // its handle.
    EXPECT_EQ(parent.GetDlgItem(13), &edit);
    // The parameter is unsigned, so -12 travels as a wrapped value, is shown with its sign, and is
    // cast back after reading.
    parent.SetDlgItemInt(13, static_cast<UINT>(-12));
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(parent.GetDlgItemInt(13, &ok)), -12);
    EXPECT_TRUE(ok);
    parent.DestroyWindow();
    // Destroying the parent takes its children along and clears their handles, though the control
    // objects still exist.
    EXPECT_EQ(combo.m_hWnd, nullptr);
}

TEST(Numbers, ParsingAndFormattingIgnoreTheLocale)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Blanks around a number are accepted, but the whole rest must be used, so "1.5x" fails. "nan"
    // and "inf" are refused although the C library would parse them.
    const Case cases[] = {{"2.5", true, 2.5},   {" -1e3 ", true, -1000}, {"+4", true, 4}, {"2,5", false, 0},
                          {"", false, 0},       {"1.5x", false, 0},      {"nan", false, 0}, {"inf", false, 0}};
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(AfxParseDouble(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(AfxFormatDouble(0.1), "0.1");
    EXPECT_EQ(AfxFormatDouble(1000.0), "1000");
    EXPECT_EQ(AfxFormatString2("zwischen %1 und %2", "1", "10"), "zwischen 1 und 10");
}

} // namespace

namespace {

// The item data of each entry is its colour; a selected entry is painted blue whatever its data
// says.
class MaterialCombo : public CComboBox {
public:
    void MeasureItem(LPMEASUREITEMSTRUCT mi) override { mi->itemHeight = 20; }
    void DrawItem(LPDRAWITEMSTRUCT di) override
    {
        // The cast relies on the handle field carrying a pointer to the CDC object itself.
        CDC* dc = static_cast<CDC*>(di->hDC);
        COLORREF c = (di->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : static_cast<COLORREF>(di->itemData);
        dc->FillSolidRect(&di->rcItem, c);
    }
};

TEST_F(DialogTest, OwnerDrawnComboItemsAreMeasuredAndDrawnByTheControl)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    MaterialCombo combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, CRect(0, 0, 100, 100), &parent, 1004));
    combo.AddString("");
    combo.SetItemData(0, RGB(255, 0, 0));
    // Asks the control's own MeasureItem for the height, which is why 20 comes back.
    combo.MeasureItems();
    EXPECT_EQ(combo.GetItemHeight(0), 20);
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(40, 20));
    combo.DrawOwnerItem(&dc, 0, ODA_DRAWENTIRE, 0, RECT{0, 0, 40, 20});
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 0, 0));
    combo.DrawOwnerItem(&dc, 0, ODA_SELECT, ODS_SELECTED, RECT{0, 0, 40, 20});
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 255));

    // The closed box shows the selected item through the same drawing.
    QWidget* w = combo.GetQWidget();
    ASSERT_NE(w, nullptr);
    // Each call takes a new picture of the widget, so it shows the current selection. The mask
    // drops the alpha byte and compares only red, green and blue.
    auto count = [&](QRgb colour) {
        const QImage shot = w->grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += (shot.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu);
        return n;
    };
    combo.SetCurSel(-1);
    EXPECT_EQ(count(qRgb(255, 0, 0)), 0) << "nothing chosen";
    combo.SetCurSel(0);
    // A lower bound is enough, as the frame and the arrow of the box take an unknown share of the
    // area.
    EXPECT_GT(count(qRgb(255, 0, 0)), 100);
    parent.DestroyWindow();
}

} // namespace

namespace {
class StyleDlg : public CDialog {
public:
    StyleDlg() : CDialog(4008) {}
    CCJBrowseEdit path;
    CString after;
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The edit must exist before it can be taken over, so this follows the base call, which
        // here has no exchange of its own to bind it.
        path.SubclassBrowseEdit(4009, this);
        path.SetFileFilter("css", "Stildatei (*.css)|*.css||");
        return TRUE;
    }
    void OnOK() override
    {
        // The text is read before the base call ends the dialog, because the field is gone once
        // DoModal has returned.
        path.GetWindowText(after);
        CDialog::OnOK();
    }
};
} // namespace

TEST_F(DialogTest, BrowseEditWritesTheChosenFileIntoItsField)
{
    StyleDlg dlg;
    // The click on the browse button opens the file dialog from inside this step, so its answer is
    // queued next, after the dialog's own steps.
    AfxScript().Dialog(4008).Text(4009, "/proj/alt.css").Do([](CWnd* d) {
        auto* edit = static_cast<StyleDlg*>(d);
        CRect field, button;
        edit->path.GetWindowRect(&field);
        edit->path.GetBrowseButton()->GetWindowRect(&button);
        EXPECT_LE(field.right, button.left) << "the button stands beside the field";
        edit->path.GetBrowseButton()->Click();
    }).Click(IDOK);
    AfxScript().FileDialog("/proj/neu.css");
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.after, "/proj/neu.css");
    // The fatal check comes first because back() on an empty list is undefined.
    ASSERT_FALSE(AfxScript().fileDialogFilters.empty());
    EXPECT_NE(AfxScript().fileDialogFilters.back().Find("*.css"), -1);

    StyleDlg kept;
    AfxScript().Dialog(4008).Text(4009, "/proj/alt.css").Do(
        [](CWnd* d) { static_cast<StyleDlg*>(d)->path.GetBrowseButton()->Click(); }).Click(IDOK);
    AfxScript().FileDialog(nullptr);
    ASSERT_EQ(kept.DoModal(), IDOK);
    EXPECT_EQ(kept.after, "/proj/alt.css") << "a cancelled choice leaves the field";
}
