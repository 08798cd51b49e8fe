// The page view on a headless window: zoom, fitting, drawing, selection,
// dragging, the context menu, copy, cut and paste, paging, printing to PDF
// and the preview; the desktop page and the page helpers it draws with.
#include "pages/desktoppage.h"
#include "pages/outputobject.h"
#include "pages/page.h"
#include "pages/pagedoc.h"
#include "pages/pagelayout.h"
#include "pages/pageview.h"
#include "pages/serveritem.h"
#include "pages/updatekey.h"

#include "gdi/dc.h"
#include "ui/clipboard.h"
#include "ui/script.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// An output object that counts the living ones and its properties calls.
class CTestOutput : public COutputObject {
    // The runtime class lets an object read from the clipboard come back as a CTestOutput, so
    // pasted objects are counted too.
    DECLARE_SERIAL(CTestOutput)
public:
    // Goes up in the constructor and down in the destructor, so tests compare it before and after
    // to see whether objects were destroyed. It is shared by all tests; compare differences, not
    // totals.
    static int live;
    static int properties;
    CTestOutput() { ++live; }
    ~CTestOutput() override { --live; }
    // Counts the call instead of opening a dialog, which shows whether the properties command
    // reached the object.
    void EditProperties() override { ++properties; }
};
int CTestOutput::live = 0;
int CTestOutput::properties = 0;
IMPLEMENT_SERIAL(CTestOutput, COutputObject, 1)

namespace {

// Notes each ratio and does not call the base class, so the pages keep their size and tests can
// check the ratios alone.
class RecordingDoc : public CPageDoc {
public:
    std::vector<double> ratios;
    void RescalePages(double ratio) override { ratios.push_back(ratio); }
};

class CheckUI : public CCmdUI {
public:
    // -1 means that the handler never set the state, which is different from a 0 it set itself.
    int check = -1;
    int enabled = -1;
    void SetCheck(int n) override { check = n; }
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
};

// The object hangs from the page's zero line: its top is 0 and its bottom is -height. It belongs
// to the caller until a page takes it.
COutputObject* NewObject(int height = 100)
{
    auto* obj = new CTestOutput;
    CRect r(0, 0, 100, -height);
    obj->Move(r);
    return obj;
}

// Collects the standard output of a shell command; if it cannot be started, the result is an empty
// string.
std::string Run(const std::string& cmd)
{
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        // Appends by the count read, since a block may be shorter than the buffer and has no
        // ending zero.
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

// The process id keeps test runs side by side from writing the same file.
std::string TempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("tramelo_pageview_" + std::to_string(getpid()) + "_" + name))
        .string();
}

class PageViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxSetHeadless(true);
        AfxResetMessageState();
        AfxScript().Clear();
        AfxResetClipboard();
        CDC::SetDefaultResolution(254, 254); // a pixel is 0.1 mm
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "Rahmen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1200, 1200,
                                   nullptr, nullptr));
        // The view is made through its runtime class, the way a document template does it.
        view = static_cast<CPageView*>(RUNTIME_CLASS(CPageView)->CreateObject());
        ASSERT_NE(view, nullptr);
        doc.AddView(view);
        ASSERT_TRUE(view->Create(nullptr, "Seiten", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 400), &frame,
                                 AFX_IDW_PANE_FIRST));
        view->OnInitialUpdate();
        AfxResetMessageState();
        view->SetFocus();
    }
    void TearDown() override
    {
        if (view && IsWindow(view->m_hWnd))
            view->DestroyWindow();
        if (frame.m_hWnd)
            frame.DestroyWindow();
        // The resolution set for these tests is valid for the whole process, so it is put back for
        // the tests that follow.
        CDC::SetDefaultResolution(96, 96);
        EXPECT_EQ(AfxScript().Pending(), 0) << "unused script answers";
        AfxScript().Clear();
        AfxResetMessageState();
        AfxResetClipboard();
    }
    // Runs until the queue is empty, including messages posted by the handlers on the way.
    // PeekMessage does not block, so a test without messages goes straight on.
    void Pump()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }
    // Pages 1..n with one object each (the first object of page 1 returned).
    COutputObject* Pages(int n)
    {
        COutputObject* first = nullptr;
        for (int i = 0; i < n; ++i) {
            // The first page comes with the first object; calling InsertPage in round 0 as well
            // would put an empty page in front.
            if (i > 0)
                doc.InsertPage(TRUE);
            COutputObject* obj = NewObject();
            doc.AddObject(obj);
            if (!first)
                first = obj;
        }
        // Inserting leaves a later page active. The view is set up again and painted at once, so
        // that its desktop page holds page 1 before a test clicks or selects.
        doc.MoveToFirstPage(0);
        view->OnInitialUpdate();
        view->UpdateWindow();
        return first;
    }
    // The client pixel at the middle of an object.
    CPoint Middle(COutputObject* obj)
    {
        CRect r = obj->GetBoundingRect(1.0);
        view->DocToClient(r);
        return r.CenterPoint();
    }
    // Counts from 0 in list order, not by page number, which matters once a page has been deleted.
    // An index past the end gives null.
    CPage* PageAt(int index)
    {
        POSITION pos = doc.GetPages().FindIndex(index);
        return pos ? static_cast<CPage*>(doc.GetPages().GetAt(pos)) : nullptr;
    }

    CWnd frame;
    RecordingDoc doc;
    CPageView* view = nullptr;
};

