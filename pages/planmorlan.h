#pragma once
// One customer's drawing sheet: the frame of CPlanLayout with a larger title
// block (revision table, construction notes, building data, signature and
// number fields), and a property sheet with a sheet-size page and a
// title-block page that are not connected to the layout.
#include "afx/coll.h"
#include "pages/plan.h"
#include "ui/dialog.h"

class CPlanLayoutMorlan : public CPlanLayout {
public:
    CPlanLayoutMorlan(double width, double height);
    ~CPlanLayoutMorlan() override;

    // Shows the two pages; whatever the user does, TRUE and no change.
    BOOL Properties() override;
    void PrintBox(CDC* dc) override;

protected:
    CStringList* m_pRevisions;
};

// Dialog template 133 "Blattgröße".
class CPageSizePage : public CPropertyPage {
public:
    CPageSizePage();
};

// Dialog template 132 "Plankopf".
class CPageTitelDlg : public CPropertyPage {
    DECLARE_DYNCREATE(CPageTitelDlg)
public:
    CPageTitelDlg();
};

constexpr UINT IDD_PAGE_SIZE = 133;
constexpr UINT IDD_PAGE_TITEL = 132;
constexpr UINT IDC_SIZE_A4 = 1014, IDC_SIZE_A3 = 1015, IDC_SIZE_A2 = 1016, IDC_SIZE_A1 = 1017, IDC_SIZE_A0 = 1018;
constexpr UINT IDC_SIZE_QUER = 1019, IDC_SIZE_HOCH = 1020;
constexpr UINT IDC_TITEL_DATUM = 1013, IDC_TITEL_PROJEKT = 1022, IDC_TITEL_PLANTITEL = 1023;

// The templates of the two pages (registered once, also by the pages).
void AfxRegisterPlanResources();
