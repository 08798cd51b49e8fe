/*
 * Runs a print job on a QPrinter the caller owns: the paper is set first, then the resolution and
 * sheet size in pixels are read back for AttachDevice, and m_pPrinter stays set until EndDoc.
 */
#include "gdi/printdc.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

CPrinterDC::~CPrinterDC() { EndDoc(); }

void CPrinterDC::SetupPdf(QPrinter& printer, const char* path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromUtf8(path ? path : ""));
    printer.setResolution(600);
}

void CPrinterDC::SetPaper(QPrinter& printer, SIZE paper)
{
    printer.setFullPage(true);
    if (paper.cx <= 0 || paper.cy <= 0)
        return;
    const bool landscape = paper.cx > paper.cy;
    // Short side first, in millimetres, as the orientation does the turning: 2970 x 2100 gives 210
    // x 297, laid out as landscape.
    const double w = (landscape ? paper.cy : paper.cx) / 10.0, h = (landscape ? paper.cx : paper.cy) / 10.0;
    const QPageSize size(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    const QPageLayout layout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                             QPageLayout::Millimeter);
    if (!printer.pageLayout().isEquivalentTo(layout))
        printer.setPageLayout(layout);
}

BOOL CPrinterDC::Attach(QPrinter* printer, SIZE paper)
{
    if (!printer)
        return FALSE;
    // An earlier job must end first, as QPrinter takes no new page layout while printing.
    EndDoc();
    SetPaper(*printer, paper);
    const int dpi = printer->resolution();
    const QRect sheet = printer->pageLayout().fullRectPixels(dpi);
    if (!AttachDevice(printer, dpi, dpi, sheet.width(), sheet.height()))
        return FALSE;
    // Set only on success, so after a failed attach NewPage returns FALSE and EndDoc does nothing.
    m_pPrinter = printer;
    SetPrinting(TRUE);
    return TRUE;
}

BOOL CPrinterDC::NewPage() { return m_pPrinter && m_pPrinter->newPage() ? TRUE : FALSE; }

void CPrinterDC::EndDoc()
{
    if (!m_pPrinter)
        return;
    DetachTarget();
    m_pPrinter = nullptr;
}
