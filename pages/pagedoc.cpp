/*
 * Routes each output object either into one already on a page, matched by key and class, or onto
 * the current page, opening a new page when there is none or no space is left. Commands move or
 * change the current page and then call Redraw. The queue in m_pOutgoing only borrows objects that
 * pages own, so whatever destroys pages must empty or rebuild it first. Files pass through
 * Serialize, which appends a complete list or nothing. Received clipboard data is parsed in full
 * before any link or page object sees it, and the broker is called only while m_bConnection is
 * set.
 */
#include "pages/pagedoc.h"

#include "afx/archive.h"
#include "afx/exceptions.h"
#include "afx/file.h"
#include "com/dispdriver.h"
#include "com/variant.h"
#include "gdi/gdidefs.h"
#include "pages/outputobject.h"
#include "pages/page.h"
#include "pages/rectitem.h"
#include "pages/serveritem.h"
#include "ui/app.h"
#include "ui/clipboard.h"
#include "ui/commdlg.h"
#include "ui/uidefs.h"

#include <algorithm>
#include <memory>
#include <vector>

IMPLEMENT_SERIAL(CPageDoc, COleDocument, 1)

BEGIN_MESSAGE_MAP(CPageDoc, COleDocument)
    ON_COMMAND(ID_PAGE_APPEND, OnAppendPage)
    ON_COMMAND(ID_PAGE_INSERT, OnInsertPage)
    ON_UPDATE_COMMAND_UI(ID_PAGE_INSERT, OnUpdateInsertPage)
    ON_COMMAND(ID_PAGE_DELETE, OnDeleteCurrentPage)
    ON_COMMAND(ID_PAGE_40113, OnNothing)
    ON_COMMAND(ID_PAGE_CLEAR, OnClearOutput)
    ON_COMMAND(ID_PAGE_NEXT, OnNextPage)
    ON_COMMAND(ID_PAGE_PREV, OnPrevPage)
    ON_COMMAND(ID_PAGE_FIRST, OnFirstPage)
    ON_COMMAND(ID_PAGE_LAST, OnLastPage)
    ON_COMMAND(ID_PAGE_CONNECTION, OnConnection)
    ON_UPDATE_COMMAND_UI(ID_PAGE_CONNECTION, OnUpdateConnection)
    ON_COMMAND(ID_PAGE_COPY_ALL, OnCopyAll)
    ON_COMMAND(ID_PAGE_LOAD_QVD, OnLoadQvd)
    ON_COMMAND(ID_PAGE_STORE_QVD, OnStoreQvd)
    ON_COMMAND(ID_PAGE_42029, OnNothing)
    ON_COMMAND(ID_PAGE_42030, OnNothing)
    ON_COMMAND(ID_PAGE_42035, OnNothing)
END_MESSAGE_MAP()

namespace {

// Unlinks each element before deleting it, so the list never holds a pointer to a destroyed
// object, even while a destructor runs.
void DeleteAll(CObList& list)
{
    while (!list.IsEmpty())
        delete list.RemoveHead();
}

} // namespace

// GetDocSize feeds MM_LOMETRIC, where one unit is 0.1 mm, so the initial size of 2100 by 2970
// means 210 by 297 mm, an A4 sheet.
CPageDoc::CPageDoc() : m_docSize(2100, 2970), m_cfPrivate(RegisterClipboardFormat("QvPages")) {}

CPageDoc::~CPageDoc()
{
    delete m_pBroker; // released first
    m_pBroker = nullptr;
    // The order matters from here on: the queue refers to objects on the pages, and the pages
    // refer to layouts they do not delete. So the queue goes before the pages and the layouts go
    // last.
    delete m_pOutgoing;
    m_pOutgoing = nullptr;
    m_pActPage = nullptr;
    DeleteAll(m_pages);
    DeleteAll(m_inputUpdates);
    delete m_pDefaultLayout;
    DeleteAll(m_loadedLayouts);
}

BOOL CPageDoc::OnNewDocument() { return CDocument::OnNewDocument() ? TRUE : FALSE; }

