/*
 * Tests the DXF picture object and its property sheet. Small drawings are put into pictures, then
 * archived, scaled, drawn into a recording device context, saved as DXF and changed through the
 * sheet. Dialogs are answered from a script that is queued before the call which opens them; a
 * pending count of zero afterwards shows that the answers were used. Drawings are handed over to
 * their pictures, while the sheet only borrows the one it edits.
 */
#include "pages/dragdxf.h"
#include "pages/dxfsheet.h"
#include "pages/tests/output_bytes.h"

#include "dxf/dxf.h"
#include "dxf/dxfdc.h"
#include "dxf/dxfio.h"
#include "gdi/recorddc.h"
#include "ui/menu.h"
#include "ui/resources.h"
#include "ui/script.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using namespace outtest;
namespace fs = std::filesystem;

namespace {

// Two layers without pens, one line on the first; shown at 1:100.
CDxf* TwoLayers()
{
    // At the current factor 100 one drawing unit gives one output unit, so the line's 12.5 by 8 is
    // also the size expected below. The line goes to the layer that is current when it is added,
    // so it must come before layer B. The caller takes over the drawing.
    auto* d = new CDxf(100.0);
    d->AddLayer("A");
    d->AddEntityToAktLayer(new CDxfLine(0, 0, 0, 12.5, 8, 0));
    d->AddLayer("B");
    return d;
}

fs::path TestDir()
{
    const char* dir = std::getenv("TRAMELO_CONFIG_DIR");
    // Falls back to /tmp when the variable is not set.
    return fs::path(dir ? dir : "/tmp");
}

std::string Slurp(const fs::path& p)
{
    // Binary mode keeps line ends as they are, so files can be compared byte for byte.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Empties the script before and after a test, so that leftover answers cannot reach the next one.
struct ScriptReset {
    ScriptReset() { AfxScript().Clear(); }
    ~ScriptReset() { AfxScript().Clear(); }
};

} // namespace

// ---- archive

TEST(DxfPicture, ArchiveBytesAreTheBaseThenTheDrawingWithoutClassRecord)
{
    auto* d = new CDxf(2.0);
    d->AddLayer("L");
    d->SetCurFaktor(4.0);
    CDragDxf pic(d);
    const WORD listSchema = static_cast<WORD>(RUNTIME_CLASS(CObList)->m_wSchema);

    B x;
    x.cls("CDragDxf", 1).rect(0, 0, 100, -100).str("").str("").str("").i32(0).i32(0);
    // The drawing: file name, layer list, factors, extents, scale, spare.
    x.str("").cls("CObList", listSchema).u16(1);
    // 0x8003 refers back to class index 3: CDragDxf is 1, the picture 2 and CObList 3. The layer's
    // entity list thus names its class without a new class record, and the zero after it is its
    // entity count.
    x.cls("CDxfLayer", 1).str("L").i32(0).i32(1).u16(0x8003).u16(0);
    // The first two numbers are the constructor's factor 2 and the current factor 4 set
    // afterwards.
    x.f64(2.0).f64(4.0).f64(320000.0).f64(-320000.0).f64(320000.0).f64(-320000.0).f64(1.0).i32(0);
    EXPECT_EQ(StoreObject(&pic), x.b);

    std::unique_ptr<CObject> back(LoadObject(x.b, RUNTIME_CLASS(CDragDxf)));
    ASSERT_TRUE(back);
    auto* p = static_cast<CDragDxf*>(back.get());
    ASSERT_TRUE(p->GetDxf());
    EXPECT_EQ(p->GetDxf()->GetCurFaktor(), 4.0);
    // Storing the loaded picture again must give the same bytes, so loading loses nothing that is
    // stored.
    EXPECT_EQ(StoreObject(p), x.b);
}

// The active flag of a layer is part of the archive, its default pen is not: the red pen set here
// comes back as null.
TEST(DxfPicture, RoundTripKeepsActiveFlagsAndDropsLayerPens)
{
    CDxf* d = TwoLayers();
    LOGPEN red{PS_DASH, {1, 0}, RGB(255, 0, 0)};
    d->GetLayer(0)->SetDefaultPen(red);
    d->GetLayer(1)->Activate(0);
    CDragDxf pic(d);
    std::unique_ptr<CObject> back(LoadObject(StoreObject(&pic), RUNTIME_CLASS(CDragDxf)));
    ASSERT_TRUE(back);
    CDxf* copy = static_cast<CDragDxf*>(back.get())->GetDxf();
    ASSERT_TRUE(copy);
    ASSERT_NE(copy, d);
    ASSERT_EQ(copy->GetLayerCount(), 2);
    EXPECT_TRUE(copy->GetLayer(0)->IsActive());
    EXPECT_FALSE(copy->GetLayer(1)->IsActive());
    EXPECT_EQ(copy->GetLayer(0)->GetDefaultPenObject(), nullptr);
    EXPECT_EQ(copy->GetInfo(2998), 1);
}

// The archive has no mark for a missing drawing, so null turns into an empty drawing with no
// layers on loading.
TEST(DxfPicture, PictureWithoutDrawingStoresAnEmptyOne)
{
    CDragDxf none;
    std::unique_ptr<CObject> back(LoadObject(StoreObject(&none), RUNTIME_CLASS(CDragDxf)));
    ASSERT_TRUE(back);
    ASSERT_TRUE(static_cast<CDragDxf*>(back.get())->GetDxf());
    EXPECT_EQ(static_cast<CDragDxf*>(back.get())->GetDxf()->GetLayerCount(), 0);
}

// Cuts the archive at every seventh length from 0 up, always short of the full size. Each piece
// must give null rather than a half-read picture.
TEST(DxfPicture, CutArchivesAreRefused)
{
    CDragDxf pic(TwoLayers());
    const Bytes full = StoreObject(&pic);
    for (size_t n = 0; n < full.size(); n += 7) {
        Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        std::unique_ptr<CObject> back(LoadObject(cut, RUNTIME_CLASS(CDragDxf)));
        EXPECT_FALSE(back) << n;
    }
}

// ---- size and drawing

TEST(DxfPicture, RectangleTakesTheTruncatedExtent)
{
    CDragDxf pic(TwoLayers());
    pic.Scale(1.0);
    // 12.5 is cut to 12, not rounded to 13.
    EXPECT_EQ(pic.GetRect(), CRect(0, 0, 12, -8));
    CRect at(50, 300, 60, 200);
    pic.Move(at);
    pic.Scale(3.0);
    // The corner stays at (50, 300) and the size comes from the drawing: 50 + 12 = 62 and 300 - 8
    // = 292. The argument 3 does not enlarge the rectangle.
    EXPECT_EQ(pic.GetRect(), CRect(50, 300, 62, 292));

    // Without a drawing the default rectangle stays and drawing makes no calls at all.
    CDragDxf none;
    none.Scale(1.0);
    EXPECT_EQ(none.GetRect(), CRect(0, 0, 100, -100));
    CRecordDC dc;
    none.Draw(&dc, 1.0, 0);
    EXPECT_TRUE(dc.GetCalls().empty());
}

TEST(DxfPicture, RecorderGivesDrawingAndSize)
{
    CDxfDC rec(1.0);
    rec.AddLayer("S");
    rec.MoveTo(0, 0);
    rec.LineTo(30, -20);
    CDragDxf pic(&rec);
    ASSERT_TRUE(pic.GetDxf());
    EXPECT_EQ(pic.GetRect(), CRect(0, 0, 30, -20));

    CDxfDC other(1.0);
    other.AddLayer("T");
    other.MoveTo(0, 0);
    other.LineTo(5, -5);
    // A further recording replaces the drawing; passing null afterwards leaves the present one
    // alone. Only ResetContent removes it.
    pic.SetPicture(&other);
    EXPECT_EQ(pic.GetDxf()->GetLayer(0)->GetName(), CString("T"));
    pic.SetPicture(nullptr);
    EXPECT_TRUE(pic.GetDxf());
    pic.ResetContent();
    EXPECT_FALSE(pic.GetDxf());

    // The cast selects the constructor for a recorder, since a bare null would fit the one for a
    // drawing as well.
    CDragDxf empty(static_cast<CDxfDC*>(nullptr));
    EXPECT_FALSE(empty.GetDxf());
}

TEST(DxfPicture, DrawPutsTheDrawingAtTheObjectsCornerAndRestoresTheOrigin)
{
    CDragDxf pic(TwoLayers());
    CRect at(100, 200, 0, 0);
    pic.Move(at);
    struct Case {
        double s;
        std::string first;
    } cases[] = {{1.0, "SetWindowOrg(-100,-200)"}, {2.0, "SetWindowOrg(-200,-400)"}};
    for (const Case& c : cases) {
        CRecordDC dc;
        pic.Draw(&dc, c.s, 0);
        const auto orgs = dc.GetCalls("SetWindowOrg");
        // One call sets the origin and a later one restores it, so there are at least two.
        ASSERT_GE(orgs.size(), 2u);
        EXPECT_EQ(orgs.front(), c.first);
        EXPECT_EQ(orgs.back(), "SetWindowOrg(0,0)");
        EXPECT_EQ(dc.GetWindowOrg(), CPoint(0, 0));
        EXPECT_FALSE(dc.GetCalls("LineTo").empty());
        // The rectangle is in unzoomed units and so is the same for both zooms: 100 + 12 and 200 -
        // 8.
        EXPECT_EQ(pic.GetRect(), CRect(100, 200, 112, 192));
    }
}

TEST(DxfPicture, FittingIntoRectanglesSetsTheFactor)
{
    CDragDxf fitted(TwoLayers(), CRect(0, 0, 125, -40));
    EXPECT_EQ(fitted.GetRect(), CRect(0, 0, 125, -40));
    // 125 / 12.5 = 10 across, 40 / 8 = 5 down: the smaller one fits.
    EXPECT_DOUBLE_EQ(fitted.GetDxf()->GetCurFaktor(), 500.0);

    CDragDxf sized(TwoLayers());
    CRect at(10, 20, 0, 0);
    sized.Move(at);
    // 250 / 12.5 and 160 / 8 are both 20, so the factor becomes 2000. The corner stays, which puts
    // the far edges at 10 + 250 = 260 and 20 - 160 = -140.
    sized.ScaleDataToSize(250, 160);
    EXPECT_DOUBLE_EQ(sized.GetDxf()->GetCurFaktor(), 2000.0);
    EXPECT_EQ(sized.GetRect(), CRect(10, 20, 260, -140));

    // With no drawing to fit, the given rectangle is ignored and the default one remains.
    CDragDxf none(nullptr, CRect(1, 2, 3, 4));
    EXPECT_FALSE(none.GetDxf());
    EXPECT_EQ(none.GetRect(), CRect(0, 0, 100, -100));
}

// The two pictures exchange their drawings, so the old one goes away together with the newer
// picture. An object of another class or null changes nothing.
TEST(DxfPicture, UpdateSwapsDrawingsOnlyWithPictures)
{
    CDxf* oldDrawing = TwoLayers();
    CDxf* newDrawing = new CDxf(1.0);
    CDragDxf pic(oldDrawing);
    auto* newer = new CDragDxf(newDrawing);
    pic.UpdateData(newer);
    EXPECT_EQ(pic.GetDxf(), newDrawing);
    EXPECT_EQ(newer->GetDxf(), oldDrawing);
    delete newer;

    COutputObject plain;
    pic.UpdateData(&plain);
    pic.UpdateData(nullptr);
    EXPECT_EQ(pic.GetDxf(), newDrawing);
    EXPECT_FALSE(pic.Update(nullptr));
}

TEST(DxfPicture, MenuEndsWithTheSaveCommand)
{
    CDragDxf pic(TwoLayers());
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    pic.InitMenu(menu);
    ASSERT_EQ(menu.GetMenuItemCount(), 3u);
    EXPECT_EQ(menu.GetMenuItemID(0), ID_OUTPUT_PROPERTIES);
    EXPECT_EQ(menu.GetMenuItemID(2), ID_DXF_SAVE);
    CString text;
    menu.GetMenuString(2, text, MF_BYPOSITION);
    EXPECT_EQ(text, CString("als DXF-Datei speichern..."));
}

// ---- saving

TEST(DxfPicture, SaveCommandWritesTheDrawingAsDxf)
{
    ScriptReset reset;
    CDragDxf pic(TwoLayers());
    const fs::path target = TestDir() / "bild.dxf";
    // The file must not exist yet, or the save would ask about replacing it and find no answer
    // queued.
    fs::remove(target);
    AfxScript().FileDialog(target.string().c_str());
    EXPECT_TRUE(pic.OnCmdMsg(ID_DXF_SAVE, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(AfxScript().Pending(), 0);
    ASSERT_FALSE(AfxScript().fileDialogFilters.empty());
    EXPECT_EQ(AfxScript().fileDialogFilters.back(), CString("DXF-Datei (*.dxf)|*.dxf||"));
    // Writing the same drawing directly gives the expected bytes; the search for LINE makes sure
    // that they are not an empty result on both sides.
    CDxfWriter expected;
    pic.GetDxf()->Write(expected);
    EXPECT_EQ(Slurp(target), expected.Bytes());
    EXPECT_NE(expected.Bytes().find("LINE"), std::string::npos);

    // Cancelled, or the existing file not to be replaced: it stays as it was.
    {
        // The block closes the stream, so the old text is on disk before the save is tried.
        std::ofstream old(target, std::ios::binary | std::ios::trunc);
        old << "alt";
    }
    // A null name stands for a cancelled file dialog.
    AfxScript().FileDialog(nullptr);
    EXPECT_FALSE(pic.SaveAsDxf());
    // Choosing the existing file brings up the question about replacing it. No keeps the old text
    // and makes the save return false, Yes writes the drawing.
    AfxScript().FileDialog(target.string().c_str());
    AfxScript().MessageBox(IDNO);
    EXPECT_FALSE(pic.SaveAsDxf());
    EXPECT_EQ(Slurp(target), "alt");
    AfxScript().FileDialog(target.string().c_str());
    AfxScript().MessageBox(IDYES);
    EXPECT_TRUE(pic.SaveAsDxf());
    EXPECT_EQ(Slurp(target), expected.Bytes());
    EXPECT_EQ(AfxScript().Pending(), 0);

    // A folder that does not exist: reported, nothing written.
    AfxScript().FileDialog((TestDir() / "fehlt" / "x.dxf").string().c_str());
    AfxScript().MessageBox(IDOK);
    EXPECT_FALSE(pic.SaveAsDxf());
    EXPECT_FALSE(fs::exists(TestDir() / "fehlt"));
}

TEST(DxfPicture, SaveDialogNamesItselfAndAsksBeforeOverwriting)
{
    CDxfSaveDialog dlg;
    EXPECT_FALSE(dlg.m_bOpenFileDialog);
    EXPECT_EQ(dlg.m_strDefExt, CString("dxf"));
    ScriptReset reset;
    AfxScript().FileDialog(nullptr);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_ofn.lpstrTitle, CString("Control als DXF-Datei speichern"));
    EXPECT_TRUE(dlg.m_ofn.Flags & OFN_OVERWRITEPROMPT);
    EXPECT_TRUE(dlg.m_ofn.Flags & OFN_HIDEREADONLY);
    // The options handler opens dialog 941; the pending count below shows that it did.
    AfxScript().Dialog(941).Click(IDOK);
    dlg.OnOptions();
    EXPECT_EQ(AfxScript().Pending(), 0);
}

// ---- property sheet

TEST(DxfSheet, ScalePageSetsTheFactorInRangeOnly)
{
    // The page takes the denominator of the scale, and the factor is 10000 divided by it: 50 gives
    // 200 and 1000 gives 10. 0.5 and 1001 are out of range and leave the factor at 100.
    struct Case {
        const char* text;
        double factor;
        bool refused;
    } cases[] = {{"50", 200.0, false}, {"1000", 10.0, false}, {"0.5", 100.0, true}, {"1001", 100.0, true}};
    for (const Case& c : cases) {
        ScriptReset reset;
        CDxf d(1.0);
        d.SetCurFaktor(100.0);
        CDxfSheet sheet;
        sheet.m_pDxf = &d;
        double shown = 0.0;
        // The reference is kept so that more steps can be added to the same dialog below.
        auto& a = AfxScript().Dialog().Do([&](CWnd* w) {
            CString t;
            static_cast<CDxfSheet*>(w)->GetActivePage()->GetDlgItemText(1009, t);
            AfxParseDouble(t, shown);
        });
        a.Text(1009, c.text).Click(IDOK);
        // A refused value shows a message and leaves the sheet open, so the script has to answer
        // the message and then cancel.
        if (c.refused) {
            AfxScript().MessageBox(IDOK);
            a.Click(IDCANCEL);
        }
        sheet.DoModal();
        EXPECT_DOUBLE_EQ(shown, 100.0) << c.text;
        EXPECT_DOUBLE_EQ(d.GetCurFaktor(), c.factor) << c.text;
        EXPECT_EQ(AfxScript().messageBoxTexts.size(), c.refused ? 1u : 0u) << c.text;
        EXPECT_EQ(AfxScript().Pending(), 0) << c.text;
    }
}

TEST(DxfSheet, ScaleSpinStepsTheDenominator)
{
    ScriptReset reset;
    CDxf d(1.0);
    d.SetCurFaktor(200.0);
    CDxfSheet sheet;
    sheet.m_pDxf = &d;
    // Factor 200 is shown as 10000 / 200 = 50. Ten steps down raise the denominator by 10 to 60.
    AfxScript().Dialog().Do([](CWnd* w) {
        auto* page = static_cast<CDxfSheet*>(w)->GetActivePage();
        static_cast<CSpinButtonCtrl*>(page->GetDlgItem(1010))->Step(-10);
    }).Click(IDOK);
    sheet.DoModal();
    EXPECT_DOUBLE_EQ(d.GetCurFaktor(), 10000.0 / 60.0);
}

TEST(DxfSheet, LayerPageShowsPensAndChangesThemAtOnce)
{
    ScriptReset reset;
    std::unique_ptr<CDxf> d(TwoLayers());
    CDxfLayer* a = d->GetLayer(0);
    CDxfLayer* b = d->GetLayer(1);
    CDxfSheet sheet;
    sheet.m_pDxf = d.get();
    int colorSel = -1, styleSel = -1, count = 0, colours = 0;
    CString first;
    // The controls exist only while the sheet runs, so their states are copied out in the Do steps
    // and checked afterwards. The steps work on the first layer until 1011 selects the second.
    AfxScript()
        .Dialog()
        .Page(1)
        .Do([&](CWnd*) {
            colorSel = sheet.m_layer.m_colors.GetCurSel();
            styleSel = sheet.m_layer.m_styles.GetCurSel();
            count = sheet.m_layer.m_layers.GetCount();
            sheet.m_layer.m_colors.GetLBText(0, first);
        })
        .Select(1005, 1)
        .Do([&](CWnd*) { EXPECT_TRUE(a->GetDefaultPenObject()); })
        .Select(1004, 0)
        .Select(1004, 0)
        .Check(1003, BST_UNCHECKED)
        .Select(1011, 1)
        .Do([&](CWnd*) { colours = sheet.m_layer.m_colors.GetCount(); })
        .Click(IDCANCEL);
    // One answer for each of the two selections of entry 0, which opens the colour dialog.
    AfxScript().ColorDialog(RGB(255, 0, 0));
    // The same colour again selects the item it already has.
    AfxScript().ColorDialog(RGB(255, 0, 0));
    sheet.DoModal();
    EXPECT_EQ(AfxScript().Pending(), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first, CString("Andere Farbe"));
    EXPECT_EQ(colorSel, 1); // black, added after "Andere Farbe"
    EXPECT_EQ(styleSel, 0);
    EXPECT_EQ(colours, 3); // black, then red only once
    // Cancel undoes nothing.
    LOGPEN pen{};
    // The dashed style and the red colour are in the layer although the sheet was cancelled,
    // because the page writes each change at once.
    a->GetDefaultPen(pen);
    EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(pen.lopnColor, RGB(255, 0, 0));
    // The box was cleared while the first layer was selected; moving on to the second must not
    // carry that over.
    EXPECT_FALSE(a->IsActive());
    EXPECT_TRUE(b->IsActive());
}

// After the cancelled dialog the combo still shows entry 0, which is no colour. Switching layers
// and pressing OK must not write that entry into the pen, so the green dotted pen has to survive.
TEST(DxfSheet, CancelledColourDialogKeepsTheLayersColour)
{
    ScriptReset reset;
    std::unique_ptr<CDxf> d(TwoLayers());
    LOGPEN green{PS_DOT, {1, 0}, RGB(0, 128, 0)};
    d->GetLayer(0)->SetDefaultPen(green);
    CDxfSheet sheet;
    sheet.m_pDxf = d.get();
    int selAfterCancel = -1;
    AfxScript()
        .Dialog()
        .Page(1)
        .Select(1004, 0)
        .Do([&](CWnd*) { selAfterCancel = sheet.m_layer.m_colors.GetCurSel(); })
        .Select(1011, 1)
        .Click(IDOK);
    // The false marks the colour dialog as cancelled, so its blue must not be used.
    AfxScript().ColorDialog(RGB(0, 0, 255), false);
    sheet.DoModal();
    EXPECT_EQ(selAfterCancel, 0);
    LOGPEN pen{};
    d->GetLayer(0)->GetDefaultPen(pen);
    EXPECT_EQ(pen.lopnColor, RGB(0, 128, 0));
    EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_DOT));
}

