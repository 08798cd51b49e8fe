// Pictures and files of other programs on pages: the item, its record and
// clipboard data, and what a page view does with them (headless).
#include "pages/pageitemview.h"
#include "pages/outputobject.h"
#include "pages/page.h"
#include "pages/pagedoc.h"
#include "pages/rectitem.h"
#include "pages/serveritem.h"
#include "pages/updatekey.h"

#include "afx/archive.h"
#include "afx/exceptions.h"
#include "afx/file.h"
#include "gdi/dc.h"
#include "ui/clipboard.h"
#include "ui/script.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QUrl>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Uses the directory named in the environment, or the system's temporary one when the variable is
// unset. The directory is not created here, so it has to exist.
std::filesystem::path TestDir()
{
    const char* d = std::getenv("TRAMELO_CONFIG_DIR");
    return d ? std::filesystem::path(d) : std::filesystem::temp_directory_path();
}

// A picture of one colour whose pixels are 0.1 mm (10 units of 0.01 mm).
QImage Picture(int w, int h, QColor colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    // 10000 dots per metre are ten per millimetre. A width of 254 pixels is then 25.4 mm, an
    // extent of 2540, and is shown as 100 page units.
    img.setDotsPerMeterX(10000);
    img.setDotsPerMeterY(10000);
    return img;
}

// Encodes in memory. PNG keeps the dots per metre, so the extent survives the way through a file
// or the clipboard.
Bytes Png(const QImage& img)
{
    QByteArray a;
    QBuffer buf(&a);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return Bytes(a.begin(), a.end());
}

// Truncates an existing file, so a test can replace a linked picture under the same name. The
// stream is closed before the caller gets the path, so the bytes can be read at once.
CString WriteFile(const char* name, const Bytes& bytes)
{
    const std::filesystem::path p = TestDir() / name;
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return CString(p.string().c_str());
}

// Returns nothing because ASSERT_TRUE needs a void function. The block is not freed here: after
// SetClipboardData it belongs to the clipboard.
void PutOnClipboard(UINT format, const Bytes& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    // An empty vector may have a null data pointer, which must not reach memcpy.
    if (!bytes.empty())
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(format, block);
    CloseClipboard();
}

// Gives the exact bytes an object writes, so tests can compare two states of an object, private
// fields included, by comparing two vectors.
Bytes Store(CObject& obj)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        obj.Serialize(ar);
        // The archive buffers its output. Closing it writes the rest to the file, so the length
        // read below is complete.
        ar.Close();
    }
    Bytes out(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!out.empty())
        file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

// Takes the bytes by value because CMemFile works on the buffer it is given and wants it writable.
// An exception from Serialize passes through to the caller, which the test of damaged records
// relies on.
void Load(CObject& obj, Bytes bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    obj.Serialize(ar);
    ar.Close();
}

// An item whose object reports the extent the test sets.
class FixedExtentItem : public CRectItem {
public:
    using CRectItem::CRectItem;
    // Reported for whatever aspect is asked, so a test can set an extent without a picture or a
    // file.
    CSize extent{0, 0};
    BOOL GetCachedExtent(LPSIZE size, DVASPECT) const override
    {
        *size = extent;
        return TRUE;
    }
};

// A page view's conversions at a factor: page units are 0.1 mm with y
// upward, and at 254 dpi one pixel is one unit.
class ItemView : public CPageItemView {
public:
    // Page units are multiplied by this before the mapping to pixels and divided by it on the way
    // back. At 1.0 it changes nothing.
    double factor = 1.0;
    double GetCurrentFactor() const override { return factor; }
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override
    {
        CScrollView::OnPrepareDC(dc, info);
        // Set after the base class, which chooses a mapping of its own. With y upward, the page
        // point (10, -10) falls on pixel (10, 10) at 254 dpi when the view is not scrolled.
        dc->SetMapMode(MM_LOMETRIC);
    }
    void DocToClient(CRect& r) override
    {
        CClientDC dc(this);
        OnPrepareDC(&dc);
        r = CRect(static_cast<int>(r.left * factor), static_cast<int>(r.top * factor),
                  static_cast<int>(r.right * factor), static_cast<int>(r.bottom * factor));
        dc.LPtoDP(&r);
        // Callers get left <= right and top <= bottom, whichever way the page rectangle ran.
        r.NormalizeRect();
    }
    void ClientToDoc(CPoint& p) override
    {
        // Undoes DocToClient in reverse order: first the mapping, then the factor. The casts cut
        // off fractions towards zero.
        CClientDC dc(this);
        OnPrepareDC(&dc);
        dc.DPtoLP(&p);
        p = CPoint(static_cast<int>(p.x / factor), static_cast<int>(p.y / factor));
    }
    void ClientToDoc(CRect& r) override
    {
        // Not normalized, unlike DocToClient: the client rectangle (10, 10, 49, 49) becomes (10,
        // -10, 49, -49), the form in which items keep their rectangles.
        CClientDC dc(this);
        OnPrepareDC(&dc);
        dc.DPtoLP(&r);
        r = CRect(static_cast<int>(r.left / factor), static_cast<int>(r.top / factor),
                  static_cast<int>(r.right / factor), static_cast<int>(r.bottom / factor));
    }
    void OnDraw(CDC* dc) override { DrawItems(dc); }
};

