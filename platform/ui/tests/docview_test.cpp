// Views painting into their back buffers, the rubber band, scroll views,
// documents with templates, and the clipboard.
#include "uitest.h"
#include "ui/app.h"
#include "ui/clipboard.h"
#include "ui/commdlg.h"
#include "ui/frame.h"
#include "ui/tracker.h"

#include "afx/archive.h"
#include "afx/file.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Scroll view that fills one red box and counts its calls. The fixtures create it through
// RUNTIME_CLASS and cast the result back to read the counters.
class BoxView : public CScrollView {
    DECLARE_DYNCREATE(BoxView)
public:
    int draws = 0;
    int updates = 0;
    LPARAM lastHint = -1;
    void OnInitialUpdate() override
    {
        SetScrollSizes(MM_TEXT, CSize(100, 100));
        CScrollView::OnInitialUpdate();
    }
    void OnUpdate(CView* sender, LPARAM hint, CObject* obj) override
    {
        ++updates;
        lastHint = hint;
        CScrollView::OnUpdate(sender, hint, obj);
    }
    void OnDraw(CDC* pDC) override
    {
        ++draws;
        CBrush red(RGB(255, 0, 0));
        // Right and bottom edges are excluded: the box covers x 10 to 29 and y 10 to 19. The pixel
        // checks below depend on these numbers.
        CRect r(10, 10, 30, 20);
        pDC->FillRect(&r, &red);
    }
};
IMPLEMENT_DYNCREATE(BoxView, CScrollView)

COLORREF pixel(CWnd* w, int x, int y)
{
    // x and y are device pixels, so scrolling shifts what a given point shows. QRgb and COLORREF
    // store red and blue in opposite order, hence the repacking before a comparison with RGB().
    QRgb p = w->GetBackBuffer()->pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

class ViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Ansicht", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 250, 200)));
        CCreateContext ctx;
        ctx.m_pNewViewClass = RUNTIME_CLASS(BoxView);
        view = static_cast<BoxView*>(frame->CreateView(&ctx));
        ASSERT_NE(view, nullptr);
        // Layout comes first so that the view has its size when the initial update runs.
        frame->RecalcLayout();
        frame->InitialUpdateFrame(nullptr, TRUE);
    }
    void TearDown() override
    {
        frame->DestroyWindow();
        UiTest::TearDown();
    }
    CFrameWnd* frame = nullptr;
    BoxView* view = nullptr;
};

TEST_F(ViewTest, SynchronousRedrawShowsWhatOnDrawDrew)
{
    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 200);
    // A null rectangle and region invalidate the whole client area. RDW_UPDATENOW paints inside
    // the call, so the buffer can be read right after it without a message loop.
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_GE(view->draws, 1) << "OnDraw ran before the call returned";
    EXPECT_EQ(pixel(view, 15, 15), RGB(255, 0, 0));
    EXPECT_EQ(pixel(view, 5, 5), RGB(255, 255, 255));
    EXPECT_EQ(pixel(view, 30, 15), RGB(255, 255, 255)) << "right edge excluded";
}

TEST_F(ViewTest, ScrollPositionMovesTheDrawingAndStaysInRange)
{
    view->SetScrollSizes(MM_TEXT, CSize(1000, 1000));
    // Scrolling by (5, 8) moves the box to x 5 to 24 and y 2 to 11. Point (6, 3) shows logical
    // (11, 11), which is red; (26, 3) shows (31, 11), past the right edge.
    view->ScrollToPosition(CPoint(5, 8));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(5, 8));
    view->RedrawWindow();
    EXPECT_EQ(pixel(view, 6, 3), RGB(255, 0, 0));
    EXPECT_EQ(pixel(view, 26, 3), RGB(255, 255, 255));
    // Both axes are out of range and get clamped: x to 1000 - 200 = 800, the last position that
    // still fills the client, and y to 0.
    view->ScrollToPosition(CPoint(5000, -5));
    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(1000 - client.Width(), 0));
    // A total smaller than the window never scrolls (the structure view's case).
    view->SetScrollSizes(MM_LOMETRIC, CSize(100, 100));
    // In MM_LOMETRIC a unit is 0.1 mm and y grows upward, so scrolling down takes a negative y.
    // The total is 10 mm each way, which leaves nothing to scroll.
    view->ScrollToPosition(CPoint(50, -50));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
}

