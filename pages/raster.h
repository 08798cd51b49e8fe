#pragma once
// Snapping rasters of the graphic input view: a grid of points that every
// model point computed from the mouse is moved onto while the raster is shown.
#include "afx/types.h"
#include "ui/dialog.h"

class COutputModel;

class CRaster {
public:
    virtual ~CRaster() = default;
    virtual void Draw(COutputModel* pModel) = 0;
    // Moves (x, y) onto the nearest raster point.
    virtual void GetPoint(double& x, double& y) = 0;
    // Recomputes what follows from the extents.
    virtual void Update() = 0;
    // The user's settings; TRUE when they were changed.
    virtual BOOL Edit() = 0;

    void SetExtent(double x1, double y1, double x2, double y2);

    double minX = -10.0;
    double minY = -10.0;
    double maxX = 10.0;
    double maxY = 10.0;

    // More crosses than this are not drawn: a raster this dense shows nothing
    // but a grey area and would keep the view busy for minutes.
    static constexpr double kMaxPoints = 250000.0;

protected:
    CRaster() = default;
};

class CRectRaster : public CRaster {
public:
    CRectRaster(double dx, double dy);
    void Draw(COutputModel* pModel) override;
    void GetPoint(double& x, double& y) override;
    void Update() override {}
    BOOL Edit() override;

    // The spacing that keeps the crosses over the current extents within
    // kMaxPoints; anything at or below it is refused.
    double MinSpacing() const;

    double dx;
    double dy;
    double mainX;
    double mainY;
    int divX = 5;
    int divY = 5;
};

class CArcRaster : public CRaster {
public:
    CArcRaster(double dr, double dphi);
    void Draw(COutputModel* pModel) override;
    void GetPoint(double& x, double& y) override;
    void Update() override;
    BOOL Edit() override { return FALSE; }

    double centerX = 0.0;
    double centerY = 0.0;
    double dr;
    double dphi;
};

// The page of the rectangular raster's settings ("Iso-Raster").
class CIsoRasterDlg : public CPropertyPage {
public:
    enum { IDD = 197 };
    CIsoRasterDlg();
    void DoDataExchange(CDataExchange* pDX) override;

    double m_dAbstand = 1.0;
    // Spacings at or below this are refused.
    double m_dMinAbstand = 0.0;
};

// The page of a raster with different spacings ("Aniso-Raster"); not shown.
class CAnIsoRasterDlg : public CPropertyPage {
public:
    enum { IDD = 198 };
    CAnIsoRasterDlg();
};

// Makes the dialog templates of the input library known (once).
void AfxRegisterInputResources();
