/*
 * Drawing code that takes a CDC& can be handed this class unchanged, because the recorded
 * functions are virtual in CDC and are overridden here. The calls gather in one list in the order
 * they were made, to be read through GetCalls and emptied with ClearCalls. Forwarding to CDC keeps
 * mapping mode, selected objects and saved levels working, so return values stay meaningful to the
 * code being recorded.
 */
#pragma once
// A device context that writes down every call with its arguments (logical
// units, as passed) and, when given an image, also draws. Tests compare the
// calls as text, e.g. "MoveTo(0,0)", "LineTo(10,-20)", "TextOut(5,5,\"A\")",
// "SelectPen(0,1,#ff0000)".
#include "gdi/dc.h"

#include <string>
#include <vector>

// The list is never trimmed on its own; call ClearCalls between two drawings that are to be
// compared separately.
class CRecordDC : public CDC {
public:
    CRecordDC() = default;
    explicit CRecordDC(QImage* img) { AttachImage(img); }

    // Returns the live list, not a copy. Further calls on the context append to it and may
    // invalidate iterators and element references, so copy it before drawing again.
    const std::vector<std::string>& GetCalls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    // Calls whose text starts with prefix (e.g. "LineTo").
    std::vector<std::string> GetCalls(const char* prefix) const;

    BOOL CreateCompatibleDC(CDC* dc) override;
    int SetMapMode(int mode) override;
    CPoint SetWindowOrg(int x, int y) override;
    CPoint OffsetWindowOrg(int dx, int dy) override;
    CPoint SetViewportOrg(int x, int y) override;
    CPoint OffsetViewportOrg(int dx, int dy) override;
    CSize SetWindowExt(int cx, int cy) override;
    CSize SetViewportExt(int cx, int cy) override;
    using CDC::SelectObject;
    // An override hides the base's other functions of the same name; the using declaration makes
    // them visible again. The same goes for the group of using lines before MoveTo.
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
    // Overloads with other parameters, such as those taking a CString or a CRect, are the base's
    // own and have no override here.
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
    // Default arguments follow the static type, so a call through a CDC reference takes CDC's
    // default for dx, not this one.
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const char* text, int count,
                    const int* dx = nullptr) override;
    int DrawText(const char* text, int count, LPRECT rect, UINT format) override;
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) override;
    BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                    DWORD rop) override;
    BOOL DrawImage(int x, int y, int width, int height, const QImage& image) override;

private:
    // The arguments are long long so that int and 32-bit unsigned values such as flags keep their
    // value. The defaults mean no text, and a text taken whole.
    void Log(const char* name, std::initializer_list<long long> args, const char* text = nullptr, int count = -1);
    // Holds calls that CDC refused as well as those that succeeded.
    std::vector<std::string> m_calls;
};
