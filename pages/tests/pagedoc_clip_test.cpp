/*
 * Checks how output objects travel between documents over the clipboard. Copying stores a count
 * and the objects under a registered format. Verb 7 of the server item reads them back, shows each
 * to the document's input links and then updates the page object with the same key and class. The
 * whole block has to be readable before anything in the document changes. With the connection on,
 * changed objects are also marked and queued until NotifyConServer sends them. The fixture empties
 * the clipboard and the scripted answers around each test, since both are shared by the process.
 */
#include "pages/contextdoc.h"
#include "pages/outputobject.h"
#include "pages/page.h"
#include "pages/pagedoc.h"
#include "pages/serveritem.h"
#include "pages/tests/output_bytes.h"
#include "pages/textobject.h"
#include "pages/updatekey.h"

#include "afx/exceptions.h"
#include "ui/clipboard.h"
#include "ui/script.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace outtest;

namespace {

UINT OutputFormat() { return RegisterClipboardFormat(kOutputClipboardFormat); }

Bytes ClipboardBytes()
{
    Bytes out;
    if (!OpenClipboard(nullptr))
        return out;
    // The handle still belongs to the clipboard, so it is only locked and copied, never freed. A
    // missing format gives empty bytes, just like a clipboard that cannot be opened.
    if (HANDLE h = GetClipboardData(OutputFormat())) {
        const size_t n = GlobalSize(h);
        if (const void* p = GlobalLock(h)) {
            out.assign(static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return out;
}

void PutOnClipboard(const Bytes& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    // One case puts zero bytes there, and an empty vector's data pointer must not go to memcpy.
    if (!bytes.empty())
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // From here on the clipboard owns the block, so it is not freed here.
    SetClipboardData(OutputFormat(), block);
    CloseClipboard();
}

CTextObject* MakeText(const char* fileKey, unsigned nr, std::initializer_list<const char*> lines)
{
    auto* t = new CTextObject;
    // Without a file key the object stays keyless, and the number is then unused.
    if (fileKey) {
        CUpdateKey key(fileKey, nr);
        t->SetKey(&key);
    }
    for (const char* l : lines)
        t->AddLine(l);
    t->FitSizeToData();
    return t;
}

COutputObject* MakePlain(const char* fileKey, unsigned nr)
{
    auto* obj = new COutputObject;
    CRect r(0, 0, 100, -100);
    obj->Move(r);
    CUpdateKey key(fileKey, nr);
    obj->SetKey(&key);
    return obj;
}

CString FirstLine(const COutputObject* obj)
{
    auto* t = dynamic_cast<const CTextObject*>(obj);
    // Gives an empty string for null, for another class and for a text without lines, so a log
    // entry of a plain object ends after its mark.
    return t && !t->GetLines().IsEmpty() ? t->GetLines().GetHead() : CString();
}

// A link that notes what it was handed.
class RecordingLink : public CObject, public CInputUpdateLink {
public:
    explicit RecordingLink(std::vector<std::string>* log) : m_log(log) {}
    BOOL Update(COutputObject* received) override
    {
        // Notes the key, then the end mark if it is set, then the first line. This shows the state
        // in which a link gets the object, for example "F - 3 ende neu".
        m_log->push_back(std::string(received->GetKey()) + (received->IsConEnde() ? " ende " : " ") +
                         std::string(FirstLine(received)));
        return TRUE;
    }

private:
    std::vector<std::string>* m_log;
};

class ClipDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxResetClipboard();
        AfxResetMessageState();
        AfxScript().Clear();
    }
    void TearDown() override
    {
        AfxResetClipboard();
        AfxScript().Clear();
    }
};

template <class F>
bool Throws(F&& f, const CRuntimeClass* cls)
{
    try {
        f();
    } catch (CException* e) {
        // The class is read before Delete frees the exception. An exception of another class gives
        // false, as does no exception at all.
        const bool kind = e->IsKindOf(cls);
        e->Delete();
        return kind;
    }
    return false;
}

} // namespace

TEST_F(ClipDocTest, CopyingAnEmptyDocumentPutsNothingThere)
{
    CPageDoc doc;
    doc.CopyAllOutput();
    // Not even an empty block with a count of 0 is stored, so the format stays unavailable.
    EXPECT_FALSE(IsClipboardFormatAvailable(OutputFormat()));
}

TEST_F(ClipDocTest, CopiedObjectLoadsBackWithItsKeyFlagsAndRectangle)
{
    CPageDoc doc;
    doc.AddObject(MakeText("F", 3, {"eins", "zwei"}));
    doc.OnCmdMsg(ID_PAGE_COPY_ALL, CN_COMMAND, nullptr, nullptr);
    const Bytes bytes = ClipboardBytes();
    ASSERT_FALSE(bytes.empty());
    // The data begins with a 16-bit count, and the class name follows at its first use.
    const Bytes head = B().u16(1).cls("CTextObject").b;
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head);

