// Text on paint devices that cannot be read back (printers, PDF files) goes
// out as text.
#include "gdi/dc.h"

#include <QBuffer>
#include <QByteArray>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace {

// Writes one A5 page with a single line and a wrapped paragraph under the given raster operation
// and returns the finished PDF. The inner scope matters: the writer has to be gone before the
// bytes are handed back.
QByteArray PdfWithText(int rop)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_4);
        CDC dc;
        EXPECT_TRUE(dc.AttachDevice(&writer, 300, 300));
        dc.SetMapMode(MM_LOMETRIC);
        dc.SetROP2(rop);
        CFont font;
        font.CreateFont(50, 0, 0, 0, 0, 0, 0, 0, 0, 4, 16, 0, 32, "");
        dc.SelectObject(&font);
        dc.TextOut(100, -100, CString("Prüfung"));
        CRect r(100, -300, 900, -600);
        dc.DrawText(CString("Ein längerer Text, der umbrochen wird"), &r, DT_WORDBREAK);
        // The context lets go of the writer while it still exists.
        dc.DetachTarget();
    }
    return bytes;
}

TEST(DeviceText, TextReachesAPdfAsTextAndNotAtAllInNopMode)
{
    const QByteArray text = PdfWithText(R2_COPYPEN);
    ASSERT_FALSE(text.isEmpty());
    // A font descriptor appears when a font is embedded, so it shows that the letters went out as
    // text and not as outlines or pixels. With R2_NOP there must be none.
    EXPECT_TRUE(text.contains("/FontDescriptor"));
    const QByteArray none = PdfWithText(R2_NOP);
    ASSERT_FALSE(none.isEmpty());
    EXPECT_FALSE(none.contains("/FontDescriptor"));
}

} // namespace
