/*
 * Drives a page document through adding objects, paging, deleting, archiving and menu commands,
 * and checks the resulting page list, current page and page counter. Small helpers build objects,
 * read page numbers and turn a document into bytes and back, so that the archive tests can compare
 * or damage raw bytes. Message boxes and file dialogs are answered from one shared script: a test
 * queues the answer before the call that opens the box, then reads the recorded text. The fixture
 * empties that script around each test.
 */
#include "pages/contextdoc.h"
#include "pages/outputobject.h"
#include "pages/page.h"
#include "pages/pagedoc.h"
#include "pages/tests/output_bytes.h"
#include "pages/textobject.h"
#include "pages/updatekey.h"

#include "afx/exceptions.h"
#include "ui/script.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace outtest;

namespace {

// The box runs from 0 down to -height because y grows upwards on a page. With no fileKey the
// object stays keyless. The caller gets a bare pointer and hands it to AddObject, after which the
// document decides whether it lives on.
COutputObject* MakeObject(int height, const char* fileKey = nullptr, unsigned nr = 0, bool text = false)
{
    COutputObject* obj = text ? new CTextObject : new COutputObject;
    CRect r(0, 0, 100, -height);
    obj->Move(r);
    if (fileKey) {
        CUpdateKey key(fileKey, nr);
        obj->SetKey(&key);
    }
    return obj;
}

// The index is a zero-based place in the list, while the result is the number the page itself
// carries. The two drift apart after a deletion: with pages 1 and 3 left, index 1 gives 3. A place
// beyond the list gives -1.
int PageNr(const CPageDoc& doc, int index)
{
    POSITION pos = doc.GetPages().FindIndex(index);
    return pos ? static_cast<CPage*>(doc.GetPages().GetAt(pos))->GetPageNr() : -1;
}

// Sums over the whole page list, so an object still counts when it lands on another page, and a
// replacement leaves the total unchanged.
int ObjectCount(const CPageDoc& doc)
{
    int n = 0;
    for (POSITION pos = doc.GetPages().GetHeadPosition(); pos;)
        n += static_cast<int>(static_cast<CPage*>(doc.GetPages().GetNext(pos))->GetObjects().GetCount());
    return n;
}

Bytes StoreDoc(CPageDoc& doc)
{
    return Store([&](CArchive& ar) { doc.Serialize(ar); });
}

// TRUE when the document took the bytes; a refusal must be an archive or
// file exception.
bool LoadDoc(CPageDoc& doc, const Bytes& bytes)
{
    try {
        Load(bytes, [&](CArchive& ar) {
            // This archive comes from Load and not from opening a document, so its document
            // pointer is set by hand before Serialize runs.
            ar.m_pDocument = &doc;
            doc.Serialize(ar);
        });
    } catch (CArchiveException* e) {
        // MFC exceptions are thrown as pointers and the catcher has to delete them. Any other
        // exception type passes through and fails the calling test.
        e->Delete();
        return false;
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
    return true;
}

// The script and the message state are global, so they are reset before the test. The script is
// cleared again afterwards, so leftover answers cannot reach the next one.
class PageDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxResetMessageState();
        AfxScript().Clear();
    }
    void TearDown() override { AfxScript().Clear(); }
    // Texts of the boxes shown so far, oldest first, so back() is the latest one.
    std::vector<CString>& Shown() { return AfxScript().messageBoxTexts; }
};

} // namespace

TEST_F(PageDocTest, FirstObjectMakesAnUprightFirstPage)
{
    CPageDoc doc;
    EXPECT_EQ(doc.GetDocSize(), CSize(2100, 2970));
    // Fractions are scaled by 10000: 0.21 gives 2100. The height 0.2979 has no exact binary form,
    // so a product that came out slightly low and was cut off would show here as 2978.
    doc.SetDocSize(0.21, 0.2979);
    EXPECT_EQ(doc.GetDocSize(), CSize(2100, 2979));
    EXPECT_EQ(doc.GetActPage(), nullptr);
    // A null object is ignored and must not create the first page as a side effect.
    doc.AddObject(nullptr);
    EXPECT_TRUE(doc.GetPages().IsEmpty());

    doc.AddObject(MakeObject(100));
    ASSERT_EQ(doc.GetPages().GetCount(), 1);
    EXPECT_EQ(doc.GetMaxPage(), 1);
    ASSERT_NE(doc.GetActPage(), nullptr);
    EXPECT_EQ(doc.GetActPage()->GetPageNr(), 1);
    EXPECT_EQ(doc.GetActPage()->GetLayout(), doc.GetDefaultLayout());
    // Once there is a current page, the size comes from its layout, 2000 by 2870, and no longer
    // from the 2100 by 2979 set above.
    EXPECT_EQ(doc.GetDocSize(), CSize(2000, 2870));
    EXPECT_EQ(ObjectCount(doc), 1);
}

