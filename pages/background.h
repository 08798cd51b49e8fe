#pragma once
// Background layers of the graphic input view: a picture or a DXF drawing
// behind the model, and the actions that scale and pan a layer.
#include "afx/cstring.h"
#include "gdi/gdiobj.h"
#include "pages/inputobject.h"
#include "ui/dialog.h"

#include <memory>

class CDC;
class CDxf;
class COutputModel;

class CBackgroundLayer {
protected:
    CBackgroundLayer() = default;
    CBackgroundLayer(const CBackgroundLayer&) = default;
    CBackgroundLayer& operator=(const CBackgroundLayer&) = default;

public:
    virtual ~CBackgroundLayer() = default;
    virtual BOOL CreateFromFile(const CString& path);
    // Asks for a file, then loads it.
    virtual BOOL CreateFromFile();
    virtual BOOL Draw(CDC* pDC, double scale);
    virtual BOOL Draw(COutputModel* pModel, UINT nID);
    // Width and height in metres.
    virtual void GetSystemExtent(double& width, double& height);
    virtual double GetMinX();
    virtual double GetMinY();
    virtual double GetMaxX();
    virtual double GetMaxY();
    virtual void FixZoom(double zoom);
    // nPixels of the layer are dMetres long.
    virtual void Scale(UINT nPixels, double dMetres);
    virtual void Offset(int dx, int dy);

    const CString& Path() const { return m_strPath; }
    int GetOffsetX() const { return m_nOffsetX; }
    int GetOffsetY() const { return m_nOffsetY; }

protected:
    CString m_strPath;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
};

class CPictureLayer : public CBackgroundLayer {
public:
    CPictureLayer() = default;
    ~CPictureLayer() override;
    // Loads the BMP file; FALSE (and nothing changed) when it cannot be read.
    BOOL CreateFromFile(const CString& path) override;
    BOOL CreateFromFile() override;
    // The picture stretched over its extent, its bottom-left at the offset.
    BOOL Draw(CDC* pDC, double scale) override;
    using CBackgroundLayer::Draw;
    void GetSystemExtent(double& width, double& height) override;
    void FixZoom(double zoom) override { m_dZoom = zoom; }
    void Scale(UINT nPixels, double dMetres) override;

    int GetPixelWidth() const { return m_nPixelWidth; }
    int GetPixelHeight() const { return m_nPixelHeight; }
    // A picture already in memory (pixel size from it); for callers that
    // made the picture themselves.
    BOOL SetBitmap(std::unique_ptr<CBitmap> bitmap);

protected:
    std::unique_ptr<CBitmap> m_pBitmap;
    int m_nPixelHeight = 0;
    int m_nPixelWidth = 0;
    double m_dExtentHeight = 0.0;
    double m_dExtentWidth = 0.0;
    double m_dZoom = 1.0;
};

class CCadLayer : public CBackgroundLayer {
public:
    CCadLayer();
    ~CCadLayer() override;
    // Reads the drawing and asks for its factor; FALSE when the file cannot
    // be read or the factor dialog is cancelled (the layer is then unchanged).
    BOOL CreateFromFile(const CString& path) override;
    BOOL CreateFromFile() override;
    BOOL Draw(CDC* pDC, double scale) override;
    BOOL Draw(COutputModel* pModel, UINT nID) override;
    void GetSystemExtent(double& width, double& height) override;
    double GetMinX() override;
    double GetMinY() override;
    double GetMaxX() override;
    double GetMaxY() override;
    CDxf* GetDxf() const { return m_pDxf; }

protected:
    CDxf* m_pDxf = nullptr;
};

// The factor dialog of a DXF layer ("Skalierungsfaktor").
class CDxfImportDlg : public CDialog {
public:
    enum { IDD = 4008 };
    CDxfImportDlg();
    void DoDataExchange(CDataExchange* pDX) override;
    double m_dFaktor = 1.0;
    double m_dMinX = 0.0, m_dMinY = 0.0, m_dMaxX = 0.0, m_dMaxY = 0.0;
};

// Gives a layer its size by a measured horizontal distance of 1 m.
class CDistanceScale : public CInputObject {
public:
    explicit CDistanceScale(CBackgroundLayer* pLayer);
    using CInputObject::StartInput;
    BOOL StartInput(CInputView* pView, double scale);
    void OnLButtonDown(CPoint point) override;
    void OnMouseMove(CPoint point) override;
    const CString& GetStatusText() const { return m_strStatus; }

protected:
    CBackgroundLayer* m_pLayer;
    CPoint m_ptFirst{0, 0};
    CPoint m_ptCurrent{0, 0};
    double m_dMetres = 1.0;
};

// Drags a layer: first click takes it, moves shift it, second click ends.
class CPanLayer : public CInputObject {
public:
    explicit CPanLayer(CBackgroundLayer* pLayer) : m_pLayer(pLayer) {}
    BOOL IsValidInput() override { return TRUE; }
    void OnLButtonDown(CPoint point) override;
    void OnMouseMove(CPoint point) override;

protected:
    CBackgroundLayer* m_pLayer;
    CPoint m_ptLast{0, 0};
};
