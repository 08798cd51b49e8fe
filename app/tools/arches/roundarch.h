#pragma once
// Replaces a horizontal beam by a chain of straight beams on one circular
// arc through both ends; the rise is dragged with the mouse.
#include "app/tools/beams/sketchtool.h"

#include <memory>

// The circular arc while it is dragged, the left end first.
struct CArcTracker {
    double x1 = 0.0, y1 = 0.0; // first (left) end
    double x2 = 0.0, y2 = 0.0; // second end
    double L = 0.0;            // chord length
    double apexX = 0.0, apexY = 0.0;
    double midX = 0.0, midY = 0.0;
    double cx = 0.0, cy = 0.0; // centre
    double R = 0.0;
    // A centre has been computed (the apex left the chord once).
    bool computed = false;

    CArcTracker(double ax, double ay, double bx, double by);
    // The apex above (or below) the midpoint by the cursor's height; a rise
    // below 0.00001 leaves everything as it was.
    void SetApex(double x, double y);
    bool IsUpward() const { return apexY > midY; }
    void Draw(COutputModel* m) const;
};

class CInputRoundArch : public CSketchTool<CInputPickBeam> {
public:
    explicit CInputRoundArch(CWgvSystem* system);
    ~CInputRoundArch() override;

    void OnLButtonDown(CPoint point) override;
    void OnMouseMove(CPoint point) override;
    void BeginInput() override;
    void CancelInput() override;

    const CArcTracker* GetTracker() const { return m_pTracker.get(); }
    int GetPhase() const { return m_nPhase; }

protected:
    // The beam checked and its ends found; FALSE (message shown, input
    // ended) for a beam that is not horizontal.
    BOOL TakeBeam(double& lx, double& ly, double& rx, double& ry);
    virtual void Begin();
    virtual void Track(double x, double y);
    virtual void Finish();
    virtual void DrawArc(COutputModel* m) const;

    std::unique_ptr<CArcTracker> m_pTracker;
};
