#pragma once
// Drawing sheets: a page that takes every object without placing it below
// the others (CPlan), and a sheet layout that prints a drawing frame with
// edge marks and a title block (CPlanLayout). Neither has a class record of
// its own: archives keep them as a plain page and layout.
#include "afx/cstring.h"
#include "pages/page.h"
#include "pages/pagelayout.h"

class CDC;

class CPlan : public CPage {
public:
    // Sheet number 1, no header, no footer; the layout stays the caller's.
    explicit CPlan(CPageLayout* layout);

    // Every object lands at (Lm + 100, -(Tm + 50)) from where it was made.
    void AddObject(COutputObject* obj) override;
    BOOL IsSpaceLeft(COutputObject* obj) override;

protected:
    CPlan();
};

class CPlanLayout : public CPageLayout {
public:
    // Width and height in metres, truncated to page units; margins 0.
    CPlanLayout(double width, double height);
    ~CPlanLayout() override;

    // Printing: frame and title block in page units; on screen the sheet's
    // frame and the title-block area at the factor.
    BOOL Draw(CDC* dc, double factor, int mode) override;

    int GetBreite() const { return m_nBreite; }
    int GetHoehe() const { return m_nHoehe; }
    double GetMasstabFaktor() const { return m_dMasstabFaktor; }
    // The scale denominator, 10000 / factor truncated; empty for a factor
    // that is not positive.
    CString GetMasstabText() const;
    CString GetMasstab() const { return m_strMasstab; }
    CString GetTitel() const { return m_strTitel; }
    CString GetBlattNr() const { return m_strBlattNr; }
    CString GetProjekt() const { return m_strProjekt; }
    CString GetProjektText() const { return m_strProjektText; }
    CString GetDatum() const { return m_strDatum; }

    // The sheet owner's line n (1 to 3) and the customer block's large line
    // ("Kopfzeile") and letter ("Kennung"), empty when not configured.
    static CString OwnerText(const char* name);
    static CString OwnerLine(int n);

protected:
    virtual void PrintBox(CDC* dc);
    virtual void PrintRahmen(CDC* dc);

    LONG m_nBreite;
    LONG m_nHoehe;
    // Page units per metre of the drawn model; 1 : 100 until a host sets it.
    double m_dMasstabFaktor = 100.0;
    CString m_strMasstab;
    CString m_strTitel;
    CString m_strBlattNr;
    CString m_strProjekt;
    CString m_strProjektText;
    CString m_strDatum;
    CString m_strBetonGuete;
    CString m_strStahlSorte;
};