TEST_F(PageDocTest, ObjectsGoToTheCurrentPageAndOverflowToANewLastPage)
{
    CPageDoc doc;
    for (int i = 0; i < 3; ++i)
        doc.InsertPage(TRUE);
    doc.InsertPage(FALSE); // adds nothing
    ASSERT_EQ(doc.GetPages().GetCount(), 3);
    // Each insertion makes the new page current, so without this step the object would go to page
    // 3.
    doc.MoveToFirstPage();
    doc.AddObject(MakeObject(100));
    EXPECT_EQ(doc.GetActPage()->GetPageNr(), 1);
    EXPECT_EQ(doc.GetActPage()->GetObjects().GetCount(), 1);
    // The page height is 2870, so 5000 cannot fit on page 1. The object does not try the empty
    // pages 2 and 3 but opens page 4, which becomes current.
    doc.AddObject(MakeObject(5000)); // taller than any page
    EXPECT_EQ(doc.GetPages().GetCount(), 4);
    EXPECT_EQ(doc.GetActPage()->GetPageNr(), 4);
    EXPECT_EQ(PageNr(doc, 3), 4);
}

TEST_F(PageDocTest, ReplacingByKeyNeedsTheSameClassAndAKey)
{
    CPageDoc doc;
    doc.AddObject(MakeObject(100, "F", 3));              // plain object, key "F - 3"
    doc.AddObject(MakeObject(100, "F", 3, true));        // a text object: no match across classes
    EXPECT_EQ(ObjectCount(doc), 2);

    auto* newer = static_cast<CTextObject*>(MakeObject(100, "F", 3, true));
    newer->AddLine("neu");
    // The pointer newer must not be used after this call; the checks below go through the page's
    // list instead.
    doc.AddObject(newer); // takes the text object's place, and is gone
    EXPECT_EQ(ObjectCount(doc), 2);
    const CObList& objs = doc.GetActPage()->GetObjects();
    // The text object was added second and a replacement keeps its place, so it is still at the
    // tail.
    auto* text = dynamic_cast<CTextObject*>(objs.GetTail());
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetLines().GetCount(), 1);
    EXPECT_EQ(text->GetLines().GetHead(), CString("neu"));

    // Keyless objects name nothing, so each is added.
    doc.AddObject(MakeObject(100));
    doc.AddObject(MakeObject(100));
    doc.AddObject(MakeObject(100, nullptr, 0, true));
    doc.AddObject(MakeObject(100, nullptr, 0, true));
    EXPECT_EQ(ObjectCount(doc), 6);
}

