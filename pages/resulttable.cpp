/*
 * Prints a value curve as a text table, or several curves side by side over common x values, and
 * stores both kinds in an archive. A table owns its curves: SetDiagramm and AddData take them
 * over, and UpdateData exchanges them with a newer table so that each side frees what it ends up
 * with. New data does not resize the table by itself; FitSizeToData computes the rectangles from
 * point count and row height. Drawing runs between the constructor of TextScope and its Finish,
 * which restores the device context and adds the outlines.
 */
#include "pages/resulttable.h"

#include "afx/archive.h"
#include "curves/wkxy.h"
#include "gdi/dc.h"
#include "gdi/gdiobj.h"
#include "qvbas/outputmodel.h"
#include "ui/commdlg.h"
#include "ui/menu.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

LOGFONT AfxOutputFont(int height)
{
    LOGFONT lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfOutPrecision = 4;
    lf.lfClipPrecision = 16;
    lf.lfPitchAndFamily = 0x20;
    return lf;
}

namespace {

int Scaled(double v) { return AfxTruncToInt(v); }

// Page units of a rectangle outline, as the primitives draw it.
void Outline(CDC* dc, double z, const CRect& r)
{
    ::MoveTo(dc, z, r.left, r.top);
    ::DrawTo(dc, z, r.right, r.top);
    ::DrawTo(dc, z, r.right, r.bottom);
    ::DrawTo(dc, z, r.left, r.bottom);
    ::DrawTo(dc, z, r.left, r.top);
}

CString Fixed(const char* fmt, double v)
{
    CString s;
    s.Format(fmt, v);
    return s;
}

// A missing curve counts as empty, which leaves a table of just the heading row.
int PointCount(WkXY* c) { return c ? c->Count() : 0; }

// A height for (rows + 1) rows that stays in the int range.
int TableHeight(long long rowHeight, int rows)
{
    // The extra row is the heading: 10 points at a row height of 45 give 495.
    const long long h = rowHeight * (static_cast<long long>(rows) + 1);
    return static_cast<int>(std::clamp<long long>(h, INT32_MIN / 2, INT32_MAX / 2));
}

} // namespace

// Origin at a corner times the zoom, and the table font at the zoom.
struct CResultTable::TextScope {
    TextScope(CDC* dc, const LOGFONT& record, double z, CPoint corner) : dc(dc)
    {
        oldOrg = dc->GetWindowOrg();
        // Shifts the origin so that text at (0, 0) lands on the corner. For corner (100, -100) at
        // zoom 0.5 the origin becomes (-50, 50).
        dc->SetWindowOrg(Scaled(-1.0 * corner.x * z), Scaled(-1.0 * corner.y * z));
        LOGFONT lf = record;
        // Scales a copy, so the table's own font record stays independent of the zoom.
        lf.lfHeight = Scaled(record.lfHeight * z);
        font.CreateFontIndirect(&lf);
        oldFont = dc->SelectObject(&font);
    }
    // Must be called on each path that created a scope, as there is no destructor to do it. The
    // font is deselected first because GDI cannot properly delete a selected one. The outlines use
    // full page coordinates and therefore need the origin at zero before the old origin returns.
    void Finish(const CResultTable& t, double z)
    {
        dc->SelectObject(oldFont);
        dc->SetWindowOrg(0, 0);
        t.DrawOutlines(dc, z);
        dc->SetWindowOrg(oldOrg.x, oldOrg.y);
    }
    CDC* dc;
    CPoint oldOrg;
    CFont font;
    CFont* oldFont = nullptr;
};

IMPLEMENT_SERIAL(CResultTable, COutputObject, 1)

BEGIN_MESSAGE_MAP(CResultTable, COutputObject)
    ON_COMMAND_RANGE(ID_TABLE_TIMES10, ID_TABLE_DIV1000, OnScale)
END_MESSAGE_MAP()

CResultTable::CResultTable()
    : m_font(AfxOutputFont(40)),
      m_tableRect(0, 0, 0, 0),
      m_pData(nullptr),
      m_strName("kein Name definert"),
      m_nShowMaximum(0),
      m_nRowHeight(40),
      m_dFactor(1.0)
{
}

CResultTable::~CResultTable() { delete m_pData; }

