#pragma once
// The drawing model: every module draws in double model coordinates through
// COutputModel, which scales them by its factor into integer logical units.
// The 32 virtual operations keep their slot order. Composite operations
// (rectangles of doubles, circles, sized text, dimensions, ...) are made in
// the base from the primitive ones, so a derived model that records the
// primitives records everything.
#include "afx/cstring.h"
#include "gdi/dc.h"
#include "gdi/gdiobj.h"

#include <memory>

struct AreaRecorder;
class QPointF;

class COutputModel {
public:
    double GetFaktor() const { return m_dFaktor; }

    // Pick regions: everything drawn between start and stop makes the area
    // that GetArea hands out (in integer logical units).
    void StartAreaRecording();
    void StopAreaRecording();
    BOOL GetArea(CRgn& rgn) const;
    bool IsAreaRecording() const;

    // Half the width of the band recorded around every drawn line, in
    // logical units: 10 = 1 mm at 0.1 mm units, about 4 pixels on a screen.
    static constexpr int kPickHalfWidth = 10;

    // ---- slots 0-31
    virtual CFont* SelectObject(CFont* font);                                          // 0
    virtual CBrush* SelectObject(CBrush* brush);                                       // 1
    virtual CPen* SelectObject(CPen* pen);                                             // 2
    virtual CPoint GetWindowOrg();                                                     // 3
    virtual CPoint SetWindowOrg(POINT p);                                              // 4
    virtual CPoint SetWindowOrg(double x, double y);                                   // 5
    virtual CPoint SetWindowOrg(int x, int y);                                         // 6
    virtual int SetMapMode(int mode);                                                  // 7
    virtual void DPtoLP(POINT* points, int count);                                     // 8
    virtual CPoint GetCurrentPosition();                                               // 9
    virtual CPoint MoveTo(POINT p);                                                    // 10
    virtual CPoint MoveTo(double x, double y);                                         // 11
    virtual BOOL LineTo(double x, double y);                                           // 12
    virtual BOOL Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4);                                                       // 13
    virtual BOOL Polyline(POINT* points, int count);                                   // 14
    virtual BOOL Rectangle(double x1, double y1, double x2, double y2);                // 15
    virtual BOOL Rectangle(RECT* rect);                                                // 16
    virtual void FillRect(RECT* rect, CBrush* brush);                                  // 17
    virtual BOOL Ellipse(RECT* rect);                                                  // 18
    virtual BOOL Ellipse(double x1, double y1, double x2, double y2);                  // 19
    virtual BOOL Polygon(POINT* points, int count);                                    // 20
    virtual BOOL TextOut(double x, double y, double size, int escapement, const CString& text); // 21
    virtual BOOL TextOut(double x, double y, const CString& text);                     // 22
    virtual BOOL TextOut(double x, double y, const char* text, int count);             // 23
    virtual UINT SetTextAlign(UINT flags);                                             // 24
    virtual BOOL Circle(double x, double y, double diameter);                          // 25
    virtual void Mass2Points(double x1, double y1, double x2, double y2, double offset, int textHeight); // 26
    virtual void SetMass(double x, double y, double length, double angle, double offset, int textHeight); // 27
    virtual BOOL FilledRectangle(double x1, double y1, double x2, double y2);          // 28
    virtual CPoint OffsetWindowOrg(double dx, double dy);                              // 29
    virtual CDC* GetDC();                                                              // 30
    virtual BOOL TextOut(double x, double y, int height, int escapement, const CString& text); // 31

    // Deleting a derived model through this base is safe.
    virtual ~COutputModel();

protected:
    explicit COutputModel(double faktor);
    COutputModel(const COutputModel&) = delete;
    COutputModel& operator=(const COutputModel&) = delete;

    // Logical value of a model coordinate (saturating truncation).
    int T(double v) const { return AfxTruncToInt(v * m_dFaktor); }
    // Both scaled values fit an int (the range test of moves and lines).
    bool InRange(double x, double y) const { return AfxFitsInt(x * m_dFaktor) && AfxFitsInt(y * m_dFaktor); }

    // What the primitives report while recording, in logical units.
    void AreaMove(int x, int y);
    // A line from (fromX, fromY), the position before it, to (x, y).
    void AreaLine(int fromX, int fromY, int x, int y);
    void AreaPolyline(const POINT* points, int count, bool closed);
    void AreaRect(int x1, int y1, int x2, int y2);
    void AreaEllipse(int x1, int y1, int x2, int y2);
    void AreaQuad(const QPointF* corners); // four corners of a text box

    double m_dFaktor;

private:
    std::unique_ptr<AreaRecorder> m_area;
};

// A drawing model on a device context; the scale is the factor.
class COutputDevice : public COutputModel {
public:
    COutputDevice(CDC* dc, double scale);
    ~COutputDevice() override;

    using COutputModel::SelectObject;
    using COutputModel::SetWindowOrg;
    using COutputModel::MoveTo;
    using COutputModel::Rectangle;
    using COutputModel::Ellipse;
    using COutputModel::TextOut;

    CFont* SelectObject(CFont* font) override;
    CBrush* SelectObject(CBrush* brush) override;
    CPen* SelectObject(CPen* pen) override;
    CPoint GetWindowOrg() override;
    CPoint SetWindowOrg(POINT p) override;
    CPoint SetWindowOrg(int x, int y) override;
    int SetMapMode(int mode) override;
    void DPtoLP(POINT* points, int count) override;
    CPoint GetCurrentPosition() override;
    CPoint MoveTo(double x, double y) override;
    BOOL LineTo(double x, double y) override;
    BOOL Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) override;
    BOOL Polyline(POINT* points, int count) override;
    BOOL Rectangle(RECT* rect) override;
    void FillRect(RECT* rect, CBrush* brush) override;
    BOOL Ellipse(RECT* rect) override;
    BOOL Ellipse(double x1, double y1, double x2, double y2) override;
    BOOL Polygon(POINT* points, int count) override;
    BOOL TextOut(double x, double y, const char* text, int count) override;
    UINT SetTextAlign(UINT flags) override;
    CDC* GetDC() override;

private:
    CDC* m_pDC;
};

// Free drawing functions on a device context with a factor f (model unit to
// logical unit). Moves and lines outside the int range do nothing.
CPoint MoveTo(CDC* dc, double f, double x, double y);
BOOL DrawTo(CDC* dc, double f, double x, double y);
// The context's rectangle: outline with the pen, inside with the brush
// (the model's slot 15 draws the outline only).
BOOL Rectangle(CDC* dc, double f, double x1, double y1, double x2, double y2);
BOOL Circle(CDC* dc, double f, double x, double y, double diameter);
// Text of the given height in logical units (a character height, already
// scaled by the caller as in "(int)(30 * f)"), escapement in tenths of a degree.
BOOL TextOut(CDC* dc, double f, double x, double y, int height, int escapement, const CString& text);
BOOL TextOut(CDC* dc, double f, double x, double y, double height, int escapement, const CString& text);
// As above with the angle in degrees.
BOOL TextOut(CDC* dc, double f, double x, double y, double height, double degrees, const CString& text);