TEST_F(PageDocTest, PageListArchiveIsByteExactAndLoadsBack)
{
    CPageDoc doc;
    doc.InsertPage(TRUE);
    doc.InsertPage(TRUE);
    const Bytes bytes = StoreDoc(doc);

    // Indexes: CPage 1, page 2, CPageLayout 3, layout 4, CHeader 5, header 6,
    // CFooter 7, footer 8; page 9 refers to layout 4.
    const std::string text = "Halcor Software";
    B e;
    // The list count comes first as 16 bits, then the pages. Each page writes layout, header,
    // footer, its number and its object list.
    e.u16(2);
    e.cls("CPage").cls("CPageLayout").i32(2000).i32(2870).i32(200).i32(100).i32(50).i32(100);
    e.cls("CHeader").i32(1).i32(-5).i32(5).i32(1745).i32(-150);
    e.cls("CFooter").str(text).i32(-2500).i32(5).i32(1745).i32(-2650);
    // Page number 1, followed by an empty object list.
    e.i32(1).u16(0);
    // 0x8001 is the class flag 0x8000 plus index 1, a new object of the known class CPage. 0x0004
    // without the flag points back to the layout already written, so the layout's data is not
    // repeated.
    e.u16(0x8001).u16(0x0004);
    e.u16(0x8005).i32(2).i32(-5).i32(5).i32(1745).i32(-150);
    e.u16(0x8007).str(text).i32(-2500).i32(5).i32(1745).i32(-2650);
    e.i32(2).u16(0);
    EXPECT_EQ(bytes, e.b);

    CPageDoc loaded;
    ASSERT_TRUE(LoadDoc(loaded, bytes));
    ASSERT_EQ(loaded.GetPages().GetCount(), 2);
    EXPECT_EQ(loaded.GetMaxPage(), 2);
    EXPECT_EQ(loaded.GetActPage(), loaded.GetPages().GetHead());
    auto* p1 = static_cast<CPage*>(loaded.GetPages().GetHead());
    auto* p2 = static_cast<CPage*>(loaded.GetPages().GetTail());
    ASSERT_NE(p1->GetLayout(), nullptr);
    // The back reference must yield one shared layout object, not two equal copies.
    EXPECT_EQ(p1->GetLayout(), p2->GetLayout());
    // Storing the loaded document again proves that nothing was lost or renumbered on the way in.
    EXPECT_EQ(StoreDoc(loaded), bytes);
}

TEST_F(PageDocTest, PageCounterAfterLoadingNeverRepeatsANumber)
{
    CPageDoc doc;
    for (int i = 0; i < 3; ++i)
        doc.InsertPage(TRUE);
    doc.MoveToFirstPage();
    // One step from page 1 makes page 2 current, which is the page deleted next.
    doc.StepPage(1, FALSE);
    doc.DeletePage(doc.GetActPage()); // pages 1 and 3 remain
    const Bytes bytes = StoreDoc(doc);

    CPageDoc fresh;
    ASSERT_TRUE(LoadDoc(fresh, bytes));
    // The counter follows the highest number and not the two pages present. A counter of 2 would
    // give the next page number 3 a second time.
    EXPECT_EQ(fresh.GetMaxPage(), 3);
    fresh.InsertPage(TRUE);
    EXPECT_EQ(PageNr(fresh, 2), 4);

    // Appended to a document of its own: the larger counter stays.
    CPageDoc five;
    for (int i = 0; i < 5; ++i)
        five.InsertPage(TRUE);
    ASSERT_TRUE(LoadDoc(five, bytes));
    // The two loaded pages are appended to the five existing ones. The counter becomes the larger
    // of 5 and 3, and the head of the whole list is made current.
    EXPECT_EQ(five.GetPages().GetCount(), 7);
    EXPECT_EQ(five.GetMaxPage(), 5);
    EXPECT_EQ(five.GetActPage(), five.GetPages().GetHead());
}

TEST_F(PageDocTest, DamagedPageListsAreRefusedAndChangeNothing)
{
    CPageDoc source;
    // One object puts its data into the stream too, so the cuts below also fall inside an object.
    source.AddObject(MakeObject(100, "F", 1));
    source.InsertPage(TRUE);
    const Bytes good = StoreDoc(source);

    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // Takes every proper prefix, from zero bytes up to one byte short of the full stream.
    for (size_t n = 0; n < good.size(); ++n)
        cases.push_back({"truncated", Bytes(good.begin(), good.begin() + static_cast<long>(n))});
    // 0xFFFF in the 16-bit count announces a 32-bit count, here 0x7FFFFFFF with no data behind it.
    // The loader has to fail on the missing data.
    cases.push_back({"a count beyond the data", B().u16(0xFFFF).i32(0x7FFFFFFF).b});
    cases.push_back({"a negative count", B().u16(0xFFFF).i32(-1).b});
    {
        B footerAsPage; // a foreign class where a page belongs
        // CFooter is a known class and its data is complete, so reading the object succeeds. Only
        // a check of its class can refuse it.
        footerAsPage.u16(1).cls("CFooter").str("x").i32(-2500).i32(5).i32(1745).i32(-2650);
        cases.push_back({"a footer as a page", footerAsPage.b});
    }
    {
        B noLayout;
        // The three zeros are null references in the places of layout, header and footer; then
        // come page number 1 and an empty object list.
        noLayout.u16(1).cls("CPage").u16(0).u16(0).u16(0).i32(1).u16(0);
        cases.push_back({"a page without a layout", noLayout.b});
    }
    {
        B unknown;
        unknown.u16(1).cls("CNichtDa");
        cases.push_back({"an unknown class", unknown.b});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + std::string(" ") + std::to_string(c.bytes.size()));
        CPageDoc doc;
        // The document starts with a page of its own, so pages added before the failure, a moved
        // current page or a raised counter would all show.
        doc.InsertPage(TRUE);
        CPage* before = doc.GetActPage();
        EXPECT_FALSE(LoadDoc(doc, c.bytes));
        EXPECT_EQ(doc.GetPages().GetCount(), 1);
        EXPECT_EQ(doc.GetActPage(), before);
        EXPECT_EQ(doc.GetMaxPage(), 1);
    }
}

