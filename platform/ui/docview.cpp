// Documents, views, scroll views and templates.
#include "ui/docview.h"
#include "ui/app.h"
#include "ui/commdlg.h"
#include "ui/frame.h"
#include "ui/resources.h"

#include "afx/archive.h"
#include "afx/exceptions.h"
#include "afx/file.h"

#include <filesystem>

// ---- CDocument

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // Views left behind no longer point here.
    POSITION pos = m_viewList.GetHeadPosition();
    while (pos)
        static_cast<CView*>(m_viewList.GetNext(pos))->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle ? lpszTitle : "";
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* v = GetNextView(pos);
        if (CFrameWnd* f = v->GetParentFrame())
            f->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    m_strPathName = lpszPathName ? lpszPathName : "";
    std::string name = std::filesystem::path(m_strPathName.str()).filename().string();
    SetTitle(name.c_str());
    if (bAddToMRU && AfxGetApp() && !m_strPathName.IsEmpty())
        AfxGetApp()->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView)
{
    if (!pView || m_viewList.Find(pView))
        return;
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    POSITION pos = m_viewList.Find(pView);
    if (!pos)
        return;
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
CView* CDocument::GetNextView(POSITION& rPosition) const { return static_cast<CView*>(m_viewList.GetNext(rPosition)); }

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // A copy: a view's update may add or remove views.
    std::vector<CView*> views;
    POSITION pos = GetFirstViewPosition();
    while (pos)
        views.push_back(GetNextView(pos));
    for (CView* v : views)
        if (v != pSender && m_viewList.Find(v))
            v->OnUpdate(pSender, lHint, pHint);
}

void CDocument::OnChangedViewList()
{
    // The last view gone: the document goes too.
    if (m_viewList.IsEmpty() && m_bAutoDelete && !m_bEmbedded && m_pDocTemplate)
        OnCloseDocument();
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT)
{
    CString name = lpszPathName ? lpszPathName : "";
    CString msg = AfxFormatString2(bSaving ? afxstr::kFailedToSave : afxstr::kFailedToOpen, name);
    if (e) {
        CString detail = e->GetErrorText();
        if (!detail.IsEmpty())
            msg += "\n" + detail;
    }
    AfxMessageBox(msg, MB_ICONEXCLAMATION);
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    CFile file;
    CFileException fe;
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &fe)) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, 0);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(TRUE);
    try {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        file.Abort();
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, 0);
        e->Delete();
        SetModifiedFlag(FALSE);
        return FALSE;
    }
    file.Close();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    CAtomicFile file;
    CFileException fe;
    if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &fe)) {
        ReportSaveLoadException(lpszPathName, &fe, TRUE, 0);
        return FALSE;
    }
    try {
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
        file.Commit();
    } catch (CException* e) {
        file.Abort();
        ReportSaveLoadException(lpszPathName, e, TRUE, 0);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Frames first (their views leave the list); the document last.
    BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        CView* v = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* f = v->GetParentFrame();
        if (f && f->m_hWnd) {
            PreCloseFrame(f);
            f->DestroyWindow();
        } else {
            RemoveView(v);
        }
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == v)
            RemoveView(v);
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame)
{
    // Another frame on this document keeps it open without a question.
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* v = GetNextView(pos);
        CFrameWnd* f = v->GetParentFrame();
        if (f && f != pFrame)
            return TRUE;
    }
    return SaveModified();
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle
                                           : CString(std::filesystem::path(m_strPathName.str()).filename().string());
    if (name.IsEmpty())
        name = afxstr::kUntitled;
    switch (AfxMessageBox(AfxFormatString2(afxstr::kSaveChanges, name), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    default: return TRUE;
    }
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    CString path = lpszPathName ? lpszPathName : "";
    if (path.IsEmpty()) {
        CString filterName, ext;
        if (m_pDocTemplate) {
            m_pDocTemplate->GetDocString(filterName, CDocTemplate::filterName);
            m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt);
        }
        CString filter;
        if (!filterName.IsEmpty() && !ext.IsEmpty())
            filter = filterName + "|*" + ext + "|";
        filter += "Alle Dateien (*.*)|*.*||";
        CString def = ext.GetLength() && ext[0] == '.' ? ext.Mid(1) : ext;
        CString start = m_strTitle;
        CFileDialog dlg(FALSE, def, start, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, filter,
                        AfxGetMainWnd());
        if (dlg.DoModal() != IDOK)
            return FALSE;
        path = dlg.GetPathName();
    }
    if (!OnSaveDocument(path))
        return FALSE;
    if (bReplace)
        SetPathName(path);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    std::error_code ec;
    bool readOnly = false;
    if (!m_strPathName.IsEmpty()) {
        auto st = std::filesystem::status(m_strPathName.str(), ec);
        readOnly = !ec && std::filesystem::exists(st) &&
                   (st.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
    }
    return DoSave(m_strPathName.IsEmpty() || readOnly ? nullptr : m_strPathName.GetString());
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- CView

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::CView() = default;
CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    auto* ctx = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
    if (ctx && ctx->m_pCurrentDoc)
        ctx->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    CFrameWnd* f = GetParentFrame();
    if (f && f->GetActiveView() == this)
        f->SetActiveView(nullptr, FALSE);
    if (m_pDocument)
        m_pDocument->RemoveView(this);
    Default();
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }
void CView::OnPrepareDC(CDC*, CPrintInfo*) {}
void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    if (bActivate && pActivateView == this)
        SetFocus();
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- CScrollView

