/*
 * Builds the main window with its bars and menus, and opens structure files dropped on it.
 * OnCreate makes the status bar and both toolbars; InitializeMenu then equips a document template
 * with its menu, gives commands their toolbar images and installs the menu shown without
 * documents. A drop passes through CFileDrop, which filters the files into m_dropped and posts
 * WM_OPEN_DROPPED, and OnOpenDropped opens them later from the message loop.
 */
#include "app/shell/mainframe.h"
#include "ui/app.h"

#include "app/shell/shellres.h"
#include "app/shell/splash.h"
#include "ui/app.h"
#include "ui/commdlg.h"
#include "ui/docview.h"
#include "ui/resources.h"

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_VIEW_TOOLBAR, OnViewToolbar)
    ON_COMMAND(ID_HELP_REFERENCE, OnHelpReference)
    ON_COMMAND(ID_FEATURE_SWITCH, OnNotActivated)
    ON_COMMAND(ID_FEATURE_OTHER, OnNotActivated)
    ON_UPDATE_COMMAND_UI(ID_FEATURE_SWITCH, OnUpdateFeature)
    ON_COMMAND(ID_FRAME_NOTHING1, OnNothing)
    ON_COMMAND(ID_FRAME_NOTHING2, OnNothing)
    ON_MESSAGE(WM_DOCUMENT_CLOSING, OnDocumentClosing)
    ON_MESSAGE(WM_OPEN_DROPPED, OnOpenDropped)
END_MESSAGE_MAP()

namespace {

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

constexpr DWORD kBarStyle =
    WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;

} // namespace

MenuTemplateItem ShellMenu(UINT nID)
{
    using namespace rc;
    // Builds the file menu in three forms: without a document (false, false), for a report (true,
    // false) and for a structure (true, true). saveAs counts only together with open.
    auto fileMenu = [](bool open, bool saveAs) {
        std::vector<MenuTemplateItem> items = {
            Popup("&Neu...", {MenuItem("System Assistent", 34942), MenuItem("Neues System", 57600)}),
            MenuItem("Ö&ffnen...\tStrg+O", 57601),
        };
        if (open) {
            items.push_back(MenuItem("&Schließen", 57602));
            items.push_back(MenuItem("S&peichern\tStrg+S", 32958));
            if (saveAs)
                items.push_back(MenuItem("Speichern &unter...", 57604));
        }
        for (MenuTemplateItem it : {Separator(), MenuItem("Letzte Datei", 57616), Separator(), MenuItem("&Beenden", 57665)})
            items.push_back(it);
        return Popup("&Datei", items);
    };
    const MenuTemplateItem help =
        Popup("&?", {MenuItem("&Tip des Tages", 40036), MenuItem("Inf&o über Tramelo...", 57664)});
    const MenuTemplateItem window = Popup("&Fenster", {MenuItem("Ne&beneinander", 57651), MenuItem("Über&lappend", 57650),
                                                       MenuItem("&Symbole anordnen", 57649), Separator(),
                                                       MenuItem("Fenster &nebeneinander", 57652),
                                                       MenuItem("Fenster &übereinander", 57651)});
    // An id not handled below returns this item with no entries.
    MenuTemplateItem bar;
    switch (nID) {
    case IDR_MAINFRAME: bar.items = {fileMenu(false, false), help}; break;
    case IDR_TRAMOTYPE:
        bar.items = {
            fileMenu(true, true),
            Popup("&Bearbeiten", {MenuItem("&Rückgängig\tStrg+Z", 57643), Separator(),
                                  MenuItem("&Ausschneiden\tStrg+X", 57635), MenuItem("&Kopieren\tStrg+C", 57634),
                                  MenuItem("E&infügen\tStrg+V", 57637), Separator(), MenuItem("&Einstellungen", 40052)}),
            Popup("&Werkzeuge",
                  {Popup("&Berechnungsprogramm", {MenuItem("&Auswählen", 40002), MenuItem("&Starten", 40003)}),
                   Separator(),
                   Popup("&Masskette erzeugen", {MenuItem("&horizontal", 40201), MenuItem("&vertikal", 40202),
                                                 MenuItem("&wahre Länge", 40203)}),
                   MenuItem("Alle  Massketten löschen", 40045), Separator(), MenuItem("&Statischer Bericht", 40047)}),
            Popup("&Ansicht", {MenuItem("&Symbolleisten...", 59392), MenuItem("S&tatusleiste", 59393), Separator(),
                               Popup("&Zusatzfenster", {MenuItem("&Balkenliste", 40009), MenuItem("&Lastfälle", 40010),
                                                        MenuItem("&Ergebnisse", 40011)})}),
            window,
            help,
        };
        break;
    case IDR_REPORTTYPE:
        bar.items = {fileMenu(true, false),
                     Popup("&Bericht", {MenuItem("&Generieren", 40048), Separator(), MenuItem("&Eigenschaften", 40049)}),
                     window, help};
        break;
    default: break;
    }
    return bar;
}

