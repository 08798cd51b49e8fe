/*
 * Stores text lines and draws them below each other from the object's top left corner. The height
 * follows from the line count, but the width can only be measured with a device context, so
 * changes to text or font set m_bMeasure and the next Draw does the measuring. If a line proves
 * wider than the stored width, Draw enlarges the object through FitSizeToData. The width never
 * shrinks by measuring.
 */
#include "pages/textobject.h"

#include "afx/archive.h"
#include "gdi/dc.h"
#include "gdi/gdiobj.h"
#include "pages/resulttable.h"

#include "ui/commdlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_SERIAL(CTextObject, COutputObject, 1)

CTextObject::CTextObject() : CTextObject(25) {}

CTextObject::CTextObject(int lineHeight)
    : m_font(AfxOutputFont(lineHeight)), m_nLineHeight(lineHeight), m_nWidth(500), m_bMeasure(1)
{
}

CTextObject::~CTextObject() = default;

void CTextObject::AddLine(const CString& line)
{
    m_lines.AddTail(line);
    m_bMeasure = 1;
}

void CTextObject::InitMenu(CMenu& menu) { COutputObject::InitMenu(menu); }

void CTextObject::EditProperties()
{
    // The dialog edits a copy, so Cancel leaves the object's font as it was.
    LOGFONT lf = m_font;
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);
    if (dlg.DoModal() == IDOK)
        SetFont(dlg.m_lf);
}

void CTextObject::SetFont(const LOGFONT& font)
{
    m_font = font;
    m_bMeasure = 1;
    // A LOGFONT height may be negative, meaning character height instead of cell height; the line
    // spacing needs the amount only.
    m_nLineHeight = std::abs(static_cast<int>(font.lfHeight));
}

void CTextObject::FitSizeToData()
{
    m_rect.right = AfxClampInt(static_cast<long long>(m_rect.left) + m_nWidth);
    // Each line takes its height plus 5: three lines of 25 give 90, and bottom lies 90 below top
    // because y grows upwards. The 64-bit sum is clamped to int afterwards.
    const long long h = (static_cast<long long>(m_nLineHeight) + 5) * m_lines.GetCount();
    m_rect.bottom = AfxClampInt(m_rect.top - h);
}

void CTextObject::Draw(CDC* dc, double z, UINT)
{
    if (!dc)
        return;
    const CPoint oldOrg = dc->GetWindowOrg();
    // Puts logical (0, 0) on the object's zoomed top left corner, so the lines below can start at
    // x = 0.
    dc->SetWindowOrg(AfxTruncToInt(-1.0 * m_rect.left * z), AfxTruncToInt(-1.0 * m_rect.top * z));
    LOGFONT lf = m_font;
    lf.lfHeight = AfxTruncToInt(m_font.lfHeight * z);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* oldFont = dc->SelectObject(&font);

    bool grown = false;
    int i = 0;
    for (POSITION pos = m_lines.GetHeadPosition(); pos; ++i) {
        const CString& line = m_lines.GetNext(pos);
        if (m_bMeasure && z > 0.0) {
            // The extent is in the device's zoomed units; the width is kept in page units.
            const int width = AfxTruncToInt(std::ceil(dc->GetTextExtent(line).cx / z));
            if (width > m_nWidth) {
                m_nWidth = width;
                grown = true;
            }
        }
        dc->TextOut(0, AfxTruncToInt(-1.0 * i * (m_nLineHeight + 5.0) * z), line);
    }

    // The local font must not be selected any more when it is destroyed at the end of the
    // function.
    dc->SelectObject(oldFont);
    if (grown) {
        FitSizeToData();
        m_bMeasure = 0;
    }
    dc->SetWindowOrg(oldOrg.x, oldOrg.y);
}

void CTextObject::UpdateData(COutputObject* newer)
{
    // The exact class match makes the cast below valid. An object given itself would empty its own
    // list before copying it.
    if (!newer || newer == this || newer->GetRuntimeClass() != GetRuntimeClass())
        return;
    auto* other = static_cast<CTextObject*>(newer);
    m_lines.RemoveAll();
    m_lines.AddTail(&other->m_lines);
    m_bMeasure = 1;
    FitSizeToData();
}

void CTextObject::Serialize(CArchive& ar)
{
    COutputObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_nLineHeight;
        m_lines.Serialize(ar);
        ar << m_nWidth << m_bMeasure;
    } else {
        ar >> m_nLineHeight;
        m_lines.Serialize(ar);
        ar >> m_nWidth >> m_bMeasure;
        PagesCheckCoord(ar, {m_nLineHeight, m_nWidth});
    }
}
