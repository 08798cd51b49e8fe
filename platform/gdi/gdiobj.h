#pragma once
// Pens, brushes, fonts, regions and bitmaps. An object's handle points to its
// data; a device context copies what it needs when the object is selected, so
// deleting a selected object never leaves the context drawing with freed data.
#include "afx/cstring.h"
#include "afx/object.h"
#include "gdi/gdidefs.h"

#include <functional>
#include <vector>

class QPainterPath;
class QImage;
class CDC;
struct GdiData;

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;

    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    // Frees the data; stock objects are never freed.
    BOOL DeleteObject();
    BOOL Attach(HGDIOBJ h);
    HGDIOBJ Detach();
    // OBJ_PEN, OBJ_BRUSH, ...; 0 without data.
    int GetObjectType() const;
    bool IsStock() const;

    // The object that owns a handle, or nullptr for an unknown or detached one.
    static CGdiObject* FromHandle(HGDIOBJ h);

protected:
    void SetData(GdiData* data);
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL CreatePenIndirect(const LOGPEN* lp);
    int GetLogPen(LOGPEN* lp) const;
    static CPen* FromHandle(HPEN h);
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int hatch, COLORREF color);
    BOOL CreateBrushIndirect(const LOGBRUSH* lb);
    BOOL CreateSysColorBrush(int index) { return CreateSolidBrush(GetSysColor(index)); }
    int GetLogBrush(LOGBRUSH* lb) const;
    static CBrush* FromHandle(HBRUSH h);
};

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    BOOL CreateFontIndirect(const LOGFONT* lf);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, const char* faceName);
    // pointSize in tenths of a point, converted to logical units of dc (or of
    // the screen) as a character height.
    BOOL CreatePointFont(int pointSize, const char* faceName, CDC* dc = nullptr);
    int GetLogFont(LOGFONT* lf) const;
    static CFont* FromHandle(HFONT h);
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    // A 32-bit image of the given size, white.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // Bits are rows of 24-bit (B, G, R) or 32-bit (B, G, R, x) pixels, top row
    // first, rows padded to 2 bytes as the platform had them; nullptr: white.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    // Reads a picture file (BMP, PNG, ...); FALSE when it cannot be read.
    BOOL LoadFromFile(const char* path);
    BOOL CreateFromImage(const QImage& image);
    int GetBitmap(BITMAP* bm) const;
    CSize GetBitmapDimension() const;
    // The pixels (nullptr without data).
    QImage* GetImage() const;
    static CBitmap* FromHandle(HBITMAP h);
};

// A region of integer logical or device coordinates. It holds the union of
// shapes; a point is inside when the centre of its unit cell is, so the
// rectangle (0, 0, 10, 10) holds x and y from 0 to 9 as on the platform.
class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT rect);
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
    BOOL CreateEllipticRgnIndirect(LPCRECT rect);
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    // Takes a path's area (its fill rule holds); the drawing model's pick
    // regions are made this way.
    BOOL CreateFromPath(const QPainterPath& path);
    // Union of several paths at once.
    BOOL CreateFromPaths(const QPainterPath* paths, int count);
    // The union of what make returns, made at the region's first use (copies
    // made with AssignRgn share it): most pick regions are never asked.
    BOOL CreateDeferred(std::function<std::vector<QPainterPath>()> make);

    // Result into this region (which must exist): NULLREGION, SIMPLEREGION,
    // COMPLEXREGION or RGN_ERROR. b may be nullptr for RGN_COPY.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    int CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
    // As CopyRgn without answering the kind, so that a deferred area stays
    // deferred; FALSE where either region has no data.
    BOOL AssignRgn(const CRgn* src);
    void SetRectRgn(int x1, int y1, int x2, int y2);
    void SetRectRgn(LPCRECT rect) { SetRectRgn(rect->left, rect->top, rect->right, rect->bottom); }

    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
    BOOL RectInRegion(LPCRECT rect) const;
    int GetRgnBox(LPRECT rect) const;
    int OffsetRgn(int dx, int dy);
    int OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }
    BOOL EqualRgn(const CRgn* other) const;
    // The shapes (empty list for an empty region); nullptr without data.
    const QPainterPath* GetPaths(int* count) const;

    static CRgn* FromHandle(HRGN h);
};

// Fonts and text need Qt's application object. When none exists at the
// first text, the maker set here creates it (a layer with windows sets one
// that makes a widget application); without a maker a headless GUI
// application is made.
using AfxAppMaker = void (*)();
void AfxSetAppMaker(AfxAppMaker maker);
void AfxEnsureGuiApp();

// Stock objects live for the whole process and are never deleted.
HGDIOBJ GetStockObject(int index);
CGdiObject* AfxGetStockObject(int index);
HBRUSH GetSysColorBrush(int index);
