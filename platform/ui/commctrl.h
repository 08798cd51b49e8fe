#pragma once
// The common controls: image lists, tree and list controls (and their
// views), tab control, tooltip, and the HTML view on a text browser.
#include "ui/controls.h"
#include "ui/docview.h"

#include <QImage>

#include <map>
#include <vector>

class CImageList : public CObject {
public:
    CImageList() = default;
    ~CImageList() override = default;
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // Images of a bitmap resource strip, each cx wide; crMask becomes transparent.
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL DeleteImageList();
    int Add(const QImage& image, COLORREF crMask = CLR_NONE_VALUE);
    // An icon of another size is fitted to the list's size.
    int Add(HICON hIcon);
    BOOL Remove(int nImage);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    const QImage* GetImage(int i) const;
    CSize GetImageSize() const { return m_size; }
    HANDLE GetSafeHandle() const { return m_bCreated ? const_cast<CImageList*>(this) : nullptr; }
    static constexpr COLORREF CLR_NONE_VALUE = 0xFFFFFFFFu;

private:
    std::vector<QImage> m_images;
    CSize m_size{16, 16};
    bool m_bCreated = false;
};
// Icons read from files (LoadImage with IMAGE_ICON and LR_LOADFROMFILE):
// ICO and PNG, at the file's own size unless a size is asked for; null when
// the file cannot be read. DestroyIcon frees them.
constexpr UINT IMAGE_BITMAP = 0, IMAGE_ICON = 1;
constexpr UINT LR_DEFAULTCOLOR = 0x0000, LR_LOADFROMFILE = 0x0010, LR_DEFAULTSIZE = 0x0040;
HANDLE LoadImage(HINSTANCE hInst, LPCTSTR name, UINT type, int cx, int cy, UINT flags);
BOOL DestroyIcon(HICON hIcon);
constexpr UINT ILC_COLOR = 0x0000, ILC_MASK = 0x0001, ILC_COLOR8 = 0x0008, ILC_COLOR24 = 0x0018, ILC_COLOR32 = 0x0020;

// ---- tree control
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFD)))
constexpr DWORD TVS_HASBUTTONS = 0x0001, TVS_HASLINES = 0x0002, TVS_LINESATROOT = 0x0004, TVS_EDITLABELS = 0x0008,
                TVS_SHOWSELALWAYS = 0x0020, TVS_CHECKBOXES = 0x0100, TVS_FULLROWSELECT = 0x1000;
constexpr UINT TVIS_SELECTED = 0x0002, TVIS_BOLD = 0x0010, TVIS_EXPANDED = 0x0020, TVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }
constexpr UINT TVE_COLLAPSE = 0x0001, TVE_EXPAND = 0x0002, TVE_TOGGLE = 0x0003;
constexpr UINT TVHT_NOWHERE = 0x0001, TVHT_ONITEMICON = 0x0002, TVHT_ONITEMLABEL = 0x0004,
               TVHT_ONITEMINDENT = 0x0008, TVHT_ONITEMBUTTON = 0x0010, TVHT_ONITEMRIGHT = 0x0020,
               TVHT_ONITEMSTATEICON = 0x0040, TVHT_ONITEM = 0x0046;
constexpr int TVSIL_NORMAL = 0, TVSIL_STATE = 2;
constexpr UINT TVIF_TEXT = 0x1, TVIF_IMAGE = 0x2, TVIF_PARAM = 0x4, TVIF_STATE = 0x8, TVIF_SELECTEDIMAGE = 0x20;
constexpr UINT TVGN_ROOT = 0x0, TVGN_NEXT = 0x1, TVGN_PREVIOUS = 0x2, TVGN_PARENT = 0x3, TVGN_CHILD = 0x4,
               TVGN_CARET = 0x9;