void CPageDoc::KeepLayout(CPageLayout* layout)
{
    // The insertion comes last in the test, so null and the default layout never enter the set. A
    // layout that several loaded pages share is reported more than once but is listed once; a
    // second entry would make the destructor delete it twice.
    if (!layout || layout == m_pDefaultLayout || !m_loadedLayoutSet.insert(layout).second)
        return;
    m_loadedLayouts.AddTail(layout);
}

// ---- pages and objects

void CPageDoc::AddNewPage()
{
    // The default layout is created on first need and then shared by the pages added here, so
    // changing it affects all of them.
    if (!m_pDefaultLayout)
        m_pDefaultLayout = new CPageLayout(4, TRUE);
    // Numbers count up from the highest one used so far. Deleting a page does not lower the
    // counter: after pages 1 to 3, deleting page 3 and adding another gives number 4.
    ++m_nMaxPage;
    auto* page = new CPage(m_nMaxPage, m_pDefaultLayout);
    m_pActPage = page;
    m_pages.AddTail(page);
}

void CPageDoc::AddObject(COutputObject* obj)
{
    if (!obj)
        return;
    // When an existing object has taken the data, the incoming one is no longer needed and is
    // deleted here, so the caller must not use its pointer after this call.
    if (UpdateObject(obj)) {
        delete obj;
        return;
    }
    if (!m_pActPage)
        AddNewPage();
    // A new page is appended at the end of the list, even if the current page lies in the middle,
    // and becomes the current one. The fit is not tested again, so an object too tall for an empty
    // page is still placed.
    if (!m_pActPage->IsSpaceLeft(obj))
        AddNewPage();
    m_pActPage->AddObject(obj);
}

COutputObject* CPageDoc::FindByKey(COutputObject* incoming) const
{
    // An object of another class would take data it cannot read; an empty
    // key names no object.
    if (!incoming || incoming->GetKey().IsEmpty())
        return nullptr;
    for (POSITION pp = m_pages.GetHeadPosition(); pp;) {
        auto* page = static_cast<CPage*>(m_pages.GetNext(pp));
        for (POSITION po = page->GetObjects().GetHeadPosition(); po;) {
            auto* obj = static_cast<COutputObject*>(page->GetObjects().GetNext(po));
            // Pages are searched in list order and the first match wins. The pointer comparison
            // keeps an object that already lies on a page from being found as its own target.
            if (obj != incoming && obj->GetKey() == incoming->GetKey() &&
                obj->GetRuntimeClass() == incoming->GetRuntimeClass())
                return obj;
        }
    }
    return nullptr;
}

BOOL CPageDoc::UpdateObject(COutputObject* incoming)
{
    COutputObject* target = FindByKey(incoming);
    if (!target)
        return FALSE;
    target->UpdateData(incoming);
    // Only while the connection is on is the changed page object queued. It waits in m_pOutgoing
    // until NotifyConServer copies the queue to the clipboard.
    if (target->IsConAnfang() && m_bConnection) {
        if (!m_pOutgoing)
            m_pOutgoing = new CObjectServerItem(this);
        // An object updated several times before the next notification is queued once; the queue
        // holds a pointer, so the latest data is what gets sent.
        bool queued = false;
        for (int i = 0; i < m_pOutgoing->GetWrapper().NumObjects() && !queued; ++i)
            queued = m_pOutgoing->GetWrapper().GetObject(i) == target;
        if (!queued)
            m_pOutgoing->AddObject(target);
    }
    return TRUE;
}

void CPageDoc::DropOutgoing(CPage* page)
{
    // The outgoing item only refers to page objects; none may outlive its page.
    if (!m_pOutgoing)
        return;
    // The queue is rebuilt from the entries to keep. With three queued objects, one of them on the
    // given page, the new queue holds two. A null page keeps none.
    auto kept = std::make_unique<CObjectServerItem>(this);
    for (int i = 0; i < m_pOutgoing->GetWrapper().NumObjects(); ++i) {
        COutputObject* obj = m_pOutgoing->GetWrapper().GetObject(i);
        if (page && !page->IsObjectOnPage(obj))
            kept->AddObject(obj);
    }
    delete m_pOutgoing;
    // An empty queue is stored as null, which is what NotifyConServer tests to see whether there
    // is anything to send; the unused item is then freed by its unique_ptr.
    m_pOutgoing = kept->GetWrapper().NumObjects() ? kept.release() : nullptr;
}