// With no layer to work on, the style and colour selections have no target and must be ignored.
TEST(DxfSheet, LayerPageWithoutLayersChangesNothing)
{
    ScriptReset reset;
    CDxf d(100.0);
    CDxfSheet sheet;
    sheet.m_pDxf = &d;
    AfxScript().Dialog().Page(1).Select(1005, 2).Select(1004, 0).Click(IDOK);
    sheet.DoModal();
    EXPECT_EQ(AfxScript().Pending(), 0); // no colour dialog was opened
    EXPECT_EQ(sheet.m_layer.m_pAktLayer, nullptr);
}

TEST(DxfSheet, InfoPageCountsLayersEntitiesAndColours)
{
    ScriptReset reset;
    std::unique_ptr<CDxf> d(TwoLayers());
    CDxfSheet sheet;
    sheet.m_pDxf = d.get();
    CString layers, entities, colours;
    AfxScript()
        .Dialog()
        .Page(2)
        .Do([&](CWnd*) {
            sheet.m_info.GetDlgItemText(2997, layers);
            sheet.m_info.GetDlgItemText(2998, entities);
            sheet.m_info.GetDlgItemText(2996, colours);
        })
        .Click(IDOK);
    sheet.DoModal();
    // The numbers are padded to six places, hence five blanks before the digit.
    EXPECT_EQ(layers, CString("     2"));
    EXPECT_EQ(entities, CString("     1"));
    // The colour count is compared with what the drawing itself reports, in the same format.
    CString expected;
    expected.Format("%6ld", d->GetInfo(2996));
    EXPECT_EQ(colours, expected);
}

