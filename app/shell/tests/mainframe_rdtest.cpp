// The main frame on a real display: its menus opened and chosen with the
// mouse switch the toolbar, arrange the windows and reach the about box; the
// menus carry the toolbar images.
#include "platform/ui/tests/realdisplay.h"

#include "app/shell/aboutdlg.h"
#include "app/shell/mainframe.h"
#include "app/shell/shellres.h"
#include "app/shell/wgvframe.h"
#include "app/tramoapp.h"

#include "ui/app.h"
#include "ui/docview.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <chrono>
#include <thread>

namespace {

// An empty document and view, just enough for the template to create them by their runtime
// classes. The test is about the frame around them.
class FrameTestDoc : public CDocument {
    DECLARE_DYNCREATE(FrameTestDoc)
};
IMPLEMENT_DYNCREATE(FrameTestDoc, CDocument)

class FrameTestView : public CView {
    DECLARE_DYNCREATE(FrameTestView)
public:
    // CView leaves OnDraw pure virtual, so the class couldn't be created without this.
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(FrameTestView, CView)

class FrameApp : public CWinApp {
public:
    FrameApp() : CWinApp("tramelo") {}
    void OnAppAbout()
    {
        CAboutDlg dlg;
        dlg.DoModal();
        // Counted after DoModal returns, so a count of 1 means that the box was opened and closed
        // again.
        ++abouts;
    }
    int abouts = 0;
    // The test's templates go with their menus before the program ends.
    void DropTemplates()
    {
        // GetNext moves the position on before the template is deleted. The list holds untyped
        // pointers, hence the cast that lets the right destructor run.
        for (POSITION pos = m_templateList.GetHeadPosition(); pos;)
            delete static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
        m_templateList.RemoveAll();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(FrameApp, CWinApp)
    ON_COMMAND(57664, OnAppAbout)
END_MESSAGE_MAP()

FrameApp& App()
{
    // Created on the first call, which the test makes before it registers resources or creates
    // windows.
    static FrameApp app;
    return app;
}

// Finds the visible menu bar of a visible top-level window by its title, or returns nullptr. It
// reads widgets directly, so callers run it on the main thread.
QMenuBar* MenuBar()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().startsWith("Tramelo"))
            for (QMenuBar* mb : w->findChildren<QMenuBar*>())
                if (mb->isVisible())
                    return mb;
    return nullptr;
}

// Removes the mnemonic marks on both sides of a comparison, so "&Datei" matches wherever the mark
// stands. The parameter is a copy, so the action's own text stays as it is.
QString Plain(QString s) { return s.remove('&'); }

// Screen rectangle of a menu bar entry, or of an item of the open popup.
bool BarEntryRect(const char* text, RECT& out)
{
    QRect r;
    // The tests' driver runs on another thread, while Qt widgets may be used only on the main one.
    // The result comes back in r.
    rd::OnMainThread([&] {
        if (QMenuBar* mb = MenuBar())
            for (QAction* a : mb->actions())
                if (Plain(a->text()) == Plain(QString::fromUtf8(text)))
                    r = QRect(mb->mapToGlobal(mb->actionGeometry(a).topLeft()), mb->actionGeometry(a).size());
    });
    // QRect::right() is the last column inside, RECT's right the first one outside. Left 10 and
    // width 50 give 59 and thus 60. An entry not found leaves r empty and the result false.
    out = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return !r.isEmpty();
}

bool PopupItemRect(const char* text, RECT& out, bool* hasIcon = nullptr)
{
    QRect r;
    bool icon = false;
    rd::OnMainThread([&] {
        // Only the popup in front is searched. Once a submenu is open, it is the one examined and
        // its parent's items are no longer found.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            if (Plain(a->text()) == Plain(QString::fromUtf8(text))) {
                const QRect g = menu->actionGeometry(a);
                r = QRect(menu->mapToGlobal(g.topLeft()), g.size());
                icon = !a->icon().isNull();
            }
    });
    out = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    if (hasIcon)
        *hasIcon = icon;
    return !r.isEmpty();
}

// The assertion leaves only this helper; the caller goes on and notices a missed click at its next
// wait.
void ClickCentre(const RECT& r) { ASSERT_TRUE(rd::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2)); }

