#pragma once
// The pages of the sheet "Eigenschaften Lastfall": the general page (the
// name) and the page of the load case's pictures with their factors, which
// changes the load case at once; and the sheet itself.
#include "ui/dialog.h"

class CWgvLoadCase;
class CWgvLoadPicture;
class CWgvSystem;

class CLoadCaseGenPage : public CPropertyPage {
    DECLARE_DYNAMIC(CLoadCaseGenPage)
public:
    CLoadCaseGenPage();
    CString m_strName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CLoadPicturePage : public CPropertyPage {
    DECLARE_DYNAMIC(CLoadPicturePage)
public:
    CLoadPicturePage();
    BOOL OnInitDialog() override;

    CWgvLoadCase* m_pLoadCase = nullptr;
    // Offers its pictures and keeps the results in step.
    CWgvSystem* m_pSystem = nullptr;
    // Whether the load case was changed while the page was open.
    BOOL m_bChanged = FALSE;

protected:
    void OnAdd();
    void OnRemove();
    void OnProperties();
    void InsertRow(CWgvLoadPicture* picture);
    int SelectedRow() const;
    // Every change makes the results of the load case out of date at once.
    void Changed();

    DECLARE_MESSAGE_MAP()
};

class CLoadCaseSheet : public CPropertySheet {
    DECLARE_DYNAMIC(CLoadCaseSheet)
public:
    CLoadCaseSheet(CWgvSystem* system, CWgvLoadCase* loadCase, CWnd* pParent = nullptr);

    CLoadCaseGenPage m_general;
    CLoadPicturePage m_pictures;
};

// The factor of a picture as the page and the tree show it ("%7.3f").
CString FactorText(double factor);