void CResultTable::SetDiagramm(WkXY* curve, int)
{
    // Setting the same curve again must not delete it and keep a dangling pointer. Passing null
    // drops the current curve.
    if (curve == m_pData)
        return;
    delete m_pData;
    m_pData = curve;
}

void CResultTable::SetPosition(CPoint p)
{
    m_rect = CRect(p.x, p.y, p.x, p.y);
    // The table sits 100 units inside the outer rectangle. The long long sums cannot overflow
    // before they are clamped. Right and bottom follow in FitSizeToData.
    m_tableRect.left = AfxClampInt(p.x + 100LL);
    m_tableRect.top = AfxClampInt(p.y - 100LL);
}

void CResultTable::InitMenu(CMenu& menu)
{
    COutputObject::InitMenu(menu);
    CMenu popup;
    if (!popup.CreatePopupMenu())
        return;
    static const char* const texts[6] = {"* 10", "* 100", "* 1000", "/ 10", "/ 100", "/ 1000"};
    // The ids must be consecutive and in this order, since OnScale computes the power of ten from
    // them.
    for (UINT i = 0; i < 6; ++i)
        popup.AppendMenu(MF_STRING, ID_TABLE_TIMES10 + i, texts[i]);
    // Detach gives the popup to the parent menu; otherwise the local CMenu would destroy it on
    // return.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), "Werte skalieren");
}

void CResultTable::EditProperties()
{
    // The dialog works on a copy, so cancelling leaves the font untouched.
    LOGFONT lf = m_font;
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);
    if (dlg.DoModal() == IDOK)
        SetFont(dlg.m_lf);
}

void CResultTable::SetFont(const LOGFONT& font)
{
    m_font = font;
    // GDI allows a negative height, meaning character height instead of cell height, while a row
    // needs the magnitude.
    m_nRowHeight = std::abs(static_cast<int>(font.lfHeight));
    FitSizeToData();
}

void CResultTable::OnScale(UINT id)
{
    // Id 42040 multiplies by 10 and 42042 by 1000; 42043 divides by 10 and 42045 by 1000. Choices
    // accumulate, so 10 and then 100 give 1000. CMultiResTable::Draw applies the factor; the
    // curves themselves are not changed.
    if (id <= 42042)
        m_dFactor *= std::pow(10.0, static_cast<int>(id - 42039));
    else
        m_dFactor /= std::pow(10.0, static_cast<int>(id - 42042));
}

void CResultTable::SetNewPosition(double, CPoint p) { Move(p); }

void CResultTable::SetNewRect(double, CRect r)
{
    CPoint p(r.left, r.top);
    Move(p);
}

void CResultTable::FollowRect()
{
    // Width and height must be taken before left and top are overwritten. Height is top minus
    // bottom because y points upward.
    const long long w = static_cast<long long>(m_tableRect.right) - m_tableRect.left;
    const long long h = static_cast<long long>(m_tableRect.top) - m_tableRect.bottom;
    m_tableRect.left = AfxClampInt(m_rect.left + 100LL);
    m_tableRect.top = AfxClampInt(m_rect.top - 100LL);
    m_tableRect.right = AfxClampInt(m_tableRect.left + w);
    m_tableRect.bottom = AfxClampInt(m_tableRect.top - h);
}

void CResultTable::Move(CPoint& offset)
{
    COutputObject::Move(offset);
    FollowRect();
}

void CResultTable::Move(CRect& rect)
{
    COutputObject::Move(rect);
    FollowRect();
}

void CResultTable::FitSizeToData()
{
    m_tableRect.right = AfxClampInt(m_tableRect.left + 500LL);
    // With row height 40 and 3 points the height is 45 * 4 = 180, so a top of -100 gives a bottom
    // of -280. The 5 units between rows must match the row step in Draw.
    m_tableRect.bottom = AfxClampInt(m_tableRect.top - static_cast<long long>(TableHeight(m_nRowHeight + 5LL, PointCount(m_pData))));
    m_rect.right = m_tableRect.right;
    m_rect.bottom = m_tableRect.bottom;
}

void CResultTable::DrawOutlines(CDC* dc, double z) const
{
    Outline(dc, z, m_tableRect);
    Outline(dc, z, m_rect);
}

