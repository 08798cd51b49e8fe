/*
 * Gives Qt widgets the face of the MFC control classes, together with the Win32 message and style
 * numbers that older calling code uses. A control is first given a window, by its Create or by
 * attaching to an existing one, and the other methods then work on that window. Code can also
 * reach a control by number, and AfxControlProc is the entry that takes such a message with its
 * parameters. Click, Step and MoveThumb stand for user actions and so also inform the parent
 * window. New per-control state belongs with the window, because a C++ object attached later would
 * not have it.
 */
#pragma once
// The controls: thin objects over a window of the matching kind. Their state
// lives with the window (Qt widget), so a control object can take over a
// window a dialog template made (DDX_Control, SubclassDlgItem).
#include "ui/wnd.h"

#include <vector>

// Control messages with the original numbers.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_SETITEMHEIGHT = 0x0153;
constexpr UINT CB_GETITEMHEIGHT = 0x0154;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
// Multiple selection has no method in CListBox: LB_SETSEL and LB_GETSEL act on one item's selected
// state, while SetCurSel and GetCurSel deal with a single current item.
constexpr UINT LB_SETSEL = 0x0185;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr UINT UDM_SETRANGE32 = 0x046F;
constexpr UINT UDM_GETRANGE32 = 0x0470;
constexpr UINT UDM_SETPOS32 = 0x0471;
constexpr UINT UDM_GETPOS32 = 0x0472;
constexpr UINT UDM_SETBUDDY = 0x0469;
// From 0x0400 (WM_USER) upwards a number has meaning only together with the kind of control.
// 0x0402 reads a slider's maximum but sets a progress bar's position; 0x0405 sets a slider's
// position but steps a progress bar; 0x0408 sets a slider's maximum but reads a progress bar's
// position. Code that handles these must settle the control kind before it looks at the number,
// and one switch over both sets would not compile because of duplicate cases.
constexpr UINT TBM_GETPOS = 0x0400;
constexpr UINT TBM_SETPOS = 0x0405;
constexpr UINT TBM_SETRANGEMIN = 0x0407;
constexpr UINT TBM_SETRANGEMAX = 0x0408;
constexpr UINT TBM_SETTICFREQ = 0x0414;
constexpr UINT TBM_GETRANGEMIN = 0x0401;
constexpr UINT TBM_GETRANGEMAX = 0x0402;
constexpr UINT PBM_SETRANGE32 = 0x0406;
constexpr UINT PBM_SETPOS = 0x0402;
constexpr UINT PBM_GETPOS = 0x0408;
constexpr UINT PBM_STEPIT = 0x0405;
constexpr UINT PBM_SETSTEP = 0x0404;

// Up-down styles and notification record.
constexpr DWORD UDS_WRAP = 0x1;
constexpr DWORD UDS_SETBUDDYINT = 0x2;
constexpr DWORD UDS_ALIGNRIGHT = 0x4;
constexpr DWORD UDS_AUTOBUDDY = 0x10;
constexpr DWORD UDS_ARROWKEYS = 0x20;
constexpr DWORD UDS_NOTHOUSANDS = 0x80;
constexpr DWORD UDS_HORZ = 0x40;

// Travels with WM_NOTIFY. The header has to stay the first member, since a handler receives an
// NMHDR pointer and casts it to LPNMUPDOWN. iPos is the position before the step and iDelta the
// proposed change: going from 5 to 6 gives iPos 5 and iDelta 1.
struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};
using LPNMUPDOWN = NMUPDOWN*;
// Slider styles.
constexpr DWORD TBS_HORZ = 0x0;
// Horizontal is the zero value here, so test for TBS_VERT; masking with TBS_HORZ always gives 0.
// Up-down controls are the other way round: UDS_HORZ is a real bit and its absence means vertical.
constexpr DWORD TBS_VERT = 0x2;
constexpr DWORD TBS_AUTOTICKS = 0x1;
constexpr DWORD TBS_NOTICKS = 0x10;


