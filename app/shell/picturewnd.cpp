/*
 * Paints a subclassed dialog control wholly from its paint handler: first the ground colour, then
 * the bitmap, then an optional bold heading beside it.
 */
#include "app/shell/picturewnd.h"

#include "gdi/gdiobj.h"
#include "ui/resources.h"

BEGIN_MESSAGE_MAP(CShellPicture, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CShellPicture::Attach(UINT nID, CWnd* pParent, UINT nIDBitmap, COLORREF ground, const char* heading)
{
    // The fields are set before subclassing, so a paint that arrives afterwards already finds
    // them.
    m_nIDBitmap = nIDBitmap;
    m_ground = ground;
    m_strHeading = heading ? heading : "";
    if (!SubclassDlgItem(nID, pParent))
        return FALSE;
    Invalidate();
    return TRUE;
}

// Reports the background as erased because OnPaint fills the whole client area itself, which
// avoids flicker.
BOOL CShellPicture::OnEraseBkgnd(CDC*) { return TRUE; }

void CShellPicture::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_ground);
    const QImage* bitmap = AfxFindBitmap(m_nIDBitmap);
    if (!bitmap)
        return;
    dc.DrawImage(0, 0, bitmap->width(), bitmap->height(), *bitmap);
    if (m_strHeading.IsEmpty())
        return;
    CFont font;
    font.CreatePointFont(120, "Liberation Sans", &dc);
    LOGFONT lf{};
    font.GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    CFont bold;
    bold.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&bold);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    // A bitmap 40 wide and 53 high gives a text box from x = 48 to the client's right edge, 53
    // high.
    CRect line(bitmap->width() + 8, 0, rc.right, bitmap->height());
    dc.DrawText(m_strHeading, &line, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    dc.SelectObject(old);
}