CSize CPageDoc::GetDocSize() const
{
    if (m_pActPage && m_pActPage->GetLayout())
        return m_pActPage->GetPageSize();
    return m_docSize;
}

void CPageDoc::SetDocSize(double width, double height)
{
    // The factor turns metres into 0.1 mm units, so 0.25 becomes 2500. Clamping happens before the
    // cast because converting a double beyond the range of long long is undefined; AfxClampInt
    // then narrows the result to int.
    auto toInt = [](double v) { return AfxClampInt(static_cast<long long>(std::clamp(v * 10000.0, -3.0e9, 3.0e9))); };
    m_docSize = CSize(toInt(width), toInt(height));
}

void CPageDoc::InsertPage(BOOL append)
{
    if (append)
        AddNewPage();
}

void CPageDoc::DeletePage(CPage* page)
{
    if (!page || m_pages.IsEmpty())
        return;
    POSITION pos = m_pages.Find(page);
    if (!pos) {
        AfxMessageBox("konnte Seite nicht finden!", MB_OK);
        return;
    }
    // The queue is cleaned while the page still exists, because DropOutgoing asks the page which
    // objects lie on it.
    DropOutgoing(page);
    // Views let go of what lies on the page while it still exists.
    UpdateAllViews(nullptr, HINT_PAGE_DELETED, page);
    // The position is looked up again because view code ran in between and may have changed the
    // list; an old POSITION could then point to a freed node.
    pos = m_pages.Find(page);
    if (!pos)
        return;
    m_pages.RemoveAt(pos);
    delete page;
    m_pActPage = m_pages.IsEmpty() ? nullptr : static_cast<CPage*>(m_pages.GetHead());
}

BOOL CPageDoc::StepPage(int steps, BOOL ask)
{
    // Steps count positions in the list, and m_pActPage changes only once the whole way has been
    // walked. From the second of three pages, two steps forward without asking return FALSE and
    // leave the second page current.
    if (steps == 0)
        return FALSE;
    POSITION pos = m_pActPage ? m_pages.Find(m_pActPage) : nullptr;
    if (!pos) {
        AfxMessageBox("kann Seite nicht finden", MB_OK);
        return FALSE;
    }
    if (steps > 0) {
        // GetNext returns the current page and moves pos on to its successor, so the loop starts
        // one page further; GetPrev below does the same backwards.
        m_pages.GetNext(pos);
        CPage* reached = nullptr;
        for (int i = 0; i < steps; ++i) {
            if (!pos) {
                if (!ask)
                    return FALSE;
                if (AfxMessageBox("Dies ist die letzte Seite!\nWollen Sie eine neue Seite erzeugen?",
                                  MB_YESNO) != IDYES)
                    return FALSE;
                // One page is added however many steps remain, and AddNewPage makes it the current
                // one.
                AddNewPage();
                return TRUE;
            }
            reached = static_cast<CPage*>(m_pages.GetNext(pos));
        }
        m_pActPage = reached;
        return TRUE;
    }
    m_pages.GetPrev(pos);
    CPage* reached = nullptr;
    for (int i = 0; i > steps; --i) {
        if (!pos) {
            AfxMessageBox("keine weitere Seite", MB_OK);
            return FALSE;
        }
        reached = static_cast<CPage*>(m_pages.GetPrev(pos));
    }
    m_pActPage = reached;
    return TRUE;
}

BOOL CPageDoc::SetPage(int number, BOOL ask)
{
    if (!m_pActPage)
        return FALSE;
    // The subtraction is done in long long because the difference of two ints can overflow. With
    // page 2 current, asking for 5 gives three steps forward.
    const long long diff = static_cast<long long>(number) - m_pActPage->GetPageNr();
    if (diff == 0)
        return TRUE;
    return StepPage(AfxClampInt(diff), ask);
}

void CPageDoc::MoveToFirstPage(int)
{
    m_pActPage = m_pages.IsEmpty() ? nullptr : static_cast<CPage*>(m_pages.GetHead());
}

