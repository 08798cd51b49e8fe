#pragma once
// A painted area of a dialog: a ground colour, a bitmap resource at its top
// left in the bitmap's own size, and optionally a heading to the right of
// the bitmap, vertically centred on it in one line.
#include "ui/wnd.h"

class CShellPicture : public CWnd {
public:
    // Binds the template's control nID of pParent.
    BOOL Attach(UINT nID, CWnd* pParent, UINT nIDBitmap, COLORREF ground, const char* heading = nullptr);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

    UINT m_nIDBitmap = 0;
    COLORREF m_ground = RGB(255, 255, 255);
    CString m_strHeading;
    DECLARE_MESSAGE_MAP()
};