// Gives each test a document with one view in a frame, without a display. Script answers,
// clipboard, scripted drags, resolution and URL opener are global, so they are set up before a
// test and put back after it; otherwise one test's leftovers would steer the next.
class ItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxSetHeadless(true);
        AfxResetMessageState();
        AfxScript().Clear();
        AfxResetClipboard();
        AfxClearScriptedDrags();
        // One pixel becomes 0.1 mm, one page unit. The tests can then use the same figures for
        // pixels and page positions, with only the sign of y changed.
        CDC::SetDefaultResolution(254, 254);
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "Rahmen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                                   nullptr));
        view = new ItemView;
        doc.AddView(view);
        ASSERT_TRUE(view->Create(nullptr, "Seite", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &frame,
                                 AFX_IDW_PANE_FIRST));
        // 210 by 297 mm, larger than the 400 by 300 window. The drop tests need this edge: a point
        // at y = 2975 is off the page.
        view->SetScrollSizes(MM_LOMETRIC, CSize(2100, 2970));
        // Setting up must not count as a change, since many tests check this flag.
        doc.SetModifiedFlag(FALSE);
        AfxSetUrlOpener([this](const CString& url) {
            opened.push_back(url);
            return TRUE;
        });
    }
    void TearDown() override
    {
        // The opener holds a pointer to this fixture and must not outlive it.
        AfxSetUrlOpener(nullptr);
        if (view && IsWindow(view->m_hWnd))
            view->DestroyWindow();
        if (frame.m_hWnd)
            frame.DestroyWindow();
        CDC::SetDefaultResolution(96, 96);
        AfxClearScriptedDrags();
        AfxResetClipboard();
        // An answer left over means that an expected dialog or message box never came up. Checked
        // before Clear, which would hide it.
        EXPECT_EQ(AfxScript().Pending(), 0) << "unused script answers";
        AfxScript().Clear();
        AfxResetMessageState();
    }
    // Returns a copy of the list in the document's order, so a caller may delete items while going
    // through it. A new item stands at the end, which is why tests take back() for the latest one.
    std::vector<CRectItem*> Items() const
    {
        std::vector<CRectItem*> out;
        for (POSITION pos = doc.GetStartPosition(); pos;)
            if (auto* item = dynamic_cast<CRectItem*>(doc.GetNextItem(pos)))
                out.push_back(item);
        return out;
    }
    // Counts the output objects on every page of the document. Pasted objects land here, while
    // pictures and files are found through Items().
    int ObjectCount() const
    {
        int n = 0;
        for (POSITION p = doc.GetPages().GetHeadPosition(); p;)
            n += static_cast<int>(static_cast<CPage*>(doc.GetPages().GetNext(p))->GetObjects().GetCount());
        return n;
    }
    // Draws into an image of the view's size, with the same preparation as on screen. The copy is
    // needed because the image belongs to the local device context.
    QImage Render()
    {
        CDC dc;
        dc.CreateImage(400, 300);
        view->OnPrepareDC(&dc);
        view->OnDraw(&dc);
        return dc.GetImage()->copy();
    }

    CWnd frame;
    CPageDoc doc;
    ItemView* view = nullptr;
    std::vector<CString> opened;
};

// ---- the multiply-and-divide rule and the extent