const SIZE sizeDefault = {0, 0};

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CScrollView::CScrollView() = default;

CSize CScrollView::ToDevice(SIZE logical) const
{
    CDC dc; // an information context at the screen's resolution
    dc.SetMapMode(m_nMapMode ? m_nMapMode : MM_TEXT);
    CSize s(logical);
    dc.LPtoDP(&s);
    return CSize(std::abs(s.cx), std::abs(s.cy));
}

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    m_nMapMode = nMapMode;
    m_totalLog = CSize(sizeTotal);
    m_totalDev = ToDevice(sizeTotal);
    m_pageDev = ToDevice(sizePage);
    m_lineDev = ToDevice(sizeLine);
    if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
    if (m_hWnd) {
        UpdateBars();
        Invalidate(TRUE);
    } else {
        ScrollToDevicePosition(m_devPos);
    }
}

CPoint CScrollView::GetScrollPosition() const
{
    CDC dc;
    dc.SetMapMode(m_nMapMode ? m_nMapMode : MM_TEXT);
    CPoint p = m_devPos;
    dc.DPtoLP(&p);
    return p;
}

void CScrollView::ScrollToPosition(POINT pt)
{
    CDC dc;
    dc.SetMapMode(m_nMapMode ? m_nMapMode : MM_TEXT);
    CPoint p(pt);
    dc.LPtoDP(&p);
    ScrollToDevicePosition(p);
}

void CScrollView::ScrollToDevicePosition(CPoint pt)
{
    CRect client;
    GetClientRect(&client);
    int maxX = std::max(0, m_totalDev.cx - client.Width());
    int maxY = std::max(0, m_totalDev.cy - client.Height());
    CPoint np(std::clamp(static_cast<int>(pt.x), 0, maxX), std::clamp(static_cast<int>(pt.y), 0, maxY));
    if (np == m_devPos)
        return;
    m_devPos = np;
    SetScrollPos(SB_HORZ, np.x);
    SetScrollPos(SB_VERT, np.y);
    if (m_hWnd)
        Invalidate(TRUE);
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pDC)
        return;
    pDC->SetMapMode(m_nMapMode ? m_nMapMode : MM_TEXT);
    if (!pDC->IsPrinting())
        pDC->SetViewportOrg(-m_devPos.x, -m_devPos.y);
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::OnSize(UINT, int, int) { UpdateBars(); }