void CPageDoc::MoveToLastPage(int)
{
    m_pActPage = m_pages.IsEmpty() ? nullptr : static_cast<CPage*>(m_pages.GetTail());
}

BOOL CPageDoc::DeleteAllGrips() { return TRUE; }

void CPageDoc::ResetAllPickMode() {}

void CPageDoc::ClearOutput()
{
    if (AfxMessageBox("Es wird die gesamte Ausgabe gelöscht!\n Wollen Sie das wirklich?", MB_YESNO) != IDYES)
        return;
    // Null empties the whole queue before the pages and their objects are destroyed.
    DropOutgoing(nullptr);
    m_pActPage = nullptr;
    DeleteAll(m_pages);
    // Numbering starts again, so the next page added gets number 1.
    m_nMaxPage = 0;
    UpdateAllViews(nullptr, HINT_OUTPUT_CLEARED);
}

// ---- archive

void CPageDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        m_pages.Serialize(ar);
        return;
    }
    // The layouts that the pages bring in are kept by this document, which
    // outlives its pages, whoever opened the archive.
    CDocument* const oldDoc = ar.m_pDocument;
    ar.m_pDocument = this;
    CObList read;
    try {
        AfxReadObjectList(ar, read, RUNTIME_CLASS(CPage),
                          [](CObject* o) { return static_cast<CPage*>(o)->GetLayout() != nullptr; });
    } catch (...) {
        ar.m_pDocument = oldDoc;
        // Pages read before the failure are not yet in m_pages, so they are deleted here and the
        // document keeps its old list.
        DeleteAll(read);
        throw;
    }
    ar.m_pDocument = oldDoc;
    // Starting from the present maximum covers both lists: with 3 here and loaded pages up to 5,
    // the next new page is 6; with loaded pages up to 2 it is 4.
    int maxNr = m_nMaxPage;
    for (POSITION pos = read.GetHeadPosition(); pos;)
        maxNr = std::max(maxNr, static_cast<CPage*>(read.GetNext(pos))->GetPageNr());
    // Only pointers are appended. Emptying the temporary list afterwards deletes no page, so
    // ownership passes to m_pages.
    m_pages.AddTail(&read);
    read.RemoveAll();
    // The next page must not repeat a number already in the list.
    m_nMaxPage = maxNr;
    m_pActPage = m_pages.IsEmpty() ? nullptr : static_cast<CPage*>(m_pages.GetHead());
}

void CPageDoc::StoreQvd(const char* path)
{
    CAtomicFile file;
    CFileException fe;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite, &fe))
        AfxThrowFileException(fe.m_cause, fe.m_lOsError, path);
    // The flag keeps the archive's destructor from writing buffered data, so only the explicit
    // Close below completes the output.
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
    ar.m_pDocument = this;
    try {
        Serialize(ar);
        // Close flushes the archive's buffer into the file, so it must come before Commit, or the
        // end of the data would be missing from the file put in place.
        ar.Close();
        file.Commit();
    } catch (...) {
        ar.Abort();
        file.Abort();
        throw;
    }
}

void CPageDoc::LoadQvd(const char* path)
{
    CFile file;
    CFileException fe;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &fe))
        AfxThrowFileException(fe.m_cause, fe.m_lOsError, path);
    CArchive ar(&file, CArchive::load, 4096);
    ar.m_pDocument = this;
    ar.m_strFileName = path;
    try {
        Serialize(ar); // appends nothing unless the whole list was read
        ar.Close();
    } catch (...) {
        ar.Abort();
        file.Abort();
        throw;
    }
    file.Close();
}

// ---- clipboard and broker

COleDispatchDriver* CPageDoc::GetConnectionServer()
{
    if (m_pBroker)
        return m_pBroker;
    // The pointer is kept only after a successful start, so a failed driver is freed at once and
    // m_pBroker is either null or connected.
    auto driver = std::make_unique<COleDispatchDriver>();
    if (!driver->CreateDispatch("Nexlink.Server"))
        return nullptr; // tried again next time
    m_pBroker = driver.release();
    return m_pBroker;
}