    const auto* original = static_cast<COutputObject*>(doc.GetActPage()->GetObjects().GetHead());
    CObjectWrapper wrapper;
    Load(bytes, [&](CArchive& ar) { wrapper.Serialize(ar); });
    ASSERT_EQ(wrapper.NumObjects(), 1);
    // The wrapper hands out the loaded object without freeing it, so the test takes it over.
    std::unique_ptr<COutputObject> back(wrapper.GetObject(0));
    EXPECT_EQ(back->GetRuntimeClass(), RUNTIME_CLASS(CTextObject));
    EXPECT_EQ(back->GetKey(), CString("F - 3"));
    EXPECT_EQ(back->GetFileKey(), CString("F"));
    EXPECT_EQ(back->GetObjectKey(), CString("3"));
    // The connection is off, so copying sets neither of the two marks.
    EXPECT_FALSE(back->IsConAnfang());
    EXPECT_FALSE(back->IsConEnde());
    EXPECT_EQ(back->GetRect(), original->GetRect());
    EXPECT_EQ(FirstLine(back.get()), CString("eins"));

    // One object copied on its own gives the same data.
    AfxResetClipboard();
    doc.CopyObject(const_cast<COutputObject*>(original));
    EXPECT_EQ(ClipboardBytes(), bytes);
}

TEST_F(ClipDocTest, ReceivedObjectsReachTheLinksFirstAndThenTheirPageObject)
{
    CPageDoc source;
    source.AddObject(MakeText("F", 3, {"neu"}));
    // Shares its key with the text object before it, so it would wrongly reach the page object if
    // the key alone decided.
    source.AddObject(MakePlain("F", 3)); // same key, another class
    source.AddObject(MakeText("G", 1, {"fremd"}));
    source.CopyAllOutput();

    CContextDoc doc;
    doc.AddObject(MakeText("F", 3, {"alt"}));
    std::vector<std::string> log1, log2;
    doc.GetInputUpdates().AddTail(new RecordingLink(&log1));
    doc.GetInputUpdates().AddTail(new RecordingLink(&log2));

    CPageServerItem* item = doc.OnGetEmbeddedItem();
    std::unique_ptr<CPageServerItem> owner(item);
    EXPECT_TRUE(item->OnDoVerb(7));

    auto* page = doc.GetActPage();
    // Received objects only update: "F - 3" takes the new text, while "G - 1" has no partner on
    // the page and is not added.
    ASSERT_EQ(page->GetObjects().GetCount(), 1);
    EXPECT_EQ(FirstLine(static_cast<COutputObject*>(page->GetObjects().GetHead())), CString("neu"));
    // Both links see all three objects in the order they were copied, including those that match
    // nothing on the page. Each already carries the end mark by then.
    const std::vector<std::string> expected = {"F - 3 ende neu", "F - 3 ende ", "G - 1 ende fremd"};
    EXPECT_EQ(log1, expected);
    EXPECT_EQ(log2, expected);
}

