// The beam list in a real frame window on a real display: a heading click
// sorts, a click picks a beam, a double click opens "Balkeneingenschaften",
// whose pages the mouse and keyboard fill; OK applies, the row shows it.
#include "app/beams/beamsheets.h"
#include "app/databases/dbresource.h"
#include "controls/crossids.h"
#include "beams_fixture.h"

#include "com/client.h"
#include "reg/settings.h"
#include "ui/wndimpl.h"

#include "../../../platform/ui/tests/realdisplay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QHeaderView>
#include <QTreeWidget>

#include <chrono>
#include <cmath>
#include <thread>

using namespace beamtest;

namespace {

// Drives the beam list and its sheet with real pointer and keyboard input. In both tests a
// callback handed to rd::Drive clicks, types and waits for windows, while the test body pumps
// messages or sits in DoModal so that the windows can answer. Widgets are looked up through
// rd::OnMainThread, and the rectangles found there become click points for the driver. What the
// driver learns goes into captured locals, and the test reads these and the model after
// driver.get() has returned.
constexpr const char* kSheet = "Balkeneingenschaften";

// Touches widgets, so it has to run on the main thread; CutTexts calls it inside rd::OnMainThread.
// Hidden windows are passed over, so a closed dialog with the same caption is not taken for the
// open one.
QWidget* TopLevel(const std::string& caption)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QString::fromStdString(caption))
            return w;
    return nullptr;
}

// A screen rectangle found on the main thread.
bool GlobalRect(const std::function<QRect()>& find, RECT& out)
{
    QRect r;
    // An empty rectangle is how a lookup says "not found"; out then keeps its old value and must
    // not be used.
    if (!rd::OnMainThread([&] { r = find(); }) || r.isEmpty())
        return false;
    // QRect::right() is the last pixel inside, while a RECT ends one past it: left 10 and width 60
    // give right() 69 and a RECT right of 70.
    out = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return true;
}

// Sleeps on the calling thread, so it belongs in the driver: on the main thread it would hold up
// the very windows it waits for.
void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

CPoint Centre(const RECT& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// A failed ASSERT leaves only this helper, not the driver's callback that called it; the same
// holds for the two helpers below.
void ClickTab(const std::string& caption, const char* text)
{
    ASSERT_TRUE(rd::ClickTab(caption, text)) << text;
    Settle();
}

void ChooseInList(const std::string& caption, int id, const char* text)
{
    ASSERT_TRUE(rd::ChooseInList(caption, id, text)) << "list " << id << ": " << text;
    Settle();
}

void TypeInto(const std::string& caption, int id, const std::string& text)
{
    RECT r;
    ASSERT_TRUE(rd::ControlRect(caption, id, r)) << "control " << id;
    // The click gives the field the keyboard focus; without it the keys would go to whichever
    // control had the focus before.
    ASSERT_TRUE(rd::Click(r.left + 8, (r.top + r.bottom) / 2));
    Settle();
    // Selects the old content so that the typed text replaces it instead of being inserted at the
    // click.
    ASSERT_TRUE(rd::PressKey("ctrl+a"));
    ASSERT_TRUE(rd::TypeText(text));
}

// Texts of one line on labels and buttons that need more room than they have.
std::vector<std::string> CutTexts(const std::string& caption)
{
    std::vector<std::string> cut;
    rd::OnMainThread([&] {
        QWidget* top = TopLevel(caption);
        // A window that is not found gives the same empty list as one without cut texts, so
        // callers wait for the window first.
        if (!top)
            return;
        for (QWidget* w : top->findChildren<QWidget*>()) {
            // Controls on pages that are not in front are skipped, which is why the page test
            // clicks through the tabs and asks again for each.
            if (!w->isVisible())
                continue;
            QString text;
            int extra = 0;
            // A label that wraps can use further lines, so its width alone would say nothing.
            if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap())
                text = l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                text = b->text();
                extra = b->inherits("QPushButton") ? 8 : 20; // frame, or the box or circle
            }
            // The ampersand marks the shortcut letter and takes no room of its own, so it must not
            // be measured.
            text.remove('&');
            if (text.isEmpty() || text.contains('\n'))
                continue;
            // For a push button whose text is 70 wide, 78 are needed: a width of 75 counts as cut,
            // a width of 78 does not.
            if (w->fontMetrics().horizontalAdvance(text) + extra > w->width())
                cut.push_back(text.toStdString());
        }
    });
    return cut;
}

