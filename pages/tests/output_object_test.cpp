/*
 * Checks output objects, their update keys and the wrapper that lists them, from picking and
 * moving to menu commands and stored bytes. SetKey fills an object's three key strings, which
 * together with the runtime class decide whether two objects count as the same one. Archive tests
 * compare stored bytes with hand-built ones and load them back. The last test routes a menu choice
 * through a view to the object, using an answer scripted beforehand.
 */
#include "pages/outputobject.h"
#include "pages/updatekey.h"
#include "pages/tests/output_bytes.h"

#include "gdi/recorddc.h"
#include "ui/clipboard.h"
#include "ui/docview.h"
#include "ui/frame.h"
#include "ui/menu.h"
#include "ui/script.h"

#include <gtest/gtest.h>

#include <memory>

using namespace outtest;

// A second output class with its own identity, and a property counter.
class CProbeObject : public COutputObject {
    // Gives the probe its own runtime class, so it can differ from a plain COutputObject by class
    // alone when the keys are equal.
    DECLARE_SERIAL(CProbeObject)
public:
    void EditProperties() override { ++edits; }
    void UpdateData(COutputObject* newer) override { lastNewer = newer; }
    int edits = 0;
    COutputObject* lastNewer = nullptr;
};
IMPLEMENT_SERIAL(CProbeObject, COutputObject, 1)

