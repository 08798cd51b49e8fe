#pragma once
// The paged output document: an ordered list of pages with a current page,
// objects placed on them and updated by key, page commands, the page list
// as an archive (inside the structure file and as ".qvd" files) and the
// clipboard transfer of output objects.
#include "afx/coll.h"
#include "afx/geometry.h"
#include "pages/pagelayout.h"
#include "ui/olecontainer.h"

#include <unordered_set>

class CArchive;
class CDC;
class COleDispatchDriver;
class COutputObject;
class CObjectServerItem;
class CPage;
class CPageServerItem;
class CRectItem;

// Page commands of the library.
constexpr UINT ID_PAGE_APPEND = 40110;
constexpr UINT ID_PAGE_INSERT = 40111;
constexpr UINT ID_PAGE_DELETE = 40112;
constexpr UINT ID_PAGE_40113 = 40113;
constexpr UINT ID_PAGE_CLEAR = 40114;
constexpr UINT ID_PAGE_NEXT = 40115;
constexpr UINT ID_PAGE_PREV = 40116;
constexpr UINT ID_PAGE_FIRST = 40117;
constexpr UINT ID_PAGE_LAST = 40118;
constexpr UINT ID_PAGE_CONNECTION = 40120;
constexpr UINT ID_PAGE_COPY_ALL = 40122;
constexpr UINT ID_PAGE_LOAD_QVD = 40131;
constexpr UINT ID_PAGE_STORE_QVD = 40132;
constexpr UINT ID_PAGE_42029 = 42029;
constexpr UINT ID_PAGE_42030 = 42030;
constexpr UINT ID_PAGE_42035 = 42035;
// Hint sent to the views when the output was cleared.
constexpr LPARAM HINT_OUTPUT_CLEARED = 42511;
// Hint sent to the views before a page (the hint object) is destroyed.
constexpr LPARAM HINT_PAGE_DELETED = 42512;

// What the document asks of an input-update link: push the values of a
// received object into the input model. The link class derives from this.
class CInputUpdateLink {
public:
    virtual BOOL Update(COutputObject* received) = 0;

protected:
    ~CInputUpdateLink() = default;
};

class CPageDoc : public COleDocument, public CPageLayoutKeeper {
    DECLARE_SERIAL(CPageDoc)
public:
    CPageDoc();
    ~CPageDoc() override;

    // Recalculates and refreshes results (OLE verb 8); nothing here.
    virtual void CalcAndUpdateResult() {}
    virtual void Draw(CDC*, double) {}
    virtual COutputObject* PickObject(int, int) { return nullptr; }
    virtual void ArrangeObjects(CRect, int) {}
    virtual void DeleteObject(int, int) {}
    // Hands the incoming object's data to the first page object with the
    // same key and class; TRUE when one took it.
    virtual BOOL UpdateObject(COutputObject* incoming);

    BOOL OnNewDocument() override;
    BOOL OnNewDocument(int) { return OnNewDocument(); }
    void Serialize(CArchive& ar) override;

    // Places an object on the current page (the document owns it from now
    // on; an object that only updated another one is deleted).
    void AddObject(COutputObject* obj);
    CPage* GetActPage() const { return m_pActPage; }
    int GetMaxPage() const { return m_nMaxPage; }
    const CObList& GetPages() const { return m_pages; }
    CPageLayout* GetDefaultLayout() const { return m_pDefaultLayout; }

    CSize GetDocSize() const;
    void SetDocSize(int cx, int cy) { m_docSize = CSize(cx, cy); }
    void SetDocSize(CSize size) { m_docSize = size; }
    void SetDocSize(double width, double height);

    // The links that push received data into the input model; the
    // document owns them (CObject-derived elements that are also
    // CInputUpdateLink).
    CObList& GetInputUpdates() { return m_inputUpdates; }