// Fixture with a document, a recorder among its views and an empty system that each test fills.
// The recorder is a member, not a heap object, so it has to leave the document before the fixture
// is destroyed.
class BeamListOnScreen : public RealDisplayTest {
protected:
    void SetUp() override
    {
        RealDisplayTest::SetUp();
        BeamsRegisterResources();
        DatabasesRegisterResources();
        // Has to come before a test opens the cross-section dialog, whose lists belong to a
        // control from this library.
        ASSERT_EQ(S_OK, ComRegisterServerLibrary(CROSS_PATH));
        // This and the next line overwrite what an earlier run may have stored, so that no old
        // choice of database reaches the dialog.
        SaveSetting(kCrossTabSettings, "Database", "File", "");
        TramoWriteDatabasePath(kZelvoDB, "");
        // Points "ConfigDB" at a new file with three types; the second test relies on "HEA 200
        // S355" being one of them and queries the file by its default name.
        MakeTypesDb();
        doc.AddView(&recorder);
    }
    void TearDown() override
    {
        doc.RemoveView(&recorder);
        RealDisplayTest::TearDown();
    }
    // The list widget of the view.
    static QTreeWidget* Tree(CSystemElementView* view)
    {
        // Null when the view has no widget or the widget is already gone; the rectangle lookups
        // turn that into "not found".
        return qobject_cast<QTreeWidget*>(view->m_pData ? view->m_pData->widget.data() : nullptr);
    }
    // The screen rectangle of a row's first cell, or of a heading.
    static bool RowRect(CSystemElementView* view, int row, RECT& out)
    {
        return GlobalRect(
            [&]() -> QRect {
                QTreeWidget* t = Tree(view);
                // topLevelItem gives null for a row out of range, so a wrong row ends as false and
                // not as a click somewhere else.
                QTreeWidgetItem* it = t ? t->topLevelItem(row) : nullptr;
                if (!it)
                    return QRect();
                const QRect r = t->visualItemRect(it);
                // Only 60 pixels wide, so that the centre lies 30 pixels from the left edge of the
                // row, however wide the list is.
                return QRect(t->viewport()->mapToGlobal(r.topLeft()), QSize(60, r.height()));
            },
            out);
    }
    static bool HeadingRect(CSystemElementView* view, int col, RECT& out)
    {
        return GlobalRect(
            [&]() -> QRect {
                QTreeWidget* t = Tree(view);
                if (!t)
                    return QRect();
                QHeaderView* h = t->header();
                // The section position is relative to the header's viewport and follows horizontal
                // scrolling, so it has to be mapped from that viewport.
                const QPoint at(h->sectionViewportPosition(col), 0);
                return QRect(h->viewport()->mapToGlobal(at), QSize(h->sectionSize(col), h->height()));
            },
            out);
    }

    BeamDoc doc;
    HintRecorder recorder;
    CWgvSystem sys;
};

