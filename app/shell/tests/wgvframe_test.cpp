// The structure window headless: its four panes in nested splitters, and the
// side panes hidden and shown with their check marks.
#include "app/shell/mainframe.h"
#include "app/shell/shellres.h"
#include "app/shell/wgvframe.h"
#include "app/tramoapp.h"

#include "ui/app.h"
#include "ui/docview.h"
#include "ui/script.h"

#include <gtest/gtest.h>

// Declared outside the unnamed namespace so that it links to the other file's function. Both sets
// of tests then run on one application object.
CWinApp& ShellTestApp(); // shell_test.cpp

namespace {

// The document brings nothing of its own; it exists because the template creates its document,
// frame and view from runtime classes.
class PaneDoc : public CDocument {
    DECLARE_DYNCREATE(PaneDoc)
};
IMPLEMENT_DYNCREATE(PaneDoc, CDocument)

#define PANE_VIEW(name)                                                                                               \
    class name : public CView {                                                                                       \
        DECLARE_DYNCREATE(name)                                                                                       \
    public:                                                                                                           \
        void OnDraw(CDC*) override {}                                                                                 \
    };                                                                                                                \
    IMPLEMENT_DYNCREATE(name, CView)
PANE_VIEW(StructurePane)
PANE_VIEW(LoadTreePane)
PANE_VIEW(ResultTreePane)
PANE_VIEW(BeamListPane)

class CheckCmdUI : public CCmdUI {
public:
    // Records the check mark instead of passing it to a menu item, so a test can read what a
    // command's update handler decided.
    void SetCheck(int nCheck) override { check = nCheck; }
    // -1 means that no handler set a check mark, which differs from both 0 and 1.
    int check = -1;
};

// Opens a complete main frame with one structure window for each test. The member pointers start
// as null, and since TearDown also runs after a failed ASSERT in SetUp, it tests doc and main
// before using them.
class WgvFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTestApp();
        AfxResetMessageState();
        AfxScript().Clear();
        TramoRegisterResources();
        main = new CMainFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        ShellTestApp().m_pMainWnd = main;
        main->ShowWindow(SW_SHOW);
        // The pane classes have to be set before OpenDocumentFile, which creates the frame and
        // with it the panes. With null in their place the frame is built with empty panes, as the
        // last test shows.
        CWgvFrame::s_pLoadTreeClass = RUNTIME_CLASS(LoadTreePane);
        CWgvFrame::s_pResultTreeClass = RUNTIME_CLASS(ResultTreePane);
        CWgvFrame::s_pBeamListClass = RUNTIME_CLASS(BeamListPane);
        tmpl = new CMultiDocTemplate(IDR_TRAMOTYPE, RUNTIME_CLASS(PaneDoc), RUNTIME_CLASS(CWgvFrame),
                                     RUNTIME_CLASS(StructurePane));
        main->InitializeMenu(tmpl, IDR_TRAMOTYPE, IDR_MAINFRAME, IDR_MAINFRAME);
        // A null path opens a new, untitled document together with its frame and views.
        doc = tmpl->OpenDocumentFile(nullptr);
        ASSERT_NE(doc, nullptr);
        frame = dynamic_cast<CWgvFrame*>(main->MDIGetActive());
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        // The document goes first and takes its window along while the main frame still exists;
        // the template is deleted only after both.
        if (doc)
            doc->OnCloseDocument();
        ShellTestApp().m_pMainWnd = nullptr;
        if (main && main->m_hWnd)
            main->DestroyWindow();
        delete tmpl;
        // These are static and would otherwise carry over into windows opened by later tests.
        CWgvFrame::s_pLoadTreeClass = CWgvFrame::s_pResultTreeClass = CWgvFrame::s_pBeamListClass = nullptr;
        AfxResetMessageState();
    }
    // Sends an update request for the command through the main frame, the way a menu does, and
    // returns the check mark it was given.
    int Check(UINT id)
    {
        CheckCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(main, FALSE);
        return ui.check;
    }
    // A pane that the splitter no longer returns counts as hidden, just like one that is there but
    // invisible.
    bool Shown(CSplitterWnd& s, int row) { return s.GetPane(row, 0) && s.GetPane(row, 0)->IsWindowVisible(); }
    // SendMessage returns after the command has been handled, so tests can look at the panes at
    // once.
    void Command(UINT id) { main->SendMessage(WM_COMMAND, id, 0); }

    CMainFrame* main = nullptr;
    CMultiDocTemplate* tmpl = nullptr;
    CDocument* doc = nullptr;
    CWgvFrame* frame = nullptr;
};

