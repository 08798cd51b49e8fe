/*
 * Turns drawing calls in integer logical coordinates into entities, so that a picture can be
 * redrawn or handed on. A recorded shape has the window origin subtracted, becomes an entity and
 * goes through AddEntity, which gives it the selected pen and brush and puts it on the current
 * layer. A layer must therefore be added before anything is drawn. Extents are kept in stored
 * coordinates and scaled only when asked for.
 */
#include "dxf/dxfdc.h"

#include <cmath>

CDxfDC::CDxfDC() : CDxfDC(1.0) {}

CDxfDC::CDxfDC(double factor) : m_pDxf(new CDxf(factor)), m_dOrgFaktor(factor), m_dCurFaktor(factor) {}

CDxfDC::~CDxfDC() { delete m_pDxf; }

CDxfLayer* CDxfDC::AddLayer(int id) { return m_pDxf->AddLayer(id); }

CDxfLayer* CDxfDC::AddLayer(const CString& name) { return m_pDxf->AddLayer(name); }

// Entity constructors take the last recorded pen, so it has to change together with m_pPen, also
// when that becomes none. Entities share the pooled pen, not the caller's.
CPen* CDxfDC::SelectObject(CPen* pen)
{
    if (!pen) {
        m_pPen.reset();
        DxfSetLastRecordedPen(nullptr);
        return nullptr;
    }
    DxfPenPtr pooled = m_pDxf->FindPen(pen);
    if (!pooled) {
        pooled = DxfMakePen(DxfLogPen(pen));
        m_pDxf->AddPen(pooled);
    }
    m_pPen = pooled;
    DxfSetLastRecordedPen(std::move(pooled));
    return nullptr;
}

CBrush* CDxfDC::SelectObject(CBrush* brush)
{
    if (!brush) {
        m_pBrush.reset();
        return nullptr;
    }
    DxfBrushPtr pooled = m_pDxf->FindBrush(brush);
    if (!pooled) {
        LOGBRUSH lb{};
        brush->GetLogBrush(&lb);
        pooled = std::make_shared<CBrush>();
        pooled->CreateBrushIndirect(&lb);
        m_pDxf->AddBrush(pooled);
    }
    m_pBrush = std::move(pooled);
    return nullptr;
}

CFont* CDxfDC::SelectObject(CFont* font)
{
    if (font) {
        LOGFONT lf{};
        font->GetLogFont(&lf);
        // The escapement is in tenths of a degree: 900 becomes 90.0. A height of 25 becomes 2.5;
        // CDxfText multiplies by ten again.
        m_dTextHeight = lf.lfHeight * 0.1;
        m_dTextAngle = lf.lfEscapement * 0.1;
    }
    return font;
}

CPoint CDxfDC::SetWindowOrg(int x, int y)
{
    const CPoint old(m_nOrgX, m_nOrgY);
    m_nOrgX = x;
    m_nOrgY = y;
    return old;
}

CPoint CDxfDC::MoveTo(int x, int y)
{
    // Stored less the origin in force now, so a later SetWindowOrg does not shift it: (15, 10)
    // with origin (10, 10) stays (5, 0).
    const CPoint p = LessOrigin(x, y);
    m_nX = p.x;
    m_nY = p.y;
    return p;
}

BOOL CDxfDC::LineTo(int x, int y)
{
    const CPoint p = LessOrigin(x, y);
    AddEntity(new CDxfLine(m_nX, m_nY, 0.0, p.x, p.y, 0.0));
    m_nX = p.x;
    m_nY = p.y;
    return TRUE;
}

BOOL CDxfDC::Polyline(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    auto* line = new CDxfPolyline(0);
    for (int i = 0; i < count; ++i) {
        const CPoint p = LessOrigin(points[i].x, points[i].y);
        line->AddVertex(p.x, p.y, 0.0);
    }
    AddEntity(line);
    return TRUE;
}

BOOL CDxfDC::Polygon(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    auto* line = new CDxfPolyline(1);
    for (int i = 0; i < count; ++i) {
        const CPoint p = LessOrigin(points[i].x, points[i].y);
        line->AddVertex(p.x, p.y, 0.0);
    }
    AddEntity(line);
    return TRUE;
}

BOOL CDxfDC::Rectangle(int x1, int y1, int x2, int y2)
{
    const CPoint a = LessOrigin(x1, y1), b = LessOrigin(x2, y2);
    AddEntity(new CDxfRectangle(a.x, a.y, b.x, b.y, 1));
    return TRUE;
}

BOOL CDxfDC::Rectangle(LPCRECT rect)
{
    return rect ? Rectangle(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

void CDxfDC::FillRect(LPCRECT rect, CBrush* brush)
{
    CBrush* old = SelectObject(brush);
    Rectangle(rect);
    SelectObject(old);
}

BOOL CDxfDC::TextOut(int x, int y, const char* text, int)
{
    return TextOut(x, y, CString(text));
}

BOOL CDxfDC::TextOut(int x, int y, const CString& text)
{
    const CPoint p = LessOrigin(x, y);
    AddEntity(new CDxfText(p.x, p.y, 0.0, m_dTextHeight, m_dTextAngle, text));
    return TRUE;
}

void CDxfDC::AddEntity(CDxfEntity* entity)
{
    entity->SetPen(m_pPen);
    entity->SetBrush(m_pBrush);
    // Read before the hand-over, which may delete the entity.
    const double minX = entity->GetMinX(), minY = entity->GetMinY();
    const double maxX = entity->GetMaxX(), maxY = entity->GetMaxY();
    // Without a layer the entity is dropped (and deleted): it must not widen
    // the recording either.
    if (!m_pDxf->AddEntityToAktLayer(entity))
        return;
    m_dMinX = std::fmin(m_dMinX, minX);
    m_dMinY = std::fmin(m_dMinY, minY);
    m_dMaxX = std::fmax(m_dMaxX, maxX);
    m_dMaxY = std::fmax(m_dMaxY, maxY);
}

// With an original factor of 2 and a current one of 5, a stored 40 comes out as 100. The test
// avoids a division by zero.
double CDxfDC::Ratio() const { return m_dOrgFaktor != 0.0 ? m_dCurFaktor / m_dOrgFaktor : m_dCurFaktor; }

void CDxfDC::Draw(CDC* dc, double s)
{
    // The drawing's own Draw already puts its top left corner at the
    // caller's origin; moving the origin here as well would shift it twice.
    if (dc)
        m_pDxf->Draw(dc, s);
}

// The caller owns the returned drawing. The new one needs a layer before it can record; pen, brush
// and extents carry on.
CDxf* CDxfDC::ExtractData()
{
    CDxf* data = m_pDxf;
    m_pDxf = new CDxf(m_dOrgFaktor);
    return data;
}

// The extents start inverted, 320000 against -320000, so a minimum above the maximum means nothing
// was recorded.
double CDxfDC::GetMinX() const { return m_dMinX <= m_dMaxX ? m_dMinX * Ratio() : 0.0; }
double CDxfDC::GetMinY() const { return m_dMinY <= m_dMaxY ? m_dMinY * Ratio() : 0.0; }
double CDxfDC::GetMaxX() const { return m_dMinX <= m_dMaxX ? m_dMaxX * Ratio() : 0.0; }
double CDxfDC::GetMaxY() const { return m_dMinY <= m_dMaxY ? m_dMaxY * Ratio() : 0.0; }
