#pragma once
// Docked control bars with content: a dialog bar (controls from a dialog
// template, commands to the frame) and a sizing bar that holds a view or any
// window (a caption with a close box, an edge the user drags to size it).
// Both dock at a side of their frame; the frame's RecalcLayout places them.
#include "ui/frame.h"

constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | 0x0400 /*right border*/, CBRS_RIGHT = CBRS_ALIGN_RIGHT | 0x0100;

class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    // nStyle: CBRS_LEFT/TOP/RIGHT/BOTTOM (CBRS_ALIGN_*); the template gives the size.
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    BOOL CreateIndirect(CWnd* pParentWnd, const DialogTemplate& tmpl, UINT nStyle, UINT nID);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // The controls' update handlers in the frame enable and check them.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // Commands and notifications of the controls go to the frame.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;

    CSize m_sizeDefault{0, 0};

protected:
    DECLARE_MESSAGE_MAP()
};

class CViewBar : public CControlBar {
    DECLARE_DYNAMIC(CViewBar)
public:
    static constexpr int kCaption = 18; // the caption strip
    static constexpr int kEdge = 5;     // the sizing edge on the inner side

    // sizeDefault: the width when docked left or right, the height at the top or bottom.
    BOOL Create(LPCTSTR lpszTitle, CFrameWnd* pParentWnd, CSize sizeDefault, UINT nID,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_LEFT);
    // A view of the class in the bar (its frame is the bar's frame), or any window made its content.
    CWnd* CreateView(CRuntimeClass* pViewClass, CCreateContext* pContext);
    void SetContent(CWnd* pWnd);
    CWnd* GetContent() const;
    CSize GetBarSize() const { return m_size; }
    void SetBarSize(CSize size);
    // The area the content gets, in the bar's client coordinates.
    CRect GetContentRect() const;
    CRect GetCloseBoxRect() const;
    CRect GetEdgeRect() const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // The program's own messages (WM_USER and up) go on to the content, both parameters as they are.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

protected:
    bool Vertical() const; // docked left or right
    CString m_strTitle;
    CSize m_size{200, 150};
    bool m_bSizing = false;
    CPoint m_startMouse;
    CSize m_startSize;
    DECLARE_MESSAGE_MAP()
};
