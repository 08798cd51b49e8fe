#pragma once
// A drawing model that records: double model coordinates times the factor,
// truncated, go to a recording device context.
#include "dxf/dxfdc.h"
#include "qvbas/outputmodel.h"

class CGeoModel : public COutputModel {
public:
    // The recorder is not owned.
    CGeoModel(CDxfDC* recorder, double factor);

    using COutputModel::TextOut;

    CFont* SelectObject(CFont* font) override;
    CBrush* SelectObject(CBrush* brush) override;
    CPen* SelectObject(CPen* pen) override;
    CPoint GetWindowOrg() override;
    CPoint SetWindowOrg(POINT p) override;
    CPoint SetWindowOrg(double x, double y) override;
    CPoint SetWindowOrg(int x, int y) override;
    CPoint GetCurrentPosition() override;
    CPoint MoveTo(POINT p) override;
    // Coordinates whose scaled value does not fit an int move nothing.
    CPoint MoveTo(double x, double y) override;
    BOOL LineTo(double x, double y) override;
    BOOL Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) override;
    BOOL Polyline(POINT* points, int count) override;
    BOOL Rectangle(double x1, double y1, double x2, double y2) override;
    BOOL Rectangle(RECT* rect) override;
    void FillRect(RECT* rect, CBrush* brush) override;
    BOOL Ellipse(RECT* rect) override;
    BOOL Ellipse(double x1, double y1, double x2, double y2) override;
    BOOL Polygon(POINT* points, int count) override;
    BOOL TextOut(double x, double y, const CString& text) override;
    BOOL TextOut(double x, double y, const char* text, int count) override;
    UINT SetTextAlign(UINT flags) override;
    BOOL Circle(double x, double y, double d) override;
    void Mass2Points(double x1, double y1, double x2, double y2, double d, int n) override;
    // Dimension lines drawn through the model do not reach the drawing.
    void SetMass(double x, double y, double length, double angle, double d, int n) override;
    BOOL FilledRectangle(double x1, double y1, double x2, double y2) override;
    CPoint OffsetWindowOrg(double dx, double dy) override;
    BOOL TextOut(double x, double y, int height, int escapement, const CString& text) override;

private:
    CDxfDC* m_pDC;
};
