#pragma once
// Feedback while an output object is moved or resized: its outline (and
// for the drawing draggers the object itself) in XOR, so that drawing twice
// restores the screen. The draggers never change the object.
#include "afx/geometry.h"
#include "gdi/gdiobj.h"

class CDC;
class COutputObject;

class CDragger {
protected:
    CDragger() = default;

public:
    explicit CDragger(COutputObject* pObject);
    virtual ~CDragger();
    CDragger(const CDragger&) = delete;
    CDragger& operator=(const CDragger&) = delete;

    virtual void StartMove(CDC* pDC, double factor, CPoint point, CPoint origin);
    virtual void Move(CDC* pDC, double factor, CPoint point);
    // Afterwards the outline is the object's new rectangle in scaled page units.
    virtual void EndMove(CDC* pDC, double factor, CPoint point, CPoint origin);
    virtual void DrawBox(CDC* pDC, double factor);

    const CRect& GetOutline() const { return m_rcOutline; }
    const CRect& GetLastOutline() const { return m_rcLast; }

protected:
    COutputObject* m_pObject = nullptr;
    CPen* m_pPen = nullptr;
    CPoint m_ptStart{0, 0};
    CPoint m_ptCurrent{0, 0};
    CPoint m_ptLast{0, 0};
    CRect m_rcRect;
    CRect m_rcOutline;
    CRect m_rcLast;
};

class CDrawDragger : public CDragger {
public:
    explicit CDrawDragger(COutputObject* pObject) : CDragger(pObject) {}
    void DrawBox(CDC* pDC, double factor) override;
};

// Widens or narrows the outline symmetrically about its horizontal middle.
class CSizeDragger : public CDrawDragger {
public:
    explicit CSizeDragger(COutputObject* pObject) : CDrawDragger(pObject) {}
    void StartMove(CDC* pDC, double factor, CPoint point, CPoint origin) override;
    void Move(CDC* pDC, double factor, CPoint point) override;
    int GetSide() const { return m_nSide; }

protected:
    int m_nSide = 1;
};
