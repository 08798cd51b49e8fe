// The print dialog, the print loop and the preview of views.
#include "gdi/printdc.h"
#include "ui/commdlg.h"
#include "ui/docview.h"
#include "ui/script.h"

#include <QAbstractPrintDialog>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <algorithm>
#include <memory>

namespace {

// Shows dlg application-modal and waits in the layer's own message loop instead of QDialog::exec.
// It returns nothing; the caller reads dlg.result() afterwards.
void RunQtModal(QDialog& dlg)
{
    dlg.setWindowModality(Qt::ApplicationModal);
    dlg.show();
    dlg.raise();
    dlg.activateWindow();
    // Becomes null when the dialog is destroyed, so neither the loop's condition nor the code
    // after it touches a dead dialog.
    QPointer<QDialog> alive(&dlg);
    AfxRunModalLoop([&] { return alive && alive->isVisible(); });
    if (alive && alive->isVisible())
        alive->hide();
}

// Qt's own print dialogs speak German while they are up.
class GermanDialogTexts {
public:
    GermanDialogTexts()
    {
        // The translator is installed only if the file loaded, and m_on records that both steps
        // worked. Without the file the dialogs come up all the same, just not translated by this
        // class.
        m_on = m_texts.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
               QCoreApplication::installTranslator(&m_texts);
    }
    ~GermanDialogTexts()
    {
        if (m_on)
            QCoreApplication::removeTranslator(&m_texts);
    }
    // The application keeps the address of m_texts while it is installed, so the object must stay
    // where it is.
    GermanDialogTexts(const GermanDialogTexts&) = delete;
    GermanDialogTexts& operator=(const GermanDialogTexts&) = delete;

private:
    QTranslator m_texts;
    bool m_on = false;
};

QWidget* ParentWidget(CView* view)
{
    return view && view->GetQWidget() ? view->GetQWidget()->window() : nullptr;
}

// Turns a requested range into one the view has; both ends zero or less mean all pages. With pages
// 1 to 10, (3, 0) gives only page 3, (0, 5) gives 1 to 5, and (8, 20) gives 8 to 10.
void SetRange(CPrintInfo* info, int from, int to)
{
    // hi is never below lo, which std::clamp requires. A maximum below the minimum leaves a single
    // page.
    const UINT lo = info->m_nMinPage, hi = std::max(info->m_nMinPage, info->m_nMaxPage);
    if (from <= 0 && to <= 0) {
        info->m_nFromPage = lo;
        info->m_nToPage = hi;
        return;
    }
    // Raised to at least 1 before the cast, as a negative number would become a huge unsigned one.
    info->m_nFromPage = std::clamp<UINT>(static_cast<UINT>(std::max(from, 1)), lo, hi);
    info->m_nToPage = std::clamp<UINT>(static_cast<UINT>(std::max(to, from)), info->m_nFromPage, hi);
}

// The view's pages from..to into the printer, one sheet each.
void PrintPages(CView* view, CPrintInfo& info, QPrinter* printer)
{
    CPrinterDC dc;
    // The device context must be attached before its size is asked for below and before the view
    // gets it.
    if (!dc.Attach(printer, info.m_sizePaper)) {
        // The view undoes what it prepared for the job.
        view->OnEndPrinting(&dc, &info);
        AfxMessageBox("Der Drucker konnte nicht geöffnet werden.", MB_ICONEXCLAMATION);
        return;
    }
    info.m_rectDraw = CRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    view->OnBeginPrinting(&dc, &info);
    // The end is read from info on each round, so a view that changes m_nToPage in one of its
    // calls changes the length of the job.
    for (UINT page = info.m_nFromPage; page <= info.m_nToPage; ++page) {
        // Only between pages: a break before the first one would start the job with an extra
        // sheet.
        if (page != info.m_nFromPage)
            dc.NewPage();
        info.m_nCurPage = page;
        view->OnPrepareDC(&dc, &info);
        view->OnPrint(&dc, &info);
        // At the highest UINT value ++page would wrap to 0 and the loop would never end.
        if (page == 0xFFFFFFFFu)
            break;
    }
    view->OnEndPrinting(&dc, &info);
    dc.EndDoc();
}

} // namespace

