#pragma once
// "Über Tramelo": the program's picture and three notice lines.
#include "app/shell/picturewnd.h"
#include "ui/dialog.h"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    CShellPicture m_picture;
};