struct TVITEM {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0, stateMask = 0;
    LPSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0, iSelectedImage = 0, cChildren = 0;
    LPARAM lParam = 0;
};
struct NMTREEVIEW {
    NMHDR hdr;
    UINT action = 0;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag{0, 0};
};
using LPNMTREEVIEW = NMTREEVIEW*;

class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                         LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    // With its whole subtree.
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();
    UINT GetCount() const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    HTREEITEM GetSelectedItem() const;
    BOOL SelectItem(HTREEITEM hItem);
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    BOOL EnsureVisible(HTREEITEM hItem);
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    // Client point; pFlags gets TVHT_ONITEMLABEL, TVHT_ONITEMSTATEICON, ...
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    CImageList* GetImageList(int nImageListType) const;
};

class CTreeView : public CView {
    DECLARE_DYNCREATE(CTreeView)
public:
    ~CTreeView() override { m_tree.m_hWnd = nullptr, m_tree.m_pData = nullptr; }
    // The view's own window seen as a tree control.
    CTreeCtrl& GetTreeCtrl() const
    {
        m_tree.m_hWnd = m_hWnd, m_tree.m_pData = m_pData;
        return m_tree;
    }
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC*) override {}
    void OnPaint() override { Default(); }

private:
    mutable CTreeCtrl m_tree;
};

// ---- list control
constexpr DWORD LVS_ICON = 0x0000, LVS_REPORT = 0x0001, LVS_SMALLICON = 0x0002, LVS_LIST = 0x0003,
                LVS_TYPEMASK = 0x0003, LVS_SINGLESEL = 0x0004, LVS_SHOWSELALWAYS = 0x0008, LVS_SORTASCENDING = 0x0010,
                LVS_NOSORTHEADER = 0x8000;
constexpr DWORD LVS_EX_GRIDLINES = 0x1, LVS_EX_FULLROWSELECT = 0x20;
constexpr UINT LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2;
constexpr UINT LVNI_ALL = 0x0, LVNI_FOCUSED = 0x1, LVNI_SELECTED = 0x2;
constexpr UINT LVIF_TEXT = 0x1, LVIF_IMAGE = 0x2, LVIF_PARAM = 0x4, LVIF_STATE = 0x8;
constexpr int LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2;
constexpr UINT LVIR_BOUNDS = 0, LVIR_ICON = 1, LVIR_LABEL = 2;
constexpr UINT LVFI_PARAM = 0x1, LVFI_STRING = 0x2;
constexpr int LVSIL_NORMAL = 0, LVSIL_SMALL = 1, LVSIL_STATE = 2;
struct LVFINDINFO {
    UINT flags = 0;
    LPCSTR psz = nullptr;
    LPARAM lParam = 0;
};
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0, uOldState = 0, uChanged = 0;
    POINT ptAction{0, 0};
    LPARAM lParam = 0;
};
using LPNMLISTVIEW = NMLISTVIEW*;
using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
    BOOL DeleteColumn(int nCol);
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);
    int GetColumnCount() const;
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    CString GetItemText(int nItem, int nSubItem) const;
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    UINT GetItemState(int nItem, UINT nMask) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    int GetNextItem(int nItem, int nFlags) const;
    UINT GetSelectedCount() const;
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;
    int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    DWORD SetExtendedStyle(DWORD dwNewStyle);
    DWORD GetExtendedStyle() const;
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);
    // LVSIL_NORMAL: a control of the LVS_ICON type shows its items as large
    // icons of this list with their texts below (the report rows otherwise).
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    BOOL IsIconView() const;
    // Client rectangle of an item as it is shown.
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    // A click on a column heading as the user makes it (LVN_COLUMNCLICK).
    void ClickColumn(int nCol);
};

class CListView : public CView {
    DECLARE_DYNCREATE(CListView)
public:
    ~CListView() override { m_list.m_hWnd = nullptr, m_list.m_pData = nullptr; }
    // The view's own window seen as a list control.
    CListCtrl& GetListCtrl() const
    {
        m_list.m_hWnd = m_hWnd, m_list.m_pData = m_pData;
        return m_list;
    }
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC*) override {}
    void OnPaint() override { Default(); }