void CScrollView::UpdateBars()
{
    // A page is the client area; a bar shows only while the total exceeds it.
    // Each bar shown or hidden changes the client area, so it is read anew.
    for (int bar = SB_HORZ; bar <= SB_VERT && m_hWnd; ++bar) {
        CRect client;
        GetClientRect(&client);
        const int cx = client.Width(), cy = client.Height();
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE;
        si.nMin = 0;
        si.nMax = std::max(0, static_cast<int>(bar == SB_HORZ ? m_totalDev.cx : m_totalDev.cy) - 1);
        si.nPage = static_cast<UINT>(std::max(0, bar == SB_HORZ ? cx : cy));
        SetScrollInfo(bar, &si);
    }
    if (m_hWnd)
        ScrollToDevicePosition(m_devPos);
}

void CScrollView::ScrollBy(int bar, UINT code, UINT pos)
{
    CPoint p = m_devPos;
    int& v = bar == SB_HORZ ? reinterpret_cast<int&>(p.x) : reinterpret_cast<int&>(p.y);
    int line = bar == SB_HORZ ? m_lineDev.cx : m_lineDev.cy;
    int page = bar == SB_HORZ ? m_pageDev.cx : m_pageDev.cy;
    switch (code) {
    case SB_LINEUP: v -= line; break;
    case SB_LINEDOWN: v += line; break;
    case SB_PAGEUP: v -= page; break;
    case SB_PAGEDOWN: v += page; break;
    case SB_THUMBTRACK: case SB_THUMBPOSITION: v = static_cast<int>(pos); break;
    case SB_TOP: v = 0; break;
    case SB_BOTTOM: v = INT_MAX / 2; break;
    default: return;
    }
    ScrollToDevicePosition(p);
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) { ScrollBy(SB_HORZ, nSBCode, nPos); }
void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) { ScrollBy(SB_VERT, nSBCode, nPos); }
BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    CPoint p = m_devPos;
    p.y -= zDelta / 120 * std::max(1, static_cast<int>(m_lineDev.cy) * 3);
    ScrollToDevicePosition(p);
    return TRUE;
}

// ---- templates

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
    LoadTemplate();
}

CDocTemplate::~CDocTemplate()
{
    if (m_hMenuShared)
        if (CMenu* m = CMenu::FromHandle(m_hMenuShared))
            m->DestroyMenu();
}