TEST_F(BeamListOnScreen, ADoubleClickedBeamTakesTheSheetsValuesByRealInput)
{
    rd::Watchdog dog(120, "beam list");
    // The lengths are 5, 3 and 4, all different, so sorting by length has one possible result:
    // beams 2, 3, 1.
    AddBeams(sys, {{0, 0, 5, 0}, {5, 0, 5, 3}, {5, 3, 1, 3}});
    CWgvBalken* beam = Beam(sys, 1);
    ListFrame lf(doc, &sys, CRect(40, 40, 860, 300));
    lf.frame->ShowWindow(SW_SHOW);
    ASSERT_NE(rd::WaitForWindow("Balkenliste").id, 0u);
    rd::Pump(300);
    // Opening the frame has already sent a hint for the new system; without this the first
    // recorded hint would not be the pick.
    recorder.hints.clear();

    // A failed ASSERT ends only the driver's callback, so these flags tell the test body how far
    // it came.
    bool sorted = false, picked = false;
    auto driver = rd::Drive([&] {
        // The heading "L [m]" sorts the rows by length as numbers.
        RECT h;
        ASSERT_TRUE(HeadingRect(lf.view, 5, h));
        CPoint c = Centre(h);
        ASSERT_TRUE(rd::Click(c.x, c.y));
        ASSERT_TRUE(rd::WaitFor([&] { return lf.view->GetSortColumn() == 5; }));
        sorted = true;
        Settle();
        // Beam 1, the longest, is the last row now: a click picks it.
        RECT row;
        ASSERT_TRUE(RowRect(lf.view, 2, row));
        c = Centre(row);
        ASSERT_TRUE(rd::Click(c.x, c.y));
        // The first hint since the clearing is the sign that the click has reached the view and
        // been passed on.
        ASSERT_TRUE(rd::WaitFor([&] { return !recorder.hints.empty(); }));
        picked = true;
        Settle();
        // The pointer leaves and comes back: a move to where it is would never end.
        ASSERT_TRUE(rd::MoveMouse(c.x + 40, c.y + 40));
        ASSERT_TRUE(rd::DoubleClick(c.x, c.y));
        const rd::XWin sheet = rd::WaitForWindow(kSheet);
        ASSERT_NE(sheet.id, 0u) << "no sheet";
        Settle();
        TypeInto(kSheet, IDC_BEAM_NAME, "Riegel 1");
        ClickTab(kSheet, "Querschnitt");
        ASSERT_TRUE(rd::ClickControl(kSheet, IDC_CROSS_DB));
        const rd::XWin db = rd::WaitForWindow("Profildatenbank");
        ASSERT_NE(db.id, 0u) << "no cross-section dialog";
        Settle();
        ChooseInList("Profildatenbank", kTableTypeList, "HEA");
        ChooseInList("Profildatenbank", kTableItemList, "HEA 200");
        rd::SaveWindowShot(db.id, rd::ShotPath("beam-sheet-crosstab-HEA200"));
        ASSERT_TRUE(rd::ClickControl("Profildatenbank", IDOK));
        ASSERT_TRUE(rd::WaitForUnmapped(db.id));
        Settle();
        rd::SaveWindowShot(sheet.id, rd::ShotPath("beam-sheet-cross-section"));
        ClickTab(kSheet, "Gelenke");
        ASSERT_TRUE(rd::ClickControl(kSheet, IDC_HINGE_BOTH));
        ClickTab(kSheet, "Geometrie");
        // The angle can only be typed once a choice says which node stays, so this click has to
        // come before the typing.
        ASSERT_TRUE(rd::ClickControl(kSheet, IDC_GEO_KEEP_A));
        Settle();
        TypeInto(kSheet, IDC_GEO_ANGLE, "90");
        Settle();
        rd::SaveWindowShot(sheet.id, rd::ShotPath("beam-sheet-geometry"));
        ASSERT_TRUE(rd::ClickButton(kSheet, "OK"));
        ASSERT_TRUE(rd::WaitForUnmapped(sheet.id));
    });
    // The zero wait only polls the future; a blocking wait here would stop the message handling
    // that the driver's clicks depend on.
    ASSERT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              60000));
    // Rethrows an exception that ended the callback, which would otherwise go unnoticed.
    driver.get();
    EXPECT_TRUE(sorted);
    EXPECT_TRUE(picked);
    ASSERT_FALSE(recorder.hints.empty());
    EXPECT_EQ(recorder.hints.front().hint, HINT_BEAM_PICKED);
    EXPECT_EQ(recorder.hints.front().object, beam);
    EXPECT_EQ(recorder.hints.back().hint, HINT_SYSTEM_CHANGED);
    EXPECT_TRUE(recorder.hints.back().modified);

    EXPECT_EQ(beam->GetName(), "Riegel 1");
    EXPECT_EQ(beam->GetA(), 53.8);
    EXPECT_EQ(beam->GetIy(), 3692.0);
    EXPECT_TRUE(beam->HasHingeA());
    EXPECT_TRUE(beam->HasHingeB());
    // The end node went up over the start node; the beam at it followed.
    EXPECT_NEAR(beam->GetEndVertex()->GetX(), 0.0, 1e-12);
    EXPECT_NEAR(beam->GetEndVertex()->GetY(), 5.0, 1e-12);
    EXPECT_NEAR(beam->GetLength(), 5.0, 1e-12);
    // Beam 2 now runs from (0, 5) to (5, 3), so its length is the root of 25 + 4.
    EXPECT_NEAR(Beam(sys, 2)->GetLength(), std::sqrt(29.0), 1e-12);
    // Looked up again by beam, because applying rebuilds the rows and the old row number need not
    // hold.
    const int row = lf.RowOf(beam);
    ASSERT_GE(row, 0);
    EXPECT_EQ(lf.List().GetItemText(row, 1), "Riegel 1");
    EXPECT_EQ(lf.List().GetItemText(row, 7), "    53.800");
    EXPECT_EQ(lf.List().GetItemText(row, 8), "  3692.000");
    rd::Pump(300);
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("beam-list-applied")));
    lf.Close();
    EXPECT_TRUE(rd::WaitForNoProgramWindow());
}