TEST(OutputObject, DefaultRectanglePicksInclusiveBounds)
{
    COutputObject obj;
    EXPECT_EQ(obj.GetRect(), CRect(0, 0, 100, -100));
    // The bottom is numerically below the top, so CRect::PtInRect, which wants top <= y < bottom,
    // would accept no point here. The right and bottom edges count as inside too.
    struct Case {
        CPoint p;
        bool picked;
    } cases[] = {{{50, -50}, true}, {{0, 0}, true}, {{100, -100}, true}, {{0, -100}, true},
                 {{101, 0}, false}, {{0, 1}, false}, {{-1, -50}, false}, {{50, -101}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(obj.IsPicked(c.p), c.picked ? TRUE : FALSE) << c.p.x << "," << c.p.y;
}

TEST(OutputObject, BoundingRectTruncatesTowardZero)
{
    COutputObject obj;
    CRect r(1, -1, 3, -3);
    obj.Move(r);
    // Scaled edges lose their fraction: 3 * 0.5 = 1.5 gives 1 and -1.5 gives -1, where rounding
    // down would give -2.
    EXPECT_EQ(obj.GetBoundingRect(0.5), CRect(0, 0, 1, -1));
    EXPECT_EQ(obj.GetBoundingRect(1.0), CRect(1, -1, 3, -3));
    EXPECT_EQ(obj.GetBoundingRect(-2.5), CRect(-2, 2, -7, 7));
}

TEST(OutputObject, MovesByOffsetAndTakesRectanglesAsGiven)
{
    COutputObject obj;
    CPoint off(300, -295);
    obj.Move(off);
    EXPECT_EQ(obj.GetRect(), CRect(300, -295, 400, -395));
    CRect unordered(10, -50, 5, 20); // not normalised
    obj.Move(unordered);
    EXPECT_EQ(obj.GetRect(), unordered);
}

TEST(UpdateKey, TextsOfNumberAndFileKey)
{
    CUpdateKey fresh;
    EXPECT_EQ(fresh.GetKey(), CString("-1"));
    EXPECT_EQ(fresh.GetFullKey(), CString(" - -1"));
    EXPECT_EQ(fresh.GetFileKey(), CString(""));

    CUpdateKey key("A", 7);
    EXPECT_EQ(key.GetKey(), CString("7"));
    EXPECT_EQ(key.GetFullKey(), CString("A - 7"));
    // An unsigned number beyond int range reads back as a signed decimal.
    CUpdateKey big("B", 0xFFFFFFFEu);
    EXPECT_EQ(big.GetKey(), CString("-2"));
}

TEST(UpdateKey, ArchiveIsNumberThenFileKey)
{
    CUpdateKey key("Rahmen.wgv", 7);
    // The number comes first here, the reverse of the order in the full key text.
    const Bytes expected = B().cls("CUpdateKey").i32(7).str("Rahmen.wgv").b;
    EXPECT_EQ(StoreObject(&key), expected);
    std::unique_ptr<CObject> back(LoadObject(expected, RUNTIME_CLASS(CUpdateKey)));
    auto* k = dynamic_cast<CUpdateKey*>(back.get());
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->GetFullKey(), CString("Rahmen.wgv - 7"));
}

TEST(OutputObject, SetKeyTakesAllThreeStrings)
{
    CUpdateKey key("A", 7);
    COutputObject obj;
    obj.SetKey(&key);
    EXPECT_EQ(obj.GetKey(), CString("A - 7"));
    EXPECT_EQ(obj.GetObjectKey(), CString("7"));
    EXPECT_EQ(obj.GetFileKey(), CString("A"));
    EXPECT_TRUE(obj.IsUpdateKey(CString("A"), CString("7")));
    EXPECT_FALSE(obj.IsUpdateKey(CString("a"), CString("7")));
    EXPECT_FALSE(obj.IsUpdateKey(CString("A"), CString("8")));
}

TEST(OutputObject, UpdateIdentityNeedsEqualKeyAndClass)
{
    CUpdateKey a("A", 7), lower("a", 7), b("A", 8);
    COutputObject plain, plainSame, plainLower, plainOther;
    CProbeObject probe;
    plain.SetKey(&a);
    plainSame.SetKey(&a);
    plainLower.SetKey(&lower);
    plainOther.SetKey(&b);
    probe.SetKey(&a);

    EXPECT_TRUE(plain.IsUpdateKey(&plainSame));
    EXPECT_FALSE(plain.IsUpdateKey(&plainLower)); // case matters
    EXPECT_FALSE(plain.IsUpdateKey(&plainOther));
    // Same key, other class: the object would be handed to UpdateData of
    // the wrong class.
    EXPECT_FALSE(plain.IsUpdateKey(&probe));
    EXPECT_FALSE(probe.IsUpdateKey(&plain));
    EXPECT_FALSE(plain.IsUpdateKey(nullptr));

    // Objects that never got a key are not the same object.
    COutputObject keyless1, keyless2;
    // Both carry empty key strings, so comparing the strings alone would report a match.
    EXPECT_FALSE(keyless1.IsUpdateKey(&keyless2));
}

TEST(OutputObject, ConnectionFlagsExcludeEachOther)
{
    COutputObject obj;
    EXPECT_FALSE(obj.IsConAnfang());
    EXPECT_FALSE(obj.IsConEnde());
    obj.ConAnfang();
    EXPECT_TRUE(obj.IsConAnfang());
    EXPECT_FALSE(obj.IsConEnde());
    obj.ConEnde();
    EXPECT_FALSE(obj.IsConAnfang());
    EXPECT_TRUE(obj.IsConEnde());
}

TEST(OutputObject, ArchiveBytesAndRoundTrip)
{
    CUpdateKey key("Datei", 12);
    COutputObject obj;
    obj.SetKey(&key);
    obj.ConEnde();
    CRect r(10, -20, 310, -420);
    obj.Move(r);

    // After the rectangle come the full key, the file key and the number text, then the two
    // connection flags: ConEnde leaves the first at 0 and sets the second to 1.
    const Bytes expected = B().cls("COutputObject")
                               .rect(10, -20, 310, -420)
                               .str("Datei - 12")
                               .str("Datei")
                               .str("12")
                               .i32(0)
                               .i32(1)
                               .b;
    EXPECT_EQ(StoreObject(&obj), expected);

    std::unique_ptr<CObject> back(LoadObject(expected, RUNTIME_CLASS(COutputObject)));
    auto* o = dynamic_cast<COutputObject*>(back.get());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetRect(), r);
    EXPECT_EQ(o->GetKey(), CString("Datei - 12"));
    EXPECT_EQ(o->GetFileKey(), CString("Datei"));
    EXPECT_EQ(o->GetObjectKey(), CString("12"));
    EXPECT_FALSE(o->IsConAnfang());
    EXPECT_TRUE(o->IsConEnde());
    // The format number is not among the stored bytes, so loading cannot restore it from there.
    // Registering the same name again returns the same number.
    EXPECT_EQ(o->GetClipboardFormat(), static_cast<WORD>(RegisterClipboardFormat("QV Output Object")));
    EXPECT_EQ(StoreObject(o), expected);
}