void CPageDoc::CallBroker(long dispid, const CString& key)
{
    COleDispatchDriver* broker = GetConnectionServer();
    if (!broker)
        return;
    // InvokeHelper takes its arguments untyped, so this list must match the three strings passed
    // below in number and type. Without a broker the call is silently dropped.
    static const BYTE params[] = VTS_BSTR VTS_BSTR VTS_BSTR;
    const CString app = AfxGetAppName() ? CString(AfxGetAppName()) : CString();
    const CString path = GetPathName();
    broker->InvokeHelper(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, params, static_cast<const char*>(key),
                         static_cast<const char*>(app), static_cast<const char*>(path));
}

BOOL CPageDoc::PasteObject(COutputObject* obj)
{
    if (obj && m_bConnection) {
        obj->ConEnde();
        CallBroker(2, obj->GetObjectKey());
    }
    return TRUE;
}

BOOL CPageDoc::CopyObject(COutputObject* obj)
{
    if (!obj)
        return TRUE;
    // The item lives only for this call and borrows the object, which stays with its owner.
    CObjectServerItem item(this);
    item.AddObject(obj);
    if (m_bConnection)
        obj->ConAnfang();
    item.CopyToClipboard(TRUE);
    if (m_bConnection)
        CallBroker(1, obj->GetObjectKey());
    return TRUE;
}

void CPageDoc::CopyAllOutput()
{
    CObjectServerItem item(this);
    for (POSITION pp = m_pages.GetHeadPosition(); pp;) {
        auto* page = static_cast<CPage*>(m_pages.GetNext(pp));
        for (POSITION po = page->GetObjects().GetHeadPosition(); po;)
            item.AddObject(static_cast<COutputObject*>(page->GetObjects().GetNext(po)));
    }
    item.CopyToClipboard(TRUE);
}

void CPageDoc::NotifyConServer()
{
    if (!m_pOutgoing || !m_bConnection)
        return;
    // The clipboard is filled before the broker is told, so the data is there when others react.
    // Switched off, the connection leaves the queue as it is.
    m_pOutgoing->CopyToClipboard(TRUE);
    delete m_pOutgoing;
    m_pOutgoing = nullptr;
    CallBroker(3, CString());
}

void CPageDoc::ReceiveAndUpdateObject()
{
    const UINT cf = RegisterClipboardFormat(kOutputClipboardFormat);
    std::vector<BYTE> data;
    bool available = false;
    if (OpenClipboard(nullptr)) {
        if (HANDLE h = IsClipboardFormatAvailable(cf) ? GetClipboardData(cf) : nullptr) {
            const size_t n = GlobalSize(h);
            if (const void* p = GlobalLock(h)) {
                available = true;
                // The bytes are copied so that the clipboard can be closed before parsing; an
                // exception from damaged data then cannot leave it open for other programs.
                data.assign(static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
                GlobalUnlock(h);
            }
        }
        CloseClipboard();
    }
    if (!available)
        AfxThrowFileException(CFileException::generic);

    CObjectWrapper wrapper;
    {
        // The memory file works directly on the vector's buffer, so the vector must outlive it.
        // The block ends both archive and file before the objects are handed out.
        CMemFile file(data.data(), static_cast<UINT>(data.size()));
        CArchive ar(&file, CArchive::load, 4096);
        ar.m_pDocument = this;
        try {
            wrapper.Serialize(ar); // drops what it read on failure
            ar.Close();
        } catch (...) {
            ar.Abort();
            throw;
        }
    }
    // From here the vector owns the received objects and deletes them on return, also when a link
    // throws.
    std::vector<std::unique_ptr<COutputObject>> received;
    for (int i = 0; i < wrapper.NumObjects(); ++i)
        received.emplace_back(wrapper.GetObject(i));
    // The links must see the received values, so they go before the page
    // object swaps data with the received one.
    for (auto& obj : received) {
        obj->ConEnde();
        TryUpdateInput(obj.get());
        TryUpdateOutput(obj.get());
    }
}

BOOL CPageDoc::TryUpdateOutput(COutputObject* obj)
{
    obj->ConEnde();
    COutputObject* target = FindByKey(obj);
    if (!target)
        return FALSE;
    // Unlike UpdateObject, this does not queue the target, so a value that was received is not
    // sent out again.
    target->UpdateData(obj);
    return TRUE;
}

BOOL CPageDoc::TryUpdateInput(COutputObject* obj)
{
    for (POSITION pos = m_inputUpdates.GetHeadPosition(); pos;)
        if (auto* link = dynamic_cast<CInputUpdateLink*>(m_inputUpdates.GetNext(pos)))
            link->Update(obj);
    return TRUE;
}

int CPageDoc::GetOutgoingCount() const { return m_pOutgoing ? m_pOutgoing->GetWrapper().NumObjects() : 0; }

CPageServerItem* CPageDoc::OnGetEmbeddedItem() { return new CPageServerItem(this); }

// ---- commands

void CPageDoc::Redraw()
{
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        auto* view = dynamic_cast<CScrollView*>(GetNextView(pos));
        if (!view)
            continue;
        // Pages can differ in size, so the scroll range is set before repainting. The first scroll
        // view found is refreshed, and the search ends there.
        view->SetScrollSizes(MM_LOMETRIC, GetDocSize());
        view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return;
    }
}

