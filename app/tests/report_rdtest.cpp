// The report window on a real display, driven by the mouse: a table inserted
// through the tree's context menu, the page generated from the menu bar,
// a label clicked to show its place, and the table still there on reopening.
#include "report_fixture.h"

#include "ui/tests/realdisplay.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>

using namespace reporttest;

namespace {

CString Plain(const QString& text) { return CString(QString(text).remove('&').toUtf8().constData()); }

// The screen rectangle of the entry of the open popup (or, with bar, of the
// main window's menu bar) whose text is the text; asked on the main thread.
bool FindEntry(const char* text, bool bar, RECT& out)
{
    bool found = false;
    rd::OnMainThread([&] {
        if (bar) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible())
                    for (QMenuBar* mb : top->findChildren<QMenuBar*>())
                        if (mb->isVisible())
                            for (QAction* a : mb->actions())
                                if (Plain(a->text()) == text) {
                                    const QRect g = mb->actionGeometry(a);
                                    const QPoint tl = mb->mapToGlobal(g.topLeft());
                                    out = RECT{tl.x(), tl.y(), tl.x() + g.width(), tl.y() + g.height()};
                                    found = true;
                                }
            return;
        }
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        for (QAction* a : menu->actions())
            if (Plain(a->text()) == text) {
                const QRect g = menu->actionGeometry(a);
                const QPoint tl = menu->mapToGlobal(g.topLeft());
                out = RECT{tl.x(), tl.y(), tl.x() + g.width(), tl.y() + g.height()};
                found = true;
            }
    }, 1000);
    return found;
}

void ClickEntry(const char* text, bool bar = false)
{
    RECT r{};
    if (!rd::WaitFor([&] { return FindEntry(text, bar, r); }, 10000)) {
        rd::SaveScreenshot(rd::ShotPath("report-missing-entry"));
        FAIL() << "no entry " << text;
    }
    ASSERT_TRUE(rd::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2)) << text;
}

CPoint LabelOnScreen(CReportContentView* view, HTREEITEM h)
{
    CRect r;
    view->GetTreeCtrl().EnsureVisible(h);
    rd::Pump(200);
    view->GetTreeCtrl().GetItemRect(h, &r, TRUE);
    CPoint c(r.left + 6, r.CenterPoint().y);
    view->ClientToScreen(&c);
    return c;
}

class ReportRealTest : public ReportFixture {
protected:
    static void SetUpTestSuite() { s_registered = ComRegisterServerLibrary(QUADRION_LIBRARY); }
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(rd::EnsureDisplay(&why)) << why;
        AfxSetHeadless(false);
        AfxResetMessageState();
        ReportFixture::SetUp();
        ASSERT_EQ(s_registered, S_OK);
    }
    static HRESULT s_registered;
};
HRESULT ReportRealTest::s_registered = E_FAIL;

TEST_F(ReportRealTest, InsertGenerateClickAndReopenWithTheMouse)
{
    rd::Watchdog dog(100, "report window");
    CTramoDoc* doc = Structure(Path("frame.wgv"), 3);
    CReportDoc* report = Open(doc);
    ASSERT_NE(report, nullptr);
    CReportContentView* view = ViewOf<CReportContentView>(report);
    CReportView* html = ViewOf<CReportView>(report);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(html, nullptr);
    html->GetParentFrame()->ShowWindow(SW_SHOWMAXIMIZED);
    rd::Pump(300);
    CTreeCtrl& tree = view->GetTreeCtrl();
    HTREEITEM results = Find(tree, "Ergebnisse");
    ASSERT_NE(results, nullptr);

    // Choose "Ergebnisse", then insert a table below it through the context menu.
    const CPoint label = LabelOnScreen(view, results);
    ASSERT_TRUE(rd::Click(label.x, label.y));
    ASSERT_TRUE(rd::PumpUntil([&] { return tree.GetSelectedItem() == results; }));
    auto insert = rd::Drive([&] {
        // Another pixel of the label: the pointer must move for the click.
        ASSERT_TRUE(rd::Click(label.x + 4, label.y, 3));
        ClickEntry("Einfügen");
        ClickEntry("Ergebnisse");
        ClickEntry("Tabelle");
    });
    ASSERT_TRUE(rd::PumpUntil([&] { return Find(tree, "Tabelle", results) != nullptr; }, 30000));
    insert.get();
    EXPECT_TRUE(report->IsModified());
    EXPECT_EQ(html->GetLocationURL(), "res:132") << "a click while modified: the placeholder";

    // "Bericht", "Generieren" from the menu bar, then the toolbar's save as a user would.
    auto generate = rd::Drive([&] {
        ClickEntry("Bericht", true);
        ClickEntry("Generieren");
    });
    const CString page = Path("frame_report.htm").c_str();
    ASSERT_TRUE(rd::PumpUntil([&] { return html->GetLocationURL() == page; }, 60000));
    generate.get();
    EXPECT_TRUE(std::filesystem::exists(dir / "frame_report.htm"));
    // The program's menu offers no enabled save for a report (its toolbar
    // does): the save command as the toolbar sends it.
    AfxPostCommand(html->GetParentFrame(), ID_FILE_SAVE);
    ASSERT_TRUE(rd::PumpUntil([&] { return !report->IsModified(); }, 20000));

    // A click on a beam table's label shows the page at its anchor.
    HTREEITEM table = Find(tree, "Balken 3");
    ASSERT_NE(table, nullptr);
    const CPoint at = LabelOnScreen(view, table);
    ASSERT_TRUE(rd::Click(at.x, at.y));
    CString anchor;
    anchor.Format("#%ld", static_cast<long>(reinterpret_cast<intptr_t>(table)));
    ASSERT_TRUE(rd::PumpUntil([&] { return html->GetLocationURL().Right(anchor.GetLength()) == anchor; }, 20000))
        << html->GetLocationURL().GetString() << " expected " << anchor.GetString() << " sel " << view->GetTreeCtrl().GetItemText(view->GetTreeCtrl().GetSelectedItem()).GetString();
    rd::Pump(400);
    const std::string shot = rd::ShotPath("report-window");
    ASSERT_TRUE(rd::SaveScreenshot(shot));
    QImage img(QString::fromStdString(shot));
    ASSERT_FALSE(img.isNull());
    // The HTML pane holds dark text and table lines, not an empty page.
    CRect pane;
    html->GetClientRect(&pane);
    CPoint origin(0, 0);
    html->ClientToScreen(&origin);
    int dark = 0;
    for (int y = origin.y; y < origin.y + pane.Height() && y < img.height(); ++y)
        for (int x = origin.x; x < origin.x + pane.Width() && x < img.width(); ++x)
            dark += qGray(img.pixel(x, y)) < 96 ? 1 : 0;
    EXPECT_GT(dark, 500);

    // Closing the window keeps the report; reopening shows the table again.
    html->GetParentFrame()->SendMessage(WM_CLOSE);
    rd::Pump(200);
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    CReportDoc* again = Open(doc);
    ASSERT_NE(again, nullptr);
    CReportContentView* view2 = ViewOf<CReportContentView>(again);
    HTREEITEM results2 = Find(view2->GetTreeCtrl(), "Ergebnisse");
    ASSERT_NE(results2, nullptr);
    EXPECT_NE(Find(view2->GetTreeCtrl(), "Tabelle", results2), nullptr);
}

} // namespace
