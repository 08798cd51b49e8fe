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

BOOL CPrinterDC::Attach(QPrinter* printer, SIZE paper)
{
    if (!printer)
        return FALSE;
    EndDoc();
    printer->setFullPage(true);
    if (paper.cx > 0 && paper.cy > 0) {
        const bool landscape = paper.cx > paper.cy;
        const double w = (landscape ? paper.cy : paper.cx) / 10.0, h = (landscape ? paper.cx : paper.cy) / 10.0;
        QPageSize size(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        printer->setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                           QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    }
    const int dpi = printer->resolution();
    const QRect sheet = printer->pageLayout().fullRectPixels(dpi);
    if (!AttachDevice(printer, dpi, dpi, sheet.width(), sheet.height()))
        return FALSE;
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