// A short pause that lets the display catch up before a screenshot or the next click.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(250)); }

// Opens a menu of the bar and chooses an item.
void Choose(const char* menu, const char* item, const char* shot = nullptr, bool* itemHasIcon = nullptr)
{
    // Both rectangles are polled for up to five seconds, because menus appear some time after the
    // click. The popup's item can be searched only after the bar entry was clicked.
    RECT bar;
    ASSERT_TRUE(rd::WaitFor([&] { return BarEntryRect(menu, bar); }, 5000)) << "menu " << menu;
    ClickCentre(bar);
    RECT r;
    ASSERT_TRUE(rd::WaitFor([&] { return PopupItemRect(item, r, itemHasIcon); }, 5000)) << "item " << item;
    settle();
    if (shot)
        rd::SaveScreenshot(rd::ShotPath(shot));
    ClickCentre(r);
    settle();
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    return rd::PumpUntil(done, timeoutMs);
}

class MainFrameReal : public RealDisplayTest {};

TEST_F(MainFrameReal, MenusChosenWithTheMouseDoWhatTheySay)
{
    // Its 90 seconds exceed the 60 allowed for pumping below, so an ordinary timeout is reported
    // by the test first.
    rd::Watchdog dog(90, "main frame menus");
    App();
    TramoRegisterResources();
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    // The main window is set before documents are opened, as their child frames are created inside
    // it.
    App().m_pMainWnd = frame;
    auto* structure = new CMultiDocTemplate(IDR_TRAMOTYPE, RUNTIME_CLASS(FrameTestDoc), RUNTIME_CLASS(CWgvFrame),
                                            RUNTIME_CLASS(FrameTestView));
    App().AddDocTemplate(structure);
    frame->InitializeMenu(structure, IDR_TRAMOTYPE, IDR_MAINFRAME, IDR_MAINFRAME);
    frame->MoveWindow(40, 60, 800, 600); // the menu bar lies above the window's rectangle
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    // Two documents, because cascading can be checked only by comparing two windows.
    ASSERT_NE(structure->OpenDocumentFile(nullptr), nullptr);
    ASSERT_NE(structure->OpenDocumentFile(nullptr), nullptr);
    ASSERT_EQ(frame->MDIGetChildren().size(), 2u);

    // Both start with the opposite of what is expected at the end, so a value never filled in
    // fails the test.
    bool openHasIcon = false, saveHasIcon = true;
    // The mouse is driven from a second thread while this one keeps handling messages. The lambda
    // refers to local variables, so the test must wait for it before leaving.
    auto driver = rd::Drive([&] {
        // "Ansicht", "Symbolleisten...": the main bar goes, the system bar stays.
        Choose("&Ansicht", "&Symbolleisten...", "mainframe-ansicht");
        EXPECT_TRUE(rd::WaitFor(
            [&] {
                bool hidden = false;
                rd::OnMainThread([&] {
                    hidden = !frame->GetMainToolBar().IsVisible() && frame->GetSystemToolBar().IsVisible();
                });
                return hidden;
            },
            5000))
            << "the main toolbar is still up";
        // Choosing the same command again brings the main toolbar back, which is checked after the
        // driver has ended.
        Choose("&Ansicht", "&Symbolleisten...");
        // "Ansicht", "Zusatzfenster", "Balkenliste": the active structure window's beam list goes.
        RECT view;
        // Choose handles a single menu level, so the way through the submenu is taken step by step
        // here.
        ASSERT_TRUE(BarEntryRect("&Ansicht", view));
        ClickCentre(view);
        RECT extra;
        ASSERT_TRUE(rd::WaitFor([&] { return PopupItemRect("&Zusatzfenster", extra); }, 5000));
        ClickCentre(extra);
        RECT beams;
        ASSERT_TRUE(rd::WaitFor([&] { return PopupItemRect("&Balkenliste", beams); }, 5000)) << "no submenu";
        settle();
        rd::SaveScreenshot(rd::ShotPath("mainframe-zusatzfenster"));
        ClickCentre(beams);
        EXPECT_TRUE(rd::WaitFor(
            [&] {
                bool hidden = false;
                rd::OnMainThread([&] {
                    // The flag and the pane are checked together, so the state kept by the frame
                    // and what is on screen have to agree.
                    auto* child = dynamic_cast<CWgvFrame*>(frame->MDIGetActive());
                    hidden = child && !child->m_bBeamList && !child->m_wndRight.GetPane(1, 0)->IsWindowVisible();
                });
                return hidden;
            },
            5000))
            << "the beam list is still up";
        settle();
        rd::SaveScreenshot(rd::ShotPath("mainframe-ohne-balkenliste"));
        // "Fenster", "Überlappend": the children lie on top of each other, offset.
        Choose("&Fenster", "Über&lappend");
        // The file menu shows the toolbar images beside their commands.
        RECT bar;
        ASSERT_TRUE(BarEntryRect("&Datei", bar));
        ClickCentre(bar);
        RECT r;
        ASSERT_TRUE(rd::WaitFor([&] { return PopupItemRect("Ö&ffnen...", r, &openHasIcon); }, 5000));
        PopupItemRect("S&peichern", r, &saveHasIcon);
        settle();
        rd::SaveScreenshot(rd::ShotPath("mainframe-datei"));
        // Closes the menu without choosing, as only its images were of interest.
        ASSERT_TRUE(rd::PressKey("Escape"));
        settle();
        // "?", "Info über Tramelo...": the about box, closed on its button.
        RECT help;
        ASSERT_TRUE(BarEntryRect("&?", help));
        ClickCentre(help);
        RECT info;
        ASSERT_TRUE(rd::WaitFor([&] { return PopupItemRect("Inf&o über Tramelo...", info); }, 5000));
        ClickCentre(info);
        const rd::XWin about = rd::WaitForWindow("Über Tramelo");
        ASSERT_NE(about.id, 0u) << "no about box";
        settle();
        // The box is modal, so its own button has to end it before the main window takes commands
        // again.
        ASSERT_TRUE(rd::ClickControl("Über Tramelo", IDOK));
        EXPECT_TRUE(rd::WaitForUnmapped(about.id, 5000));
    });
    // Menus and the about box run on this thread; simply blocking on the driver would stop them. A
    // zero wait asks only whether it has finished.
    EXPECT_TRUE(
        PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60000));
    // Waits for the driver if the time ran out and passes on an exception from it. Only then are
    // its results read.
    driver.get();

    EXPECT_TRUE(frame->GetMainToolBar().IsVisible());
    EXPECT_TRUE(openHasIcon);
    EXPECT_FALSE(saveHasIcon); // its command is none of the toolbar's
    EXPECT_EQ(App().abouts, 1);
    const std::vector<CMDIChildWnd*> children = frame->MDIGetChildren();
    ASSERT_EQ(children.size(), 2u);
    CRect a, b;
    children[0]->GetWindowRect(&a);
    children[1]->GetWindowRect(&b);
    // Cascading moves the windows apart but gives them one size, hence the two opposite checks.
    EXPECT_NE(a.TopLeft(), b.TopLeft()) << "cascaded windows lie apart";
    EXPECT_EQ(a.Size(), b.Size());

    // Taken down from the inside out: documents first, then the application's pointer to the frame
    // before the frame itself, and last the templates that the documents were made from.
    App().CloseAllDocuments(TRUE);
    App().m_pMainWnd = nullptr;
    frame->DestroyWindow();
    App().DropTemplates();
}

} // namespace