TEST_F(ItemsTest, TheShownSizeFollowsTheObjectsExtent)
{
    // `size` and `base` are the state before the update: the shown size in page units and the
    // extent it was made for. `extent` is what the object reports now.
    struct Case {
        const char* what;
        CSize size, base, extent;
        BOOL changed;
        CSize sizeAfter, baseAfter;
    };
    // First case: 2540 * 10 / 254 = 100, with the height negative because y runs upward. Second:
    // 150 * 5080 / 2540 = 300, so a stretched item stays stretched. Third: the extent equals the
    // base, so the 150 is left alone and FALSE comes back.
    const Case cases[] = {
        {"a new item at 1 / 2.54 of its extent", {0, 0}, {0, 0}, {2540, 2540}, TRUE, {100, -100}, {2540, 2540}},
        {"a doubled width in proportion", {150, -100}, {2540, 2540}, {5080, 2540}, TRUE, {300, -100}, {5080, 2540}},
        {"the same extent changes nothing", {150, -100}, {2540, 2540}, {2540, 2540}, FALSE, {150, -100}, {2540, 2540}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* item = new FixedExtentItem(&doc);
        item->SetSize(c.size);
        item->SetBaseSize(c.base);
        item->extent = c.extent;
        EXPECT_EQ(item->UpdateExtent(), c.changed);
        EXPECT_EQ(item->GetSize(), c.sizeAfter);
        EXPECT_EQ(item->GetBaseSize(), c.baseAfter);
        // Takes the item out of the document again, so each case starts without the one before.
        doc.DeleteItem(item);
    }
}

// An item keeps a size and an extent for its content and another pair for its icon. GetSize,
// GetBaseSize and GetRect follow the current aspect, and switching back finds the first pair
// unchanged.
TEST_F(ItemsTest, TheDrawAspectSwitchesBetweenTheTwoPairs)
{
    CRectItem* item = doc.CreateItem();
    EXPECT_EQ(item->GetPos(), CPoint(10, -10));
    item->m_sizeContent = CSize(100, -50);
    item->m_sizeContentExtent = CSize(2540, 1270);
    item->m_sizeIcon = CSize(13, -13);
    item->m_sizeIconExtent = CSize(847, 847);
    item->SetDrawAspect(DVASPECT_ICON);
    EXPECT_EQ(item->GetSize(), CSize(13, -13));
    EXPECT_EQ(item->GetBaseSize(), CSize(847, 847));
    // The position plus the icon size: 10 + 13 = 23 and -10 - 13 = -23.
    EXPECT_EQ(item->GetRect(), CRect(10, -10, 23, -23));
    item->SetDrawAspect(DVASPECT_CONTENT);
    EXPECT_EQ(item->GetSize(), CSize(100, -50));
    EXPECT_EQ(item->GetBaseSize(), CSize(2540, 1270));
}

TEST_F(ItemsTest, ALinkedItemTakesItsPictureFromTheFileAgain)
{
    const CString path = WriteFile("linked.png", Png(Picture(254, 254, Qt::blue)));
    CRectItem* item = doc.CreateItem();
    ASSERT_TRUE(item->CreateLinkFromFile(path));
    EXPECT_EQ(item->GetType(), OT_LINK);
    EXPECT_EQ(item->GetSize(), CSize(100, -100));
    // Stretches the width to 150 while the base stays at 2540, so the update has to scale this
    // size and not start afresh.
    item->SetSize(CSize(150, -100));
    WriteFile("linked.png", Png(Picture(508, 254, Qt::green)));
    ASSERT_TRUE(item->UpdateLink());
    // The new picture is twice as wide: 150 * 5080 / 2540 = 300. The height's extent is the same,
    // so -100 stays.
    EXPECT_EQ(item->GetSize(), CSize(300, -100));
    EXPECT_EQ(item->GetBaseSize(), CSize(5080, 2540));
    EXPECT_EQ(item->GetPicture().pixelColor(3, 3), QColor(Qt::green));
    // Drawing notices a changed file by itself.
    WriteFile("linked.png", Png(Picture(254, 127, Qt::yellow)));
    CDC dc;
    dc.CreateImage(50, 50);
    CRect r(0, 0, 10, 10);
    // From 300 by -100 at an extent of 5080 by 2540 to an extent of 2540 by 1270: both halve, to
    // 150 by -50.
    item->Draw(&dc, &r);
    EXPECT_EQ(item->GetPicture().pixelColor(3, 3), QColor(Qt::yellow));
    EXPECT_EQ(item->GetSize(), CSize(150, -50)) << "the shown size follows in proportion";
    // Nothing reads this green file before it is removed. Yellow after the failed update therefore
    // shows that the item kept the picture it had.
    WriteFile("linked.png", Png(Picture(508, 254, Qt::green)));
    std::filesystem::remove(path.GetString());
    EXPECT_FALSE(item->UpdateLink()) << "a missing file keeps the old picture";
    item->Draw(&dc, &r);
    EXPECT_EQ(item->GetPicture().pixelColor(3, 3), QColor(Qt::yellow));
    // A failed update must not break the link: once the file is back under the same path, the item
    // reads it again.
    WriteFile("linked.png", Png(Picture(508, 254, Qt::green)));
    ASSERT_TRUE(item->UpdateLink());
    EXPECT_EQ(item->GetPicture().width(), 508);
}

// ---- record and clipboard data

TEST_F(ItemsTest, StoringAndLoadingKeepsEveryFieldAndTheEmbeddedBytes)
{
    Bytes content;
    // The values change from byte to byte and the pattern does not simply repeat every 256 bytes,
    // so a lost or shifted run would show.
    for (int i = 0; i < 5000; ++i)
        content.push_back(static_cast<BYTE>((i * 37) ^ (i >> 3)));
    // A zero and 0xFF at the very start catch any handling of the bytes as text.
    content[0] = 0;
    content[1] = 0xFF;
    const CString path = WriteFile("daten.bin", content);
    CRectItem* item = doc.CreateItem();
    ASSERT_TRUE(item->CreateFromFile(path));
    // Width and height differ in every pair, and no two pairs are alike, so fields read in the
    // wrong order would be noticed.
    item->m_ptPos = CPoint(120, -340);
    item->m_sizeIcon = CSize(13, -14);
    item->m_sizeIconExtent = CSize(847, 848);
    item->m_sizeContent = CSize(79, -19);
    item->m_sizeContentExtent = CSize(2000, 480);
    item->SetDrawAspect(DVASPECT_ICON);

    const Bytes stored = Store(*item);
    CRectItem loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetKind(), COleClientItem::embeddedFile);
    EXPECT_EQ(loaded.GetEmbeddedBytes(), content);
    EXPECT_EQ(loaded.GetFileName(), "daten.bin");
    EXPECT_EQ(loaded.GetDrawAspect(), DVASPECT_ICON);
    EXPECT_EQ(loaded.m_ptPos, CPoint(120, -340));
    EXPECT_EQ(loaded.m_sizeIcon, CSize(13, -14));
    EXPECT_EQ(loaded.m_sizeIconExtent, CSize(847, 848));
    EXPECT_EQ(loaded.m_sizeContent, CSize(79, -19));
    EXPECT_EQ(loaded.m_sizeContentExtent, CSize(2000, 480));
    // Storing the loaded item again must give the same bytes. This also covers whatever the record
    // holds beyond the getters checked above.
    EXPECT_EQ(Store(loaded), stored);

    // Through the clipboard and back as a new item.
    item->CopyToClipboard(TRUE);
    // With no data object given, the paste reads the clipboard; format 0 leaves the choice of
    // format to it.
    CRectItem* pasted = view->DoPasteItem(FALSE, nullptr, nullptr, 0);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetKind(), COleClientItem::embeddedFile);
    EXPECT_EQ(pasted->GetEmbeddedBytes(), content);
    EXPECT_EQ(pasted->GetDrawAspect(), DVASPECT_ICON);
}

