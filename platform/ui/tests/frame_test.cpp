// MDI frames with templates, the static splitter and accelerators.
#include "uitest.h"
#include "ui/app.h"
#include "ui/frame.h"

namespace {

class NoteDoc : public CDocument {
    DECLARE_DYNCREATE(NoteDoc)
public:
    int saves = 0;
    // Reached through the message map by command 32794; the tests read the count to see which
    // document the routing picked.
    void OnSave() { ++saves; }

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(NoteDoc, CDocument)
BEGIN_MESSAGE_MAP(NoteDoc, CDocument)
    ON_COMMAND(32794, OnSave)
END_MESSAGE_MAP()

class NoteView : public CView {
    DECLARE_DYNCREATE(NoteView)
public:
    // OnDraw is pure virtual in CView, so a view class needs this body before it can be created.
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(NoteView, CView)

class PaneView : public CView {
    DECLARE_DYNCREATE(PaneView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(PaneView, CView)

// A child frame split into a tree pane and a content pane.
class SplitChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(SplitChild)
public:
    CSplitterWnd split;
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* ctx) override
    {
        // The splitter takes the id of the frame's first pane, so the frame lays it out as its
        // client area.
        if (!split.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
            return FALSE;
        // The left pane has a fixed class, the right one takes the template's view class. Passing
        // ctx on to both attaches them to the document. Returning FALSE makes the frame's creation
        // fail.
        if (!split.CreateView(0, 0, RUNTIME_CLASS(PaneView), CSize(150, 100), ctx) ||
            !split.CreateView(0, 1, ctx->m_pNewViewClass, CSize(100, 100), ctx))
            return FALSE;
        split.SetColumnInfo(0, 150, 30);
        return TRUE;
    }
};
IMPLEMENT_DYNCREATE(SplitChild, CMDIChildWnd)

class MdiTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        static CResourceModule mod = [] {
            CResourceModule m;
            m.name = "mdi-tests";
            // The second field is the document name, which new documents extend with a number:
            // System1, System2. Resource 129 also supplies the menu shown while such a child is
            // active; 128 is the main frame's own.
            m.strings[129] = "\nSystem\nSystem\nSystem (*.srx)\n.srx\n\n";
            m.strings[251] = "\nBericht\nBericht\n\n\n\n";
            m.strings[128] = "Tramelo";
            m.menus[128] = rc::Popup("", {rc::Popup("&Datei", {rc::MenuItem("&Neu", ID_FILE_NEW)})});
            m.menus[129] = rc::Popup("", {rc::Popup("&Datei", {rc::MenuItem("&Speichern", 32794)})});
            m.accelerators[128] = {{FVIRTKEY | FCONTROL, 'S', 32794}};
            return m;
        }();
        AfxRegisterResourceModule(&mod);
        app = std::make_unique<CWinApp>("MdiTest");
        systemTmpl = new CMultiDocTemplate(129, RUNTIME_CLASS(NoteDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(NoteView));
        reportTmpl = new CMultiDocTemplate(251, RUNTIME_CLASS(NoteDoc), RUNTIME_CLASS(SplitChild), RUNTIME_CLASS(NoteView));
        app->AddDocTemplate(systemTmpl);
        app->AddDocTemplate(reportTmpl);
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->LoadFrame(128));
        main->ShowWindow(SW_SHOW);
        app->m_pMainWnd = main;
    }
    void TearDown() override
    {
        // Documents go first, taking their child frames with them; then the main frame, and last
        // the application.
        app->CloseAllDocuments(TRUE);
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        app.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<CWinApp> app;
    CMultiDocTemplate* systemTmpl = nullptr;
    CMultiDocTemplate* reportTmpl = nullptr;
    CMDIFrameWnd* main = nullptr;
};

TEST_F(MdiTest, DocumentsOpenInChildFramesAndCommandsReachTheActiveOne)
{
    auto* first = static_cast<NoteDoc*>(systemTmpl->OpenDocumentFile(nullptr));
    auto* second = static_cast<NoteDoc*>(systemTmpl->OpenDocumentFile(nullptr));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetTitle(), "System1");
    EXPECT_EQ(second->GetTitle(), "System2");
    BOOL maximized = TRUE;
    CMDIChildWnd* active = main->MDIGetActive(&maximized);
    ASSERT_NE(active, nullptr);
    EXPECT_FALSE(maximized);
    EXPECT_EQ(active->GetActiveDocument(), second);
    EXPECT_EQ(main->GetActiveDocument(), second);
    // The main frame passes the command down to the active child, whose document counts it; the
    // first document must stay at 0.
    main->SendMessage(WM_COMMAND, 32794);
    EXPECT_EQ(second->saves, 1);
    EXPECT_EQ(first->saves, 0);
    EXPECT_EQ(main->GetMenuBar(), systemTmpl->m_hMenuShared) << "the active child's menu";

    // Ctrl+S through the frame's accelerators.
    MSG key{main->m_hWnd, WM_KEYDOWN, 'S', 1, 0, {0, 0}};
    MSG msg;
    // Empties the queue so that the mouse message posted next is the one PeekMessage returns.
    while (AfxGetQueueLength() > 0 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    // Ctrl is never pressed as a key here. Retrieving a mouse message with MK_CONTROL marks it as
    // held, which the accelerator for Ctrl+S needs; the key message itself is handed directly to
    // PreTranslateMessage.
    AfxPostMouse(main, WM_MOUSEMOVE, 1, 1, MK_CONTROL);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_TRUE(main->PreTranslateMessage(&key));
    EXPECT_EQ(second->saves, 2);

    // Closing the active child closes its document; the other becomes active.
    active->SendMessage(WM_CLOSE);
    EXPECT_EQ(main->MDIGetActive()->GetActiveDocument(), first);
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
}

TEST_F(MdiTest, SplitterPanesFollowTheirColumnInfo)
{
    auto* doc = reportTmpl->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    auto* child = static_cast<SplitChild*>(main->MDIGetActive());
    ASSERT_NE(child, nullptr);
    child->MoveWindow(0, 0, 400, 300);
    child->RecalcLayout();
    CWnd* left = child->split.GetPane(0, 0);
    CWnd* right = child->split.GetPane(0, 1);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(child->split.IdFromRowCol(0, 1), static_cast<int>(AFX_IDW_PANE_FIRST) + 1);
    CRect l, r;
    left->GetClientRect(&l);
    right->GetClientRect(&r);
    EXPECT_EQ(l.Width(), 150);
    // Column 0 keeps its 150 pixels and the bar between the panes takes 4, so the right pane gets
    // 246 of the 400.
    EXPECT_EQ(r.Width(), 400 - 150 - 4);
    EXPECT_EQ(l.Height(), 300);
    int views = 0;
    POSITION pos = doc->GetFirstViewPosition();
    // GetNextView moves pos on and leaves it null after the last view, which ends the loop.
    while (pos) {
        doc->GetNextView(pos);
        ++views;
    }
    EXPECT_EQ(views, 2) << "both panes are views of the document";
}

} // namespace