TEST_F(ClipDocTest, ForeignOrDamagedClipboardDataIsRefusedWholly)
{
    CPageDoc source;
    source.AddObject(MakeText("F", 3, {"neu"}));
    source.CopyAllOutput();
    const Bytes good = ClipboardBytes();
    ASSERT_FALSE(good.empty());

    struct Case {
        std::string what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // Covers each shorter length, from no bytes at all up to one byte missing.
    for (size_t n = 0; n < good.size(); ++n)
        cases.push_back({"truncated at " + std::to_string(n), Bytes(good.begin(), good.begin() + static_cast<long>(n))});
    {
        B footer; // derives from CObject, not from the output object
        footer.u16(1).cls("CFooter").str("x").i32(-2500).i32(5).i32(1745).i32(-2650);
        cases.push_back({"a footer", footer.b});
    }
    {
        B page;
        page.u16(1).cls("CPage");
        cases.push_back({"a page", page.b});
    }
    // 0xFFFF in the 16-bit count says that the real count follows in 32 bits.
    cases.push_back({"a count beyond the data", B().u16(0xFFFF).i32(0x7FFFFFFF).b});
    cases.push_back({"a negative count", B().u16(0xFFFF).i32(-1).b});
    {
        Bytes twice = good; // a good object, then a reference to a class never sent
        // The low byte of the count turns one object into two. The first is complete, so this case
        // shows that a good start is not applied when the rest fails.
        twice[0] = 2;
        const Bytes tail = B().u16(0x8009).b;
        twice.insert(twice.end(), tail.begin(), tail.end());
        cases.push_back({"a bad second reference", twice});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPageDoc doc;
        doc.AddObject(MakeText("F", 3, {"alt"}));
        std::vector<std::string> log;
        doc.GetInputUpdates().AddTail(new RecordingLink(&log));
        PutOnClipboard(c.bytes);
        EXPECT_TRUE(Throws([&] { doc.ReceiveAndUpdateObject(); }, RUNTIME_CLASS(CArchiveException)));
        // The old text and the empty log show that neither the page nor a link saw any part of the
        // refused data.
        EXPECT_EQ(FirstLine(static_cast<COutputObject*>(doc.GetActPage()->GetObjects().GetHead())), CString("alt"));
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(ClipDocTest, NoDataGivesTheFileExceptionAndVerbsOtherThanSevenAndEight)
{
    // Counts the recalculations, so the test can tell verb 8 from the verbs that do nothing.
    struct Counting : CPageDoc {
        int calcs = 0;
        void CalcAndUpdateResult() override { ++calcs; }
    } doc;
    doc.AddObject(MakeText("F", 3, {"alt"}));
    CPageServerItem item(&doc);
    // An absent format is reported with a CFileException, whereas unreadable data gives a
    // CArchiveException.
    EXPECT_TRUE(Throws([&] { item.OnDoVerb(7); }, RUNTIME_CLASS(CFileException)));
    EXPECT_EQ(doc.GetPages().GetCount(), 1);
    EXPECT_TRUE(item.OnDoVerb(8));
    EXPECT_EQ(doc.calcs, 1);
    EXPECT_FALSE(item.OnDoVerb(0));
    EXPECT_FALSE(item.OnDoVerb(-1));
    EXPECT_EQ(doc.calcs, 1);

    CSize size(1, 1);
    EXPECT_TRUE(item.OnGetExtent(kExtentContent, size));
    // The size given for the content is fixed and does not depend on what the page holds. A
    // different aspect is refused.
    EXPECT_EQ(size, CSize(3000, 3000));
    EXPECT_FALSE(item.OnGetExtent(4, size));
}

TEST_F(ClipDocTest, PastedObjectsBelongToTheContextDocumentAndStayUnmarked)
{
    CContextDoc doc;
    CInputViewDoc& iface = doc;
    EXPECT_EQ(iface.GetContext(), nullptr);
    ASSERT_NE(iface.GetMassKetten(), nullptr);
    COutputObject* obj = MakePlain("F", 3);
    // The call goes through the base interface, as a view would make it, and must reach the
    // context document's own version.
    iface.PasteObject(obj); // connection off: no mark, no broker
    EXPECT_FALSE(obj->IsConEnde());
    EXPECT_FALSE(doc.IsConnection());
    EXPECT_EQ(doc.GetPastedCount(), 1);
    // Taking the object out ends the document's ownership, so the test deletes it. A second
    // attempt finds nothing and returns FALSE.
    EXPECT_TRUE(doc.TakePastedObject(obj));
    EXPECT_FALSE(doc.TakePastedObject(obj));
    delete obj;
    iface.PasteObject(MakePlain("G", 1)); // freed with the document
    // The count is 1 and not 2, because the first object was taken out before.
    EXPECT_EQ(doc.GetPastedCount(), 1);
}

TEST_F(ClipDocTest, WithTheConnectionOnUpdatesQueueAndGoOutWithoutABroker)
{
    CPageDoc doc;
    doc.OnCmdMsg(ID_PAGE_CONNECTION, CN_COMMAND, nullptr, nullptr); // only the menu entry is disabled
    ASSERT_TRUE(doc.IsConnection());
    COutputObject* source = MakeText("F", 3, {"alt"});
    doc.AddObject(source);
    doc.CopyObject(source); // no broker registered: the copy still happens
    // Copying with the connection on marks the object as a starting point, and the mark is what
    // later makes its updates go into the queue.
    EXPECT_TRUE(source->IsConAnfang());
    EXPECT_FALSE(ClipboardBytes().empty());

    for (int i = 0; i < 2; ++i)
        doc.AddObject(MakeText("F", 3, {"neu"}));
    EXPECT_EQ(doc.GetOutgoingCount(), 1); // queued once
    // The queue points to objects on the page, so they must leave it before the page frees them.
    doc.DeletePage(doc.GetActPage());     // the queue forgets the page's objects
    EXPECT_EQ(doc.GetOutgoingCount(), 0);

    // The earlier object went with its page. This one gets its mark directly instead of by being
    // copied.
    source = MakeText("F", 3, {"alt"});
    source->ConAnfang();
    doc.AddObject(source);
    doc.AddObject(MakeText("F", 3, {"neu"}));
    ASSERT_EQ(doc.GetOutgoingCount(), 1);
    // Clears what the earlier copy left, so the bytes read below can only come from
    // NotifyConServer.
    AfxResetClipboard();
    doc.NotifyConServer();
    EXPECT_EQ(doc.GetOutgoingCount(), 0);
    CObjectWrapper wrapper;
    Load(ClipboardBytes(), [&](CArchive& ar) { wrapper.Serialize(ar); });
    ASSERT_EQ(wrapper.NumObjects(), 1);
    std::unique_ptr<COutputObject> sent(wrapper.GetObject(0));
    // The page object goes out with the text it took over, still carrying its start mark.
    EXPECT_EQ(FirstLine(sent.get()), CString("neu"));
    EXPECT_TRUE(sent->IsConAnfang());

    COutputObject* pasted = MakePlain("G", 1);
    doc.PasteObject(pasted);
    EXPECT_TRUE(pasted->IsConEnde());
    // Unlike CContextDoc, this document does not keep the pasted object, so the test frees it.
    delete pasted;
}

TEST_F(ClipDocTest, ClipboardItemExtentAndPictureLeaveTheObjectInPlace)
{
    CPageDoc doc;
    CObjectServerItem item(&doc);
    CSize size(7, 7);
    // An item that carries no object still reports success for size and drawing, but it has no
    // block to give.
    EXPECT_TRUE(item.OnGetExtent(kExtentContent, size));
    EXPECT_EQ(size, CSize(7, 7)); // nothing carried: unchanged
    CDC dc;
    EXPECT_TRUE(item.OnDraw(&dc, size));
    EXPECT_FALSE(item.GetClipboardBlock());

    std::unique_ptr<COutputObject> obj(MakePlain("F", 3));
    CRect r(250, -300, 450, -400);
    obj->Move(r);
    // The item only refers to the object, which stays with its unique_ptr.
    item.AddObject(obj.get());
    const CRect before = obj->GetRect();
    EXPECT_TRUE(item.OnGetExtent(kExtentContent, size));
    EXPECT_GT(size.cx, 0);
    EXPECT_GT(size.cy, 0);
    EXPECT_FALSE(item.OnGetExtent(kExtentContent + 1, size));
    EXPECT_TRUE(item.OnDraw(&dc, size));
    // The object lies away from (0, 0), so a drawing step that shifted it to the origin and left
    // it there would show here.
    EXPECT_EQ(obj->GetRect(), before);
    HGLOBAL block = item.GetClipboardBlock();
    ASSERT_TRUE(block);
    EXPECT_GT(GlobalSize(block), 0u);
    // The block was not given to the clipboard, so the caller has to free it.
    GlobalFree(block);
}
