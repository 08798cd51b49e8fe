// The page view with pictures and files of other programs: paste, drawing
// over the page, a click that selects, a double click, copy and paste
// again, insertion and a dropped file, all through the view's messages.
#include "pages/outputobject.h"
#include "pages/pagedoc.h"
#include "pages/pageview.h"
#include "pages/rectitem.h"

#include "gdi/dc.h"
#include "ui/clipboard.h"
#include "ui/script.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// The density is part of the picture's size: 100 pixels at 10000 per metre are 10 mm each way.
// Without it the pasted size would depend on a default resolution.
Bytes RedPng()
{
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.setDotsPerMeterX(10000);
    img.setDotsPerMeterY(10000);
    QByteArray a;
    QBuffer buf(&a);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return Bytes(a.begin(), a.end());
}

// Writes into the test's configuration folder if the variable is set, otherwise into the temporary
// folder. The stream closes on return, so the caller gets the path of a complete file.
CString WriteFile(const char* name, const Bytes& bytes)
{
    const char* d = std::getenv("TRAMELO_CONFIG_DIR");
    const std::filesystem::path p = (d ? std::filesystem::path(d) : std::filesystem::temp_directory_path()) / name;
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return CString(p.string().c_str());
}

class PageViewItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxSetHeadless(true);
        AfxResetMessageState();
        AfxScript().Clear();
        AfxResetClipboard();
        AfxClearScriptedDrags();
        // At 254 pixels per inch one pixel is a tenth of a millimetre, the unit of the page, so
        // coordinates can be compared without rounding at factor 1.
        CDC::SetDefaultResolution(254, 254);
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "Rahmen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1200, 1200,
                                   nullptr, nullptr));
        // A page, with its one output object out of the items' way.
        auto* obj = new COutputObject;
        CRect far(1000, -1000, 1100, -1100);
        obj->Move(far);
        doc.AddObject(obj);
        view = static_cast<CPageView*>(RUNTIME_CLASS(CPageView)->CreateObject());
        // The view joins the document before its window is created, so that it already has a
        // document when the first messages arrive.
        doc.AddView(view);
        ASSERT_TRUE(view->Create(nullptr, "Seiten", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 400), &frame,
                                 AFX_IDW_PANE_FIRST));
        view->OnInitialUpdate();
        AfxResetMessageState();
        // Adding the output object counts as a change. The flag is cleared so that a later
        // IsModified shows the effect of the test's own commands.
        doc.SetModifiedFlag(FALSE);
        // Catches the address instead of starting another program. The lambda holds the fixture's
        // pointer, so TearDown has to take it out again before the fixture goes.
        AfxSetUrlOpener([this](const CString& url) {
            opened.push_back(url);
            return TRUE;
        });
    }
    void TearDown() override
    {
        AfxSetUrlOpener(nullptr);
        // The view's window goes before its parent, while the document, a member of the fixture,
        // is still alive.
        if (view && IsWindow(view->m_hWnd))
            view->DestroyWindow();
        if (frame.m_hWnd)
            frame.DestroyWindow();
        // The default resolution is shared by the whole process and would otherwise change the
        // sizes in tests that run later.
        CDC::SetDefaultResolution(96, 96);
        AfxClearScriptedDrags();
        // An answer left over means that a dialog the test counted on never came up.
        EXPECT_EQ(AfxScript().Pending(), 0) << "unused script answers";
        AfxScript().Clear();
        AfxResetMessageState();
        AfxResetClipboard();
    }
    // Gives the items in the document's order, so a newly pasted one is expected at the end;
    // entries of another type are skipped by the cast.
    std::vector<CRectItem*> Items() const
    {
        std::vector<CRectItem*> out;
        for (POSITION pos = doc.GetStartPosition(); pos;)
            if (auto* item = dynamic_cast<CRectItem*>(doc.GetNextItem(pos)))
                out.push_back(item);
        return out;
    }
    // DocToClient changes the rectangle in place, so it works on a copy and the item keeps its
    // own.
    CPoint CentreOf(CRectItem* item)
    {
        CRect r = item->GetRect();
        view->DocToClient(r);
        return r.CenterPoint();
    }
    // SendMessage returns after the command has run, so its result can be checked on the next
    // line.
    void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }

    CWnd frame;
    CPageDoc doc;
    CPageView* view = nullptr;
    std::vector<CString> opened;
};

