#pragma once
// The start choice after a plain start: system wizard, new system or an
// existing file, and whether to offer the choice again.
#include "ui/dialog.h"

class CStartChoiceDlg : public CDialog {
public:
    explicit CStartChoiceDlg(CWnd* pParent = nullptr);
    enum { WizardChoice = 0, NewChoice = 1, OpenChoice = 2 };
    int m_nChoice = WizardChoice;
    int m_bDontShowAgain = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
