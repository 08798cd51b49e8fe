#pragma once
// Base of the interactive input actions of the graphic input view. An action
// runs its own message loop inside StartInput until it ends; meanwhile the
// view's mouse and key messages go to the action's hooks instead of the view.
#include "afx/cstring.h"
#include "afx/geometry.h"
#include "gdi/gdiobj.h"
#include "ui/uidefs.h"

class CDC;
class CInputView;

class CInputObject {
protected:
    CInputObject();

public:
    virtual void OnMouseMove(CPoint point);   // screen coordinates
    virtual void OnLButtonDown(CPoint point); // screen coordinates
    virtual void OnRButtonDown(CPoint point); // screen coordinates; ends the input
    virtual void OnKeyDown(UINT nKey);
    virtual void EndInput();
    virtual void CancelInput();
    virtual void BeginInput();
    virtual BOOL IsValidInput();
    virtual ~CInputObject();
    // Returns once the action has ended; always TRUE.
    virtual BOOL StartInput(CInputView* pView, CPoint ptStart, double a, double b, UINT nCommand);
    virtual void PerformUndo();
    virtual void PerformRedo();

    CInputObject(const CInputObject&) = delete;
    CInputObject& operator=(const CInputObject&) = delete;

    // The keys a running action keeps for itself instead of being cancelled.
    static bool IsReservedKey(UINT nKey);

protected:
    // Takes the next waiting message into msg; FALSE at once when none waits.
    BOOL CheckMsg(MSG* msg);
    // A mouse position of the running input (screen coordinates) in logical
    // coordinates of the view; pDC keeps the mapping mode and origin.
    void DPtoLP(CDC* pDC, CPoint& point);
    // A mouse position (screen coordinates) in model coordinates.
    void CalcPoint(CPoint point, double& x, double& y);
    // Shows the status text; nothing here, the main program's tools show it.
    void DisplayMessage();

    CInputView* m_pView = nullptr;
    CPoint m_ptStart{0, 0};
    double m_dScale = 1.0;
    int m_nPhase = 0;
    int m_bActive = 1;
    UINT m_nCommand = 0;
    CPen m_RedPen;
    CPen m_BlackPen;
    CString m_strStatus;

private:
    // One message taken by the loop.
    void HandleMessage(const MSG& msg);
    // The view's window still exists (the view object may go with it).
    bool ViewAlive() const;
    // hWnd is the view or one of the windows that hold it.
    bool ClosesView(HWND hWnd) const;
    HWND m_hView = nullptr;
    // A command, close or quit taken by the loop, run once the loop is left.
    MSG m_deferred{};
    bool m_bDeferred = false;
};