// Settles the page range and the output file in one of three ways: a preview takes all pages
// without asking, a headless run takes the scripted answer, and otherwise the print dialog asks.
// FALSE means that no job is to start.
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (!pInfo)
        return FALSE;
    if (pInfo->m_bPreview) {
        SetRange(pInfo, 0, 0);
        return TRUE;
    }
    if (AfxIsHeadless()) {
        CModalAnswer a = AfxScript().Take(CModalAnswer::PrintDialog, "Druckdialog");
        if (a.result != IDOK)
            return FALSE;
        pInfo->m_strOutputFile = a.path;
        SetRange(pInfo, a.fromPage, a.toPage);
        return TRUE;
    }
    auto* printer = static_cast<QPrinter*>(pInfo->m_pPrinter);
    if (!printer)
        return FALSE;
    // Made before the dialog, so that its texts are translated as it is built, and destroyed after
    // it.
    GermanDialogTexts german;
    QPrintDialog dlg(printer, ParentWidget(this));
    dlg.setWindowTitle(QStringLiteral("Drucken"));
    dlg.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile);
    dlg.setMinMax(static_cast<int>(pInfo->m_nMinPage), static_cast<int>(std::max(pInfo->m_nMinPage, pInfo->m_nMaxPage)));
    RunQtModal(dlg);
    if (dlg.result() != QDialog::Accepted)
        return FALSE;
    pInfo->m_strOutputFile = CString(printer->outputFileName().toUtf8().toStdString());
    // The printer's page numbers count only if the user chose a range; any other choice prints all
    // pages.
    if (printer->printRange() == QPrinter::PageRange)
        SetRange(pInfo, printer->fromPage(), printer->toPage());
    else
        SetRange(pInfo, 0, 0);
    return TRUE;
}

// The printer lives here for the whole job; info holds only its address.
void CView::OnFilePrint()
{
    AfxEnsureQtApp();
    QPrinter printer(QPrinter::HighResolution);
    CPrintInfo info;
    info.m_pPrinter = &printer;
    if (!OnPreparePrinting(&info))
        return;
    // A file name turns the job into a PDF. An empty one leaves the printer as the dialog set it.
    if (!info.m_strOutputFile.IsEmpty())
        CPrinterDC::SetupPdf(printer, info.m_strOutputFile);
    PrintPages(this, info, &printer);
}

void CView::OnFilePrintPreview()
{
    AfxEnsureQtApp();
    QPrinter printer(QPrinter::ScreenResolution);
    CPrintInfo info;
    info.m_bPreview = TRUE;
    info.m_pPrinter = &printer;
    if (!OnPreparePrinting(&info))
        return;
    CPrinterDC::SetPaper(printer, info.m_sizePaper);
    GermanDialogTexts german;
    QPrintPreviewDialog dlg(&printer, ParentWidget(this));
    dlg.setWindowTitle(QStringLiteral("Seitenansicht"));
    // The preview makes its pages again when it needs them; every pass is a
    // whole job, prepared and ended, as the first one.
    bool first = true;
    // The first pass uses the info prepared above; each later one starts from a fresh CPrintInfo
    // and asks OnPreparePrinting again. If that refuses, the pass draws nothing.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, [&](QPrinter* p) {
        // A copy, so that what the view changes during the job does not reach info.
        CPrintInfo pass = info;
        if (!first) {
            pass = CPrintInfo();
            pass.m_bPreview = TRUE;
            pass.m_pPrinter = p;
            if (!OnPreparePrinting(&pass))
                return;
        }
        first = false;
        PrintPages(this, pass, p);
    });
    auto* pages = dlg.findChild<QPrintPreviewWidget*>();
    if (AfxIsHeadless()) {
        // Made as on the screen, counted, then closed by the script.
        if (pages) {
            // Emits paintRequested before it returns, so the pages exist when they are counted on
            // the next line.
            pages->updatePreview();
            AfxScript().previewPageCounts.push_back(pages->pageCount());
        }
        // The answer's contents are not used. Taking it checks that the script expected a preview
        // here.
        AfxScript().Take(CModalAnswer::PrintPreview, "Seitenansicht");
        return;
    }
    dlg.resize(900, 700);
    dlg.setWindowModality(Qt::ApplicationModal);
    dlg.show();
    // Every page side by side, the whole of each in the window.
    if (pages) {
        pages->setAllPagesViewMode();
        pages->fitInView();
    }
    // The same wait as in RunQtModal, but with the view mode set between showing the dialog and
    // entering the loop.
    QPointer<QDialog> alive(&dlg);
    AfxRunModalLoop([&] { return alive && alive->isVisible(); });
    if (alive && alive->isVisible())
        alive->hide();
    if (pages)
        AfxScript().previewPageCounts.push_back(pages->pageCount());
}
