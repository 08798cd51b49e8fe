#pragma once
// "Polygonale Last definieren": designation, direction and the transfer file
// the values come from.
#include "app/loads/dialogs/loaddlg.h"

class CPolyLoadDlg : public CBeamLoadDlg {
    DECLARE_DYNAMIC(CPolyLoadDlg)
public:
    explicit CPolyLoadDlg(CWnd* pParent = nullptr);
    void OnOK() override;

    CString m_strPath;
    BOOL m_bFileChosen = FALSE;

protected:
    void OnFile();
    void OnValues() {}

    DECLARE_MESSAGE_MAP()
};