void CResultTable::Draw(CDC* dc, double z, UINT)
{
    if (!dc || !m_pData)
        return;
    TextScope scope(dc, m_font, z, CPoint(m_tableRect.left, m_tableRect.top));
    dc->TextOut(Scaled(5 * z), 0, CString("    x-Wert:     y-Wert:"));
    // Row 0 is the heading, so the points start at row 1. At zoom 1 and row height 40 the second
    // point is printed at y = -90.
    int i = 1;
    for (auto* p = static_cast<WkXYPoint*>(m_pData->WkList::First()); p; p = p->Next(), ++i) {
        const int y = Scaled(-1.0 * i * (m_nRowHeight + 5.0) * z);
        dc->TextOut(Scaled(20 * z), y, Fixed("%6.3f", p->GetX()));
        dc->TextOut(Scaled(220 * z), y, Fixed("%6.3f", p->GetY()));
    }
    scope.Finish(*this, z);
}

void CResultTable::UpdateData(COutputObject* newer)
{
    // Only a table of this very class has the same data to exchange.
    if (!newer || newer == this || newer->GetRuntimeClass() != GetRuntimeClass())
        return;
    // The older curve moves into the newer table and is freed with it. Position, font and size of
    // this table stay as they are.
    std::swap(m_pData, static_cast<CResultTable*>(newer)->m_pData);
}

// The format is a point count followed by x and y as doubles. A null curve is written as count 0
// and comes back as an empty curve, not as null. The name is not stored; the caller supplies it
// when loading.
void CResultTable::SerializeCurve(CArchive& ar, WkXY*& curve, const char* name)
{
    if (ar.IsStoring()) {
        ar << PointCount(curve);
        if (curve)
            for (auto* p = static_cast<WkXYPoint*>(curve->WkList::First()); p; p = p->Next())
                ar << p->GetX() << p->GetY();
        return;
    }
    int n = 0;
    ar >> n;
    // Tested before the cast below, which would turn a negative count into a huge one.
    if (n < 0)
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    // Each point takes two doubles, 16 bytes, so a count too large for the archive can be noticed
    // before the loop starts.
    ar.CheckAvailable(static_cast<ULONGLONG>(n) * 16);
    auto* c = new WkXY(name, WkXY::DefaultTolerance);
    try {
        for (int i = 0; i < n; ++i) {
            double x = 0.0, y = 0.0;
            ar >> x >> y;
            c->put(x, y);
        }
    } catch (...) {
        delete c;
        throw;
    }
    // Assigned only once the curve is complete; after an exception the caller's pointer is
    // unchanged.
    curve = c;
}

void CResultTable::Serialize(CArchive& ar)
{
    COutputObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<const RECT&>(m_tableRect) << m_nShowMaximum << m_nRowHeight;
        SerializeCurve(ar, m_pData, nullptr);
    } else {
        ar >> static_cast<RECT&>(m_tableRect) >> m_nShowMaximum >> m_nRowHeight;
        // Reading into a local keeps m_pData intact if the curve cannot be read; SetDiagramm then
        // frees the former one.
        WkXY* curve = nullptr;
        SerializeCurve(ar, curve, "Werte");
        SetDiagramm(curve);
    }
}

// ------------------------------------------------------------ multi table

IMPLEMENT_SERIAL(CMultiResTable, CResultTable, 1)

CMultiResTable::CMultiResTable() = default;

CMultiResTable::CMultiResTable(const CString& name) { m_strName = name; }

CMultiResTable::CMultiResTable(UINT nameId)
{
    CString s;
    if (s.LoadString(nameId))
        m_strName = s;
}

CMultiResTable::~CMultiResTable()
{
    // Frees just the columns; the curve in m_pData is deleted by the base class.
    while (!m_columns.IsEmpty())
        delete static_cast<WkXY*>(m_columns.RemoveHead());
}

void CMultiResTable::AddData(WkXY* curve)
{
    // The table owns the curve from here on. Adding one twice, or adding the curve held in
    // m_pData, would lead to a double delete.
    if (curve)
        m_columns.AddTail(curve);
}

int CMultiResTable::NumSpalten() const { return static_cast<int>(m_columns.GetCount()) + 1; }

WkXY* CMultiResTable::GetData(int i) const
{
    // Index 0 is the curve that supplies x, so GetData(2) is the second added column. Past the
    // last column the result is null.
    if (i == 0)
        return m_pData;
    POSITION pos = m_columns.FindIndex(i - 1);
    return pos ? static_cast<WkXY*>(m_columns.GetAt(pos)) : nullptr;
}

