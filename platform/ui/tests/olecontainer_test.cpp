// Data objects over Qt's data, data sources, the record of a client item and
// the multiply-and-divide rule.
#include "ui/olecontainer.h"

#include "afx/archive.h"
#include "afx/file.h"
#include "ui/clipboard.h"
#include "uitest.h"

#include <QMimeData>
#include <QUrl>

#include <climits>
#include <memory>

namespace {

TEST(MulDivTest, RoundsHalvesAwayFromZeroAndFailsWithMinusOne)
{
    struct Case {
        int a, b, c, expected;
    };
    // 127 / 254 is exactly a half and becomes 1, while 126 / 254 is just below and becomes 0; -3 /
    // 2 becomes -2. A zero divisor and a result beyond int give -1, which can also be a true
    // result, as for -127. INT_MAX * 2 / 2 succeeds, so the product must be held in more than 32
    // bits.
    const Case cases[] = {
        {2540, 10, 254, 100},  {-2540, 10, 254, -100}, {127, 1, 254, 1},     {-127, 1, 254, -1},
        {126, 1, 254, 0},      {1, 1, -2, -1},         {3, -1, 2, -2},       {150, 5080, 2540, 300},
        {5, 1, 0, -1},         {INT_MAX, 2, 1, -1},    {INT_MIN, 1, -1, -1}, {INT_MAX, 2, 2, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST_F(UiTest, ADataObjectReadsPicturesFilesAndRegisteredFormatsOfQtData)
{
    AfxResetClipboard();
    QMimeData mime;
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(Qt::red);
    mime.setImageData(img);
    // The web address between the two files must be left out without disturbing their order.
    mime.setUrls({QUrl::fromLocalFile("/tmp/a b.txt"), QUrl("https://example.org/x"), QUrl::fromLocalFile("/tmp/c")});
    const UINT own = RegisterClipboardFormat("QV Output Object");
    // The bytes contain a zero, so the length is given; otherwise QByteArray would stop after the
    // first byte. The format is stored under the MIME name the layer gives it, where GetData looks
    // for it.
    mime.setData(QString::fromUtf8(AfxClipboardMimeType(own).GetString()), QByteArray("\x01\x00\x02", 3));

    COleDataObject data;
    data.Attach(&mime);
    EXPECT_TRUE(data.IsDataAvailable(AfxPictureClipboardFormat()));
    EXPECT_EQ(data.GetImage().size(), QSize(3, 2));
    const std::vector<CString> files = data.GetFiles();
    ASSERT_EQ(files.size(), 2u) << "only local files";
    EXPECT_EQ(files[0], "/tmp/a b.txt");
    EXPECT_EQ(files[1], "/tmp/c");
    std::vector<BYTE> bytes;
    ASSERT_TRUE(data.GetData(own, bytes));
    EXPECT_EQ(bytes, (std::vector<BYTE>{1, 0, 2}));
    // The caller owns the returned file, hence the unique_ptr.
    std::unique_ptr<CFile> file(data.GetFileData(own));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetLength(), 3u);
    EXPECT_FALSE(data.IsDataAvailable(RegisterClipboardFormat("Paged Output")));
}

TEST_F(UiTest, ADataSourceGoesToTheClipboardAndToQtUnderTheDesktopsTypes)
{
    AfxResetClipboard();
    COleDataSource source;
    // CF_HDROP is held here as a list of encoded URLs, each ended by CR and LF, not as the Windows
    // drop structure.
    const QByteArray url = QUrl::fromLocalFile("/tmp/plan.dxf").toEncoded() + "\r\n";
    source.CacheData(CF_HDROP, std::vector<BYTE>(url.begin(), url.end()));
    source.CacheData(RegisterClipboardFormat("QvPages"), {9, 8, 7});
    // The new QMimeData belongs to the caller.
    std::unique_ptr<QMimeData> mime(source.CreateMimeData());
    EXPECT_EQ(mime->urls(), QList<QUrl>{QUrl::fromLocalFile("/tmp/plan.dxf")});
    EXPECT_EQ(AfxClipboardMimeType(AfxPictureClipboardFormat()), "image/png");

    ASSERT_TRUE(source.SetClipboard());
    COleDataObject clip;
    clip.AttachClipboard();
    // Registering the same name again gives the same format number, so the data is found.
    EXPECT_TRUE(clip.IsDataAvailable(RegisterClipboardFormat("QvPages")));
    const std::vector<CString> files = clip.GetFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], "/tmp/plan.dxf");
    AfxResetClipboard();
}

TEST_F(UiTest, AStaticPictureKeepsItsKindAspectAndPictureThroughItsRecord)
{
    COleDataSource source;
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    // 10000 dots per metre is 10 per millimetre: 20 by 10 pixels are 2 by 1 mm, or 200 by 100 in
    // the extent's hundredths of a millimetre.
    img.setDotsPerMeterX(10000);
    img.setDotsPerMeterY(10000);
    std::unique_ptr<QMimeData> mime(new QMimeData);
    mime->setImageData(img);
    COleDataObject data;
    data.Attach(mime.get());
    COleClientItem item;
    EXPECT_FALSE(item.CreateFromData(&data)) << "a picture is no embedding";
    ASSERT_TRUE(item.CreateStaticFromData(&data));
    EXPECT_EQ(item.GetType(), OT_STATIC);
    // Set before storing, so that the check on the loaded item covers the aspect in the record.
    item.SetDrawAspect(DVASPECT_ICON);
    SIZE extent{0, 0};
    ASSERT_TRUE(item.GetCachedExtent(&extent, DVASPECT_CONTENT));
    EXPECT_EQ(extent.cx, 200);
    EXPECT_EQ(extent.cy, 100);

    CMemFile file;
    {
        // The storing archive is closed and gone before the file is rewound and read.
        CArchive ar(&file, CArchive::store);
        item.Serialize(ar);
        ar.Close();
    }
    // Writing left the position at the end, where loading would find nothing.
    file.SeekToBegin();
    COleClientItem loaded;
    {
        CArchive ar(&file, CArchive::load);
        // Reads into a fresh item, so the type, aspect and picture checked below come from the
        // record.
        loaded.Serialize(ar);
        ar.Close();
    }
    EXPECT_EQ(loaded.GetType(), OT_STATIC);
    EXPECT_EQ(loaded.GetDrawAspect(), DVASPECT_ICON);
    EXPECT_EQ(loaded.GetPicture().size(), QSize(20, 10));
    EXPECT_EQ(loaded.GetPicture().pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(loaded.GetItemState(), COleClientItem::loadedState);
}

} // namespace