TEST(OutputObject, DamagedArchivesAreRefused)
{
    COutputObject obj;
    const Bytes good = StoreObject(&obj);
    // Each proper prefix is tried, from no bytes to all but the last, so a cut inside the header,
    // a number or a string must give null, not a half-filled object.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        const Bytes part(good.begin(), good.begin() + static_cast<long>(cut));
        EXPECT_EQ(LoadObject(part), nullptr) << "cut at " << cut;
    }
    Bytes badSchema = good;
    // Bytes 0 and 1 hold the 0xFFFF tag, so byte 2 is the low byte of the schema; 2 does not match
    // the registered 1.
    badSchema[2] = 2;
    EXPECT_EQ(LoadObject(badSchema), nullptr);
    // A length byte of 0xFF announces a 16-bit length, here 65533 characters with none following.
    // str() writes just the one-byte form, so the prefix is built by hand.
    Bytes hugeString = B().cls("COutputObject").rect(0, 0, 1, -1).u8(0xFF).u16(0xFFFD).b;
    EXPECT_EQ(LoadObject(hugeString), nullptr);
}

TEST(OutputObject, DrawsItsOutlineAtTheFactor)
{
    COutputObject obj;
    CRecordDC dc;
    obj.Draw(&dc, 2.0, 0);
    const std::vector<std::string> expected = {"MoveTo(0,0)", "LineTo(200,0)", "LineTo(200,-200)",
                                               "LineTo(0,-200)", "LineTo(0,0)"};
    EXPECT_EQ(dc.GetCalls(), expected);

    dc.ClearCalls();
    CSize size(0, 0);
    EXPECT_TRUE(obj.OnDraw(&dc, size));
    EXPECT_EQ(dc.GetCalls(), (std::vector<std::string>{"MoveTo(0,0)", "LineTo(40,40)"}));
}

TEST(OutputObject, PropertiesItemAndCommand)
{
    CProbeObject obj;
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    obj.InitMenu(menu);
    ASSERT_EQ(menu.GetMenuItemCount(), 1u);
    EXPECT_EQ(menu.GetMenuItemID(0), ID_OUTPUT_PROPERTIES);
    CString text;
    menu.GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, CString("Eigenschaften"));
    menu.DestroyMenu();

    // The command ends in the virtual EditProperties, so the probe's override can count it.
    EXPECT_TRUE(obj.OnCmdMsg(ID_OUTPUT_PROPERTIES, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(obj.edits, 1);
}

TEST(ObjectWrapper, ListsWithoutOwningAndStoresAnObjectList)
{
    // The unique_ptrs stay the owners. A wrapper that deleted its objects would leave the later
    // key check reading freed memory and cause a double delete.
    auto first = std::make_unique<COutputObject>();
    auto second = std::make_unique<COutputObject>();
    CUpdateKey key("K", 1);
    second->SetKey(&key);
    Bytes bytes;
    {
        CObjectWrapper wrapper;
        wrapper.AddObject(first.get());
        wrapper.AddObject(second.get());
        EXPECT_EQ(wrapper.NumObjects(), 2);
        EXPECT_EQ(wrapper.GetObject(0), first.get());
        EXPECT_EQ(wrapper.GetObject(1), second.get());
        EXPECT_EQ(wrapper.GetObject(2), nullptr);
        EXPECT_EQ(wrapper.GetObject(-1), nullptr);
        bytes = StoreObject(&wrapper);
    } // the objects outlive the wrapper
    EXPECT_EQ(second->GetKey(), CString("K - 1"));

    // Indexes: wrapper class 1, wrapper 2, object class 3, objects 4 and 5.
    const Bytes expected = B().cls("CObjectWrapper")
                               .u16(2)
                               .cls("COutputObject")
                               .rect(0, 0, 100, -100).str("").str("").str("").i32(0).i32(0)
                               .u16(0x8003)
                               .rect(0, 0, 100, -100).str("K - 1").str("K").str("1").i32(0).i32(0)
                               .b;
    // The second object's class is already known, so 0x8000 | 3 refers back to it in place of
    // another class header with a name.
    EXPECT_EQ(bytes, expected);

    std::unique_ptr<CObject> back(LoadObject(bytes, RUNTIME_CLASS(CObjectWrapper)));
    auto* w = dynamic_cast<CObjectWrapper*>(back.get());
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->NumObjects(), 2);
    EXPECT_EQ(w->GetObject(1)->GetKey(), CString("K - 1"));
    // Loading created these objects and the wrapper does not delete them, so the test has to.
    for (int i = 0; i < w->NumObjects(); ++i)
        delete w->GetObject(i);
}