void CMultiResTable::InitMenu(CMenu& menu) { CResultTable::InitMenu(menu); }

void CMultiResTable::FitSizeToData()
{
    // The x column counts as well: two added curves make 3 * 270 = 810 units.
    const long long w = static_cast<long long>(NumSpalten()) * 270;
    m_tableRect.right = AfxClampInt(m_tableRect.left + w);
    m_tableRect.bottom = AfxClampInt(m_tableRect.top - static_cast<long long>(TableHeight(m_nRowHeight + 5LL, PointCount(m_pData))));
    m_rect.right = m_tableRect.right;
    m_rect.bottom = m_tableRect.bottom;
}

void CMultiResTable::Draw(CDC* dc, double z, UINT)
{
    if (!dc || !m_pData)
        return;
    TextScope scope(dc, m_font, z, CPoint(m_tableRect.left, m_tableRect.top));
    const double R = m_nRowHeight + 5.0;
    dc->TextOut(Scaled(20 * z), 0, CString("x-Wert:"));
    int k = 0;
    for (POSITION pos = m_columns.GetHeadPosition(); pos; ++k) {
        auto* c = static_cast<WkXY*>(m_columns.GetNext(pos));
        // Columns start at 270, 520, 770 and so on; the values below must use the same formula to
        // stay under their names.
        dc->TextOut(Scaled((270 + 250.0 * k) * z), 0, CString(c->GetName()));
    }
    int i = 1;
    for (auto* p = static_cast<WkXYPoint*>(m_pData->WkList::First()); p; p = p->Next(), ++i) {
        const int y = Scaled(-1.0 * i * R * z);
        const double x = p->GetX();
        dc->TextOut(Scaled(20 * z), y, Fixed("%6.3f", x));
        k = 0;
        for (POSITION pos = m_columns.GetHeadPosition(); pos; ++k) {
            auto* c = static_cast<WkXY*>(m_columns.GetNext(pos));
            // Columns are evaluated at the x values of m_pData, whose own y values are not printed
            // here. The factor applies to the columns, never to x.
            dc->TextOut(Scaled((270 + 250.0 * k) * z), y, Fixed("%6.3f", c->ValueAt(x, WKXY_PLAIN) * m_dFactor));
        }
    }
    // The caption belongs to the outer rectangle, so the origin moves from the table's corner to
    // that one. Finish resets it afterwards.
    dc->SetWindowOrg(Scaled(-1.0 * m_rect.left * z), Scaled(-1.0 * m_rect.top * z));
    CString caption = m_strName + Fixed(m_dFactor > 1.0 ? " / %10.3f" : " * %10.3f", m_dFactor);
    dc->TextOut(Scaled(10 * z), 0, caption);
    scope.Finish(*this, z);
}

void CMultiResTable::UpdateData(COutputObject* newer)
{
    if (!newer || newer == this || newer->GetRuntimeClass() != GetRuntimeClass())
        return;
    auto* other = static_cast<CMultiResTable*>(newer);
    std::swap(m_pData, other->m_pData);
    // Exchanges the lists through a temporary one. They hold plain pointers, so RemoveAll drops
    // the entries without deleting curves, and each curve ends up in exactly one table.
    CPtrList mine;
    mine.AddTail(&m_columns);
    m_columns.RemoveAll();
    m_columns.AddTail(&other->m_columns);
    other->m_columns.RemoveAll();
    other->m_columns.AddTail(&mine);
}

void CMultiResTable::Serialize(CArchive& ar)
{
    CResultTable::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<int>(m_columns.GetCount());
        for (POSITION pos = m_columns.GetHeadPosition(); pos;) {
            WkXY* c = static_cast<WkXY*>(m_columns.GetNext(pos));
            SerializeCurve(ar, c, nullptr);
        }
        return;
    }
    int n = 0;
    ar >> n;
    if (n < 0)
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    // Even an empty column takes the 4 bytes of its point count, which gives the least size n
    // columns can have.
    ar.CheckAvailable(static_cast<ULONGLONG>(n) * 4);
    // Loaded columns are appended, so the list has to be empty before loading.
    for (int i = 0; i < n; ++i) {
        WkXY* c = nullptr;
        SerializeCurve(ar, c, nullptr);
        m_columns.AddTail(c); // freed with the table if a later column fails
    }
}
