// The main frame headless: its bars and panes, the toolbar command that
// touches only "Hauptleiste", the commands the frame answers, the message it
// passes to a document bar, and the menus item for item with their images.
#include "app/shell/mainframe.h"
#include "app/shell/shellres.h"
#include "app/shell/splash.h"
#include "app/tramoapp.h"

#include "ui/app.h"
#include "ui/docview.h"
#include "ui/resources.h"
#include "ui/script.h"

#include <gtest/gtest.h>

#include <string>

// Drives a real CMainFrame through window messages and command updates and compares the results
// with literal texts and numbers. MainFrameTest builds the frame before a test and destroys it
// afterwards; MenuTest and FrameCommandTest run tables of cases on top of it. Describe flattens a
// menu into one string, so menus loaded from resources and those InitializeMenu hands to document
// templates are held against the same kMenus table. Scripted answers, the splash switch and
// command images live outside the frame, so tests set them first.
CWinApp& ShellTestApp(); // shell_test.cpp

namespace {

// Takes the place of a menu item or button during a command update. The field starts at TRUE, so a
// FALSE can only come from a call of Enable.
class RecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override
    {
        enabled = bOn;
        // The base version is not called, so the flag has to be set here. In MFC, DoUpdate reads
        // it to see whether an update handler has decided, and otherwise goes by whether a command
        // handler exists.
        m_bEnableChanged = TRUE;
    }
    BOOL enabled = TRUE;
};

BOOL Enabled(CFrameWnd* frame, UINT id)
{
    RecordingCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(frame, TRUE);
    return ui.enabled;
}

// A menu as text: items by "|", popups in brackets, separators "-".
std::string Describe(CMenu* m)
{
    std::string out;
    for (UINT i = 0; m && i < m->GetMenuItemCount(); ++i) {
        if (i)
            out += "|";
        CString text;
        m->GetMenuString(i, text, MF_BYPOSITION);
        const UINT id = m->GetMenuItemID(static_cast<int>(i));
        // Separators are sorted out before the ID is looked at, since they have no command to
        // show. A popup reports -1 instead of an ID, and its content comes from the recursive
        // call: "&?" holding one item "A" with ID 7 gives "&?[A=7]".
        if (m->GetMenuState(i, MF_BYPOSITION) & MF_SEPARATOR)
            out += "-";
        else if (id == static_cast<UINT>(-1))
            out += text.str() + "[" + Describe(m->GetSubMenu(static_cast<int>(i))) + "]";
        else
            out += text.str() + "=" + std::to_string(id);
    }
    return out;
}

// This string and the two after it must stand above kMenus: namespace-scope objects of one source
// file are initialized from top to bottom, and kMenus joins them while it is being built.
const std::string kFile128 =
    "&Datei[&Neu...[System Assistent=34942|Neues System=57600]|Ö&ffnen...\tStrg+O=57601|-|Letzte Datei=57616|-|"
    "&Beenden=57665]";
const std::string kHelp = "&?[&Tip des Tages=40036|Inf&o über Tramelo...=57664]";
const std::string kWindow = "&Fenster[Ne&beneinander=57651|Über&lappend=57650|&Symbole anordnen=57649|-|"
                            "Fenster &nebeneinander=57652|Fenster &übereinander=57651]";

struct MenuCase {
    const char* name;
    UINT id;
    std::string text;
};
// The names become suffixes of test names, so they must be unique and hold no spaces or
// punctuation. The InitializeMenu test picks entries by index, 0 for the frame, 1 for the
// structure window and 2 for the report, so the order counts too.
const MenuCase kMenus[] = {
    {"NoDocument", 128, kFile128 + "|" + kHelp},
    {"StructureWindow", 129,
     "&Datei[&Neu...[System Assistent=34942|Neues System=57600]|Ö&ffnen...\tStrg+O=57601|&Schließen=57602|"
     "S&peichern\tStrg+S=32958|Speichern &unter...=57604|-|Letzte Datei=57616|-|&Beenden=57665]|"
     "&Bearbeiten[&Rückgängig\tStrg+Z=57643|-|&Ausschneiden\tStrg+X=57635|&Kopieren\tStrg+C=57634|"
     "E&infügen\tStrg+V=57637|-|&Einstellungen=40052]|"
     "&Werkzeuge[&Berechnungsprogramm[&Auswählen=40002|&Starten=40003]|-|"
     "&Masskette erzeugen[&horizontal=40201|&vertikal=40202|&wahre Länge=40203]|Alle  Massketten löschen=40045|-|"
     "&Statischer Bericht=40047]|"
     "&Ansicht[&Symbolleisten...=59392|S&tatusleiste=59393|-|&Zusatzfenster[&Balkenliste=40009|&Lastfälle=40010|"
     "&Ergebnisse=40011]]|" +
         kWindow + "|" + kHelp},
    {"ReportWindow", 251,
     "&Datei[&Neu...[System Assistent=34942|Neues System=57600]|Ö&ffnen...\tStrg+O=57601|&Schließen=57602|"
     "S&peichern\tStrg+S=32958|-|Letzte Datei=57616|-|&Beenden=57665]|"
     "&Bericht[&Generieren=40048|-|&Eigenschaften=40049]|" +
         kWindow + "|" + kHelp},
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        AfxResetMessageState();
        AfxScript().Clear();
        AfxScript().messageBoxTexts.clear();
        TramoRegisterResources(); // the title string with the program's other resources
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    }
    void TearDown() override
    {
        if (frame && frame->m_hWnd)
            frame->DestroyWindow(); // deletes it
        AfxScript().Clear();
        AfxResetMessageState();
    }
    static CWinApp& App() { return ShellTestApp(); }
    // Belongs to its window once that exists. After DestroyWindow the pointer is dead, so a test
    // that destroys the frame must replace or clear it before TearDown looks at m_hWnd.
    CMainFrame* frame = nullptr;
};

