// Message maps, command routing and update handlers.
#include "uitest.h"
#include "ui/frame.h"
#include "ui/menu.h"
#include "ui/script.h"
#include "afx/exceptions.h"

namespace {

// A command target that is not a window (like a selected output object).
class Selection : public CCmdTarget {
public:
    int copies = 0;
    BOOL canCopy = FALSE;
    void OnCopy() { ++copies; }
    // Enable goes through the CCmdUI it is given, so the same handler serves menu items, toolbar
    // buttons and the recording object of these tests.
    void OnUpdateCopy(CCmdUI* ui) { ui->Enable(canCopy); }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Selection, CCmdTarget)
    ON_COMMAND(ID_EDIT_COPY, OnCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateCopy)
END_MESSAGE_MAP()

class Doc : public CDocument {
public:
    int pastes = 0;
    void OnPaste() { ++pastes; }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Doc, CDocument)
    ON_COMMAND(ID_EDIT_PASTE, OnPaste)
END_MESSAGE_MAP()

class View : public CView {
public:
    // Not owned. While this is null, routing starts at the view itself.
    Selection* selection = nullptr;
    std::vector<UINT> tools;
    int zoomLevel = 2;
    int keys = 0;
    CPoint lastDown;
    UINT lastFlags = 0;
    LRESULT userResult = 0;

    void OnDraw(CDC*) override {}
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override
    {
        // The selected object routes first.
        if (selection && selection->OnCmdMsg(nID, nCode, pExtra, pInfo))
            return TRUE;
        // Reached when the selection is absent or returned FALSE. For ID_EDIT_PASTE the selection
        // has no entry and neither has the view's own map, so the base class passes the command on
        // to the document. Update requests and handler queries take the same path as commands,
        // because nID, nCode, pExtra and pInfo are handed on unchanged.
        return CView::OnCmdMsg(nID, nCode, pExtra, pInfo);
    }
    void OnTool(UINT id)
    {
        // Recorded before any throw, so a command whose handler fails still appears in the list.
        tools.push_back(id);
        if (id == 40250) // a handler whose file could not be written
            AfxThrowFileException(CFileException::accessDenied, -1, "/nirgends/x.qvd");
        if (id == 40251) // reported already by the handler
            AfxThrowUserException();
    }
    // The map sends 40170 to 40172 here, so the unsigned difference is 0 to 2 and cannot wrap.
    // With zoomLevel 2, id 40172 gives 2 == 2 and is checked, while 40171 gives 1 and is
    // unchecked.
    void OnUpdateZoom(CCmdUI* ui) { ui->SetCheck(ui->m_nID - 40170 == static_cast<UINT>(zoomLevel)); }
    void OnUpdateAlwaysOff(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnLButtonDown(UINT flags, CPoint p) override
    {
        lastDown = p;
        lastFlags = flags;
    }
    void OnKeyDown(UINT, UINT, UINT) override { ++keys; }
    LRESULT OnUser4(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w + l); }
    void OnTreeClick(NMHDR*, LRESULT* r) { *r = 7; }
    // Starts at a point that the tested click cannot produce, so a handler that never ran shows up
    // as a mismatch.
    CPoint contextAt{-1, -1};
    void OnContextMenu(CWnd*, CPoint p) override { contextAt = p; }

protected:
    DECLARE_MESSAGE_MAP()
};

// The entries are deliberately lopsided for the no-handler rule: the tool range has a command
// handler but no update handler, while the zoom ids and 40120 have update handlers but no command
// handler.
BEGIN_MESSAGE_MAP(View, CView)
    ON_COMMAND_RANGE(40200, 40299, OnTool)
    ON_UPDATE_COMMAND_UI_RANGE(40170, 40172, OnUpdateZoom)
    ON_UPDATE_COMMAND_UI(40120, OnUpdateAlwaysOff)
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_MESSAGE(WM_USER + 4, OnUser4)
    ON_NOTIFY(NM_CLICK, 77, OnTreeClick)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

class Frame : public CFrameWnd {
public:
    int exits = 0;
    void OnExit() { ++exits; }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Frame, CFrameWnd)
    ON_COMMAND(57665, OnExit)
END_MESSAGE_MAP()

// Records what an update handler asked for.
class RecordingCmdUI : public CCmdUI {
public:
    // -1 means that the setter was never called, which keeps "left alone" apart from an explicit
    // 0.
    int enabled = -1;
    int checked = -1;
    CString text;
    void Enable(BOOL on) override
    {
        enabled = on;
        // This override replaces the base version, so it has to set the flag itself. DoUpdate
        // reads it to see whether a handler has decided; without it, a copy item disabled by
        // OnUpdateCopy would be enabled again, since ID_EDIT_COPY does have a command handler.
        // SetCheck leaves the flag alone, which is why a checked zoom item still falls under the
        // no-handler rule.
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int c) override { checked = c; }
    void SetText(LPCTSTR t) override { text = t; }
};

// Builds the whole routing chain for each test: a visible frame, its active view, the document
// attached through the create context, and the selection hung on the view. Document and selection
// are members of the fixture, so they outlive the windows that point to them.
class RoutingTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        frame = new Frame;
        ASSERT_TRUE(frame->Create(nullptr, "Test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
        view = new View;
        // The document is a member, not a heap object, so it must not delete itself when its last
        // view is destroyed in TearDown.
        doc.m_bAutoDelete = FALSE;
        CCreateContext ctx;
        ctx.m_pCurrentDoc = &doc;
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), frame,
                                 AFX_IDW_PANE_FIRST, &ctx));
        // The frame routes commands through its active view. Without this call neither the view
        // nor the selection and document behind it would be reached.
        frame->SetActiveView(view, FALSE);
        view->selection = &selection;
    }
    void TearDown() override
    {
        frame->DestroyWindow(); // deletes frame and view
        UiTest::TearDown();
    }
    // Runs one update pass from the frame, as for a menu item or button, and returns what the
    // handlers asked for. With disableIfNoHandler set, an id whose handlers left the enabled state
    // alone is enabled or disabled by whether a command handler exists.
    RecordingCmdUI update(UINT id, bool disableIfNoHandler = true)
    {
        RecordingCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(frame, disableIfNoHandler);
        return ui;
    }
    Frame* frame = nullptr;
    View* view = nullptr;
    Doc doc;
    Selection selection;
};

