#pragma once
// The small dialogs around load pictures: adding one to a load case with a
// factor, changing its factor, and "Lastbild definieren", which names a new
// or existing picture and assigns a new one to a load case.
#include "ui/dialog.h"

#include <vector>

class CWgvLoadCase;
class CWgvLoadPicture;

class CLoadPictureAddDlg : public CDialog {
    DECLARE_DYNAMIC(CLoadPictureAddDlg)
public:
    explicit CLoadPictureAddDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    std::vector<CWgvLoadPicture*> m_pictures; // to offer
    double m_dFactor = 0.0;
    CWgvLoadPicture* m_pPicture = nullptr;    // the chosen one

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CLoadPicturePropDlg : public CDialog {
    DECLARE_DYNAMIC(CLoadPicturePropDlg)
public:
    explicit CLoadPicturePropDlg(CWnd* pParent = nullptr);

    double m_dFactor = 0.0;
    CString m_strName; // shown

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CLoadPictureDefDlg : public CDialog {
    DECLARE_DYNAMIC(CLoadPictureDefDlg)
public:
    enum { kNewLoadCase = 0, kExistingLoadCase = 1, kNoLoadCase = 2 };
    explicit CLoadPictureDefDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // A new picture: the load cases to offer (m_bOfferLoadCases). Editing a
    // name: the picture, and no load cases.
    void SetLoadCases(std::vector<CWgvLoadCase*> cases)
    {
        m_loadCases = std::move(cases);
        m_bOfferLoadCases = TRUE;
    }

    CString m_strName;
    int m_bActivate = 1;
    int m_nChoice = kNewLoadCase;
    CWgvLoadPicture* m_pPicture = nullptr;   // given, or made on OK
    BOOL m_bMadePicture = FALSE;
    CWgvLoadCase* m_pLoadCase = nullptr;     // chosen for kExistingLoadCase
    std::vector<CWgvLoadCase*> m_loadCases;
    BOOL m_bOfferLoadCases = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnChoice(UINT id);

    DECLARE_MESSAGE_MAP()
};
