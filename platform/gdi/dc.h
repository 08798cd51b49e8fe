#pragma once
// CDC: a device context over a 32-bit image (exact per-pixel raster
// operations), over any other paint device (printer, picture; raster
// operations other than copy are not available there, and text goes out as
// text), or over nothing (an information context with the screen's size and
// resolution).
//
// Coordinates are logical and map to device pixels as the mapping mode,
// window and viewport say. The fixed modes use a fixed device resolution
// (96 dpi unless set), so that drawings look the same on every machine.
// Every drawing member is virtual: recording contexts derive from this class.
#include "afx/cstring.h"
#include "afx/object.h"
#include "gdi/gdidefs.h"
#include "gdi/gdiobj.h"

#include <memory>
#include <vector>

class QImage;
class QPaintDevice;
struct CDCImpl;

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    CDC();
    ~CDC() override;

    // ---- targets
    // Draws into img, which the caller keeps (a view's back buffer). Images
    // that are not 32-bit are converted in place.
    BOOL AttachImage(QImage* img);
    // A new image of its own, filled with the colour.
    BOOL CreateImage(int width, int height, COLORREF fill = RGB(255, 255, 255));
    // Any paint device, at the given resolution; stays painted on until
    // DetachTarget or destruction. Devices without a size of their own
    // (pictures) get width x height pixels, 4000 x 4000 unless given.
    BOOL AttachDevice(QPaintDevice* device, int dpiX, int dpiY, int width = 0, int height = 0);
    void DetachTarget();
    // The image drawn into (nullptr for other targets).
    QImage* GetImage() const;
    // A memory context like dc's (its resolution), holding a 1 x 1 image
    // until a bitmap is selected.
    virtual BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    HDC GetSafeHdc() const { return m_hDC; }
    // The context of a handle taken from m_hDC (nullptr stays nullptr).
    static CDC* FromHandle(HDC h) { return static_cast<CDC*>(h); }
    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;

    // ---- resolution and capabilities
    void SetResolution(int dpiX, int dpiY);
    static void SetDefaultResolution(int dpiX, int dpiY);
    static void SetScreenSize(int width, int height);
    virtual int GetDeviceCaps(int index) const;
    BOOL IsPrinting() const { return m_bPrinting; }
    void SetPrinting(BOOL printing) { m_bPrinting = printing; }
    BOOL m_bPrinting = FALSE;

    // ---- mapping
    virtual int SetMapMode(int mode);
    virtual int GetMapMode() const;
    virtual CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    virtual CPoint GetWindowOrg() const;
    virtual CPoint OffsetWindowOrg(int dx, int dy);
    virtual CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    virtual CPoint GetViewportOrg() const;
    virtual CPoint OffsetViewportOrg(int dx, int dy);
    virtual CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
    virtual CSize GetWindowExt() const;
    virtual CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
    virtual CSize GetViewportExt() const;

    void DPtoLP(LPPOINT points, int count = 1) const;
    void DPtoLP(LPRECT rect) const;
    void DPtoLP(LPSIZE size) const;
    void LPtoDP(LPPOINT points, int count = 1) const;
    void LPtoDP(LPRECT rect) const;
    void LPtoDP(LPSIZE size) const;
    void DPtoHIMETRIC(LPSIZE size) const;
    void HIMETRICtoDP(LPSIZE size) const;
    void LPtoHIMETRIC(LPSIZE size) const;
    void HIMETRICtoLP(LPSIZE size) const;

    // ---- objects and state
    virtual CPen* SelectObject(CPen* pen);
    virtual CBrush* SelectObject(CBrush* brush);
    virtual CFont* SelectObject(CFont* font);
    virtual CBitmap* SelectObject(CBitmap* bitmap);
    // Regions select as clipping regions; returns the region kind.
    virtual int SelectObject(CRgn* rgn);
    CGdiObject* SelectObject(CGdiObject* obj);
    virtual CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    virtual int SaveDC();
    virtual BOOL RestoreDC(int saved);

    virtual int SetROP2(int mode);
    int GetROP2() const;
    virtual COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const;
    virtual COLORREF SetBkColor(COLORREF c);
    COLORREF GetBkColor() const;
    virtual int SetBkMode(int mode);
    int GetBkMode() const;
    virtual UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const;
    virtual int SetPolyFillMode(int mode);
    int GetPolyFillMode() const;

    // ---- clipping (regions in device units, rectangles in logical ones)
    virtual int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
    virtual int SelectClipRgn(CRgn* rgn);
    virtual int GetClipBox(LPRECT rect) const;

    // ---- lines and shapes
    virtual CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    virtual BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    virtual CPoint GetCurrentPosition() const;
    virtual BOOL Polyline(const POINT* points, int count);
    virtual BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylines);
    virtual BOOL Polygon(const POINT* points, int count);
    virtual BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    virtual BOOL RoundRect(int x1, int y1, int x2, int y2, int width, int height);
    virtual BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    // Bounding box, start and end point; counter-clockwise as seen.
    virtual BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    virtual BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    virtual BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    // Fills go through the raster operation, as pens do: drawn twice in XOR
    // or NOT-XOR they restore every pixel.
    virtual void FillRect(LPCRECT rect, CBrush* brush);
    virtual void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    virtual void FrameRect(LPCRECT rect, CBrush* brush);
    virtual void InvertRect(LPCRECT rect);
    virtual void DrawFocusRect(LPCRECT rect);
    virtual COLORREF SetPixel(int x, int y, COLORREF color);
    virtual COLORREF GetPixel(int x, int y) const;

    // ---- text (drawn with the text colour, in OPAQUE mode on the background
    // colour, through the raster operation)
    virtual BOOL TextOut(int x, int y, const char* text, int count);
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text.GetString(), text.GetLength()); }
    virtual BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const char* text, int count,
                            const int* dx = nullptr);
    // Returns the height of the text in logical units (0 on failure).
    virtual int DrawText(const char* text, int count, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format)
    {
        return DrawText(text.GetString(), text.GetLength(), rect, format);
    }
    CSize GetTextExtent(const char* text, int count) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }
    CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(TEXTMETRIC* tm) const;

    // ---- blocks
    virtual BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
    virtual BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth,
                            int srcHeight, DWORD rop);

    // A picture stretched into the logical rectangle (clipped), through the
    // raster operation with the picture in the pen's place.
    virtual BOOL DrawImage(int x, int y, int width, int height, const QImage& image);

    // Forgets obj wherever this context has it selected (the object is going away).
    void ForgetObject(CGdiObject* obj);

private:
    std::unique_ptr<CDCImpl> m;
    friend struct CDCImpl;
};