TEST_F(PageDocTest, SteppingAndSettingPages)
{
    CPageDoc doc;
    // Without a current page nothing moves.
    EXPECT_FALSE(doc.SetPage(1, FALSE));
    // The answer has to be queued before the step, because the failing step opens a box at once.
    AfxScript().MessageBox(IDOK);
    EXPECT_FALSE(doc.StepPage(1, FALSE));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown().back(), CString("kann Seite nicht finden"));
    doc.MoveToLastPage();
    EXPECT_EQ(doc.GetActPage(), nullptr);

    for (int i = 0; i < 3; ++i)
        doc.InsertPage(TRUE);
    CPage* last = doc.GetActPage();
    // A step of zero counts as no move and fails, even when a new page would be allowed.
    EXPECT_FALSE(doc.StepPage(0, TRUE));
    EXPECT_FALSE(doc.StepPage(1, FALSE));
    EXPECT_EQ(doc.GetActPage(), last);

    EXPECT_TRUE(doc.SetPage(1, FALSE));
    EXPECT_EQ(doc.GetActPage()->GetPageNr(), 1);
    // Going to the page that is already current still succeeds.
    EXPECT_TRUE(doc.SetPage(1, FALSE));
    const size_t shown = Shown().size();
    AfxScript().MessageBox(IDOK);
    // Stepping back before page 1 gives a plain message. The permission to create a page applies
    // only past the end.
    EXPECT_FALSE(doc.StepPage(-1, TRUE));
    ASSERT_EQ(Shown().size(), shown + 1);
    EXPECT_EQ(Shown().back(), CString("keine weitere Seite"));
    EXPECT_TRUE(doc.StepPage(2, FALSE));
    EXPECT_EQ(doc.GetActPage(), last);
    EXPECT_TRUE(doc.StepPage(-2, FALSE));

    // From the next-to-last page two steps ask; No keeps, Yes appends once.
    EXPECT_TRUE(doc.SetPage(2, FALSE));
    AfxScript().MessageBox(IDNO);
    // Page 3 could be reached with one step, but after No the document stays on page 2 and does
    // not go halfway.
    EXPECT_FALSE(doc.StepPage(2, TRUE));
    EXPECT_EQ(doc.GetActPage()->GetPageNr(), 2);
    AfxScript().MessageBox(IDYES);
    // From page 2 two steps lead to 4, one beyond the last page, so Yes appends exactly that page
    // and makes it current.
    EXPECT_TRUE(doc.StepPage(2, TRUE));
    EXPECT_EQ(Shown().back(), CString("Dies ist die letzte Seite!\nWollen Sie eine neue Seite erzeugen?"));
    EXPECT_EQ(doc.GetPages().GetCount(), 4);
    EXPECT_EQ(doc.GetActPage()->GetPageNr(), 4);
}