    void InsertPage(BOOL append);
    void DeletePage(CPage* page);
    BOOL StepPage(int steps, BOOL ask);
    BOOL SetPage(int number, BOOL ask);
    void MoveToFirstPage(int = 0);
    void MoveToLastPage(int = 0);
    BOOL DeleteAllGrips();
    void ResetAllPickMode();
    // Asks and, on Yes, destroys every page (the default layout stays).
    void ClearOutput();
    // Scales page contents by the ratio while zooming or printing; a hook
    // for hosts, nothing here.
    virtual void RescalePages(double) {}
    // The result-update switch of a host (neither is bound to a command here).
    void OnErgebnissUpdate() { m_bResultUpdate = !m_bResultUpdate; }
    void OnUpdateErgebnissUpdate(CCmdUI* pCmdUI);

    // ".qvd" files: exactly the page-list archive. Storing goes through a
    // temporary file that replaces the old one only when complete; loading
    // appends the pages only when the whole file was read. Failures throw
    // the framework's file and archive exceptions.
    void StoreQvd(const char* path);
    void LoadQvd(const char* path);

    // Clipboard transfer.
    BOOL PasteObject(COutputObject* obj);
    BOOL CopyObject(COutputObject* obj);
    void CopyAllOutput();
    // Reads "QV Output Object" data from the clipboard and offers every
    // object to the input links and then to the page objects. Throws a
    // CFileException without data, a CArchiveException for damaged data;
    // the document is unchanged then.
    void ReceiveAndUpdateObject();
    void NotifyConServer();
    void UpdateConnections() {}
    BOOL IsConnection() const { return m_bConnection; }
    int GetOutgoingCount() const;
    BOOL m_bResultUpdate = TRUE;

    // The document's server item (the framework's embedded-item factory).
    CPageServerItem* OnGetEmbeddedItem();

    void KeepLayout(CPageLayout* layout) override;

    // Pictures and files of other programs on the pages; they belong to the
    // document as a whole and stay out of its archive.
    CRectItem* CreateItem();
    void DeleteItem(CRectItem* item);
    // Moves the item on by (10, -10) while another one has the same rectangle.
    void AdjustItemPosition(CRectItem* item);
    // "QvPages": an item's own archive form on the clipboard.
    UINT GetPrivateFormat() const { return m_cfPrivate; }

protected:
    virtual void AddNewPage();
    virtual void GenerateDefaultLayout() {}
    COleDispatchDriver* GetConnectionServer();
    BOOL TryUpdateOutput(COutputObject* obj);
    BOOL TryUpdateInput(COutputObject* obj);
    // The first page object that an incoming object of this key and class
    // updates, or none.
    COutputObject* FindByKey(COutputObject* incoming) const;
    void Redraw();
    void CallBroker(long dispid, const CString& key);
    // Forgets queued updates of the page's objects (of all pages for none).
    void DropOutgoing(CPage* page);

    void OnAppendPage();
    void OnInsertPage();
    void OnUpdateInsertPage(CCmdUI* pCmdUI);
    void OnDeleteCurrentPage();
    void OnNothing() {}
    void OnClearOutput() { ClearOutput(); }
    void OnNextPage();
    void OnPrevPage();
    void OnFirstPage();
    void OnLastPage();
    void OnConnection();
    void OnUpdateConnection(CCmdUI* pCmdUI);
    void OnCopyAll() { CopyAllOutput(); }
    void OnLoadQvd();
    void OnStoreQvd();

    CSize m_docSize;
    CPageLayout* m_pDefaultLayout = nullptr;
    CObList m_pages;
    CPage* m_pActPage = nullptr;
    int m_nMaxPage = 0;
    BOOL m_bConnection = FALSE;
    COleDispatchDriver* m_pBroker = nullptr;
    CObList m_inputUpdates;
    CObjectServerItem* m_pOutgoing = nullptr;
    // Layouts that loaded pages brought in; kept as long as the document.
    CObList m_loadedLayouts;
    UINT m_cfPrivate = 0;
    std::unordered_set<const CPageLayout*> m_loadedLayoutSet;

    DECLARE_MESSAGE_MAP()
};