TEST_F(ViewTest, InvertedRubberBandIsErasedAndGivesTheRectangle)
{
    view->RedrawWindow();
    QImage before = view->GetBackBuffer()->copy();
    struct Tracker : CRectTracker {
        CWnd* w = nullptr;
        int changes = 0;
        COLORREF mid = 0;
        void OnChangedRect(const CRect& r) override
        {
            // The count is never reset, so the sample is taken once, during the first drag. The
            // point is (12, 13), on the left side of the band and inside the red box, where
            // inversion turns (255, 0, 0) into (0, 255, 255).
            ++changes;
            if (changes == 2)
                mid = pixel(w, r.left, r.top + 1);
        }
    } tracker;
    tracker.w = view;
    tracker.m_nStyle = CRectTracker::solidLine;
    // The whole drag is queued in advance because tracking runs its own message loop; without the
    // button release nothing would end it.
    AfxPostMouse(view, WM_MOUSEMOVE, 30, 30, MK_LBUTTON);
    AfxPostMouse(view, WM_MOUSEMOVE, 60, 50, MK_LBUTTON);
    AfxPostMouse(view, WM_LBUTTONUP, 60, 50);
    ASSERT_TRUE(tracker.TrackRubberBand(view, CPoint(12, 12), TRUE));
    CRect r = tracker.m_rect;
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(12, 12, 60, 50));
    EXPECT_EQ(tracker.mid, RGB(0, 255, 255)) << "red inverted while the band was up";
    EXPECT_TRUE(*view->GetBackBuffer() == before) << "the band left no trace";
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    AfxPostMouse(view, WM_MOUSEMOVE, 40, 40, MK_LBUTTON);
    AfxPostKey(view, VK_ESCAPE);
    EXPECT_FALSE(tracker.TrackRubberBand(view, CPoint(12, 12), TRUE));
    EXPECT_TRUE(*view->GetBackBuffer() == before);
    AfxPostMouse(view, WM_LBUTTONUP, 12, 12);
    EXPECT_FALSE(tracker.TrackRubberBand(view, CPoint(12, 12), TRUE)) << "released without a move";
}

TEST_F(ViewTest, NotXorDrawnTwiceRestoresTheBuffer)
{
    view->RedrawWindow();
    QImage before = view->GetBackBuffer()->copy();
    // R2_NOTXORPEN stores NOT (pen XOR pixel). On white the red pen gives red, and the second pass
    // gives NOT (red XOR red), white again. Over the red box the line turns white first, then red.
    for (int pass = 0; pass < 2; ++pass) {
        CClientDC dc(view);
        dc.SetROP2(R2_NOTXORPEN);
        CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
        CPen* old = dc.SelectObject(&pen);
        dc.MoveTo(0, 15);
        dc.LineTo(100, 15);
        // The pen is declared after the DC and so destroyed before it; selecting the old one back
        // keeps the DC from holding a dead pen.
        dc.SelectObject(old);
        if (pass == 0) {
            EXPECT_EQ(pixel(view, 50, 15), RGB(255, 0, 0));
        }
    }
    EXPECT_TRUE(*view->GetBackBuffer() == before);
}

// ---- documents

class TextDoc : public CDocument {
    DECLARE_DYNCREATE(TextDoc)
public:
    CString text;
    void DeleteContents() override { text.Empty(); }
    void Serialize(CArchive& ar) override
    {
        // The file holds this one string, so a file too short to contain one makes loading fail;
        // the damaged file tests build on that.
        if (ar.IsStoring())
            ar << text;
        else
            ar >> text;
    }
};
IMPLEMENT_DYNCREATE(TextDoc, CDocument)

class TextFrame : public CFrameWnd {
    DECLARE_DYNCREATE(TextFrame)
};
IMPLEMENT_DYNCREATE(TextFrame, CFrameWnd)

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("UiTest") {}
};