TEST_F(RoutingTest, CommandsReachSelectionViewDocumentAndFrameInThatOrder)
{
    struct Case {
        UINT id;
        int copies, tools, pastes, exits;
    };
    // 40255 lies in the tool range but is neither 40250 nor 40251, whose handler throws.
    const Case cases[] = {
        {ID_EDIT_COPY, 1, 0, 0, 0}, {40255, 0, 1, 0, 0}, {ID_EDIT_PASTE, 0, 0, 1, 0}, {57665, 0, 0, 0, 1}};
    for (const Case& c : cases) {
        // All counters start at zero for each case, so a command that reaches a second target as
        // well fails the zero columns.
        selection.copies = doc.pastes = frame->exits = 0;
        view->tools.clear();
        frame->SendMessage(WM_COMMAND, c.id, 0);
        EXPECT_EQ(selection.copies, c.copies) << c.id;
        EXPECT_EQ(static_cast<int>(view->tools.size()), c.tools) << c.id;
        EXPECT_EQ(doc.pastes, c.pastes) << c.id;
        EXPECT_EQ(frame->exits, c.exits) << c.id;
    }
    // The last case was the frame's 57665, and the list was cleared before it, so the next entry
    // can only come from 40299, the upper end of the range.
    ASSERT_EQ(view->tools.size(), 0u);
    frame->SendMessage(WM_COMMAND, 40299, 0);
    ASSERT_EQ(view->tools.size(), 1u);
    EXPECT_EQ(view->tools[0], 40299u) << "range handlers get the id";
    // One past the end of the range: no target has an entry, so the routing must return FALSE.
    EXPECT_FALSE(frame->OnCmdMsg(40300, CN_COMMAND, nullptr, nullptr));
}