CMainFrame::CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CMDIFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Set after the base class has filled cs, so that its values do not replace this starting
    // size.
    cs.cx = 600;
    cs.cy = 400;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Comes before the LoadToolBar calls below, which look up their toolbars by resource id.
    // InitializeMenu makes the same call before it loads menus.
    ShellRegisterResources();
    // Returning -1 from here or from the steps below makes the creation of the window fail.
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(sizeof kIndicators / sizeof kIndicators[0])))
        return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    // Both bars carry the standard toolbar id.
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, kBarStyle) || !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    if (!m_wndSystemBar.CreateEx(this, TBSTYLE_FLAT, kBarStyle) || !m_wndSystemBar.LoadToolBar(IDR_SYSTEMBAR))
        return -1;
    m_wndToolBar.SetWindowText("Hauptleiste");
    m_wndSystemBar.SetWindowText("Systemfenster");
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndSystemBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    DockControlBar(&m_wndSystemBar);
    CSplashWnd::ShowSplashScreen(this);
    return 0;
}

void CMainFrame::InitializeMenu(CMultiDocTemplate* pTemplate, UINT nIDMenu, UINT nIDToolbar, UINT nIDDefaultMenu)
{
    ShellRegisterResources();
    // A template that already has a menu keeps it, so repeated calls load nothing new. Detach
    // hands the handle to the template; otherwise the local CMenu would destroy it at the end of
    // the block.
    if (pTemplate && !pTemplate->m_hMenuShared) {
        CMenu menu;
        if (menu.LoadMenu(nIDMenu))
            pTemplate->m_hMenuShared = menu.Detach();
    }
    const std::vector<UINT>* buttons = AfxFindToolbar(nIDToolbar);
    const QImage* strip = AfxFindBitmap(nIDToolbar);
    if (buttons && strip) {
        int image = 0;
        // The strip holds 16 by 15 pixel cells for real buttons only. With the ids A, separator,
        // B, the image of A starts at x = 0 and that of B at x = 16.
        for (UINT id : *buttons) {
            if (id == ID_SEPARATOR)
                continue;
            const QImage cell = strip->copy(image * 16, 0, 16, 15);
            // Advances even when the command already has an image, so that the following buttons
            // keep their own cells. The first image set for a command stays.
            ++image;
            if (!cell.isNull() && !AfxFindCommandImage(id))
                AfxSetCommandImage(id, cell);
        }
    }
    if (!m_menuDefault.m_hMenu && m_menuDefault.LoadMenu(nIDDefaultMenu) && !MDIGetActive()) {
        // The menu the frame was loaded with gives way to the default one and
        // goes, unless a template shares it.
        HMENU own = GetMenuBar();
        SetMenuBar(m_menuDefault.m_hMenu);
        // The old menu may be destroyed only when nobody else holds it. No menu at all, or the
        // default menu itself, counts as shared and is left alone.
        bool shared = !own || own == m_menuDefault.m_hMenu;
        if (CWinApp* app = AfxGetApp())
            for (POSITION pos = app->GetFirstDocTemplatePosition(); pos && !shared;)
                shared = app->GetNextDocTemplate(pos)->m_hMenuShared == own;
        // Checked separately because pTemplate need not be in the application's template list yet.
        if (pTemplate && pTemplate->m_hMenuShared == own)
            shared = true;
        if (!shared)
            if (CMenu* m = CMenu::FromHandle(own))
                m->DestroyMenu();
    }
}