TEST_F(ItemsTest, ADamagedRecordThrowsAndChangesNothing)
{
    CRectItem source;
    ASSERT_TRUE(source.CreateFromFile(WriteFile("a.txt", Bytes{'a', 'b', 'c'})));
    source.m_ptPos = CPoint(1, -2);
    const Bytes good = Store(source);
    // The framework's part ends where the marker begins.
    const size_t marker = good.size() - 2 - 5 * 8;
    ASSERT_EQ(good[marker], 0x00);
    ASSERT_EQ(good[marker + 1], 0x55);

    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes wrongMarker = good;
    wrongMarker[marker + 1] = 0x56;
    // The + 3 reaches the highest byte of the count, as the low byte is stored first. With 0x7F
    // there the count is at least 2130706432, far more than the record holds.
    Bytes hugeCount = good;
    // The picture's count follows the version, kind, aspect and two empty strings.
    hugeCount[2 + 4 + 4 + 1 + (1 + 5) + 3] = 0x7F;
    const Case cases[] = {
        {"a wrong marker", wrongMarker},
        {"a cut record", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
        {"a block count beyond every bound", hugeCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRectItem item;
        // The target already has a file, a position and sizes of its own, so a load that fails
        // halfway cannot pass for one that changed nothing.
        ASSERT_TRUE(item.CreateFromFile(WriteFile("b.txt", Bytes{'x'})));
        item.m_ptPos = CPoint(70, -80);
        item.m_sizeContent = CSize(5, -6);
        item.m_sizeContentExtent = CSize(7, 8);
        const Bytes before = Store(item);
        bool thrown = false;
        try {
            Load(item, c.bytes);
        } catch (CArchiveException* e) {
            thrown = true;
            // An MFC exception caught by pointer is released with Delete, not with delete.
            e->Delete();
        }
        EXPECT_TRUE(thrown);
        // Comparing the whole stored form shows that the load took over nothing before it threw.
        EXPECT_EQ(Store(item), before);
        EXPECT_EQ(item.m_ptPos, CPoint(70, -80));
    }
}

TEST_F(ItemsTest, TheNativeDataIsTheItemsArchiveFormUnderQvPages)
{
    CRectItem* item = doc.CreateItem();
    ASSERT_TRUE(item->CreateFromFile(WriteFile("n.txt", Bytes{'n'})));
    // The caller owns the returned data source, hence the unique_ptr.
    std::unique_ptr<COleDataSource> source(item->OnGetClipboardData(FALSE, nullptr, nullptr));
    // Registering a name again gives the same number, so this checks the name behind the
    // document's format without relying on the number.
    ASSERT_EQ(doc.GetPrivateFormat(), RegisterClipboardFormat("QvPages"));
    ASSERT_TRUE(source->HasFormat(doc.GetPrivateFormat()));
    EXPECT_EQ(source->GetFormats().at(doc.GetPrivateFormat()), Store(*item));
}

// The document's stored bytes must be the same with an item as without one. A change in the
// document's archive that started to write items would fail here.
TEST_F(ItemsTest, ItemsStayOutOfTheDocumentsArchive)
{
    const Bytes empty = Store(doc);
    CRectItem* item = doc.CreateItem();
    // Without data the call fails, yet the item can still take a file afterwards.
    ASSERT_TRUE(item->CreateStaticFromData(nullptr) == FALSE);
    ASSERT_TRUE(item->CreateFromFile(WriteFile("s.txt", Bytes{'s'})));
    EXPECT_EQ(Store(doc), empty);
}

// ---- paste

TEST_F(ItemsTest, ThreePastedPicturesStepDownTheirPlaceAndAreDrawn)
{
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    std::vector<CRectItem*> pasted;
    for (const QColor& c : colours) {
        PutOnClipboard(AfxPictureClipboardFormat(), Png(Picture(100, 100, c)));
        // Sent as the Paste command, so the way from the command to the view is tested along with
        // the paste.
        view->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
        ASSERT_EQ(Items().size(), pasted.size() + 1);
        pasted.push_back(Items().back());
    }
    // No point is given, so each item starts at (10, -10) and moves on by (10, -10) while an equal
    // rectangle is already there.
    const CPoint places[] = {{10, -10}, {20, -20}, {30, -30}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pasted[i]->GetPos(), places[i]);
        EXPECT_EQ(pasted[i]->GetKind(), COleClientItem::staticPicture);
        // 100 pixels are an extent of 1000, and 1000 * 10 / 254 = 39.4 gives 39.
        EXPECT_EQ(pasted[i]->GetSize(), CSize(39, -39)) << "1000 x 1000 (0.01 mm) at 10 / 254";
    }
    EXPECT_EQ(view->GetSelectedItem(), pasted[2]);
    EXPECT_TRUE(doc.IsModified());

    // The items overlap, and later ones lie on top. Pixel (14, 14) is in the first alone, (24, 24)
    // in the first two, and (45, 45) in all three, so it must be blue. The last item ends at 69,
    // which leaves (75, 75) white.
    const QImage img = Render();
    EXPECT_EQ(img.pixelColor(14, 14), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(24, 24), QColor(Qt::green));
    EXPECT_EQ(img.pixelColor(45, 45), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(40, 66), QColor(Qt::blue)) << "the last item reaches 30 + 39 pixels";
    EXPECT_EQ(img.pixelColor(75, 75), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(30, 40), QColor(Qt::black)) << "the frame of the last item";
}

TEST_F(ItemsTest, OutputObjectsOnTheClipboardArePastedAsObjects)
{
    // An item selected beforehand shows that pasting objects neither adds an item nor takes the
    // selection away.
    CRectItem* keep = doc.CreateItem();
    ASSERT_TRUE(keep->CreateFromFile(WriteFile("k.txt", Bytes{'k'})));
    view->SetSelection(keep, FALSE);

    COutputObject a, b;
    CUpdateKey ka("datei", 1), kb("datei", 2);
    a.SetKey(&ka);
    b.SetKey(&kb);
    CRect r(0, -200, 100, -300);
    b.Move(r);
    {
        // The server item is gone before the paste, so the clipboard must hold data of its own and
        // not refer back to it.
        CObjectServerItem server(&doc);
        server.AddObject(&a);
        server.AddObject(&b);
        server.CopyToClipboard(FALSE);
    }
    // Null here does not mean failure: it says that no item came of the paste, while both objects
    // were added to the page.
    EXPECT_EQ(view->DoPasteItem(FALSE, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_EQ(Items().size(), 1u) << "no item is left behind";
    EXPECT_EQ(view->GetSelectedItem(), keep);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ItemsTest, ThePrivateFormatReadsOutputObjectsAndKeepsTheItem)
{
    COutputObject a;
    CUpdateKey ka("privat", 1);
    a.SetKey(&ka);
    {
        CObjectServerItem server(&doc);
        server.AddObject(&a);
        server.CopyToClipboard(FALSE);
    }
    CPoint at(40, -50);
    // The same kind of clipboard data as in the test before, but the caller names the private
    // format. Now the object is read and the new item stays too, without content, at the given
    // point and selected.
    CRectItem* item = view->DoPasteItem(FALSE, nullptr, &at, doc.GetPrivateFormat());
    ASSERT_NE(item, nullptr) << "the item stays on this path";
    EXPECT_EQ(item->GetPos(), CPoint(40, -50));
    EXPECT_EQ(item->GetKind(), COleClientItem::noKind);
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(view->GetSelectedItem(), item);

    AfxResetClipboard();
    doc.SetModifiedFlag(FALSE);
    EXPECT_EQ(view->DoPasteItem(FALSE, nullptr, &at, doc.GetPrivateFormat()), nullptr)
        << "without output objects it fails";
    // The one left is the item from the first paste; the one tried in the failed call is gone.
    EXPECT_EQ(Items().size(), 1u);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ItemsTest, DeletingTheSelectedItemClearsTheSelection)
{
    CRectItem* item = doc.CreateItem();
    view->SetSelection(item, FALSE);
    ASSERT_EQ(view->GetSelectedItem(), item);
    // Cleared here so that the flag checked below can come from the deletion alone.
    doc.SetModifiedFlag(FALSE);
    doc.DeleteItem(item);
    // The view keeps a pointer to the selected item. If the deletion did not reset it, the next
    // draw or click could use a freed object.
    EXPECT_EQ(view->GetSelectedItem(), nullptr);
    EXPECT_TRUE(Items().empty());
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ItemsTest, APasteThatBringsNothingLeavesTheDocumentUnmodified)
{
    // Format 0 leaves the clipboard empty. The other two offer a format that the paste accepts but
    // whose bytes cannot be read, so whatever was begun has to be undone.
    struct Case {
        const char* what;
        UINT format;
        Bytes bytes;
    };
    const Case cases[] = {
        {"an empty clipboard", 0, {}},
        {"damaged output objects", RegisterClipboardFormat(kOutputClipboardFormat), {0x02, 0x00, 0xFF}},
        {"a picture that is none", AfxPictureClipboardFormat(), {'n', 'o'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AfxResetClipboard();
        if (c.format)
            PutOnClipboard(c.format, c.bytes);
        // Reset after the clipboard is filled and just before the paste, so the flag speaks for
        // the paste alone.
        doc.SetModifiedFlag(FALSE);
        EXPECT_EQ(view->DoPasteItem(FALSE, nullptr, nullptr, 0), nullptr);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(Items().empty());
        EXPECT_EQ(ObjectCount(), 0);
    }
}

TEST_F(ItemsTest, ADescriptorGivesTheSizeAndTheAspect)
{
    COleDataObject data;
    COleDataSource source;
    source.CacheData(AfxPictureClipboardFormat(), Png(Picture(10, 10, Qt::red)));
    // The descriptor says 5080 by 2540, the picture itself 100 by 100. The shown size comes from
    // the descriptor, 5080 * 10 / 254 = 200 and half of that for the height, while the base stays
    // the picture's extent.
    source.CacheData(AfxObjectDescriptorFormat(), AfxMakeObjectDescriptor(DVASPECT_CONTENT, {5080, 2540}, {0, 0}));
    data.Attach(source);
    CPoint at(300, -400);
    CRectItem* item = view->DoPasteItem(FALSE, &data, &at, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetPos(), CPoint(300, -400)) << "a given point is not moved on";
    EXPECT_EQ(item->GetSize(), CSize(200, -100));
    EXPECT_EQ(item->GetBaseSize(), CSize(100, 100)) << "the picture's own extent";

    // A block too short for its fields is no descriptor.
    COleDataSource shortOne;
    shortOne.CacheData(AfxPictureClipboardFormat(), Png(Picture(10, 10, Qt::red)));
    Bytes cut = AfxMakeObjectDescriptor(DVASPECT_CONTENT, {5080, 2540}, {0, 0});
    cut.resize(30);
    shortOne.CacheData(AfxObjectDescriptorFormat(), cut);
    data.Attach(shortOne);
    // Starts at 1 so that the zeros below prove that GetObjectInfo clears both results even when
    // it returns FALSE.
    CSize size(1, 1), offset(1, 1);
    EXPECT_FALSE(view->GetObjectInfo(&data, &size, &offset));
    EXPECT_EQ(size, CSize(0, 0));
    EXPECT_EQ(offset, CSize(0, 0));
}

// ---- drag and drop

TEST_F(ItemsTest, TheDropEffectFollowsTheKeysAndThePageArea)
{
    struct Case {
        const char* what;
        DWORD keys;
        CPoint point;
        DROPEFFECT effect;
    };
    // One pixel is one page unit here and the page is 2970 high, so 2975 lies just below it,
    // though the window itself ends at 300. Off the page the keys do not matter.
    const Case cases[] = {
        {"no key moves", 0, {50, 50}, DROPEFFECT_MOVE},
        {"Shift alone moves", MK_SHIFT, {50, 50}, DROPEFFECT_MOVE},
        {"Ctrl copies", MK_CONTROL, {50, 50}, DROPEFFECT_COPY},
        {"Ctrl and Shift link", MK_CONTROL | MK_SHIFT, {50, 50}, DROPEFFECT_LINK},
        {"the page's corner still counts", 0, {0, 0}, DROPEFFECT_MOVE},
        {"beside the page nothing", MK_CONTROL, {-5, -5}, DROPEFFECT_NONE},
        {"below the page nothing", 0, {50, 2975}, DROPEFFECT_NONE},
    };
    COleDataObject data;
    COleDataSource source;
    source.CacheData(AfxPictureClipboardFormat(), Png(Picture(4, 4, Qt::red)));
    data.Attach(source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(view->OnDragEnter(&data, c.keys, c.point), c.effect);
        EXPECT_EQ(view->OnDragOver(&data, c.keys, c.point), c.effect) << "the same point again";
        // Ends this drag, so the next case enters afresh and not with what the view remembers from
        // this one.
        view->OnDragLeave();
    }
    EXPECT_TRUE(Items().empty());
}

TEST_F(ItemsTest, DraggingAnItemInsideTheViewMovesIt)
{
    CRectItem* item = doc.CreateItem();
    ASSERT_TRUE(item->CreateStaticFromData(nullptr) == FALSE);
    COleDataSource pic;
    pic.CacheData(AfxPictureClipboardFormat(), Png(Picture(100, 100, Qt::red)));
    COleDataObject picData;
    picData.Attach(pic);
    ASSERT_TRUE(item->CreateStaticFromData(&picData));
    // Creating the static picture does not set the shown size in this test; this call does: 39 by
    // 39 units from an extent of 1000.
    item->UpdateExtent();
    ASSERT_EQ(item->GetRect(), CRect(10, -10, 49, -49));
    doc.SetModifiedFlag(FALSE);

    // Plays the part of the system's drag loop: it gets the data the view offers and drops it on
    // the same view. The effect it returns is what the view sees as the result of the drag.
    AfxScriptDragDrop([this](COleDataSource& s) {
        COleDataObject d;
        d.Attach(s);
        return AfxDropOnWindow(view, d, CPoint(120, 80));
    });
    // The press is 10 pixels inside the corner at (10, 10). Dropping at (120, 80) puts the corner
    // at (110, 70), which is (110, -70) on the page; 39 units on, the far corner is (149, -109).
    view->OnLButtonDownItems(MK_LBUTTON, CPoint(20, 20));
    // The drag ends as a move, which for a drop elsewhere deletes the item. A drop in the view
    // itself must keep it.
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(item->GetRect(), CRect(110, -70, 149, -109)) << "the drop point less the cursor's offset of 10 pixels";
    EXPECT_FALSE(view->IsInDrag());
    EXPECT_EQ(view->GetSelectedItem(), item);
    EXPECT_TRUE(doc.IsModified());

    // Dropped at its own place: nothing changes.
    doc.SetModifiedFlag(FALSE);
    AfxScriptDragDrop([this](COleDataSource& s) {
        COleDataObject d;
        d.Attach(s);
        return AfxDropOnWindow(view, d, CPoint(120, 85));
    });
    // Press and drop are the same point, so the offset cancels out and the document must not be
    // marked as changed.
    view->OnLButtonDownItems(MK_LBUTTON, CPoint(120, 85));
    EXPECT_EQ(item->GetRect(), CRect(110, -70, 149, -109));
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ItemsTest, DraggingAnItemToAnotherProgram)
{
    struct Case {
        const char* what;
        DROPEFFECT effect;
        size_t itemsAfter;
    };
    const Case cases[] = {
        {"a move takes it away", DROPEFFECT_MOVE, 0},
        {"a copy leaves it", DROPEFFECT_COPY, 1},
        {"a cancelled drag leaves it", DROPEFFECT_NONE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (CRectItem* i : Items())
            doc.DeleteItem(i);
        CRectItem* item = doc.CreateItem();
        ASSERT_TRUE(item->CreateFromFile(WriteFile("d.txt", Bytes{'d'})));
        // Gives the item an area around (30, 30); without it the press might not hit the item and
        // no drag would start.
        item->SetRect(CRect(10, -10, 60, -60));
        bool carried = false;
        // Nothing is dropped on this view: the script just reports what another program did. The
        // view must then remove the item itself, and for a move alone.
        AfxScriptDragDrop([&](COleDataSource& s) {
            carried = s.HasFormat(doc.GetPrivateFormat()) && s.HasFormat(AfxObjectDescriptorFormat());
            return c.effect;
        });
        view->OnLButtonDownItems(MK_LBUTTON, CPoint(30, 30));
        EXPECT_TRUE(carried);
        EXPECT_EQ(Items().size(), c.itemsAfter);
        // The selection goes with the item and stays when the item stays.
        EXPECT_EQ(view->GetSelectedItem() != nullptr, c.itemsAfter == 1);
    }
}

TEST_F(ItemsTest, DroppingAFileEmbedsOrLinksIt)
{
    const CString path = WriteFile("abgelegt.png", Png(Picture(50, 50, Qt::red)));
    struct Case {
        const char* what;
        DWORD keys;
        OLE_OBJTYPE type;
    };
    const Case cases[] = {
        {"a plain drop embeds", 0, OT_EMBEDDED},
        {"Ctrl and Shift link", MK_CONTROL | MK_SHIFT, OT_LINK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COleDataSource s;
        // A dropped file arrives as a URI list: the encoded address, ended by a carriage return
        // and a line feed.
        const QByteArray url = QUrl::fromLocalFile(path.GetString()).toEncoded() + "\r\n";
        s.CacheData(CF_HDROP, Bytes(url.begin(), url.end()));
        COleDataObject d;
        d.Attach(s);
        EXPECT_NE(AfxDropOnWindow(view, d, CPoint(100, 100), c.keys), DROPEFFECT_NONE);
        ASSERT_FALSE(Items().empty());
        CRectItem* item = Items().back();
        EXPECT_EQ(item->GetType(), c.type);
        // Both cases drop at the same point and both items stay there: a given point is kept, even
        // where another item already lies.
        EXPECT_EQ(item->GetPos(), CPoint(100, -100));
        // 50 pixels are an extent of 500. MulDiv rounds to the nearest number, so 500 * 10 / 254 =
        // 19.7 becomes 20.
        EXPECT_EQ(item->GetSize(), CSize(MulDiv(500, 10, 254), -MulDiv(500, 10, 254)));
    }
}

// ---- verbs and insertion

TEST_F(ItemsTest, ADoubleClickRunsTheSelectedItemsVerb)
{
    const CString path = WriteFile("plan.txt", Bytes{'p'});
    CRectItem* linked = doc.CreateItem();
    ASSERT_TRUE(linked->CreateLinkFromFile(path));
    view->SetSelection(linked, FALSE);
    // The double click is sent without the press that would come first from a real mouse, so the
    // item selected above decides what runs.
    view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(path.GetString()).toString().toUtf8().constData());

    CRectItem* embedded = doc.CreateItem();
    ASSERT_TRUE(embedded->CreateFromFile(path));
    view->SetSelection(embedded, FALSE);
    // Queued before the click, because the message box comes up while SendMessage is still running
    // and has nobody else to answer it.
    AfxScript().MessageBox(IDOK);
    view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(opened.size(), 1u) << "an embedded file is not handed out";
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_NE(AfxScript().messageBoxTexts[0].Find("nur angezeigt"), -1);

    view->SetSelection(nullptr, FALSE);
    view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(opened.size(), 1u) << "nothing selected, nothing runs";
}

TEST_F(ItemsTest, InsertingAnObjectFromAFile)
{
    // The zero in the middle would cut the content short if it were ever treated as a string.
    const Bytes content{'I', 0, 'n', 0xFE};
    const CString path = WriteFile("einfuegen.dat", content);
    struct Case {
        const char* what;
        bool link;
        OLE_OBJTYPE type;
    };
    const Case cases[] = {{"embedded", false, OT_EMBEDDED}, {"linked with Verknüpfen", true, OT_LINK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog runs inside the SendMessage below, so its answers must be ready first. The
        // script sets both radio buttons, one on and one off. The reference lets the link box be
        // added before the click that closes the dialog.
        auto& answer = AfxScript()
                           .Dialog(AFX_IDD_INSERTOBJECT)
                           .Check(AFX_IDC_IO_CREATEFROMFILE)
                           .Check(AFX_IDC_IO_CREATENEW, BST_UNCHECKED)
                           .Text(AFX_IDC_IO_FILE, path);
        if (c.link)
            answer.Check(AFX_IDC_IO_LINK);
        answer.Click(IDOK);
        // The item of the first case is still there, so the count is compared with the one before
        // the command.
        const size_t before = Items().size();
        view->SendMessage(WM_COMMAND, ID_OLE_INSERT_NEW, 0);
        ASSERT_EQ(Items().size(), before + 1);
        CRectItem* item = Items().back();
        EXPECT_EQ(item->GetType(), c.type);
        EXPECT_EQ(view->GetSelectedItem(), item);
        EXPECT_NE(item->GetSize(), CSize(0, 0)) << "the icon and the name are shown";
        // An embedded item holds the file's bytes, a linked one is checked for the path.
        if (!c.link)
            EXPECT_EQ(item->GetEmbeddedBytes(), content);
        else
            EXPECT_EQ(item->GetLinkPath(), path);
    }
    ASSERT_FALSE(AfxScript().dialogCaptions.empty());
    EXPECT_EQ(AfxScript().dialogCaptions[0], "Objekt einfügen");
}

TEST_F(ItemsTest, AFailedInsertLeavesNoItem)
{
    struct Case {
        const char* what;
        bool fromFile;
        const char* path;
    };
    // The first case leaves the dialog's preset choice; the others choose a file that cannot be
    // read. All three must end the same way: one message, no item and no selection.
    const Case cases[] = {
        {"Neu erstellen has no object types", false, ""},
        {"a file that is not there", true, "/nicht/da.txt"},
        {"no file named", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AfxScript().messageBoxTexts.clear();
        auto& answer = AfxScript().Dialog(AFX_IDD_INSERTOBJECT);
        if (c.fromFile)
            answer.Check(AFX_IDC_IO_CREATEFROMFILE).Check(AFX_IDC_IO_CREATENEW, BST_UNCHECKED).Text(AFX_IDC_IO_FILE, c.path);
        answer.Click(IDOK);
        // The second answer in the queue, for the message that follows once the dialog has closed.
        AfxScript().MessageBox(IDOK);
        view->SendMessage(WM_COMMAND, ID_OLE_INSERT_NEW, 0);
        EXPECT_TRUE(Items().empty());
        EXPECT_EQ(view->GetSelectedItem(), nullptr);
        ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
        EXPECT_EQ(AfxScript().messageBoxTexts[0], "Das ging schief");
    }
    // Cancel: nothing at all.
    AfxScript().messageBoxTexts.clear();
    // Cancelling is no failure, so no message box is scripted and none may appear.
    AfxScript().Dialog(AFX_IDD_INSERTOBJECT).Click(IDCANCEL);
    view->SendMessage(WM_COMMAND, ID_OLE_INSERT_NEW, 0);
    EXPECT_TRUE(Items().empty());
    EXPECT_TRUE(AfxScript().messageBoxTexts.empty());
}

TEST_F(ItemsTest, AdjustingThePlaceSkipsEveryEqualRectangle)
{
    CRectItem* a = doc.CreateItem();
    CRectItem* b = doc.CreateItem();
    CRectItem* c = doc.CreateItem();
    // All three are 40 by 40, so equal places mean equal rectangles. The item at (20, -20) comes
    // first in the list and c starts on the second. After stepping past b, c lies on an item the
    // walk has already passed, so a single walk would stop at (20, -20).
    a->SetRect(CRect(20, -20, 60, -60));
    b->SetRect(CRect(10, -10, 50, -50));
    c->SetRect(CRect(10, -10, 50, -50));
    doc.AdjustItemPosition(c);
    EXPECT_EQ(c->GetPos(), CPoint(30, -30)) << "past b, then past a found on the next walk";
    EXPECT_EQ(b->GetPos(), CPoint(10, -10));
}

} // namespace
