#pragma once
// A rubber-band rectangle a view drags with the mouse, drawn with XOR so
// that drawing it twice restores the screen.
#include "afx/geometry.h"
#include "gdi/gdiobj.h"

class CDC;

class CLasso {
public:
    explicit CLasso(CPoint point);
    CLasso();
    ~CLasso();
    CLasso(const CLasso&) = delete;
    CLasso& operator=(const CLasso&) = delete;

    void Start(CPoint point);
    void Move(CPoint point);
    void Draw(CDC* pDC);
    // Whole-number zoom factor that makes the lasso fill the window
    // (its right and bottom are the window's size); 0.0 without an area.
    double GetFaktor(CRect window) const;
    CPoint GetTopLeft() const;
    CPoint GetRightBottom() const;
    CRect GetRect() const;
    BOOL IsActive() const { return m_bActive; }

protected:
    CPoint m_ptStart{0, 0};
    CPoint m_ptEnd{0, 0};
    CPen* m_pPen;
    int m_bActive;
};