private:
    mutable CListCtrl m_list;
};

// ---- tab control
struct NMTABCHANGE {};
class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    LONG InsertItem(int nItem, LPCTSTR lpszItem);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    int GetCurSel() const;
    int SetCurSel(int nItem);
    CString GetItemText(int nItem) const;
    // The user choosing a tab: TCN_SELCHANGING (refusable), the change, TCN_SELCHANGE.
    void ChooseTab(int nItem);
};

// ---- tooltip
#define LPSTR_TEXTCALLBACK (reinterpret_cast<LPSTR>(static_cast<intptr_t>(-1)))
constexpr DWORD TTS_ALWAYSTIP = 0x01, TTS_NOPREFIX = 0x02;
constexpr int TTDT_AUTOMATIC = 0, TTDT_RESHOW = 1, TTDT_AUTOPOP = 2, TTDT_INITIAL = 3;
struct NMTTDISPINFO {
    NMHDR hdr;
    LPSTR lpszText = nullptr;
    char szText[80] = {};
    HINSTANCE hinst = nullptr;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};
using TOOLTIPTEXT = NMTTDISPINFO;
using LPNMTTDISPINFO = NMTTDISPINFO*;

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    int GetToolCount() const { return static_cast<int>(m_tools.size()); }
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    int SetMaxTipWidth(int iWidth);
    int GetMaxTipWidth() const { return m_maxWidth; }
    void SetDelayTime(UINT nDelay) { SetDelayTime(TTDT_AUTOMATIC, static_cast<int>(nDelay)); }
    void SetDelayTime(DWORD dwDuration, int iTime);
    int GetDelayTime(DWORD dwDuration) const;
    void Activate(BOOL bActivate);
    BOOL IsActive() const { return m_bActive; }
    // Mouse messages of the tool windows: a move starts the initial delay, a click hides the tip.
    void RelayEvent(LPMSG lpMsg);
    void Pop();
    // The tip's text, asked from the tool's owner (TTN_NEEDTEXT) for callback tools.
    CString RequestText(CWnd* pWnd, UINT_PTR nIDTool = 0);
    BOOL IsTipShown() const { return m_bShown; }
    CString GetShownText() const { return m_shownText; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Tool {
        HWND hwnd;
        UINT_PTR id;
        CString text;
        bool callback;
        CRect rect;
    };
    void Show();
    std::vector<Tool> m_tools;
    int m_maxWidth = -1;
    int m_delays[4] = {500, 100, 5000, 500};
    BOOL m_bActive = TRUE;
    bool m_bShown = false;
    CString m_shownText;
    HWND m_hoverWnd = nullptr;
    CPoint m_hoverScreen;
};

// ---- HTML view
class CHtmlView : public CView {
    DECLARE_DYNCREATE(CHtmlView)
public:
    ~CHtmlView() override { m_browser.m_hWnd = nullptr, m_browser.m_pData = nullptr; }
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC*) override {}
    void OnPaint() override { Default(); }
    // A file URL (its fragment the anchor) or a local path with an optional
    // "#anchor" after the file name; other places are refused. Every visit
    // loads the page and its pictures from the files again.
    void Navigate2(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = nullptr);
    BOOL LoadFromResource(UINT nRes);
    void LoadHtml(LPCTSTR html);
    CString GetLocationURL() const { return m_location; }
    CString GetSource() const;

protected:
    CTextBrowser& Browser() const
    {
        m_browser.m_hWnd = m_hWnd, m_browser.m_pData = m_pData;
        return m_browser;
    }
    CString m_location;

private:
    mutable CTextBrowser m_browser;
};

// A percent-encoded file URL of a local path with an optional fragment
// ("#" and "%" in folder names stay part of the path).
CString AfxFileUrl(const CString& path, const CString& fragment = CString());
