#pragma once
// Polyline input: clicked points go into a value curve, a rubber band
// follows the mouse from the last point with its length in the status text.
#include "pages/inputobject.h"

#include <memory>

class WkXY;

class CPolyInput : public CInputObject {
public:
    CPolyInput();
    ~CPolyInput() override;

    void OnMouseMove(CPoint point) override;
    void OnLButtonDown(CPoint point) override;
    // A right click neither ends this input nor redraws.
    void EndInput() override {}
    void CancelInput() override {}
    void PerformUndo() override;
    void PerformRedo() override;

    // The entered points, in x order; the action keeps them.
    WkXY* GetCurve() const { return m_pCurve; }
    // Hands the curve to the caller (the action then has none).
    WkXY* DetachCurve();
    int GetPointCount() const { return m_nPhase; }
    const CString& GetStatusText() const { return m_strStatus; }

protected:
    WkXY* m_pCurve;
    CPoint m_ptAnchor{0, 0};
    CPoint m_ptBand{0, 0};
};