class MenuTest : public MainFrameTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuTest, HoldsItsItemsAsStored)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(GetParam().id));
    EXPECT_EQ(Describe(&menu), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Menus, MenuTest, ::testing::ValuesIn(kMenus),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFrameTest, CreatesItsSizeTitleStatusBarAndToolbars)
{
    CRect rc;
    frame->GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 600);
    EXPECT_EQ(rc.Height(), 400);
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, "Tramelo");
    CStatusBar& sb = frame->GetStatusBar();
    ASSERT_EQ(sb.GetCount(), 4);
    EXPECT_EQ(sb.GetItemID(0), ID_SEPARATOR);
    EXPECT_EQ(sb.GetPaneText(1), "UF");
    EXPECT_EQ(sb.GetPaneText(2), "NUM");
    EXPECT_EQ(sb.GetPaneText(3), "RF");
    // Both bars carry the same control ID, which is also the command number of the menu item
    // "&Symbolleisten...". The ID alone therefore does not tell them apart;
    // ToolbarCommandTogglesOnlyTheMainBar pins down which one the command moves.
    EXPECT_EQ(frame->GetMainToolBar().GetDlgCtrlID(), 59392);
    EXPECT_EQ(frame->GetSystemToolBar().GetDlgCtrlID(), 59392);
    // A 0 is a separator and counts as an item: nine commands and three separators make twelve.
    // The count is asserted first so that no index runs past the end.
    const std::vector<UINT> main = {57600, 57601, 57603, 0, 57607, 0, 57635, 57634, 57637, 0, 40048, 57664};
    ASSERT_EQ(frame->GetMainToolBar().GetCount(), static_cast<int>(main.size()));
    for (size_t i = 0; i < main.size(); ++i)
        EXPECT_EQ(frame->GetMainToolBar().GetItemID(static_cast<int>(i)), main[i]);
    EXPECT_EQ(frame->GetSystemToolBar().GetItemID(0), 40041u);
    EXPECT_EQ(frame->GetSystemToolBar().GetItemID(3), 40051u);
    // Idle: "Bereit" in the message pane.
    frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(frame->GetMessageText(), "Bereit");
}

TEST_F(MainFrameTest, ToolbarCommandTogglesOnlyTheMainBar)
{
    frame->ShowWindow(SW_SHOW);
    ASSERT_TRUE(frame->GetMainToolBar().IsVisible());
    ASSERT_TRUE(frame->GetSystemToolBar().IsVisible());
    frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
    EXPECT_FALSE(frame->GetMainToolBar().IsVisible());
    EXPECT_TRUE(frame->GetSystemToolBar().IsVisible());
    frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
    EXPECT_TRUE(frame->GetMainToolBar().IsVisible());
    EXPECT_TRUE(frame->GetSystemToolBar().IsVisible());
}

TEST_F(MainFrameTest, CommandsWithoutHandlersStayDisabled)
{
    EXPECT_FALSE(Enabled(frame, 32958));
    EXPECT_FALSE(Enabled(frame, 40003));
    EXPECT_FALSE(Enabled(frame, 40041));
    EXPECT_FALSE(Enabled(frame, ID_FEATURE_SWITCH));
    // The same frame and ID change their answer with this field, so the update goes by its current
    // value.
    frame->m_nFeature = 1;
    EXPECT_TRUE(Enabled(frame, ID_FEATURE_SWITCH));
    EXPECT_TRUE(Enabled(frame, ID_FEATURE_OTHER));
}

struct MessageCase {
    const char* name;
    UINT command;
    const char* text; // nullptr: no message
};
const MessageCase kMessages[] = {
    {"Help", ID_HELP_REFERENCE, "Zu Tramelo gibt es keine Hilfedatei."},
    {"FeatureSwitch", ID_FEATURE_SWITCH, "Derzeit nicht aktiviert"},
    {"FeatureOther", ID_FEATURE_OTHER, "Derzeit nicht aktiviert"},
    {"NothingOne", ID_FRAME_NOTHING1, nullptr},
    {"NothingTwo", ID_FRAME_NOTHING2, nullptr},
};
class FrameCommandTest : public MainFrameTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(FrameCommandTest, AnswersWithItsMessage)
{
    // The answer is queued ahead of the command, since the box comes up inside SendMessage and
    // needs its reply at that moment. Pending must be back at 0 afterwards.
    if (GetParam().text)
        AfxScript().MessageBox(IDOK);
    frame->SendMessage(WM_COMMAND, GetParam().command, 0);
    if (GetParam().text) {
        ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
        EXPECT_EQ(AfxScript().messageBoxTexts[0], GetParam().text);
    } else {
        EXPECT_TRUE(AfxScript().messageBoxTexts.empty());
    }
    EXPECT_EQ(AfxScript().Pending(), 0);
}
INSTANTIATE_TEST_SUITE_P(Commands, FrameCommandTest, ::testing::ValuesIn(kMessages),
                         [](const auto& info) { return std::string(info.param.name); });