TEST_F(PageViewItems, APastedPictureIsDrawnOverThePageAndCopiedAgain)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // The clipboard takes movable memory and owns it after SetClipboardData, so the test does not
    // free the handle.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, RedPng().size());
    std::memcpy(GlobalLock(h), RedPng().data(), RedPng().size());
    GlobalUnlock(h);
    SetClipboardData(AfxPictureClipboardFormat(), h);
    CloseClipboard();

    Command(ID_EDIT_PASTE);
    ASSERT_EQ(Items().size(), 1u);
    CRectItem* item = Items()[0];
    // The picture starts one step of 10 from the page's corner and is 39 units wide and high;
    // negative values run down the page.
    EXPECT_EQ(item->GetRect(), CRect(10, -10, 49, -49));
    EXPECT_EQ(view->GetSelectedItem(), item);
    EXPECT_TRUE(doc.IsModified());

    // Draws into a separate image of the client's size. OnPrepareDC must come first, as it sets
    // the mapping; with it a client pixel of the view is the same pixel in this image.
    CDC dc;
    dc.CreateImage(500, 400);
    view->OnPrepareDC(&dc);
    view->OnDraw(&dc);
    const CPoint c = CentreOf(item);
    EXPECT_EQ(dc.GetImage()->pixelColor(c.x, c.y), QColor(Qt::red));

    // A click beside it clears the item selection, one on it selects it.
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 300));
    EXPECT_EQ(view->GetSelectedItem(), nullptr);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    EXPECT_EQ(view->GetSelectedItem(), item);

    // Copied with the view's command and pasted: a second item one step on.
    Command(ID_EDIT_COPY);
    EXPECT_TRUE(IsClipboardFormatAvailable(doc.GetPrivateFormat()));
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(Items().size(), 2u);
    // The step is 10 to the right and 10 down, from (10, -10) to (20, -20), with the size of 39
    // unchanged.
    EXPECT_EQ(Items()[1]->GetRect(), CRect(20, -20, 59, -59));
    EXPECT_EQ(Items()[1]->GetKind(), COleClientItem::staticPicture);
}

TEST_F(PageViewItems, ALinkedFileInsertedOpensOnADoubleClick)
{
    const CString path = WriteFile("verknuepft.txt", Bytes{'v'});
    // The answers must be in place before the command, which opens the dialog and returns after it
    // has closed. Both choices of the source are set explicitly, one on and one off.
    AfxScript()
        .Dialog(AFX_IDD_INSERTOBJECT)
        .Check(AFX_IDC_IO_CREATEFROMFILE)
        .Check(AFX_IDC_IO_CREATENEW, BST_UNCHECKED)
        .Text(AFX_IDC_IO_FILE, path)
        .Check(AFX_IDC_IO_LINK)
        .Click(IDOK);
    Command(ID_OLE_INSERT_NEW);
    ASSERT_EQ(Items().size(), 1u);
    CRectItem* item = Items()[0];
    EXPECT_EQ(item->GetType(), OT_LINK);
    EXPECT_EQ(view->GetSelectedItem(), item);
    const CPoint c = CentreOf(item);
    view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    ASSERT_EQ(opened.size(), 1u);
    // The opener receives a file URL and not the plain path, so the expected value goes through
    // QUrl as well.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(path.GetString()).toString().toUtf8().constData());
}

TEST_F(PageViewItems, AFileDroppedOnTheViewBecomesAnItemThere)
{
    const CString path = WriteFile("abgelegt.png", RedPng());
    COleDataSource source;
    // The dropped file is passed as an encoded URL ended by a line break, the form of a URI list.
    const QByteArray url = QUrl::fromLocalFile(path.GetString()).toEncoded() + "\r\n";
    source.CacheData(CF_HDROP, Bytes(url.begin(), url.end()));
    COleDataObject data;
    data.Attach(source);
    EXPECT_EQ(AfxDropOnWindow(view, data, CPoint(200, 150)), DROPEFFECT_MOVE);
    ASSERT_EQ(Items().size(), 1u);
    // The item's position is expected in page coordinates, so the drop point in client pixels is
    // converted by the view's own mapping.
    CPoint expected(200, 150);
    view->ClientToDoc(expected);
    EXPECT_EQ(Items()[0]->GetPos(), expected);
    EXPECT_EQ(Items()[0]->GetType(), OT_EMBEDDED);
}

TEST_F(PageViewItems, APrintedPageCarriesTheItemsPicture)
{
    COleDataSource source;
    source.CacheData(AfxPictureClipboardFormat(), RedPng());
    COleDataObject data;
    data.Attach(source);
    // Pastes straight from the data object, so this test needs no clipboard.
    ASSERT_NE(static_cast<CPageItemView*>(view)->DoPasteItem(FALSE, &data, nullptr, 0), nullptr);
    const char* d = std::getenv("TRAMELO_CONFIG_DIR");
    const std::string pdf =
        ((d ? std::filesystem::path(d) : std::filesystem::temp_directory_path()) / "bild.pdf").string();
    // Names the output file in advance; the print command below takes this answer instead of
    // showing a dialog.
    AfxScript().PrintDialog(pdf.c_str());
    Command(ID_FILE_PRINT);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    FILE* p = popen(("pdfimages -list '" + pdf + "' 2>/dev/null").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string listing;
    char buf[256];
    while (fgets(buf, sizeof buf, p))
        listing += buf;
    pclose(p);
    int images = 0;
    // Counts line ends, the first find included. A page with one picture gives three lines, and 3
    // - 2 leaves 1.
    for (size_t at = listing.find('\n'); at != std::string::npos; at = listing.find('\n', at + 1))
        ++images;
    EXPECT_EQ(images - 2, 1) << listing; // two heading lines, then one line per picture
    std::filesystem::remove(pdf);
}

} // namespace
