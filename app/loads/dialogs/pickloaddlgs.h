#pragma once
// The two small dialogs of the structure view: where a load is deleted
// ("Löschen der Last") and which existing load is placed again ("Last auswählen").
#include "ui/dialog.h"

#include <vector>

class CWgvLast;

class CDeleteLoadDlg : public CDialog {
    DECLARE_DYNAMIC(CDeleteLoadDlg)
public:
    enum {
        kActivePictureThisBeam = 0,
        kActivePictureAllBeams = 1,
        kAllPicturesThisBeam = 2,
        kAllPicturesAllBeams = 3
    };
    explicit CDeleteLoadDlg(CWnd* pParent = nullptr);

    int m_nScope = kActivePictureThisBeam;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CSelectLoadDlg : public CDialog {
    DECLARE_DYNAMIC(CSelectLoadDlg)
public:
    explicit CSelectLoadDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The loads to offer (the caller's); the chosen one after OK, or none.
    std::vector<CWgvLast*> m_loads;
    CWgvLast* m_pSelected = nullptr;
};