// ---- zoom

TEST_F(PageViewTest, FixedZoomLevelsSetBothFactorsAndCheckOneLevel)
{
    EXPECT_EQ(view->GetFaktor(), 1.0);
    EXPECT_EQ(view->GetScreenFaktor(), 1.0);
    Command(ID_PAGEVIEW_ZOOM_75);
    EXPECT_EQ(view->GetScreenFaktor(), 0.75);
    EXPECT_EQ(view->GetFaktor(), 0.75);
    ASSERT_EQ(doc.ratios.size(), 1u);
    // The document gets the new factor divided by the old one: 0.75 / 1.0.
    EXPECT_DOUBLE_EQ(doc.ratios[0], 0.75);
    struct Case {
        UINT id;
        int check;
    };
    // The level commands have consecutive ids, and after the 75 % command 42023 alone may carry
    // the check mark.
    for (Case c : {Case{42021, 0}, Case{42022, 0}, Case{42023, 1}, Case{42024, 0}, Case{42025, 0}, Case{42026, 0}}) {
        CheckUI ui;
        ui.m_nID = c.id;
        EXPECT_TRUE(view->OnCmdMsg(c.id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        EXPECT_EQ(ui.check, c.check) << c.id;
    }
    // Asking for a handler of a level does not zoom.
    AFX_CMDHANDLERINFO info{};
    EXPECT_TRUE(view->OnCmdMsg(42021, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(view->GetScreenFaktor(), 0.75);
    // The id just below the range belongs to no level, so no handler may be reported for it.
    EXPECT_FALSE(view->OnCmdMsg(42020, CN_COMMAND, nullptr, &info));
}

TEST_F(PageViewTest, ZoomStepsStopBeyondTheirBounds)
{
    Command(ID_PAGEVIEW_ZOOM_200);
    Command(ID_PAGEVIEW_ZOOM_IN);
    // The bound is tested before a step and not after it: from 2.0 one more step is taken to 2.1,
    // and then the command is disabled. The ratio is 2.1 / 2.0 = 1.05.
    EXPECT_NEAR(view->GetScreenFaktor(), 2.1, 1e-12);
    EXPECT_NEAR(doc.ratios.back(), 1.05, 1e-12);
    CheckUI in;
    view->OnUpdateViewZoomIn(&in);
    EXPECT_EQ(in.enabled, 0);

    // The same at the lower end: 0.2 still steps to 0.1, where the command is disabled.
    view->SetScreenFaktor(0.2);
    Command(ID_PAGEVIEW_ZOOM_OUT);
    EXPECT_NEAR(view->GetScreenFaktor(), 0.1, 1e-12);
    CheckUI out;
    view->OnUpdateViewZoomOut(&out);
    EXPECT_EQ(out.enabled, 0);
    // Stepping on all the same never reaches a factor of nothing.
    for (int i = 0; i < 3; ++i)
        Command(ID_PAGEVIEW_ZOOM_OUT);
    // Plain subtraction would go from 0.1 to -0.2 in three steps. The factor must stay above zero
    // because the next ratio divides by it.
    EXPECT_GT(view->GetScreenFaktor(), 0.0);
    EXPECT_GT(view->GetFaktor(), 0.0);
}

TEST_F(PageViewTest, ResizingFitsTheShownPageAndSkipsAnEmptyClient)
{
    Pages(1);
    view->SetScreenFaktor(0.75);
    view->MoveWindow(0, 0, 1017, 1017); // bars take 17 pixels each
    CRect client;
    view->GetClientRect(&client);
    ASSERT_EQ(client, CRect(0, 0, 1000, 1000));
    // The page is 2000 by 2870 units. 1000 / 2000 = 0.5 and 1000 / 2870 = 0.348; the smaller
    // factor wins, so the whole page is visible. The screen factor chosen by the user is not
    // touched.
    EXPECT_DOUBLE_EQ(view->GetFaktor(), 1000.0 / 2870.0); // the height fits
    EXPECT_EQ(view->GetScreenFaktor(), 0.75);

    // A window without an area would give a factor of 0, so the previous one has to stay.
    view->MoveWindow(0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(view->GetFaktor(), 1000.0 / 2870.0);
    view->MoveWindow(0, 0, 3017, 517); // wide and low: still the height
    view->GetClientRect(&client);
    // About 500 / 2870 = 0.17 against 3000 / 2000 = 1.5. The client's measured height is used, so
    // the expected value does not depend on the scroll bars.
    EXPECT_DOUBLE_EQ(view->GetFaktor(), client.Height() / 2870.0);
    view->MoveWindow(0, 0, 717, 3017); // narrow and high: the width
    view->GetClientRect(&client);
    // Here the width is the smaller one: about 700 / 2000 = 0.35 against 3000 / 2870 = 1.05.
    EXPECT_DOUBLE_EQ(view->GetFaktor(), client.Width() / 2000.0);
}

// ---- drawing and selection

TEST_F(PageViewTest, WithoutAPageNothingIsDrawnOrPicked)
{
    view->UpdateWindow();
    EXPECT_EQ(view->GetDesktopPage()->GetPage(), nullptr);
    AfxPostMouse(view, WM_LBUTTONDOWN, 100, 100, MK_LBUTTON);
    AfxPostMouse(view, WM_LBUTTONUP, 100, 100, 0);
    Pump();
    EXPECT_EQ(view->GetSelection(), nullptr);
    const QImage* img = view->GetBackBuffer();
    ASSERT_NE(img, nullptr);
    // Counts pixels darker than middle grey; text or a frame drawn without a page would show up
    // here.
    int dark = 0;
    for (int y = 0; y < img->height(); ++y)
        for (int x = 0; x < img->width(); ++x)
            dark += qGray(img->pixel(x, y)) < 128;
    EXPECT_EQ(dark, 0);
}

TEST_F(PageViewTest, DraggingMovesTheObjectByPixelsAtTheFactor)
{
    COutputObject* obj = Pages(1);
    Command(ID_PAGEVIEW_ZOOM_50);
    const CRect before = obj->GetBoundingRect(1.0);
    const CPoint p = Middle(obj);
    AfxPostMouse(view, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    // A move in between shows that the end position is reckoned from the whole way, not from
    // rounded partial steps added up.
    AfxPostMouse(view, WM_MOUSEMOVE, p.x + 5, p.y, MK_LBUTTON);
    AfxPostMouse(view, WM_MOUSEMOVE, p.x + 10, p.y + 10, MK_LBUTTON);
    AfxPostMouse(view, WM_LBUTTONUP, p.x + 10, p.y + 10, 0);
    Pump();
    EXPECT_EQ(view->GetSelection(), obj);
    // At half size (300, -295) shows at the pixel (150, 147), truncated; 10
    // pixels on, (160, 157) is (320, -314) on the page again.
    ASSERT_EQ(before, CRect(300, -295, 400, -395));
    // The object moves 20 units across but 19 down: the lost half pixel of the top edge, 147.5 cut
    // to 147, comes back as one unit. The size stays 100 by 100.
    const CRect expected(320, -314, 420, -414);
    const CRect after = obj->GetBoundingRect(1.0);
    EXPECT_EQ(after, expected) << after.left << "," << after.top << "," << after.right << "," << after.bottom << " from "
                               << before.left << "," << before.top;
    EXPECT_TRUE(doc.IsModified());

    // A click beside every object clears the selection.
    AfxPostMouse(view, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    AfxPostMouse(view, WM_LBUTTONUP, 5, 5, 0);
    Pump();
    EXPECT_EQ(view->GetSelection(), nullptr);
}

TEST_F(PageViewTest, RightClickRunsTheMenuOfTheSelectedObject)
{
    CTestOutput::properties = 0;
    COutputObject* obj = Pages(1);
    AfxPostMouse(view, WM_RBUTTONDOWN, 5, 5, MK_RBUTTON); // nothing selected: no menu
    Pump();
    const CPoint p = Middle(obj);
    AfxPostMouse(view, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    AfxPostMouse(view, WM_LBUTTONUP, p.x, p.y, 0);
    Pump();
    ASSERT_EQ(view->GetSelection(), obj);
    // Picks the properties command from the next popup menu. The click at (5, 5) lies beside the
    // object, so the menu depends on the selection and not on the place of the click.
    AfxScript().PopupMenu(42046);
    AfxPostMouse(view, WM_RBUTTONDOWN, 5, 5, MK_RBUTTON);
    Pump();
    EXPECT_EQ(CTestOutput::properties, 1);
}

TEST_F(PageViewTest, ClearedOutputAndDeletedPagesDropTheSelection)
{
    CTestOutput::properties = 0;
    COutputObject* obj = Pages(2);
    view->SetSelection(obj);
    // The page takes its objects with it, so a selection kept after this would point to a
    // destroyed object.
    doc.DeletePage(PageAt(0));
    EXPECT_EQ(view->GetSelection(), nullptr);
    Command(42046); // goes nowhere now
    EXPECT_EQ(CTestOutput::properties, 0);

    // With page 1 deleted, the former second page now stands at index 0.
    doc.MoveToFirstPage(0);
    view->UpdateWindow();
    COutputObject* second = static_cast<COutputObject*>(PageAt(0)->GetObjects().GetHead());
    view->SetSelection(second);
    // ClearOutput asks before it empties the document, so the answer must be waiting.
    AfxScript().MessageBox(IDYES);
    doc.ClearOutput();
    EXPECT_EQ(view->GetSelection(), nullptr);
    EXPECT_EQ(view->GetDesktopPage()->GetPage(), nullptr);
    // A repaint must not bring the removed page back into the desktop page.
    view->UpdateWindow();
    EXPECT_EQ(view->GetDesktopPage()->GetPage(), nullptr);
    doc.AddObject(NewObject());
    view->Invalidate();
    view->UpdateWindow();
    // The new object brought a new page with it, and painting is what hands the active page to the
    // desktop page.
    EXPECT_EQ(view->GetDesktopPage()->GetPage(), doc.GetActPage());
}

TEST_F(PageViewTest, AnObjectTakenOffEveryPageIsNoSelection)
{
    COutputObject* obj = Pages(1);
    view->SetSelection(obj);
    // A removed object belongs to the caller again, hence the delete at the end. The view is not
    // told of the removal; the update handler has to find out that the selection is on no page.
    ASSERT_TRUE(doc.GetActPage()->RemoveObject(obj));
    CheckUI ui;
    view->OnUpdateEditCopy(&ui);
    EXPECT_EQ(ui.enabled, 0);
    EXPECT_EQ(view->GetSelection(), nullptr);
    delete obj;
}

// ---- clipboard

TEST_F(PageViewTest, CutPutsTheObjectOnTheClipboardAndPasteBringsItBack)
{
    const int liveBefore = CTestOutput::live;
    COutputObject* obj = Pages(1);
    const CRect rect = obj->GetBoundingRect(1.0);
    CheckUI off;
    view->OnUpdateEditCut(&off);
    EXPECT_EQ(off.enabled, 0);
    view->SetSelection(obj);
    CheckUI on;
    view->OnUpdateEditCut(&on);
    EXPECT_EQ(on.enabled, 1);

    Command(ID_EDIT_CUT);
    EXPECT_EQ(view->GetSelection(), nullptr);
    // The cut object leaves the page but stays alive, held by the view. Pasting does not put it
    // back; it builds a new object from the clipboard's data.
    EXPECT_EQ(view->GetCutObject(), obj);
    EXPECT_TRUE(doc.GetActPage()->GetObjects().IsEmpty());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormat("QV Output Object")));

    // Cleared so that the check after the paste shows the paste's own mark and not that of the
    // cut.
    doc.SetModifiedFlag(FALSE);
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(doc.GetActPage()->GetObjects().GetCount(), 1);
    auto* back = static_cast<COutputObject*>(doc.GetActPage()->GetObjects().GetHead());
    EXPECT_NE(back, obj);
    EXPECT_EQ(back->GetRuntimeClass(), RUNTIME_CLASS(CTestOutput));
    EXPECT_EQ(back->GetBoundingRect(1.0), rect);
    EXPECT_TRUE(doc.IsModified());

    // A second cut destroys the object the first one kept.
    view->SetSelection(back);
    Command(ID_EDIT_CUT);
    EXPECT_EQ(view->GetCutObject(), back);
    // One object was made by Pages and one by the paste; the second cut destroyed the first, so 1
    // + 1 - 1 leaves one more than at the start.
    EXPECT_EQ(CTestOutput::live, liveBefore + 1);
}

TEST_F(PageViewTest, PasteMarksTheDocumentOnlyWhenSomethingCame)
{
    Pages(1);
    Command(ID_EDIT_PASTE); // empty clipboard
    EXPECT_FALSE(doc.IsModified());
    // Damaged data: nothing is added.
    const UINT cf = RegisterClipboardFormat("QV Output Object");
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 3);
    // The length is given explicitly because the bytes include a zero, where a string copy would
    // stop. They are too few to hold an object, so reading must fail without a trace in the
    // document.
    std::memcpy(GlobalLock(h), "\x02\x00\xff", 3);
    GlobalUnlock(h);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(cf, h);
    CloseClipboard();
    Command(ID_EDIT_PASTE);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetActPage()->GetObjects().GetCount(), 1);
}

TEST_F(PageViewTest, PastedUpdateIsAnnouncedWhileItStillExists)
{
    COutputObject* obj = Pages(1);
    CUpdateKey key("A", 7);
    // The key is what lets a paste recognise this object as the same result and update it instead
    // of adding a second one.
    obj->SetKey(&key);
    view->SetSelection(obj);
    Command(ID_EDIT_COPY);
    // Taken after the copy, so the later comparison covers the paste alone.
    const int live = CTestOutput::live;
    doc.OnCmdMsg(ID_PAGE_CONNECTION, CN_COMMAND, nullptr, nullptr); // the broker is tried, and missing
    ASSERT_TRUE(doc.IsConnection());
    Command(ID_EDIT_PASTE);
    // The incoming object only updated the one with its key and is gone.
    EXPECT_EQ(doc.GetActPage()->GetObjects().GetCount(), 1);
    // An equal count shows that the incoming object was destroyed after the update. With the
    // connection on, the announcement has to be made before that, while the object can still be
    // read.
    EXPECT_EQ(CTestOutput::live, live);
}

TEST(PagedOutputDescriptor, FieldsAreReadOnlyFromAWholeBlock)
{
    std::vector<BYTE> block(40, 0);
    // Writes a number in four bytes, lowest first, whatever the machine's own order: 5000 becomes
    // 88 13 00 00 and -60 becomes C4 FF FF FF.
    auto put = [&](size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i)
            block[at + static_cast<size_t>(i)] = static_cast<BYTE>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    };
    // The aspect lies at byte 20, the size at 24 and 28, the offset at 32 and 36. The last field
    // ends at byte 39, so 40 bytes are the least that can be read.
    put(20, 4);
    put(24, 5000);
    put(28, -2500);
    put(32, 120);
    put(36, -60);
    CObjectDescriptorInfo info;
    ASSERT_TRUE(CPageView::ReadObjectDescriptor(block, info));
    EXPECT_EQ(info.aspect, 4u);
    EXPECT_EQ(info.size, CSize(5000, -2500));
    EXPECT_EQ(info.offset, CSize(120, -60));
    // One byte short cuts the last field. The reader must then refuse the block and also clear the
    // values left from the successful read.
    block.resize(39);
    EXPECT_FALSE(CPageView::ReadObjectDescriptor(block, info));
    EXPECT_EQ(info.size, CSize(0, 0));
    EXPECT_EQ(info.offset, CSize(0, 0));
}

// ---- paging

TEST_F(PageViewTest, PagingKeys)
{
    Pages(3);
    struct Step {
        UINT key;
        int page;
    };
    // The steps build on each other: each key starts from the page the one before it reached. The
    // left arrow at the end must leave the page as it is.
    for (Step s : {Step{VK_NEXT, 2}, Step{VK_NEXT, 3}, Step{VK_PRIOR, 2}, Step{VK_HOME, 1}, Step{VK_END, 3},
                   Step{VK_LEFT, 3}}) {
        AfxPostKey(view, s.key);
        Pump();
        ASSERT_NE(doc.GetActPage(), nullptr);
        EXPECT_EQ(doc.GetActPage()->GetPageNr(), s.page) << s.key;
        EXPECT_EQ(view->GetDesktopPage()->GetPage(), doc.GetActPage());
    }
    // Past the last page the document asks for a new one.
    AfxScript().MessageBox(IDNO);
    AfxPostKey(view, VK_NEXT);
    Pump();
    EXPECT_EQ(doc.GetActPage()->GetPageNr(), 3);
}

TEST_F(PageViewTest, CheckMsgTakesAWaitingMessageOnly)
{
    MSG msg{};
    // Messages left from creating the window are run first, otherwise CheckMsg would find one of
    // them.
    Pump();
    EXPECT_FALSE(view->CheckMsg(&msg)); // an empty queue answers at once
    // Posted and not sent, so the command waits in the queue until CheckMsg takes it.
    view->PostMessage(WM_COMMAND, ID_PAGEVIEW_ZOOM_50, 0);
    ASSERT_TRUE(view->CheckMsg(&msg));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(ID_PAGEVIEW_ZOOM_50));
    EXPECT_EQ(view->GetScreenFaktor(), 1.0); // taken, not run
}

// ---- printing

struct PdfInfo {
    int pages = 0;
    std::string size;
};

// Takes two fields from pdfinfo's output. If the file is missing or the tool fails, pages stays 0
// and the size stays empty, so a comparison fails instead of the reading.
PdfInfo ReadPdfInfo(const std::string& path)
{
    PdfInfo info;
    std::istringstream in(Run("pdfinfo '" + path + "' 2>/dev/null"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Pages:", 0) == 0)
            info.pages = std::stoi(line.substr(6));
        if (line.rfind("Page size:", 0) == 0)
            info.size = line.substr(10, line.find(" pts") - 10);
    }
    info.size.erase(0, info.size.find_first_not_of(' '));
    return info;
}

// The page titles of the PDF's text in order. pdftotext gives the padding
// of "Seite %3d" as one space, so runs of spaces are taken as three.
std::vector<std::string> PageTitles(const std::string& path)
{
    std::vector<std::string> titles;
    const std::string text = Run("pdftotext -layout '" + path + "' - 2>/dev/null");
    for (size_t at = text.find("Seite"); at != std::string::npos; at = text.find("Seite", at + 1)) {
        size_t digit = text.find_first_not_of(' ', at + 5);
        // At least one space must follow the word. This skips longer words such as
        // "Seitenausgabe", where the next character is a letter.
        if (digit == std::string::npos || digit == at + 5)
            continue;
        const size_t end = text.find_first_not_of("0123456789", digit);
        // Puts three spaces in front of the number whatever the tool gave: "Seite 2" becomes
        // "Seite   2".
        titles.push_back("Seite   " + text.substr(digit, end - digit));
    }
    return titles;
}

TEST_F(PageViewTest, PrintingToPdfGivesOneSheetPerPageInListOrder)
{
    Pages(3);
    // Printing works at factor 1. Starting from 0.5 makes the scaling there and back visible in
    // the ratios below.
    view->SetScreenFaktor(0.5);
    const std::string pdf = TempPath("three.pdf");
    AfxScript().PrintDialog(pdf.c_str());
    Command(ID_FILE_PRINT);
    const PdfInfo info = ReadPdfInfo(pdf);
    EXPECT_EQ(info.pages, 3);
    // 200 / 25.4 * 72 = 566.9 and 287 / 25.4 * 72 = 813.5, rounded to whole points.
    EXPECT_EQ(info.size, "567 x 814"); // 200 x 287 mm in whole points
    EXPECT_EQ(PageTitles(pdf), (std::vector<std::string>{"Seite   1", "Seite   2", "Seite   3"}));
    EXPECT_EQ(view->GetFaktor(), 0.5);
    ASSERT_NE(doc.GetActPage(), nullptr);
    // Printing makes each page active in turn, so the document stands on the last one afterwards,
    // and the view must show the same page.
    EXPECT_EQ(doc.GetActPage()->GetPageNr(), 3);
    EXPECT_EQ(view->GetDesktopPage()->GetPage(), doc.GetActPage());
    ASSERT_GE(doc.ratios.size(), 2u);
    // Up from 0.5 to 1 is a ratio of 2.0, and back again is 0.5.
    EXPECT_DOUBLE_EQ(doc.ratios[doc.ratios.size() - 2], 2.0);
    EXPECT_DOUBLE_EQ(doc.ratios.back(), 0.5);
    // After a failure the PDF stays in place so that it can be looked at.
    if (!HasFailure())
        std::filesystem::remove(pdf);

    // Page 2 gone: the job has two sheets, pages 1 and 3.
    doc.DeletePage(PageAt(1));
    const std::string gap = TempPath("gap.pdf");
    AfxScript().PrintDialog(gap.c_str());
    Command(ID_FILE_PRINT);
    EXPECT_EQ(ReadPdfInfo(gap).pages, 2);
    // The remaining pages keep their numbers; page 3 does not become page 2.
    EXPECT_EQ(PageTitles(gap), (std::vector<std::string>{"Seite   1", "Seite   3"}));
    std::filesystem::remove(gap);

    // A range of the dialog.
    const std::string range = TempPath("range.pdf");
    AfxScript().PrintDialog(range.c_str(), 2, 2);
    Command(ID_FILE_PRINT);
    // The range counts sheets and not page numbers: after the deletion the second sheet is the
    // page numbered 3.
    EXPECT_EQ(PageTitles(range), (std::vector<std::string>{"Seite   3"}));
    std::filesystem::remove(range);
}

TEST_F(PageViewTest, CancelOrAnEmptyDocumentPrintsNothing)
{
    const std::string pdf = TempPath("none.pdf");
    Command(ID_FILE_PRINT); // no pages: no dialog, no job
    EXPECT_FALSE(std::filesystem::exists(pdf));
    Pages(2);
    // Without a file name the script answers the dialog with Cancel.
    AfxScript().PrintDialog(nullptr);
    Command(ID_FILE_PRINT);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    // Unlike a finished job, a cancelled one leaves the active page where it was.
    EXPECT_EQ(doc.GetActPage()->GetPageNr(), 1);
}

TEST_F(PageViewTest, AFileThatCannotBeWrittenIsReported)
{
    Pages(2);
    Command(ID_PAGEVIEW_ZOOM_50);
    // Drops the ratio of the zoom command, so the list holds what the print attempt adds.
    doc.ratios.clear();
    AfxScript().PrintDialog("/nonexistent-folder/out.pdf");
    AfxScript().MessageBox(IDOK);
    Command(ID_FILE_PRINT);
    ASSERT_FALSE(AfxScript().messageBoxTexts.empty());
    EXPECT_EQ(AfxScript().messageBoxTexts.back(), "Der Drucker konnte nicht geöffnet werden.");
    ASSERT_EQ(doc.ratios.size(), 2u);
    // The pages are scaled for the printer before the file is found to be unwritable. The way back
    // has to be taken on failure too, or the pages would keep the printer's size.
    EXPECT_DOUBLE_EQ(doc.ratios[0] * doc.ratios[1], 1.0);
    EXPECT_EQ(view->GetFaktor(), 0.5);
}

TEST_F(PageViewTest, PreviewHoldsEveryPage)
{
    Pages(3);
    Command(ID_PAGEVIEW_ZOOM_50);
    doc.ratios.clear();
    AfxScript().PrintPreview();
    Command(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(AfxScript().previewPageCounts, std::vector<int>{3});
    EXPECT_EQ(view->GetFaktor(), 0.5);
    // Each pass of the preview scales the pages for printing and back.
    double product = 1.0;
    for (double r : doc.ratios)
        product *= r;
    EXPECT_DOUBLE_EQ(product, 1.0);
    // How often the preview draws is left open; at least one pass there and back must have
    // happened.
    EXPECT_GE(doc.ratios.size(), 2u);
}

// ---- desktop page and the page helpers

TEST(DesktopPage, WithoutAPageNothingHappens)
{
    CDesktopPage desk;
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(50, 50));
    EXPECT_FALSE(desk.Draw(&dc, 1.0));
    EXPECT_EQ(desk.PickObject(10, -10), nullptr);
    EXPECT_EQ(desk.PickObject(10, -10, 0), nullptr);
    // A desktop page without a page refuses the object, so it still belongs to the test and is
    // freed here.
    std::unique_ptr<COutputObject> obj(NewObject());
    const CRect r = obj->GetBoundingRect(1.0);
    EXPECT_FALSE(desk.AddObject(obj.get()));
    EXPECT_FALSE(desk.RemoveObject(obj.get()));
    // A refused object must not have been shifted by the desktop page's offsets.
    EXPECT_EQ(obj->GetBoundingRect(1.0), r);
}

TEST(DesktopPage, OffsetsBecomeTheOriginOnTheScreenOnly)
{
    CPageLayout layout(4, TRUE);
    CPage page(1, &layout);
    CDesktopPage desk(&page);
    // The moves add up: two of (5, -3) give (10, -6).
    desk.MoveOffset(5, -3);
    desk.MoveOffset(5, -3);
    class OriginDC : public CDC {
    public:
        std::vector<CPoint> origins;
        // Notes the origin and still passes it on, so drawing goes on as usual. The first entry is
        // the one the desktop page sets.
        CPoint SetWindowOrg(int x, int y) override
        {
            origins.emplace_back(x, y);
            return CDC::SetWindowOrg(x, y);
        }
    };
    OriginDC onScreen;
    ASSERT_TRUE(onScreen.CreateImage(50, 50));
    EXPECT_TRUE(desk.Draw(&onScreen, 1.5));
    ASSERT_FALSE(onScreen.origins.empty());
    // The offsets are multiplied by the factor: 10 * 1.5 = 15 and -6 * 1.5 = -9.
    EXPECT_EQ(onScreen.origins.front(), CPoint(15, -9));
    OriginDC printer;
    ASSERT_TRUE(printer.CreateImage(50, 50));
    // On a printer the offsets are left out, as they describe the place on the desk and not on the
    // sheet.
    printer.SetPrinting(TRUE);
    EXPECT_TRUE(desk.Draw(&printer, 1.5));
    ASSERT_FALSE(printer.origins.empty());
    EXPECT_NE(printer.origins.front(), CPoint(15, -9));
    desk.SwitchPage(nullptr);
    // The offsets belong to the desktop page and survive a change of page, even to none.
    EXPECT_EQ(desk.GetXOffset(), 10);
    EXPECT_EQ(desk.GetYOffset(), -6);
}

class LowestPage : public CPage {
public:
    using CPage::CPage;
    using CPage::GetLowest;
    // Puts the object straight into the list, so it keeps the coordinates the test gave it instead
    // of being placed by the page.
    void Put(COutputObject* obj) { m_objects.AddTail(obj); }
};

TEST(PageHelpers, GetLowestIsTheLargestBottomAndAtLeastZero)
{
    CPageLayout layout(4, TRUE);
    LowestPage page(1, &layout);
    EXPECT_EQ(page.GetLowest(), 0);
    auto at = [](int top, int bottom) {
        COutputObject* o = NewObject();
        CRect r(0, top, 100, bottom);
        o->Move(r);
        return o;
    };
    page.Put(at(-300, -400));
    page.Put(at(-500, -900));
    // The bottoms are -400 and -900. The search starts at 0, so objects below the zero line do not
    // change the result.
    EXPECT_EQ(page.GetLowest(), 0);
    page.Put(at(200, 120));
    // 120 is the first bottom above 0 and therefore the largest.
    EXPECT_EQ(page.GetLowest(), 120);
}

TEST(PageHelpers, SetOrgMovesTheOriginByTheMargins)
{
    CPageLayout layout(4, TRUE); // left 200, top 100
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(10, 10));
    dc.SetWindowOrg(0, 0);
    layout.SetOrg(&dc);
    // The left margin is subtracted and the top margin added: (0 - 200, 0 + 100).
    EXPECT_EQ(dc.GetWindowOrg(), CPoint(-200, 100));
    // The margins are applied to the current origin, so a second call shifts it again. Code that
    // draws several pages must reset the origin before each call.
    layout.SetOrg(&dc);
    EXPECT_EQ(dc.GetWindowOrg(), CPoint(-400, 200));
}

TEST(PageHelpers, ResultUpdateSwitch)
{
    CPageDoc doc;
    CheckUI ui;
    doc.OnUpdateErgebnissUpdate(&ui);
    // The switch is on in a new document, and each command turns it over.
    EXPECT_EQ(ui.check, 1);
    doc.OnErgebnissUpdate();
    doc.OnUpdateErgebnissUpdate(&ui);
    EXPECT_EQ(ui.check, 0);
    doc.OnErgebnissUpdate();
    EXPECT_TRUE(doc.m_bResultUpdate);
}

} // namespace
