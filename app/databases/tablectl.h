#pragma once
// The editor's side of the table controls: windows that host the control
// and call its properties. A failing call throws COleDispatchException
// with the control's text (or COleException when there is no control).
#include "ui/wnd.h"

class C_CrossTab : public CWnd {
    DECLARE_DYNCREATE(C_CrossTab)
public:
    static const CLSID& GetClsid();
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = nullptr) override;

    CString GetProfileName();
    CString GetProfileType();
    double GetIy();
    double GetA();
    CString GetPath();
    void SetPath(LPCTSTR lpszNewValue);
};

class C_MatTab : public CWnd {
    DECLARE_DYNCREATE(C_MatTab)
public:
    static const CLSID& GetClsid();
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = nullptr) override;

    double GetE();
    CString GetPath();
    void SetPath(LPCTSTR lpszNewValue);
};

// The text of the control's chosen item (its item list), empty when none is
// chosen or the window holds no table control.
CString TableControlChosenItem(CWnd* pControl);