TEST(ObjectWrapper, RefusesForeignElementsRepeatsAndImpossibleCounts)
{
    // Holds just the fields; the helper adds the class header and takes the count separately, so
    // count and content can disagree.
    const Bytes object = B().rect(0, 0, 100, -100).str("").str("").str("").i32(0).i32(0).b;
    auto wrapperWith = [&](unsigned count, const Bytes& tail) {
        B b;
        b.cls("CObjectWrapper").u16(count);
        b.cls("COutputObject");
        b.b.insert(b.b.end(), object.begin(), object.end());
        b.b.insert(b.b.end(), tail.begin(), tail.end());
        return b.b;
    };
    // Indexes run as in the test above, so 0x0004 points back to the first element. Accepting it
    // would list one pointer twice, and a caller deleting each element would delete it twice. The
    // count of 65534 is followed by the bytes of a single object.
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"an update key among the objects", wrapperWith(2, B().cls("CUpdateKey").i32(1).str("A").b)},
        {"the first object a second time", wrapperWith(2, B().u16(0x0004).b)},
        {"more objects than bytes", wrapperWith(0xFFFE, {})},
        {"a class nobody registered", wrapperWith(2, B().cls("CFremd").b)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadObject(c.bytes), nullptr) << c.what;

    // The well-formed variant loads.
    std::unique_ptr<CObject> ok(LoadObject(wrapperWith(1, {})));
    auto* w = dynamic_cast<CObjectWrapper*>(ok.get());
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->NumObjects(), 1);
    delete w->GetObject(0);
}

namespace {

// A view that offers commands to one output object first, as the page view does.
class ObjectView : public CView {
public:
    void OnDraw(CDC*) override {}
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override
    {
        // A command the object does not handle, or one arriving while no object is set, goes on to
        // the normal view routing.
        if (object && object->OnCmdMsg(id, code, extra, info))
            return TRUE;
        return CView::OnCmdMsg(id, code, extra, info);
    }
    COutputObject* object = nullptr;
};

} // namespace

TEST(OutputObject, ContextMenuChoiceIsRoutedThroughTheView)
{
    AfxSetHeadless(true);
    AfxResetMessageState();
    AfxScript().Clear();
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Seite", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    CDocument doc;
    // The document lives on the stack; with the flag left on, losing its last view would make it
    // delete itself.
    doc.m_bAutoDelete = FALSE;
    auto* view = new ObjectView;
    CCreateContext ctx;
    ctx.m_pCurrentDoc = &doc;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), frame,
                             AFX_IDW_PANE_FIRST, &ctx));
    CProbeObject obj;
    view->object = &obj;

    // The choice is queued before the menu opens, because PerformMenu takes it from the script.
    AfxScript().PopupMenu(ID_OUTPUT_PROPERTIES);
    obj.PerformMenu(view, CPoint(10, 20));
    MSG msg;
    // Draining the queue delivers a posted command to the view before the count is checked.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    EXPECT_EQ(obj.edits, 1);

    AfxScript().PopupMenu(0); // dismissed
    obj.PerformMenu(view, CPoint(10, 20));
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    EXPECT_EQ(obj.edits, 1);
    EXPECT_EQ(AfxScript().Pending(), 0);

    // obj is a local, so the view lets go of it before the window is torn down. Frame and view
    // came from new and delete themselves when their windows are destroyed.
    view->object = nullptr;
    frame->DestroyWindow();
    AfxResetMessageState();
}