TEST_F(PageDocTest, DeletingAndClearingPages)
{
    CPageDoc doc;
    doc.DeletePage(nullptr);
    for (int i = 0; i < 3; ++i)
        doc.InsertPage(TRUE);
    // This page belongs to the test and lives on the stack, so the document must neither find nor
    // delete it.
    CPage stranger;
    AfxScript().MessageBox(IDOK);
    doc.DeletePage(&stranger);
    EXPECT_EQ(Shown().back(), CString("konnte Seite nicht finden!"));
    EXPECT_EQ(doc.GetPages().GetCount(), 3);

    // Page 3 is current after the insertions. Deleting it makes the first page current, and the
    // counter stays at 3.
    doc.DeletePage(doc.GetActPage());
    EXPECT_EQ(doc.GetPages().GetCount(), 2);
    EXPECT_EQ(doc.GetActPage(), doc.GetPages().GetHead());
    EXPECT_EQ(doc.GetMaxPage(), 3);

    // Remembered to show that clearing the output keeps the same default layout object for later
    // pages.
    CPageLayout* layout = doc.GetDefaultLayout();
    AfxScript().MessageBox(IDNO);
    doc.ClearOutput();
    EXPECT_EQ(doc.GetPages().GetCount(), 2);
    AfxScript().MessageBox(IDYES);
    doc.ClearOutput();
    EXPECT_EQ(Shown().back(), CString("Es wird die gesamte Ausgabe gelöscht!\n Wollen Sie das wirklich?"));
    EXPECT_TRUE(doc.GetPages().IsEmpty());
    EXPECT_EQ(doc.GetActPage(), nullptr);
    // Unlike a deletion, clearing resets the counter, so numbering starts again at 1.
    EXPECT_EQ(doc.GetMaxPage(), 0);
    doc.InsertPage(TRUE);
    EXPECT_EQ(doc.GetActPage()->GetPageNr(), 1);
    EXPECT_EQ(doc.GetActPage()->GetLayout(), layout);
}