// Every page of the sheet by its tab, a basic type defined by "Definieren"
// and another chosen in "Daten übernehmen von:"; then dialog 247.
TEST_F(BeamListOnScreen, PagesShowTheirTextsWholeAndBasicTypesWorkByRealInput)
{
    rd::Watchdog dog(120, "beam pages");
    AddBeams(sys, {{0, 0, 4, 0}});
    CWgvBalken* beam = Beam(sys, 1);
    // Values that no type in the test database has, so that the type stored further down can be
    // told from the others.
    beam->SetA(149.1);
    beam->SetIy(25170);
    CBeamPropertySheet sheet(kSheet);
    sheet.SetBeam(beam);
    std::vector<std::string> cut;
    // Started before DoModal, which blocks this thread until the driver has closed the sheet.
    auto driver = rd::Drive([&] {
        const rd::XWin w = rd::WaitForWindow(kSheet);
        ASSERT_NE(w.id, 0u);
        Settle();
        // "Name/Typ" comes last because the steps after the loop need the controls of that page.
        for (const char* tab : {"Geometrie", "Topologie", "Gelenke", "Querschnitt", "Material", "Name/Typ"}) {
            ClickTab(kSheet, tab);
            for (const std::string& t : CutTexts(kSheet))
                cut.push_back(std::string(tab) + ": " + t);
            // The slash in "Name/Typ" would be read as a folder in the file name.
            rd::SaveWindowShot(w.id, rd::ShotPath(std::string("beam-page-") + (tab[0] == 'N' ? "NameTyp" : tab)));
        }
        ASSERT_TRUE(rd::ClickControl(kSheet, IDC_BASETYPE_DEFINE));
        const rd::XWin name = rd::WaitForWindow("Basistyp definieren");
        ASSERT_NE(name.id, 0u);
        Settle();
        for (const std::string& t : CutTexts("Basistyp definieren"))
            cut.push_back("246: " + t);
        rd::SaveWindowShot(name.id, rd::ShotPath("basetype-name"));
        TypeInto("Basistyp definieren", IDC_BASETYPE_NEWNAME, "HEB 300 S235");
        ASSERT_TRUE(rd::ClickButton("Basistyp definieren", "OK"));
        ASSERT_TRUE(rd::WaitForUnmapped(name.id));
        Settle();
        // Chosen after the new type was stored, so the sheet must end with 53.8 while the stored
        // type keeps 149.1.
        ChooseInList(kSheet, IDC_BASETYPE, "HEA 200 S355");
        rd::SaveWindowShot(w.id, rd::ShotPath("beam-page-basetype-chosen"));
        ASSERT_TRUE(rd::ClickButton(kSheet, "OK"));
        ASSERT_TRUE(rd::WaitForUnmapped(w.id));
    });
    const INT_PTR got = sheet.DoModal();
    ASSERT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              60000));
    driver.get();
    EXPECT_EQ(got, IDOK);
    // Comparing with an empty list, not testing for emptiness, prints the texts that are cut when
    // this fails.
    EXPECT_EQ(cut, std::vector<std::string>{});
    EXPECT_EQ(Query(Folder() + "/basistypen-test.db", "SELECT A FROM BasicBeams WHERE Name = 'HEB 300 S235'"), "149.1");
    EXPECT_EQ(sheet.m_type.m_strType, "HEA 200 S355");
    EXPECT_EQ(sheet.m_cross.m_dA, 53.8);
    EXPECT_EQ(sheet.m_cross.m_dIy, 3692.0);
    // The chosen type has only its HingeB set, which is code 2.
    EXPECT_EQ(sheet.m_hinge.m_nHinge, 2);

    // The last choice outlives the dialog objects, so it is reset before the selection dialog is
    // tried.
    CBaseTypeSelectDlg::ResetLastChoice();
    CBaseTypeSelectDlg dlg;
    const char* kSelect = "Basiseigenschaften festlegen";
    auto driver2 = rd::Drive([&] {
        const rd::XWin w = rd::WaitForWindow(kSelect);
        ASSERT_NE(w.id, 0u);
        Settle();
        for (const std::string& t : CutTexts(kSelect))
            cut.push_back("247: " + t);
        ASSERT_TRUE(rd::ClickControl(kSelect, IDC_SELECT_FROM_TYPE));
        Settle();
        // Defined in the sheet above, so this also shows that the dialog reads types stored during
        // the same run.
        ChooseInList(kSelect, IDC_SELECT_TYPE, "HEB 300 S235");
        rd::SaveWindowShot(w.id, rd::ShotPath("basetype-select"));
        ASSERT_TRUE(rd::ClickButton(kSelect, "OK"));
        ASSERT_TRUE(rd::WaitForUnmapped(w.id));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_TRUE(rd::PumpUntil([&] { return driver2.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              60000));
    driver2.get();
    EXPECT_EQ(cut, std::vector<std::string>{});
    EXPECT_EQ(dlg.m_nChoice, 0);
    EXPECT_EQ(dlg.m_strName, "HEB 300 S235");
}

} // namespace
