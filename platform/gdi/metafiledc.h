#pragma once
// Drawings recorded in memory. A CMetaFileDC draws nothing: it notes every
// drawing and state call with its arguments (objects by value, blitted
// pixels as copies) and follows the calls' state, so that text extents,
// positions and mapping answer as on a real context. CloseEnhanced hands
// the recording out as a metafile that plays onto any device context, either
// call for call or fitted into a device rectangle.
//
// The frame of a metafile is in 0.01 mm, y down, right and bottom outside:
// the bounds of everything drawn (pens, text boxes included), measured on
// the reference device, unless fixed at creation.
#include "gdi/dc.h"

#include <functional>
#include <memory>
#include <vector>

class CEnhMetaFile;
using HENHMETAFILE = CEnhMetaFile*;

struct MetaPlayer;

class CEnhMetaFile {
public:
    ~CEnhMetaFile();
    CEnhMetaFile(const CEnhMetaFile&) = delete;
    CEnhMetaFile& operator=(const CEnhMetaFile&) = delete;

    // Empty when nothing was drawn and no frame was given.
    CRect GetFrame() const { return m_frame; }
    const CString& GetDescription() const { return m_description; }
    // Resolution of the device the calls were measured on.
    int GetRefDpiX() const { return m_dpiX; }
    int GetRefDpiY() const { return m_dpiY; }
    size_t GetRecordCount() const { return m_records.size(); }

    // Every call as recorded, in dc's resolution (dc's state as it was
    // before is restored after).
    BOOL Play(CDC* dc) const;
    // The frame stretched onto the device rectangle of dc (pixels); the
    // recording's mapping is carried over as a free mapping on dc.
    BOOL Play(CDC* dc, const RECT& deviceRect) const;

private:
    friend class CMetaFileDC;
    CEnhMetaFile() = default;
    BOOL PlayAll(MetaPlayer& p) const;

    std::vector<std::function<void(MetaPlayer&)>> m_records;
    CRect m_frame;
    CString m_description;
    int m_dpiX = 96, m_dpiY = 96;
};

// Frees a metafile handed out by CloseEnhanced (nullptr is fine).
BOOL DeleteEnhMetaFile(HENHMETAFILE h);

class CMetaFileDC : public CDC {
    DECLARE_DYNAMIC(CMetaFileDC)
public:
    CMetaFileDC();
    ~CMetaFileDC() override;

    // Starts a recording. refDC gives the resolution the calls are measured
    // with (the default resolution without); bounds (0.01 mm) fix the frame,
    // without them it follows the drawing.
    BOOL CreateEnhanced(CDC* refDC = nullptr, LPCRECT bounds = nullptr, const char* description = nullptr);
    // Ends the recording; the caller owns the metafile (DeleteEnhMetaFile).
    // nullptr when no recording was started.
    HENHMETAFILE CloseEnhanced();
    BOOL IsRecording() const { return m_mf != nullptr; }

    BOOL CreateCompatibleDC(CDC* dc) override;
    int SetMapMode(int mode) override;
    CPoint SetWindowOrg(int x, int y) override;
    CPoint OffsetWindowOrg(int dx, int dy) override;
    CPoint SetViewportOrg(int x, int y) override;
    CPoint OffsetViewportOrg(int dx, int dy) override;
    CSize SetWindowExt(int cx, int cy) override;
    CSize SetViewportExt(int cx, int cy) override;
    using CDC::SelectObject;
    CPen* SelectObject(CPen* pen) override;
    CBrush* SelectObject(CBrush* brush) override;
    CFont* SelectObject(CFont* font) override;
    CBitmap* SelectObject(CBitmap* bitmap) override;
    int SelectObject(CRgn* rgn) override;
    CGdiObject* SelectStockObject(int index) override;
    int SaveDC() override;
    BOOL RestoreDC(int saved) override;
    int SetROP2(int mode) override;
    COLORREF SetTextColor(COLORREF c) override;
    COLORREF SetBkColor(COLORREF c) override;
    int SetBkMode(int mode) override;
    UINT SetTextAlign(UINT flags) override;
    int SetPolyFillMode(int mode) override;
    int IntersectClipRect(int x1, int y1, int x2, int y2) override;
    int SelectClipRgn(CRgn* rgn) override;
    using CDC::MoveTo;
    using CDC::LineTo;
    using CDC::Rectangle;
    using CDC::Ellipse;
    using CDC::TextOut;
    using CDC::FillSolidRect;
    using CDC::DrawText;
    CPoint MoveTo(int x, int y) override;
    BOOL LineTo(int x, int y) override;
    BOOL Polyline(const POINT* points, int count) override;
    BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylines) override;
    BOOL Polygon(const POINT* points, int count) override;
    BOOL Rectangle(int x1, int y1, int x2, int y2) override;
    BOOL RoundRect(int x1, int y1, int x2, int y2, int width, int height) override;
    BOOL Ellipse(int x1, int y1, int x2, int y2) override;
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void FillRect(LPCRECT rect, CBrush* brush) override;
    void FillSolidRect(LPCRECT rect, COLORREF color) override;
    void FrameRect(LPCRECT rect, CBrush* brush) override;
    void InvertRect(LPCRECT rect) override;
    void DrawFocusRect(LPCRECT rect) override;
    COLORREF SetPixel(int x, int y, COLORREF color) override;
    BOOL TextOut(int x, int y, const char* text, int count) override;
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const char* text, int count,
                    const int* dx = nullptr) override;
    int DrawText(const char* text, int count, LPRECT rect, UINT format) override;
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) override;
    BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                    DWORD rop) override;
    BOOL DrawImage(int x, int y, int width, int height, const QImage& image) override;

private:
    struct Nest;
    // True for a call made by the program, false for one the base makes
    // from inside another recorded call.
    bool Outer() const { return m_mf && m_depth == 1; }
    void Add(std::function<void(MetaPlayer&)> record);
    void AddMapping(std::function<void(CDC*)> call);
    // Bounds, from logical coordinates of the current mapping.
    void TouchPoint(long long x, long long y, double grow);
    void TouchRect(int x1, int y1, int x2, int y2, double grow);
    void TouchText(int x, int y, const char* text, int count);
    double PenGrow() const;

    std::unique_ptr<CEnhMetaFile> m_mf;
    bool m_fixedFrame = false;
    bool m_any = false;
    double m_l = 0, m_t = 0, m_r = 0, m_b = 0; // device pixels of the reference
    int m_depth = 0;
};