TEST_F(PageDocTest, QvdFilesGoThroughATemporaryFileAndLoadWhole)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(std::getenv("TRAMELO_CONFIG_DIR") ? std::getenv("TRAMELO_CONFIG_DIR") : "/tmp") / "qvd";
    fs::create_directories(dir);
    const std::string path = (dir / "ausgabe.qvd").string();

    CPageDoc doc;
    doc.AddObject(MakeObject(100, "F", 1));
    doc.InsertPage(TRUE);
    doc.StoreQvd(path.c_str());
    std::ifstream in(path, std::ios::binary);
    const Bytes onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, StoreDoc(doc)); // the page list and nothing else
    // Counts everything in the directory, so the cut-off file may only be written there after this
    // check.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1); // no temporary left

    CPageDoc three;
    for (int i = 0; i < 3; ++i)
        three.InsertPage(TRUE);
    three.LoadQvd(path.c_str());
    // Loading appends: three own pages plus two from the file.
    EXPECT_EQ(three.GetPages().GetCount(), 5);
    EXPECT_EQ(ObjectCount(three), 1);

    // A cut-off file appends nothing.
    const std::string cut = (dir / "kurz.qvd").string();
    {
        std::ofstream out(cut, std::ios::binary);
        out.write(reinterpret_cast<const char*>(onDisk.data()), static_cast<std::streamsize>(onDisk.size() - 3));
    }
    CPageDoc target;
    target.InsertPage(TRUE);
    // The library throws a pointer that must be deleted, so the inner handler frees it and throws
    // a plain int for EXPECT_THROW to match.
    EXPECT_THROW(
        {
            try {
                target.LoadQvd(cut.c_str());
            } catch (CException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
    EXPECT_EQ(target.GetPages().GetCount(), 1);

    // A store that cannot finish leaves the old file as it was.
    const std::string missing = (dir / "fehlt" / "x.qvd").string();
    // The directory in this path is never created, so the store cannot put a file there.
    EXPECT_THROW(
        {
            try {
                doc.StoreQvd(missing.c_str());
            } catch (CException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
    EXPECT_FALSE(fs::exists(missing));

    // Through the commands and their dialogs; Cancel changes nothing.
    AfxScript().FileDialog(nullptr);
    // The null path queued above stands for Cancel.
    target.OnCmdMsg(ID_PAGE_LOAD_QVD, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(target.GetPages().GetCount(), 1);
    AfxScript().FileDialog(path.c_str());
    target.OnCmdMsg(ID_PAGE_LOAD_QVD, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(target.GetPages().GetCount(), 3);
}

namespace {

// Records what an update handler decides; -1 means that no handler called Enable.
struct StateUI : CCmdUI {
    int enabled = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
};

int EnabledState(CCmdTarget& target, UINT id)
{
    StateUI ui;
    ui.m_nID = id;
    // FALSE keeps DoUpdate from disabling a command just because it has no handler. A result of 0
    // therefore comes from a handler.
    ui.DoUpdate(&target, FALSE);
    return ui.enabled;
}

} // namespace

TEST_F(PageDocTest, CommandsActOnPagesAndTwoStayDisabled)
{
    CContextDoc doc;
    EXPECT_EQ(EnabledState(doc, ID_PAGE_INSERT), 0);
    EXPECT_EQ(EnabledState(doc, ID_PAGE_CONNECTION), 0);
    doc.OnCmdMsg(ID_PAGE_APPEND, CN_COMMAND, nullptr, nullptr);
    doc.OnCmdMsg(ID_PAGE_APPEND, CN_COMMAND, nullptr, nullptr);
    // The insert command is handled without adding a page, so the count stays at the two appended
    // ones.
    doc.OnCmdMsg(ID_PAGE_INSERT, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(doc.GetPages().GetCount(), 2);
    doc.OnCmdMsg(ID_PAGE_FIRST, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(doc.GetActPage()->GetPageNr(), 1);
    doc.OnCmdMsg(ID_PAGE_NEXT, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(doc.GetActPage()->GetPageNr(), 2);
    doc.OnCmdMsg(ID_PAGE_PREV, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(doc.GetActPage()->GetPageNr(), 1);
    doc.OnCmdMsg(ID_PAGE_LAST, CN_COMMAND, nullptr, nullptr);
    doc.OnCmdMsg(ID_PAGE_DELETE, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(doc.GetPages().GetCount(), 1);
    // The return value only says that a handler took the command. Page count and message list show
    // that these four do nothing visible.
    for (UINT id : {ID_PAGE_40113, ID_PAGE_42029, ID_PAGE_42030, ID_PAGE_42035})
        EXPECT_TRUE(doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(doc.GetPages().GetCount(), 1);
    EXPECT_TRUE(Shown().empty());
}

namespace {

struct PlainView : CView {
    void OnDraw(CDC*) override {}
};

struct PagesView : CScrollView {
    void OnDraw(CDC*) override {}
};

} // namespace

TEST_F(PageDocTest, RedrawSizesTheFirstScrollViewOnly)
{
    CPageDoc doc;
    doc.OnCmdMsg(ID_PAGE_APPEND, CN_COMMAND, nullptr, nullptr); // no view at all
    PlainView plain;
    doc.AddView(&plain);
    doc.OnCmdMsg(ID_PAGE_APPEND, CN_COMMAND, nullptr, nullptr); // no scroll view
    // Declared after the document, so the views are destroyed before it.
    PagesView first, second;
    doc.AddView(&first);
    doc.AddView(&second);
    // Whole numbers are taken as they are, without the scaling used for fractions.
    doc.SetDocSize(1000, 1500);
    AfxScript().MessageBox(IDYES);
    doc.OnCmdMsg(ID_PAGE_CLEAR, CN_COMMAND, nullptr, nullptr);
    AfxScript().MessageBox(IDOK);
    doc.OnCmdMsg(ID_PAGE_NEXT, CN_COMMAND, nullptr, nullptr); // no current page: a message, the document size
    EXPECT_EQ(first.GetTotalSize(), CSize(1000, 1500));
    doc.OnCmdMsg(ID_PAGE_APPEND, CN_COMMAND, nullptr, nullptr);
    // The appended page is current again, so the scroll size switches from the document's 1000 by
    // 1500 to the page's own size.
    EXPECT_EQ(first.GetTotalSize(), CSize(2000, 2870));
    // Redrawing stops at the first scroll view, so the second one keeps its initial size.
    EXPECT_EQ(second.GetTotalSize(), CSize(0, 0));
}