class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    // The default ID 0xFFFF is the customary one for labels nobody looks up. Several labels may
    // share it, so give a distinct ID to one that must be found through its parent.
    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
    HBITMAP SetBitmap(HBITMAP hBitmap);
};

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCheck() const;
    void SetCheck(int nCheck);
    // Keeps the low byte, where the BS_ values lie, and drops the window style bits: 0x50000003
    // gives 0x03. Modifier bits in that byte survive, so an automatic check box with BS_LEFTTEXT
    // (0x20) gives 0x23 and does not compare equal to 0x03.
    UINT GetButtonStyle() const { return GetStyle() & 0xFF; }
    // A click: the button's own state change, then BN_CLICKED to the parent.
    void Click();
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void GetSel(int& nStartChar, int& nEndChar) const;
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    void SetLimitText(UINT nMax);
    // The cast turns a negative count into a huge limit: -1 arrives in SetLimitText as 0xFFFFFFFF.
    void LimitText(int nChars = 0) { SetLimitText(static_cast<UINT>(nChars)); }
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
};

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // With a sorted style the new item need not be the last one, so use the returned index, not
    // GetCount() - 1, when attaching item data.
    int AddString(LPCTSTR lpszString);
    int InsertString(int nIndex, LPCTSTR lpszString);
    // The index is unsigned, so passing on a "no selection" result of -1 makes it 0xFFFFFFFF.
    // Later items move down by one after a deletion; when removing several, go from the highest
    // index to the lowest.
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    // No buffer size is passed, so the caller must provide GetLBTextLen(nIndex) + 1 characters,
    // the extra one for the terminator. The CString overload avoids this duty.
    int GetLBText(int nIndex, LPTSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    // Case-insensitive prefix search after nStartAfter (-1: from the top).
    int FindString(int nStartAfter, LPCTSTR lpszString) const;
    // Compares the whole text where FindString accepts a prefix: "Item 1" can match "Item 10"
    // there, but not here.
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszString);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    // The pointer is the stored integer reinterpreted, so an error value of -1 would appear as a
    // non-null pointer. A null test alone does not prove that the index was valid.
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    // Hands over an address as a plain integer, with no ownership attached; the object must
    // outlive its use through the item.
    int SetItemDataPtr(int nIndex, void* p) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(p)); }
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemHeight(int nIndex) const;
    void ShowDropDown(BOOL bShowIt = TRUE);
    void LimitText(int nMaxChars);
    // Owner-drawn boxes: asks the parent for the item height (WM_MEASUREITEM),
    // and draws one item through the parent's WM_DRAWITEM into pDC's target.
    void MeasureItems();
    void DrawOwnerItem(CDC* pDC, int nIndex, UINT itemAction, UINT itemState, const RECT& rcItem);
};

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int AddString(LPCTSTR lpszItem);
    int InsertString(int nIndex, LPCTSTR lpszItem);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    // As with the combo box, the buffer needs GetTextLen(nIndex) + 1 characters.
    int GetText(int nIndex, LPTSTR lpszBuffer) const;
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    int FindString(int nStartAfter, LPCTSTR lpszItem) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszItem);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* p) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(p)); }
};

// Adds nothing but the run-time class declaration; creation and scrolling calls have to come from
// CWnd.
class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
};

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Arguments are narrowed to 16 bits before they are widened again: 40000 becomes -25536. Call
    // SetRange32 directly for bounds outside -32768 to 32767.
    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    void SetRange32(int nLower, int nUpper);
    void GetRange32(int& nLower, int& nUpper) const;
    int SetPos(int nPos);
    int GetPos() const;
    CWnd* SetBuddy(CWnd* pWndBuddy);
    // One step as the arrows make it: UDN_DELTAPOS to the parent, which may
    // refuse it (non-zero result); then the position moves and the parent
    // gets WM_VSCROLL (WM_HSCROLL for UDS_HORZ).
    void Step(int delta);
};

class CSliderCtrl : public CWnd {
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    void GetRange(int& nMin, int& nMax) const;
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetPos(int nPos);
    int GetPos() const;
    void SetTicFreq(int nFreq);
    // The user moving the thumb: the position, then WM_HSCROLL (TB_THUMBTRACK) to the parent.
    void MoveThumb(int nPos);
};

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Has the same 16-bit limit as the spin button's SetRange, although GetRange reports full
    // ints.
    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    int SetPos(int nPos);
    int GetPos() const;
    int SetStep(int nStep);
    // Takes no amount; the increment is the one set through SetStep, so set that first.
    int StepIt();
};

class CTextBrowser : public CWnd {
    DECLARE_DYNAMIC(CTextBrowser)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // A local file, optionally with "#anchor"; scripts and remote loads are never run.
    BOOL Navigate(const char* path, const char* anchor = nullptr);
    void SetHtml(const char* html);
    CString GetLocation() const;
    CString GetHtml() const;
};

// Internal: widget for a control kind, control messages, text of controls.
QWidget* AfxCreateControlWidget(CWnd* wnd, QWidget* parent);
// The message's answer goes through result, apart from the bool, because 0 is a meaningful answer:
// LB_GETCURSEL gives 0 when the first item is selected.
bool AfxControlProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
bool AfxControlSetText(CWnd* wnd, const char* text);
bool AfxControlGetText(const CWnd* wnd, CString& text);