void CMainFrame::OnViewToolbar()
{
    // Only "Hauptleiste"; "Systemfenster" stays as it is.
    ShowControlBar(&m_wndToolBar, !m_wndToolBar.IsVisible(), FALSE);
    RecalcLayout();
}

void CMainFrame::OnHelpReference()
{
    AfxMessageBox("Zu Tramelo gibt es keine Hilfedatei.", MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::OnNotActivated() { AfxMessageBox("Derzeit nicht aktiviert", MB_OK | MB_ICONINFORMATION); }

// With m_nFeature at 0 the command is disabled.
void CMainFrame::OnUpdateFeature(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nFeature != 0); }

void CMainFrame::OnNothing() {}

LRESULT CMainFrame::OnDocumentClosing(WPARAM wParam, LPARAM lParam)
{
    // The message is passed on only to a visible bar, whose answer becomes the result; otherwise
    // the result is 0.
    CControlBar* bar = GetControlBar(IDW_DOCUMENT_BAR);
    if (bar && bar->IsVisible())
        return bar->SendMessage(WM_DOCUMENT_CLOSING, wParam, lParam);
    return 0;
}

// ---- dropped files

std::vector<CString> ShellStructureFiles(const std::vector<CString>& files)
{
    std::vector<CString> out;
    for (const CString& f : files) {
        // Compares the last four characters in lower case, so "Halle.WGV" matches. Names shorter
        // than four characters give an empty extension and are left out.
        CString ext = f.GetLength() >= 4 ? f.Right(4) : CString();
        ext.MakeLower();
        if (ext == ".wgv")
            out.push_back(f);
    }
    return out;
}

BOOL CMainFrame::AcceptDroppedFiles()
{
    // Set before registering, since OnDrop refuses a drop while frame is null.
    m_fileDrop.frame = this;
    return m_dropTarget.Register(this, &m_fileDrop);
}

DROPEFFECT CMainFrame::CFileDrop::OnDragEnter(COleDataObject* data, DWORD, CPoint)
{
    // One structure file is enough to offer a copy; OnDrop leaves out the others in a mixed
    // selection.
    return data && !ShellStructureFiles(data->GetFiles()).empty() ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

DROPEFFECT CMainFrame::CFileDrop::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point)
{
    return OnDragEnter(data, keyState, point);
}

BOOL CMainFrame::CFileDrop::OnDrop(COleDataObject* data, DROPEFFECT, CPoint)
{
    const std::vector<CString> files = data ? ShellStructureFiles(data->GetFiles()) : std::vector<CString>();
    if (files.empty() || !frame)
        return FALSE;
    // Opened after the drag has ended: opening may ask or tell the user.
    frame->m_dropped.insert(frame->m_dropped.end(), files.begin(), files.end());
    // The files are appended, so a second drop before the message is handled loses nothing. The
    // later message may then find an empty list, which is harmless.
    frame->PostMessage(WM_OPEN_DROPPED);
    return TRUE;
}

LRESULT CMainFrame::OnOpenDropped(WPARAM, LPARAM)
{
    std::vector<CString> files;
    // Takes the list over before opening anything. Opening can show a dialog that runs messages,
    // and a drop arriving meanwhile must not change the vector being walked.
    files.swap(m_dropped);
    CWinApp* app = AfxGetApp();
    for (const CString& f : files)
        if (app && app->OpenDocumentFile(f)) {
            BOOL maximized = FALSE;
            // Maximizes the active child after a successful open, unless it is maximized already.
            if (CMDIChildWnd* child = MDIGetActive(&maximized); child && !maximized)
                MDIMaximize(child);
        }
    return 0;
}
