#pragma once
// A device context on a printer (or a PDF file): the whole sheet is the
// drawing area, the device resolution is the printer's, and IsPrinting
// answers TRUE. The paper is set before the first page.
#include "gdi/dc.h"

class QPrinter;

class CPrinterDC : public CDC {
public:
    CPrinterDC() = default;
    ~CPrinterDC() override;

    // Paper in 0.1 mm (none: the printer's own); wider than high turns the
    // sheet. Starts the job: FALSE when the printer cannot be opened.
    BOOL Attach(QPrinter* printer, SIZE paper);
    // The next sheet of the job.
    BOOL NewPage();
    // Ends the job (also done on destruction).
    void EndDoc();
    QPrinter* GetPrinter() const { return m_pPrinter; }

    // The whole sheet of that paper (0.1 mm; none keeps the printer's).
    static void SetPaper(QPrinter& printer, SIZE paper);
    // A printer writing a PDF file, at 600 dpi.
    static void SetupPdf(QPrinter& printer, const char* path);

private:
    QPrinter* m_pPrinter = nullptr;
};