void CDocTemplate::LoadTemplate()
{
    if (const CString* s = AfxFindString(m_nIDResource))
        m_strDocStrings = *s;
    if (!m_hMenuShared) {
        CMenu m;
        if (m.LoadMenu(m_nIDResource))
            m_hMenuShared = m.Detach();
    }
    if (!m_hAccelTable)
        m_hAccelTable = LoadAccelerators(m_nIDResource);
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }
void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    if (pDoc->m_pDocTemplate == this)
        pDoc->m_pDocTemplate = nullptr;
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    rString.Empty();
    int part = 0;
    for (int i = 0; i < m_strDocStrings.GetLength(); ++i) {
        char ch = m_strDocStrings[i];
        if (ch == '\n') {
            if (part == index)
                return !rString.IsEmpty();
            ++part;
            rString.Empty();
            continue;
        }
        rString += ch;
    }
    if (part == index)
        return !rString.IsEmpty();
    rString.Empty();
    return FALSE;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (!m_pDocClass)
        return nullptr;
    CObject* o = m_pDocClass->CreateObject();
    auto* doc = dynamic_cast<CDocument*>(o);
    if (!doc) {
        delete o;
        return nullptr;
    }
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    if (!m_pFrameClass)
        return nullptr;
    CCreateContext ctx;
    ctx.m_pCurrentFrame = pOther;
    ctx.m_pCurrentDoc = pDoc;
    ctx.m_pNewViewClass = m_pViewClass;
    ctx.m_pNewDocTemplate = this;
    CObject* o = m_pFrameClass->CreateObject();
    auto* frame = dynamic_cast<CFrameWnd*>(o);
    if (!frame) {
        delete o;
        return nullptr;
    }
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &ctx)) {
        // A frame that failed to be made deletes itself with its window; one without a window goes here.
        if (!frame->m_hWnd)
            delete frame;
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    if (pFrame)
        pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* d = GetNextDoc(pos);
        if (d->GetPathName() == lpszPathName) {
            rpDocMatch = d;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
        std::string e = std::filesystem::path(lpszPathName ? lpszPathName : "").extension().string();
        if (CString(e).CompareNoCase(ext) == 0)
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

BOOL CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    while (pos)
        if (!GetNextDoc(pos)->SaveModified())
            return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    std::vector<CDocument*> docs;
    POSITION pos = GetFirstDocPosition();
    while (pos)
        docs.push_back(GetNextDoc(pos));
    for (CDocument* d : docs)
        d->OnCloseDocument();
}

// Single document: one document, one frame, reused for every file.
CSingleDocTemplate::~CSingleDocTemplate()
{
    if (m_pOnlyDoc)
        m_pOnlyDoc->m_pDocTemplate = nullptr;
}
POSITION CSingleDocTemplate::GetFirstDocPosition() const { return m_pOnlyDoc ? reinterpret_cast<POSITION>(1) : nullptr; }
CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const
{
    CDocument* d = rPos ? m_pOnlyDoc : nullptr;
    rPos = nullptr;
    return d;
}
void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}
void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}
void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) { pDocument->SetTitle(afxstr::kUntitled); }

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* doc = m_pOnlyDoc;
    bool created = false;
    CFrameWnd* frame = nullptr;
    if (doc) {
        if (!doc->SaveModified())
            return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        if (pos)
            frame = doc->GetNextView(pos)->GetParentFrame();
    } else {
        doc = CreateNewDocument();
        if (!doc) {
            AfxMessageBox(afxstr::kCannotCreateDoc, MB_ICONSTOP);
            return nullptr;
        }
        created = true;
    }
    if (!frame) {
        BOOL autoDelete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(doc, nullptr);
        doc->m_bAutoDelete = autoDelete;
        if (!frame) {
            AfxMessageBox(afxstr::kCannotCreateDoc, MB_ICONSTOP);
            if (created)
                delete doc;
            return nullptr;
        }
    }
    if (!lpszPathName || !*lpszPathName) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            if (created)
                frame->DestroyWindow();
            return nullptr;
        }
    } else {
        if (!doc->OnOpenDocument(lpszPathName)) {
            if (created) {
                frame->DestroyWindow();
            } else {
                // The old contents are gone: the document must not keep the old
                // file's name, or the next save would overwrite that file with nothing.
                SetDefaultTitle(doc);
                doc->OnNewDocument();
                doc->UpdateAllViews(nullptr);
            }
            return nullptr;
        }
        doc->SetPathName(lpszPathName);
    }
    if (created && AfxGetApp() && !AfxGetApp()->m_pMainWnd)
        AfxGetApp()->m_pMainWnd = frame;
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

// Multiple documents: each file its own document and child frame.
CMultiDocTemplate::~CMultiDocTemplate()
{
    POSITION pos = m_docList.GetHeadPosition();
    while (pos)
        static_cast<CDocument*>(m_docList.GetNext(pos))->m_pDocTemplate = nullptr;
}
POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }
CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const { return static_cast<CDocument*>(m_docList.GetNext(rPos)); }
void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    if (!m_docList.Find(pDoc))
        m_docList.AddTail(pDoc);
}
void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    if (POSITION p = m_docList.Find(pDoc))
        m_docList.RemoveAt(p);
}
void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty())
        name = afxstr::kUntitled;
    CString t;
    t.Format("%s%u", name.GetString(), ++m_nUntitledCount);
    pDocument->SetTitle(t);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* doc = CreateNewDocument();
    if (!doc) {
        AfxMessageBox(afxstr::kCannotCreateDoc, MB_ICONSTOP);
        return nullptr;
    }
    BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        AfxMessageBox(afxstr::kCannotCreateDoc, MB_ICONSTOP);
        delete doc;
        return nullptr;
    }
    bool ok;
    if (!lpszPathName || !*lpszPathName) {
        SetDefaultTitle(doc);
        ok = doc->OnNewDocument();
    } else {
        ok = doc->OnOpenDocument(lpszPathName);
        if (ok)
            doc->SetPathName(lpszPathName);
    }
    if (!ok) {
        // The frame takes its views with it; the document follows the last view.
        frame->DestroyWindow();
        return nullptr;
    }
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}