void CPageDoc::OnAppendPage()
{
    InsertPage(TRUE);
    Redraw();
}

void CPageDoc::OnInsertPage()
{
    InsertPage(FALSE);
    Redraw();
}

// Inserting before the current page is not offered; the button shows it.
void CPageDoc::OnUpdateInsertPage(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CPageDoc::OnDeleteCurrentPage()
{
    DeletePage(m_pActPage);
    Redraw();
}

void CPageDoc::OnNextPage()
{
    StepPage(1, TRUE);
    Redraw();
}

void CPageDoc::OnPrevPage()
{
    StepPage(-1, TRUE);
    Redraw();
}

void CPageDoc::OnFirstPage()
{
    MoveToFirstPage(0);
    Redraw();
}

void CPageDoc::OnLastPage()
{
    MoveToLastPage(0);
    Redraw();
}

void CPageDoc::OnUpdateErgebnissUpdate(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bResultUpdate ? 1 : 0); }

void CPageDoc::OnConnection() { m_bConnection = !m_bConnection; }

void CPageDoc::OnUpdateConnection(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CPageDoc::OnLoadQvd()
{
    CFileDialog dlg(TRUE, "qvd", nullptr, OFN_HIDEREADONLY, "Ausgabe (*.qvd)|*.qvd||");
    if (dlg.DoModal() != IDOK)
        return;
    // Exceptions from reading are not caught here and pass on to the caller of the command.
    LoadQvd(dlg.GetPathName());
}

void CPageDoc::OnStoreQvd()
{
    CFileDialog dlg(FALSE, "qvd", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Ausgabe (*.qvd)|*.qvd||");
    if (dlg.DoModal() != IDOK)
        return;
    StoreQvd(dlg.GetPathName());
}

// ---- items of other programs

CRectItem* CPageDoc::CreateItem() { return new CRectItem(this); }

void CPageDoc::DeleteItem(CRectItem* item)
{
    if (!item)
        return;
    SetModifiedFlag();
    // The views are told while the item still exists, since they receive its pointer as the hint.
    UpdateAllViews(nullptr, 1, item);
    item->Delete();
}

void CPageDoc::AdjustItemPosition(CRectItem* item)
{
    if (!item)
        return;
    // Each move restarts the scan, because the new place may match an item already passed. With
    // equal-sized items at (0, 0) and (10, -10), one dropped at (0, 0) ends at (20, -20). Since
    // moves go one way only, the loop ends once every other item is passed.
    for (bool again = true; again;) {
        again = false;
        POSITION pos = GetStartPosition();
        while (pos) {
            CDocItem* other = GetNextItem(pos);
            if (other == item || !other->IsKindOf(RUNTIME_CLASS(CRectItem)))
                continue;
            if (static_cast<CRectItem*>(other)->GetRect() == item->GetRect()) {
                item->m_ptPos.Offset(10, -10);
                again = true;
                break;
            }
        }
    }
}