TEST(DxfSheet, PropertiesCommandRunsTheSheetOverThePicture)
{
    ScriptReset reset;
    CDragDxf pic(TwoLayers());
    AfxScript().Dialog().Text(1009, "50").Click(IDOK);
    EXPECT_TRUE(pic.OnCmdMsg(ID_OUTPUT_PROPERTIES, CN_COMMAND, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(pic.GetDxf()->GetCurFaktor(), 200.0);
    // The next drawing resizes the rectangle to the new factor.
    CRecordDC dc;
    pic.Draw(&dc, 1.0, 0);
    // Factor 200 doubles the drawing: 12.5 becomes 25 and 8 becomes 16.
    EXPECT_EQ(pic.GetRect(), CRect(0, 0, 25, -16));
}

TEST(DxfSheet, ColourComboFindsOrAddsAndDrawsFrames)
{
    ScriptReset reset;
    CDialog host;
    DialogTemplate t;
    t.rc = CRect(0, 0, 100, 60);
    t.items = {rc::ComboBox(1004, 5, 5, 80, 60, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED)};
    ASSERT_TRUE(host.CreateIndirect(t));
    CColorComboBox box;
    ASSERT_TRUE(box.SubclassDlgItem(1004, &host));
    // The entry for another colour takes index 0, so real colours start at 1.
    box.AddString(CColorComboBox::kOtherColor);
    // A new colour is appended and its index returned; asking for it again finds the same entry,
    // which leaves three entries in all.
    EXPECT_EQ(box.FindColor(RGB(1, 2, 3)), 1);
    EXPECT_EQ(box.FindColor(RGB(4, 5, 6)), 2);
    EXPECT_EQ(box.FindColor(RGB(1, 2, 3)), 1);
    EXPECT_EQ(box.GetCount(), 3);
    box.MeasureItems();
    EXPECT_EQ(box.GetItemHeight(0), 20);

    // A full draw fills the item, and a frame is added only when it is selected. A mere change of
    // selection redraws just the frame: in the inverse colour, 255 minus each part of (1, 2, 3),
    // when selected, and in the item's own colour when not, which hides it.
    struct Case {
        UINT action, state;
        size_t fills, frames;
        QRgb edge;
    } cases[] = {{ODA_DRAWENTIRE, ODS_SELECTED, 1, 1, qRgb(254, 253, 252)},
                 {ODA_DRAWENTIRE, 0, 1, 0, qRgb(1, 2, 3)},
                 {ODA_SELECT, ODS_SELECTED, 0, 1, qRgb(254, 253, 252)},
                 {ODA_SELECT, 0, 0, 1, qRgb(1, 2, 3)}};
    for (const Case& c : cases) {
        QImage img(80, 20, QImage::Format_RGB32);
        img.fill(Qt::white);
        // The context both records the calls and paints into the image, so counts and pixels can
        // be checked together.
        CRecordDC dc(&img);
        // Through the dialog, as the control asks for its items.
        box.DrawOwnerItem(&dc, 1, c.action, c.state, CRect(0, 0, 80, 20));
        EXPECT_EQ(dc.GetCalls("FillRect").size(), c.fills);
        EXPECT_EQ(dc.GetCalls("FrameRect").size(), c.frames);
        EXPECT_EQ(img.pixel(0, 10) & 0xFFFFFF, c.edge & 0xFFFFFF) << c.action << " " << c.state;
    }
    host.DestroyWindow();
}

TEST(DxfSheet, CaptionIsTheApplicationTitleAndNoDrawingShowsNothing)
{
    // Static, because the module stays registered after the test and its address must remain
    // valid.
    static CResourceModule app;
    app.name = "dxfpicture-test-app";
    app.strings[57344] = "Tramelo Test";
    // Keeps a repeated run in the same process from registering the module twice.
    static bool registered = false;
    if (!registered) {
        AfxRegisterResourceModule(&app);
        registered = true;
    }
    ScriptReset reset;
    CDxfSheet sheet;
    // Starts with text, so that an empty result shows the field was read and found blank.
    CString infoText = "x";
    AfxScript().Dialog().Page(2).Do([&](CWnd*) { sheet.m_info.GetDlgItemText(2998, infoText); }).Click(IDCANCEL);
    sheet.DoModal();
    ASSERT_FALSE(AfxScript().dialogCaptions.empty());
    EXPECT_EQ(AfxScript().dialogCaptions.back(), CString("Tramelo Test"));
    EXPECT_TRUE(infoText.IsEmpty());

    // A picture without a drawing opens no sheet.
    CDragDxf none;
    none.EditProperties();
    EXPECT_EQ(AfxScript().Pending(), 0);
}

TEST(DxfSheet, PenStyleItemsDrawTheirLineAndSelectionFrames)
{
    // A full draw paints the line, with a black frame if selected and the untouched grey
    // background if not. A change to unselected paints no line, only a white frame over the old
    // one.
    struct Case {
        UINT action, state;
        size_t lines;
        QRgb edge;
    } cases[] = {{ODA_DRAWENTIRE, ODS_SELECTED, 1, qRgb(0, 0, 0)},
                 {ODA_DRAWENTIRE, 0, 1, qRgb(200, 200, 200)},
                 {ODA_SELECT, 0, 0, qRgb(255, 255, 255)}};
    for (const Case& c : cases) {
        QImage img(80, 20, QImage::Format_RGB32);
        img.fill(qRgb(200, 200, 200));
        CRecordDC dc(&img);
        DRAWITEMSTRUCT dis;
        dis.itemID = 0;
        dis.itemAction = c.action;
        dis.itemState = c.state;
        dis.hDC = static_cast<CDC*>(&dc);
        dis.rcItem = {0, 0, 80, 20};
        // The item's data is the pen style to show. The line runs at half the item's height, 20 /
        // 2 = 10, across to its right edge at 80.
        dis.itemData = PS_DASH;
        CPenStyleComboBox box;
        box.DrawItem(&dis);
        const auto lines = dc.GetCalls("LineTo");
        ASSERT_EQ(lines.size(), c.lines);
        if (c.lines) {
            EXPECT_EQ(lines[0], "LineTo(80,10)");
            EXPECT_EQ(dc.GetCalls("SelectPen").front(), "SelectPen(1,1,#000000)");
        }
        EXPECT_EQ(img.pixel(0, 5) & 0xFFFFFF, c.edge & 0xFFFFFF) << c.action << " " << c.state;
    }
}

TEST(DxfPicture, ClipboardWrapperCarriesACopyWithItsOwnDrawing)
{
    CDxf* d = TwoLayers();
    d->GetLayer(1)->Activate(0);
    d->GetLayer(0)->SetDefaultPen(LOGPEN{PS_DOT, {1, 0}, RGB(0, 0, 255)});
    CDragDxf pic(d);
    CObjectWrapper wrapper;
    // The wrapper does not own what is added, so a local picture may be used.
    wrapper.AddObject(&pic);
    std::unique_ptr<CObject> back(LoadObject(StoreObject(&wrapper), RUNTIME_CLASS(CObjectWrapper)));
    ASSERT_TRUE(back);
    auto* w = static_cast<CObjectWrapper*>(back.get());
    ASSERT_EQ(w->NumObjects(), 1);
    // The loaded objects belong to whoever takes them from the wrapper, so the test has to delete
    // the pasted picture.
    std::unique_ptr<COutputObject> pasted(w->GetObject(0));
    ASSERT_TRUE(pasted->IsKindOf(RUNTIME_CLASS(CDragDxf)));
    CDxf* copy = static_cast<CDragDxf*>(pasted.get())->GetDxf();
    ASSERT_TRUE(copy);
    // The pasted picture must not share the drawing, or both would delete it.
    EXPECT_NE(copy, d);
    ASSERT_EQ(copy->GetLayerCount(), 2);
    EXPECT_TRUE(copy->GetLayer(0)->IsActive());
    EXPECT_FALSE(copy->GetLayer(1)->IsActive());
    // Pens are lost on this path too, for the layer that had one as well as for the other.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(copy->GetLayer(i)->GetDefaultPenObject(), nullptr) << i;
}