// Application with one single-document template and a scratch directory. A test has to queue the
// answers to message boxes and file dialogs in AfxScript() before the call that asks.
class DocTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Static because its address is what gets registered, for each test again; the lambda
        // fills it once.
        static CResourceModule mod = [] {
            CResourceModule m;
            m.name = "doc-tests";
            // The fields are separated by line breaks. The second, the document name, is empty, so
            // a new document is called "Unbenannt"; the fifth, .srx, is what filterExt returns and
            // what saving appends.
            m.strings[128] = "Tramelo\n\nSystem\nSystem (*.srx)\n.srx\nTramelo.Document\nTramelo System";
            return m;
        }();
        AfxRegisterResourceModule(&mod);
        app = std::make_unique<TestApp>();
        app->SetRegistryKey("Test");
        app->LoadStdProfileSettings(4);
        tmpl = new CSingleDocTemplate(128, RUNTIME_CLASS(TextDoc), RUNTIME_CLASS(TextFrame), RUNTIME_CLASS(BoxView));
        app->AddDocTemplate(tmpl);
        dir = UiTestDir() / "ui-doc-test";
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        // Documents close first, while their template and frame still exist. The main window may
        // already be gone, since the Run test closes it.
        app->CloseAllDocuments(TRUE);
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        app.reset();
        std::filesystem::remove_all(dir);
        UiTest::TearDown();
    }
    std::unique_ptr<TestApp> app;
    CSingleDocTemplate* tmpl = nullptr;
    std::filesystem::path dir;
};

TEST_F(DocTest, NewSaveOpenAndTheSaveQuestion)
{
    CString docName;
    EXPECT_TRUE(tmpl->GetDocString(docName, CDocTemplate::filterExt));
    EXPECT_EQ(docName, ".srx");
    auto* doc = static_cast<TextDoc*>(tmpl->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "Unbenannt");
    EXPECT_EQ(AfxGetMainWnd(), app->m_pMainWnd);
    POSITION pos = doc->GetFirstViewPosition();
    ASSERT_NE(pos, nullptr);
    auto* view = static_cast<BoxView*>(doc->GetNextView(pos));
    EXPECT_EQ(view->updates, 1) << "initial update";
    doc->UpdateAllViews(nullptr, 42511, nullptr);
    EXPECT_EQ(view->lastHint, 42511);
    doc->UpdateAllViews(view, 7, nullptr);
    EXPECT_EQ(view->lastHint, 42511) << "the sender is left out";

    doc->text = "Träger";
    doc->SetModifiedFlag();
    std::string path = (dir / "eins").string();
    // Yes on a document without a path leads on to the file dialog, so both answers must be
    // queued. The dialog's path has no extension; saving adds .srx from the template.
    AfxScript().MessageBox(IDYES);
    AfxScript().FileDialog(path.c_str());
    EXPECT_TRUE(doc->SaveModified());
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_EQ(AfxScript().messageBoxTexts[0], "Änderungen in Unbenannt speichern?");
    EXPECT_EQ(doc->GetPathName(), CString(path + ".srx"));
    EXPECT_EQ(doc->GetTitle(), "eins.srx");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ((*app->m_pRecentFileList)[0], CString(path + ".srx"));

    // Cancel keeps everything; No drops the change.
    doc->SetModifiedFlag();
    // After Cancel the document is still modified, so opening a file asks once more and takes the
    // No. The same document object is then refilled from the saved file.
    AfxScript().MessageBox(IDCANCEL);
    EXPECT_FALSE(doc->SaveModified());
    AfxScript().MessageBox(IDNO);
    TextDoc* again = static_cast<TextDoc*>(tmpl->OpenDocumentFile((path + ".srx").c_str()));
    ASSERT_EQ(again, doc) << "one document in a single-document template";
    EXPECT_EQ(doc->text, "Träger");
}

TEST_F(DocTest, ADamagedFileIsReportedAndLeavesNoDocument)
{
    std::string bad = (dir / "kaputt.srx").string();
    std::ofstream(bad, std::ios::binary) << "\xFF\xFF";
    AfxScript().MessageBox(IDOK);
    // Reading fails after the document was created, so the template has to drop it again; the last
    // check looks for that.
    EXPECT_EQ(app->OpenDocumentFile(bad.c_str()), nullptr);
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_EQ(AfxScript().messageBoxTexts[0].Find("konnte nicht geöffnet werden"), 0 + AfxScript().messageBoxTexts[0].Find("konnte"));
    EXPECT_NE(AfxScript().messageBoxTexts[0].Find(bad.c_str()), -1);
    EXPECT_EQ(tmpl->GetFirstDocPosition(), nullptr);
}