// A bar that answers the closing document's message.
class DocumentBar : public CControlBar {
public:
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_DOCUMENT_CLOSING) {
            got = {wParam, lParam};
            // Differs from the 0 the frame gives without a visible bar, which proves that the
            // bar's own result comes back through the frame.
            return 77;
        }
        return CControlBar::WindowProc(message, wParam, lParam);
    }
    std::pair<WPARAM, LPARAM> got{0, 0};
};

TEST_F(MainFrameTest, ClosingDocumentMessageGoesToAVisibleDocumentBar)
{
    EXPECT_EQ(frame->SendMessage(WM_DOCUMENT_CLOSING, 5, 6), 0);
    DocumentBar bar;
    ASSERT_TRUE(bar.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, IDW_DOCUMENT_BAR));
    frame->AddControlBar(&bar);
    frame->ShowWindow(SW_SHOW);
    EXPECT_EQ(frame->SendMessage(WM_DOCUMENT_CLOSING, 5, 6), 77);
    EXPECT_EQ(bar.got.first, 5u);
    EXPECT_EQ(bar.got.second, 6);
    bar.ShowWindow(SW_HIDE);
    EXPECT_EQ(frame->SendMessage(WM_DOCUMENT_CLOSING, 7, 8), 0);
    // The bar lives on the stack while the frame outlasts the test body. It is taken off first, or
    // the frame would be left with a pointer to a dead object.
    frame->RemoveControlBar(&bar);
    bar.DestroyWindow();
}

TEST_F(MainFrameTest, InitializeMenuGivesTemplatesMenusAndItemsTheirImages)
{
    CMultiDocTemplate structure(IDR_TRAMOTYPE, RUNTIME_CLASS(CDocument), RUNTIME_CLASS(CMDIChildWnd),
                                RUNTIME_CLASS(CView));
    CMultiDocTemplate report(IDR_REPORTTYPE, RUNTIME_CLASS(CDocument), RUNTIME_CLASS(CMDIChildWnd),
                             RUNTIME_CLASS(CView));
    // Images are stored by command ID and not by frame, so earlier tests may have left some. Empty
    // ones go in first: what is found later for 57600 and 57603 then comes from the calls below,
    // and 40041 must still yield nothing.
    for (UINT id : {57600u, 57603u, 40044u, 40041u})
        AfxSetCommandImage(id, QImage());
    frame->InitializeMenu(&structure, IDR_TRAMOTYPE, IDR_MAINFRAME, IDR_MAINFRAME);
    frame->InitializeMenu(&report, IDR_REPORTTYPE, IDR_REPORTBAR, IDR_REPORTBAR);
    ASSERT_NE(structure.m_hMenuShared, nullptr);
    ASSERT_NE(report.m_hMenuShared, nullptr);
    EXPECT_EQ(Describe(CMenu::FromHandle(structure.m_hMenuShared)), kMenus[1].text);
    EXPECT_EQ(Describe(CMenu::FromHandle(report.m_hMenuShared)), kMenus[2].text);
    // The menu without documents stays the one of the frame.
    EXPECT_EQ(Describe(CMenu::FromHandle(frame->GetMenuBar())), kMenus[0].text);
    for (UINT id : {57600u, 57601u, 57603u, 57607u, 57635u, 57634u, 57637u, 40048u, 57664u}) {
        const QImage* img = AfxFindCommandImage(id);
        ASSERT_NE(img, nullptr) << id;
        EXPECT_EQ(img->size(), QSize(16, 15));
        EXPECT_EQ(*img, ShellCommandImage(id)) << id;
    }
    // The system toolbar is no image source of a menu.
    EXPECT_EQ(AfxFindCommandImage(40041), nullptr);
}

TEST_F(MainFrameTest, CreationShowsTheSplashWhenAllowed)
{
    // The switch has to be on while the frame is being created, so the one from SetUp is of no use
    // and makes way for a new one.
    frame->DestroyWindow();
    CSplashWnd::EnableSplashScreen(TRUE);
    frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    EXPECT_NE(CSplashWnd::GetSplashWindow(), nullptr);
    // Turned off again because the switch outlives the test and would let later frames bring up a
    // splash.
    CSplashWnd::EnableSplashScreen(FALSE);
    frame->DestroyWindow();
    frame = nullptr;
    EXPECT_EQ(CSplashWnd::GetSplashWindow(), nullptr); // went with its parent
}

} // namespace
