/*
 * Sets up a small MDI application around the page document and its view, with menus and strings
 * built in code instead of a resource file. InitInstance registers these resources first, then
 * adds the document template and loads the main frame, because both refer to the resources by id.
 * OpenOrNew needs the template from that start-up and opens its documents in maximised child
 * windows.
 */
#include "pages/tests/pagehost.h"

#include "pages/pagedoc.h"
#include "pages/pageview.h"
#include "ui/resources.h"

namespace {

void RegisterHostResources()
{
    // The module is registered by its address, so it is static and outlives this call. The flag
    // keeps a second application in the same process from filling and registering it again.
    static CResourceModule module;
    static bool done = false;
    if (done)
        return;
    done = true;
    using rc::MenuItem;
    using rc::Popup;
    using rc::Separator;
    module.name = "pages-host";
    module.strings[IDR_PAGEHOST_FRAME] = "Seitenausgabe";
    // The fields are separated by line breaks in the order a document template expects. The first
    // one, the window title, is empty; the filter text and the extension .qvd follow the two
    // names.
    module.strings[IDR_PAGEHOST_DOC] = "\nAusgabe\nAusgabe\nAusgabe (*.qvd)\n.qvd\n";
    // Builds both variants of the file menu. Without a document it has only New, Open and Exit;
    // the entries that act on an open document are added for the child window's menu.
    auto file = [](bool doc) {
        std::vector<MenuTemplateItem> items = {MenuItem("&Neu", ID_FILE_NEW), MenuItem("Ö&ffnen...", ID_FILE_OPEN)};
        if (doc) {
            items.push_back(MenuItem("&Schließen", ID_FILE_CLOSE));
            items.push_back(MenuItem("&Speichern", ID_FILE_SAVE));
            items.push_back(MenuItem("Speichern &unter...", ID_FILE_SAVE_AS));
            items.push_back(Separator());
            items.push_back(MenuItem("&Drucken...", ID_FILE_PRINT));
            items.push_back(MenuItem("Seitena&nsicht", ID_FILE_PRINT_PREVIEW));
        }
        items.push_back(Separator());
        items.push_back(MenuItem("&Beenden", ID_APP_EXIT));
        return Popup("&Datei", items);
    };
    // The outer popup has no title, as it stands for the menu bar itself.
    module.menus[IDR_PAGEHOST_FRAME] = Popup("", {file(false)});
    module.menus[IDR_PAGEHOST_DOC] = Popup(
        "", {file(true),
             Popup("&Bearbeiten", {MenuItem("&Ausschneiden", ID_EDIT_CUT), MenuItem("&Kopieren", ID_EDIT_COPY),
                                   MenuItem("&Einfügen", ID_EDIT_PASTE), Separator(),
                                   MenuItem("&Objekt einfügen...", ID_OLE_INSERT_NEW)}),
             Popup("&Seite", {MenuItem("Seite &anhängen", ID_PAGE_APPEND), MenuItem("Seite &löschen", ID_PAGE_DELETE),
                              Separator(), MenuItem("&Erste Seite", ID_PAGE_FIRST),
                              MenuItem("&Vorige Seite", ID_PAGE_PREV), MenuItem("&Nächste Seite", ID_PAGE_NEXT),
                              MenuItem("Le&tzte Seite", ID_PAGE_LAST)}),
             Popup("&Ansicht", {MenuItem("200 %", ID_PAGEVIEW_ZOOM_200), MenuItem("100 %", ID_PAGEVIEW_ZOOM_100),
                                MenuItem("75 %", ID_PAGEVIEW_ZOOM_75), MenuItem("50 %", ID_PAGEVIEW_ZOOM_50),
                                MenuItem("25 %", ID_PAGEVIEW_ZOOM_25), MenuItem("10 %", ID_PAGEVIEW_ZOOM_10),
                                Separator(), MenuItem("&Vergrößern", ID_PAGEVIEW_ZOOM_IN),
                                MenuItem("Ver&kleinern", ID_PAGEVIEW_ZOOM_OUT)}),
             Popup("&Fenster", {MenuItem("Ü&berlappend", ID_WINDOW_CASCADE),
                                MenuItem("&Nebeneinander", ID_WINDOW_TILE_VERT)})});
    AfxRegisterResourceModule(&module);
}

} // namespace

BOOL CPageHostApp::InitInstance()
{
    if (!CQvApp::InitInstance())
        return FALSE;
    RegisterHostResources();
    m_pTemplate = new CMultiDocTemplate(IDR_PAGEHOST_DOC, RUNTIME_CLASS(CPageDoc), RUNTIME_CLASS(CMDIChildWnd),
                                        RUNTIME_CLASS(CPageView));
    // From here on the application owns the template and deletes it; m_pTemplate is just a
    // shortcut for OpenOrNew.
    AddDocTemplate(m_pTemplate);
    m_pFrame = new CPageFrame;
    if (!m_pFrame->LoadFrame(IDR_PAGEHOST_FRAME)) {
        // Clearing the pointer lets the null check in OpenOrNew notice that there is no frame.
        m_pFrame = nullptr;
        return FALSE;
    }
    m_pMainWnd = m_pFrame;
    m_pFrame->MoveWindow(30, 30, 860, 760);
    m_pFrame->ShowWindow(SW_SHOW);
    m_pFrame->UpdateWindow();
    return TRUE;
}

CDocument* CPageHostApp::OpenOrNew(const char* path)
{
    // A null and an empty path both become null, which makes the template create a new untitled
    // document. The result is null when opening fails.
    CDocument* doc = m_pTemplate->OpenDocumentFile(path && *path ? path : nullptr);
    if (CMDIChildWnd* child = m_pFrame ? m_pFrame->MDIGetActive() : nullptr)
        child->MDIMaximize();
    return doc;
}