// The outer splitter has one row with two columns, and each column is again a splitter with two
// rows: the trees on the left, the structure above the beam list on the right.
TEST_F(WgvFrameTest, FourPanesInNestedSplitters)
{
    EXPECT_EQ(frame->m_wndOuter.GetRowCount(), 1);
    EXPECT_EQ(frame->m_wndOuter.GetColumnCount(), 2);
    EXPECT_EQ(frame->m_wndOuter.GetPane(0, 0), &frame->m_wndLeft);
    EXPECT_EQ(frame->m_wndOuter.GetPane(0, 1), &frame->m_wndRight);
    EXPECT_TRUE(frame->m_wndLeft.GetPane(0, 0)->IsKindOf(RUNTIME_CLASS(LoadTreePane)));
    EXPECT_TRUE(frame->m_wndLeft.GetPane(1, 0)->IsKindOf(RUNTIME_CLASS(ResultTreePane)));
    EXPECT_TRUE(frame->m_wndRight.GetPane(0, 0)->IsKindOf(RUNTIME_CLASS(StructurePane)));
    EXPECT_TRUE(frame->m_wndRight.GetPane(1, 0)->IsKindOf(RUNTIME_CLASS(BeamListPane)));
    int cur = 0, min = 0;
    // Only the minimum is compared; the current size is fetched because the call returns both.
    frame->m_wndOuter.GetColumnInfo(0, cur, min);
    EXPECT_EQ(min, 30);
    frame->m_wndRight.GetRowInfo(0, cur, min);
    EXPECT_EQ(min, 50);
    frame->m_wndLeft.GetRowInfo(0, cur, min);
    EXPECT_EQ(min, 30);
    for (UINT id : {ID_VIEW_BEAMLIST, ID_VIEW_LOADTREE, ID_VIEW_RESULTTREE})
        EXPECT_EQ(Check(id), 1) << id;
    // The structure window's menu is the main frame's.
    EXPECT_EQ(main->GetMenuBar(), tmpl->m_hMenuShared);
}

TEST_F(WgvFrameTest, BeamListHidesAndShows)
{
    Command(ID_VIEW_BEAMLIST);
    EXPECT_FALSE(Shown(frame->m_wndRight, 1));
    EXPECT_TRUE(Shown(frame->m_wndRight, 0));
    EXPECT_EQ(Check(ID_VIEW_BEAMLIST), 0);
    Command(ID_VIEW_BEAMLIST);
    EXPECT_TRUE(Shown(frame->m_wndRight, 1));
    EXPECT_EQ(Check(ID_VIEW_BEAMLIST), 1);
}

TEST_F(WgvFrameTest, HidingOneTreeWhileTheOtherIsHiddenShowsTheOther)
{
    Command(ID_VIEW_LOADTREE);
    EXPECT_FALSE(Shown(frame->m_wndLeft, 0));
    EXPECT_TRUE(Shown(frame->m_wndLeft, 1));
    EXPECT_EQ(Check(ID_VIEW_LOADTREE), 0);
    EXPECT_EQ(Check(ID_VIEW_RESULTTREE), 1);
    // The result tree is now the only pane on the left, so hiding it brings the load tree back and
    // the column is never left empty. The next command then shows both.
    Command(ID_VIEW_RESULTTREE);
    EXPECT_TRUE(Shown(frame->m_wndLeft, 0));
    EXPECT_FALSE(Shown(frame->m_wndLeft, 1));
    EXPECT_EQ(Check(ID_VIEW_LOADTREE), 1);
    EXPECT_EQ(Check(ID_VIEW_RESULTTREE), 0);
    Command(ID_VIEW_RESULTTREE);
    EXPECT_TRUE(Shown(frame->m_wndLeft, 0));
    EXPECT_TRUE(Shown(frame->m_wndLeft, 1));
    EXPECT_EQ(Check(ID_VIEW_RESULTTREE), 1);
}

TEST_F(WgvFrameTest, MenuNotificationsGoOnToTheMainFrame)
{
    AfxResetMessageState();
    // Positions count from 0, so 3 is the fourth popup, and the same index goes along in the
    // message's last parameter.
    CMenu* popup = CMenu::FromHandle(tmpl->m_hMenuShared)->GetSubMenu(3);
    // Four messages are sent and three must arrive at the main window: the popup's opening, the
    // selected item and the first of the two closing notices.
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->m_hMenu), 3);
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(59392, 0), reinterpret_cast<LPARAM>(popup->m_hMenu));
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0); // closed: once more
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0); // and not again
    std::vector<UINT> posted;
    MSG m;
    // Sent messages never enter the queue, so what is found here was posted on by the frame. The
    // bound of 200 ends the loop even if new messages keep coming.
    for (int i = 0; i < 200 && PeekMessage(&m, main->m_hWnd, 0, 0, PM_REMOVE); ++i)
        if (m.message == WM_INITMENUPOPUP || m.message == WM_MENUSELECT)
            posted.push_back(m.message);
    EXPECT_EQ(posted, (std::vector<UINT>{WM_INITMENUPOPUP, WM_MENUSELECT, WM_MENUSELECT}));
}

TEST_F(WgvFrameTest, EmptyPanesWithoutTheirViews)
{
    // The window from SetUp still has its tree and list panes, so it is closed and a new one
    // opened. doc and frame are set anew because TearDown closes whatever doc points to.
    doc->OnCloseDocument();
    CWgvFrame::s_pLoadTreeClass = CWgvFrame::s_pResultTreeClass = CWgvFrame::s_pBeamListClass = nullptr;
    doc = tmpl->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    frame = dynamic_cast<CWgvFrame*>(main->MDIGetActive());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->m_wndLeft.GetPane(0, 0)->IsKindOf(RUNTIME_CLASS(CWgvEmptyPane)));
    // The structure view comes from the template and not from the static classes, so it is there
    // in any case.
    EXPECT_TRUE(frame->m_wndRight.GetPane(0, 0)->IsKindOf(RUNTIME_CLASS(StructurePane)));
}

} // namespace