TEST_F(RoutingTest, UpdateHandlersAndTheNoHandlerRule)
{
    selection.canCopy = TRUE;
    EXPECT_EQ(update(ID_EDIT_COPY).enabled, 1);
    selection.canCopy = FALSE;
    EXPECT_EQ(update(ID_EDIT_COPY).enabled, 0);
    EXPECT_EQ(update(40120).enabled, 0) << "always disabled";
    EXPECT_EQ(update(40171).checked, 0);
    EXPECT_EQ(update(40172).checked, 1);
    // The update handler only calls SetCheck, so the enabled state is still open afterwards and
    // the missing command handler decides it.
    EXPECT_EQ(update(40172).enabled, 0) << "checked, but without a command handler";
    EXPECT_EQ(update(40250).enabled, 1) << "the command range has a handler";
    EXPECT_EQ(update(ID_EDIT_PASTE).enabled, 1) << "handler in the document, no update handler";
    EXPECT_EQ(update(33333).enabled, 0) << "no handler at all: shown disabled";
    EXPECT_EQ(update(33333, false).enabled, -1) << "left alone when not asked to disable";
    AFX_CMDHANDLERINFO info;
    // A non-null info turns the call into a question: the target is filled in and TRUE returned,
    // but the handler is not called.
    EXPECT_TRUE(frame->OnCmdMsg(ID_EDIT_PASTE, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &doc);
    EXPECT_EQ(doc.pastes, 0) << "a query does not run the handler";
}

TEST_F(RoutingTest, MenuItemsAreUpdatedWhenTheirPopupOpens)
{
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, ID_EDIT_COPY, "&Kopieren");
    popup.AppendMenu(MF_SEPARATOR);
    popup.AppendMenu(MF_STRING, 40172, "Zoom &3");
    popup.AppendMenu(MF_STRING, 33333, "Nichts");
    // The states are worked out when the popup opens, not when items are appended. canCopy is
    // still FALSE here, so the copy item turns grey.
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.m_hMenu), 0);
    EXPECT_EQ(popup.GetMenuState(ID_EDIT_COPY, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(popup.GetMenuState(40172, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(popup.GetMenuState(33333, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    selection.canCopy = TRUE;
    // The popup has to be opened again for the changed canCopy to show; the earlier grey state
    // must be taken back.
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.m_hMenu), 0);
    EXPECT_EQ(popup.GetMenuState(ID_EDIT_COPY, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(RoutingTest, PopupMenuChoiceIsPostedToTheOwnerAndGreyItemsCannotBeChosen)
{
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, 40210, "&Aktivieren");
    popup.AppendMenu(MF_STRING | MF_GRAYED, 40211, "&Löschen");
    // The id stays the same and only the text changes, so the choice below still arrives as 40210.
    popup.ModifyMenu(40210, MF_BYCOMMAND | MF_STRING, 40210, "&Deaktivieren");
    CString s;
    popup.GetMenuString(40210, s, MF_BYCOMMAND);
    EXPECT_EQ(s, "&Deaktivieren");
    // The scripted choice must be queued before TrackPopupMenu, which takes it in place of a
    // user's click. Answers left over would fail the check in UiTest::TearDown.
    AfxScript().PopupMenu(40210);
    EXPECT_TRUE(popup.TrackPopupMenu(TPM_CENTERALIGN, 10, 10, view));
    MSG msg;
    // The choice is posted, not sent, so the view's handler has not run when TrackPopupMenu
    // returns; it runs in the DispatchMessage below.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_COMMAND));
    DispatchMessage(&msg);
    EXPECT_EQ(view->tools, (std::vector<UINT>{40210}));
    AfxScript().PopupMenu(40211);
    EXPECT_THROW(popup.TrackPopupMenu(TPM_CENTERALIGN, 10, 10, view), CUiTestFailure);
    // 0 stands for closing the menu without a choice, which returns FALSE and, unlike the grey
    // item, is no test failure.
    AfxScript().PopupMenu(0);
    EXPECT_FALSE(popup.TrackPopupMenu(TPM_CENTERALIGN, 10, 10, view));
}

TEST_F(RoutingTest, WindowMessagesAreCrackedForTheHandlers)
{
    // MAKELPARAM puts x in the low word and y in the high word, so the handler must get the point
    // (12, 34).
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(12, 34));
    EXPECT_EQ(view->lastDown, CPoint(12, 34));
    EXPECT_EQ(view->lastFlags, static_cast<UINT>(MK_LBUTTON | MK_SHIFT));
    view->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(view->keys, 1);
    EXPECT_EQ(view->SendMessage(WM_USER + 4, 2, 3), 5);
    view->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, 6));
    // The button message carries client coordinates but the context menu handler gets screen
    // coordinates, so the expected point has to be converted.
    CPoint screen(5, 6);
    view->ClientToScreen(&screen);
    EXPECT_EQ(view->contextAt, screen) << "the release of the right button asks for the context menu";
    NMHDR nm;
    nm.hwndFrom = nullptr;
    // The map entry matches on both the control id 77 and the code NM_CLICK. The 7 that
    // OnTreeClick writes through its result pointer comes back as the result of SendMessage.
    nm.idFrom = 77;
    nm.code = NM_CLICK;
    EXPECT_EQ(view->SendMessage(WM_NOTIFY, 77, reinterpret_cast<LPARAM>(&nm)), 7);
}

TEST_F(RoutingTest, StatusTextAndToolbarFollowTheCommands)
{
    // The bars are locals, so they are destroyed at the end of the test body, before TearDown
    // destroys the frame they belong to.
    auto barOwner = std::make_unique<CStatusBar>();
    CStatusBar* bar = barOwner.get();
    ASSERT_TRUE(bar->Create(frame));
    const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    bar->SetIndicators(indicators, 4);
    frame->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>("Keine aktive Eingabe"));
    EXPECT_EQ(bar->GetPaneText(0), "Keine aktive Eingabe");
    frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(frame->GetMessageText(), "Bereit");
    EXPECT_EQ(frame->GetControlBar(AFX_IDW_STATUS_BAR), bar);
    bar->BeginProgress(0, 10);
    // 20 is beyond the range 0 to 10 and must be held at the upper end.
    bar->SetProgress(20);
    EXPECT_EQ(bar->GetProgressPos(), 10);
    bar->EndProgress();
    EXPECT_FALSE(bar->IsProgressShown());

    auto tbOwner = std::make_unique<CToolBar>();
    CToolBar* tb = tbOwner.get();
    ASSERT_TRUE(tb->Create(frame));
    // A separator takes up an index too, so the four buttons sit at 0, 2, 3 and 4.
    const UINT buttons[] = {ID_EDIT_COPY, ID_SEPARATOR, 40120, 33333, 40172};
    tb->SetButtons(buttons, 5);
    frame->UpdateControlBars();
    EXPECT_TRUE(tb->GetButtonStyle(0) & TBBS_DISABLED);
    EXPECT_TRUE(tb->GetButtonStyle(2) & TBBS_DISABLED);
    EXPECT_TRUE(tb->GetButtonStyle(3) & TBBS_DISABLED);
    EXPECT_TRUE(tb->GetButtonStyle(4) & TBBS_CHECKED);
    selection.canCopy = TRUE;
    frame->UpdateControlBars();
    EXPECT_FALSE(tb->GetButtonStyle(0) & TBBS_DISABLED);
    // Pressing a button posts its command, so the copy is counted only after the message has been
    // fetched and dispatched.
    tb->PressButton(0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessage(&msg);
    EXPECT_EQ(selection.copies, 1);
}

} // namespace

// A framework exception escaping a handler is shown to the user, and the
// program goes on with the next message.
TEST_F(RoutingTest, AnExceptionFromAHandlerIsShownAndTheProgramGoesOn)
{
    // One answer for one box. The file exception uses it up; a second box from the user exception
    // would find no answer.
    AfxScript().MessageBox(IDOK);
    AfxPostCommand(frame, 40250);
    AfxPostCommand(frame, 40251);
    // An ordinary command behind the two that throw: its entry in the list proves that the loop
    // went on.
    AfxPostCommand(frame, 40201);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    EXPECT_EQ(view->tools, (std::vector<UINT>{40250, 40251, 40201}));
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u) << "the user exception shows nothing";
    EXPECT_NE(AfxScript().messageBoxTexts[0].Find("/nirgends/x.qvd"), -1);
}
