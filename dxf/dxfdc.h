#pragma once
// A recording device context: drawing calls with integer logical coordinates
// become entities on the current layer of a drawing it owns.
#include "dxf/dxf.h"

class CDxfDC {
public:
    CDxfDC();
    explicit CDxfDC(double factor);
    ~CDxfDC();
    CDxfDC(const CDxfDC&) = delete;
    CDxfDC& operator=(const CDxfDC&) = delete;

    // A new layer of the drawing, which becomes the one recorded into.
    CDxfLayer* AddLayer(int id);
    CDxfLayer* AddLayer(const CString& name);

    // Pens and brushes are taken over as equal ones from the drawing's pools.
    // Both return none, never the previous object.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    // Takes the text height and angle; returns the font.
    CFont* SelectObject(CFont* font);

    CPoint GetWindowOrg() const { return CPoint(m_nOrgX, m_nOrgY); }
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetCurrentPosition() const { return CPoint(m_nX, m_nY); }

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Polyline(const POINT* points, int count);
    BOOL Polygon(const POINT* points, int count);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT rect);
    void FillRect(LPCRECT rect, CBrush* brush);
    BOOL TextOut(int x, int y, const char* text, int count);
    BOOL TextOut(int x, int y, const CString& text);
    // Arcs and ellipses are not recorded.
    BOOL Arc(int, int, int, int, int, int, int, int) { return TRUE; }
    BOOL Arc(LPCRECT, POINT, POINT) { return TRUE; }
    BOOL Ellipse(int, int, int, int) { return TRUE; }
    BOOL Ellipse(LPCRECT) { return TRUE; }
    UINT SetTextAlign(UINT flags) { return flags; }

    // Draws the recorded drawing, its top left corner at the caller's origin.
    void Draw(CDC* dc, double s);
    // Hands over the drawing and starts a new empty one.
    CDxf* ExtractData();

    // Extents of everything recorded in the viewer's units; 0 when empty.
    double GetMinX() const;
    double GetMinY() const;
    double GetMaxX() const;
    double GetMaxY() const;
    void Edit(double factor) { m_dCurFaktor = factor; }
    void Edit() {}

private:
    void AddEntity(CDxfEntity* entity);
    double Ratio() const;
    CPoint LessOrigin(int x, int y) const { return CPoint(x - m_nOrgX, y - m_nOrgY); }

    CDxf* m_pDxf;
    DxfPenPtr m_pPen;
    DxfBrushPtr m_pBrush;
    int m_nX = 0, m_nY = 0;
    double m_dOrgFaktor, m_dCurFaktor;
    int m_nOrgX = 0, m_nOrgY = 0;
    double m_dMinX = 320000.0, m_dMinY = 320000.0, m_dMaxX = -320000.0, m_dMaxY = -320000.0;
    double m_dTextHeight = 0.0, m_dTextAngle = 0.0;
};