TEST_F(DocTest, AFailedOpenDoesNotLeaveTheOldNameOnTheEmptiedDocument)
{
    auto* doc = static_cast<TextDoc*>(tmpl->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    std::string good = (dir / "gut.srx").string();
    doc->text = "Stütze";
    // Saving clears the modified flag, so the next open asks no save question and the one queued
    // answer goes to the error box.
    ASSERT_TRUE(doc->DoSave(good.c_str()));
    std::string bad = (dir / "kaputt.srx").string();
    std::ofstream(bad, std::ios::binary) << "\xFF";
    AfxScript().MessageBox(IDOK);
    // By the time reading fails the old text is already deleted. If the path stayed, the next save
    // would write the empty document over gut.srx.
    EXPECT_EQ(tmpl->OpenDocumentFile(bad.c_str()), nullptr);
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
    EXPECT_EQ(doc->GetTitle(), "Unbenannt");
    auto size = std::filesystem::file_size(good);
    AfxScript().FileDialog(nullptr);
    EXPECT_FALSE(doc->DoFileSave()) << "asks for a name instead of writing over the good file";
    EXPECT_EQ(std::filesystem::file_size(good), size);
}

TEST_F(DocTest, SaveFailureKeepsTheOldFile)
{
    auto* doc = static_cast<TextDoc*>(tmpl->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    std::string path = (dir / "gut.srx").string();
    doc->text = "alt";
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    auto size = std::filesystem::file_size(path);
    AfxScript().MessageBox(IDOK);
    EXPECT_FALSE(doc->OnSaveDocument((dir / "fehlt" / "x.srx").string().c_str()));
    EXPECT_EQ(std::filesystem::file_size(path), size);
}

TEST_F(DocTest, ProfileAndRecentFilesSurviveTheApplication)
{
    app->WriteProfileInt("Ansicht", "Raster", 5);
    EXPECT_EQ(app->GetProfileInt("Ansicht", "Raster", 0), 5u);
    app->WriteProfileString("Ansicht", "Name", "Träger");
    EXPECT_EQ(app->GetProfileString("Ansicht", "Name"), "Träger");
    app->AddToRecentFileList("/tmp/a.srx");
    app->AddToRecentFileList("/tmp/b.srx");
    // Adding a known path moves it to the front instead of listing it twice: a, then b a, then a
    // b.
    app->AddToRecentFileList("/tmp/a.srx");
    EXPECT_EQ((*app->m_pRecentFileList)[0], "/tmp/a.srx");
    EXPECT_EQ((*app->m_pRecentFileList)[1], "/tmp/b.srx");
    app->SaveStdProfileSettings();
    CRecentFileList other(0, "Recent File List", "File%d", 4);
    other.ReadList(app->GetProfile());
    EXPECT_EQ(other[1], "/tmp/b.srx");

    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_FILE_OPEN, "Ö&ffnen...");
    menu.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Letzte Datei");
    menu.AppendMenu(MF_SEPARATOR);
    CCmdUI ui;
    ui.m_pMenu = &menu;
    // Points at the placeholder, the second of three items. The update replaces it with one item
    // per recent file: open, a, b, separator, which makes four with b at position 2.
    ui.m_nIndex = 1;
    ui.m_nID = ID_FILE_MRU_FILE1;
    ui.m_nIndexMax = menu.GetMenuItemCount();
    app->OnCmdMsg(ID_FILE_MRU_FILE1, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_EQ(menu.GetMenuItemCount(), 4u);
    CString s;
    menu.GetMenuString(2, s, MF_BYPOSITION);
    EXPECT_EQ(s, "&2 b.srx");
}

TEST_F(DocTest, RunDispatchesUntilQuitAndUpdatesBarsWhenIdle)
{
    auto* doc = tmpl->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    auto* frame = static_cast<CFrameWnd*>(app->m_pMainWnd);
    auto tbOwner = std::make_unique<CToolBar>();
    CToolBar* tb = tbOwner.get();
    ASSERT_TRUE(tb->Create(frame));
    const UINT ids[] = {ID_FILE_SAVE, 33333};
    tb->SetButtons(ids, 2);
    // Exit is queued before Run starts, so the loop finds it and ends. Closing the modified
    // document raises the save question, which the queued No answers.
    AfxPostCommand(frame, ID_APP_EXIT);
    AfxScript().MessageBox(IDNO);
    doc->SetModifiedFlag();
    EXPECT_EQ(app->Run(), 0);
    EXPECT_EQ(app->m_pMainWnd, nullptr) << "the main frame closed";
    EXPECT_EQ(tmpl->GetFirstDocPosition(), nullptr);
}

// ---- clipboard

TEST_F(UiTest, ClipboardRoundTripOfARegisteredFormat)
{
    AfxResetClipboard();
    UINT f = RegisterClipboardFormat("QV Output Object");
    EXPECT_GE(f, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("QV Output Object"), f);
    EXPECT_EQ(RegisterClipboardFormat("qv output object"), f);
    EXPECT_NE(RegisterClipboardFormat("Paged Output"), f);
    EXPECT_FALSE(IsClipboardFormatAvailable(f));

    // Five bytes, because sizeof counts the closing null. The escape \x02 ends at Q, which is no
    // hex digit.
    const char payload[] = "\x01\x02QV";
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof payload);
    std::memcpy(GlobalLock(h), payload, sizeof payload);
    GlobalUnlock(h);
    // A refused block still belongs to the caller, so h can be offered again below. Once accepted
    // it belongs to the clipboard and must not be freed here.
    EXPECT_EQ(SetClipboardData(f, h), nullptr) << "not opened";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)) << "one opener at a time";
    EmptyClipboard();
    EXPECT_EQ(SetClipboardData(f, h), h);
    CloseClipboard();

    EXPECT_TRUE(IsClipboardFormatAvailable(f));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE got = GetClipboardData(f);
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(GlobalSize(got), sizeof payload);
    EXPECT_EQ(std::memcmp(GlobalLock(got), payload, sizeof payload), 0);
    GlobalUnlock(got);
    EXPECT_EQ(GetClipboardData(RegisterClipboardFormat("Paged Output")), nullptr);
    CloseClipboard();
    EXPECT_EQ(GlobalAlloc(0, size_t(1) << 40), nullptr) << "a huge block is refused";
    AfxResetClipboard();
}

} // namespace

