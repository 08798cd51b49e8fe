#pragma once
// One value curve on an output page: as a graphic (the area between the
// curve and its zero line, positive part and negative part in their own
// colours, scaled and rotated) or as a table of its points. It is stored
// and copied as a plain output object, so it never comes back from a file.
#include "gdi/gdidefs.h"
#include "pages/outputobject.h"

class WkXY;

constexpr UINT ID_DIAGRAM_COLORS = 26000;

class CFlexDiagramm : public COutputObject {
public:
    CFlexDiagramm();
    ~CFlexDiagramm() override;

    virtual void Scale(double);
    // Takes the curve (deleting the one it had unless it is the same) and
    // builds its envelopes against the zero line; does not refit.
    virtual void SetDiagramm(WkXY* curve, int unused = 0);
    virtual void SetPosition(CPoint p);
    // Fits the graphic into width x height, the plot 100 inside.
    virtual void ScaleDataToSize(int width, int height);

    void InitMenu(CMenu& menu) override;
    void Move(CPoint& offset) override;
    void Move(CRect& rect) override;
    void FitSizeToData() override;
    void Draw(CDC* dc, double zoom, UINT flags) override;

    void SetWinkel(double angle);
    double GetWinkel() const { return m_dAngle; }
    void SetXFaktor(double);
    void ShowTable();
    void ShowGraphic();
    // Spacings of 0 or less draw no grid.
    void SetGrid(double gx, double gy);
    double GetGridX() const { return m_dGridX; }
    double GetGridY() const { return m_dGridY; }
    void ShowMaximum(int show) { m_nShowMaximum = show; }

    const CRect& GetPlotRect() const { return m_plotRect; }
    double GetFitFactor() const { return m_dFit; }
    double GetMinX() const { return m_dMinX; }
    double GetMinY() const { return m_dMinY; }
    double GetMaxX() const { return m_dMaxX; }
    double GetMaxY() const { return m_dMaxY; }
    WkXY* GetCurve() const { return m_pCurve; }

    // The most grid lines one drawing makes.
    static constexpr int kMaxGridLines = 1000;

protected:
    void ScaleDiagramm();
    void Transform(double x, double y, double& X, double& Y) const;
    // A transformed point's place on the page at fit factor k.
    void Place(double X, double Y, double k, double& px, double& py) const;
    void DrawEnvelope(CDC* dc, double zoom, WkXY* env) const;
    void DrawGrid(CDC* dc, double zoom) const;
    void OnSetColor();
    void FollowRect();

    CRect m_plotRect;
    double m_dMinX = 0.0, m_dMinY = 0.0, m_dMaxX = 0.0, m_dMaxY = 0.0;
    double m_dOrgX = 0.0, m_dOrgY = 0.0;
    WkXY* m_pCurve = nullptr;
    WkXY* m_pUpper = nullptr;
    WkXY* m_pLower = nullptr;
    double m_dAngle = 0.0;
    double m_dGridX = 0.0, m_dGridY = 0.0;
    double m_dScaleY = 100.0;
    double m_dScaleX = 100.0;
    double m_dFit = 1.0;
    COLORREF m_upperColor = RGB(0, 0, 255);
    COLORREF m_lowerColor = RGB(255, 0, 0);
    COLORREF m_gridColor = RGB(0, 0, 0);
    COLORREF m_outlineColor = RGB(0, 0, 0);
    int m_nTable = 0;
    int m_nShowMaximum = 0;

    DECLARE_MESSAGE_MAP()
};