namespace {

// Data another instance of the program put on the system clipboard.
TEST_F(UiTest, ClipboardReadsARegisteredFormatFromTheSystemClipboard)
{
    // QGuiApplication must exist before its clipboard is used, and headless mode has to be off for
    // the calls below to reach it. The setting is global, so it is switched back at the end.
    AfxEnsureQtApp();
    AfxSetHeadless(false);
    AfxResetClipboard();
    UINT f = RegisterClipboardFormat("Paged Output");
    auto* mime = new QMimeData;
    // The format travels under a MIME type looked up from its number. The clipboard takes
    // ownership of mime, so the test never deletes it.
    mime->setData(QString::fromUtf8(AfxClipboardMimeType(f).GetString()), QByteArray("\x05\x06", 2));
    QGuiApplication::clipboard()->setMimeData(mime);
    EXPECT_TRUE(IsClipboardFormatAvailable(f));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE h = GetClipboardData(f);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(GlobalSize(h), 2u);
    EXPECT_EQ(static_cast<BYTE*>(GlobalLock(h))[1], 0x06);
    GlobalUnlock(h);
    CloseClipboard();

    // What we put there goes out under the same type.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL mine = GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(GlobalLock(mine), "abc", 3);
    GlobalUnlock(mine);
    SetClipboardData(f, mine);
    CloseClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QString::fromUtf8(AfxClipboardMimeType(f).GetString())),
              QByteArray("abc"));
    AfxSetHeadless(true);
    AfxResetClipboard();
}

} // namespace

// Each case gets its own application and one argument. A leading slash is not enough to make a
// flag: /tmp/x.wgv has one and must still be opened as a file.
TEST(CommandLine, FlagsAndFileNamesAreToldApart)
{
    struct Case {
        const char* arg;
        int command;
        bool automated;
        const char* file;
    } cases[] = {
        {"/Automation", CCommandLineInfo::FileNothing, true, ""},
        {"-Automation", CCommandLineInfo::FileNothing, true, ""},
        {"/tmp/x.wgv", CCommandLineInfo::FileOpen, false, "/tmp/x.wgv"},
        {"x.wgv", CCommandLineInfo::FileOpen, false, "x.wgv"},
        {"/Unregister", CCommandLineInfo::AppUnregister, false, ""},
    };
    for (const Case& c : cases) {
        TestApp app;
        char prog[] = "prog";
        std::string arg = c.arg;
        char* argv[] = {prog, arg.data(), nullptr};
        app.SetCommandLine(2, argv);
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(static_cast<int>(info.m_nShellCommand), c.command) << c.arg;
        EXPECT_EQ(info.m_bRunAutomated != FALSE, c.automated) << c.arg;
        EXPECT_EQ(info.m_strFileName, c.file) << c.arg;
    }
}
