/*
 * Supplies the main window with its toolbar and status bar, together with the German texts and the
 * button images they use. The frame's constructor calls AfxPageViewResources, which fills and
 * registers the resource module once; OnCreate depends on that, because it loads the toolbar image
 * and the indicator texts by ID. The images are drawn from SVG text at run time, and their order
 * is tied to the button table. Menu messages and application start-up are passed to the base
 * classes.
 */
#include "pages/pageframe.h"

#include "pages/pagedoc.h"
#include "pages/pageview.h"
#include "ui/resources.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

IMPLEMENT_DYNAMIC(CPageFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CPageFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_MENUSELECT()
    ON_WM_INITMENUPOPUP()
    ON_UPDATE_COMMAND_UI(113, OnUpdateTime)
    ON_UPDATE_COMMAND_UI(117, OnUpdateDate)
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CQvApp, CWinApp)

BEGIN_MESSAGE_MAP(CQvApp, CWinApp)
END_MESSAGE_MAP()

namespace {

// Separators use no image, so the fifteen real buttons take the cells of the strip from left to
// right. ID_PAGE_FIRST is the fifth entry but the fourth button, so its image starts at x = 48.
// Adding or moving a button means changing the strip in the same way, or all later buttons show
// the wrong picture.
constexpr UINT kToolbarButtons[] = {ID_PAGE_APPEND, ID_PAGE_INSERT, ID_PAGE_DELETE, ID_SEPARATOR,
                                    ID_PAGE_FIRST, ID_PAGE_PREV, ID_PAGE_NEXT, ID_PAGE_LAST, ID_SEPARATOR,
                                    ID_PAGEVIEW_ZOOM_IN, ID_PAGEVIEW_ZOOM_OUT, ID_SEPARATOR, 42011, 42012,
                                    ID_PAGE_42029, ID_PAGE_42035, ID_SEPARATOR, 42504, 42505};

// Caps lock, num lock and scroll lock.
constexpr UINT kIndicatorCaps = 59137, kIndicatorNum = 59138, kIndicatorScrl = 59139;
// The leading separator is the pane for messages and prompts. The other panes take their text from
// the strings registered under the same IDs.
constexpr UINT kIndicators[] = {ID_SEPARATOR, kIndicatorCaps, kIndicatorNum, kIndicatorScrl};

// The fifteen images in button order, each in its own 16 x 15 cell.
const char* const kToolbarSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="15" viewBox="0 0 240 15">
<defs>
  <path id="sheet" d="M2.5 0.5 H9.5 L12.5 3.5 V13.5 H2.5 Z M9.5 0.5 V3.5 H12.5" fill="#fff" stroke="#000"/>
</defs>
<g><use href="#sheet"/><path d="M11 8 H16 M13.5 5.5 V10.5" stroke="#080" stroke-width="2"/></g>
<g transform="translate(16 0)"><use href="#sheet"/><path d="M0 7.5 H6 M3.5 5 L6 7.5 L3.5 10" fill="none" stroke="#008" stroke-width="1.5"/></g>
<g transform="translate(32 0)"><use href="#sheet"/><path d="M5 5 L11 12 M11 5 L5 12" stroke="#c00" stroke-width="2"/></g>
<g transform="translate(48 0)"><path d="M2.5 2 V13" stroke="#000" stroke-width="2"/><path d="M9 2 L3.5 7.5 L9 13 Z M15 2 L9.5 7.5 L15 13 Z" fill="#000"/></g>
<g transform="translate(64 0)"><path d="M11 2 L4.5 7.5 L11 13 Z" fill="#000"/></g>
<g transform="translate(80 0)"><path d="M5 2 L11.5 7.5 L5 13 Z" fill="#000"/></g>
<g transform="translate(96 0)"><path d="M1 2 L6.5 7.5 L1 13 Z M7 2 L12.5 7.5 L7 13 Z" fill="#000"/><path d="M13.5 2 V13" stroke="#000" stroke-width="2"/></g>
<g transform="translate(112 0)"><circle cx="6.5" cy="6" r="4.5" fill="#fff" stroke="#000" stroke-width="1.5"/><path d="M9.5 9.5 L14.5 14" stroke="#000" stroke-width="2.5"/><path d="M4 6 H9 M6.5 3.5 V8.5" stroke="#000"/></g>
<g transform="translate(128 0)"><circle cx="6.5" cy="6" r="4.5" fill="#fff" stroke="#000" stroke-width="1.5"/><path d="M9.5 9.5 L14.5 14" stroke="#000" stroke-width="2.5"/><path d="M4 6 H9" stroke="#000"/></g>
<g transform="translate(144 0)"><rect x="1.5" y="0.5" width="13" height="14" fill="#ddd" stroke="#000"/><rect x="3" y="2" width="10" height="3" fill="#9c9"/><path d="M3 7 H5 M7 7 H9 M11 7 H13 M3 10 H5 M7 10 H9 M11 10 H13 M3 13 H5 M7 13 H9 M11 13 H13" stroke="#000" stroke-width="1.5"/></g>
<g transform="translate(160 0)"><path d="M1.5 1.5 H14.5 V10 L10 14.5 H1.5 Z" fill="#ff8" stroke="#000"/><path d="M10 14.5 V10 H14.5" fill="none" stroke="#000"/><path d="M3.5 4.5 H12.5 M3.5 7.5 H12.5 M3.5 10.5 H8" stroke="#000"/></g>
<g transform="translate(176 0)"><rect x="0.5" y="0.5" width="15" height="14" fill="#fff" stroke="#000"/><path d="M2 12 L6 4 L10 10 L14 3" fill="none" stroke="#00c" stroke-width="1.5"/><path d="M2 13.5 H14" stroke="#c00"/></g>
<g transform="translate(192 0)"><path d="M0.5 3.5 H6 L7.5 5 H15.5 V14.5 H0.5 Z" fill="#fc6" stroke="#000"/><path d="M3 12 V9 M6 12 V7 M9 12 V10 M12 12 V8" stroke="#00c" stroke-width="2"/></g>
<g transform="translate(208 0)"><rect x="0.5" y="0.5" width="15" height="14" fill="none" stroke="#000" stroke-dasharray="2 1"/><rect x="2.5" y="2.5" width="6" height="5" fill="#9cf" stroke="#000"/><rect x="7.5" y="7.5" width="6" height="5" fill="#f99" stroke="#000"/></g>
<g transform="translate(224 0)"><rect x="0.5" y="0.5" width="7" height="6" fill="#9cf" stroke="#000"/><rect x="8.5" y="8.5" width="7" height="6" fill="#f99" stroke="#000"/><path d="M9 2 L14 2 L14 6 M5 13 L1 13 L1 9" fill="none" stroke="#000"/></g>
</svg>)svg";

// Returns a null image when the SVG cannot be parsed, which the caller tests before storing it.
QImage RenderStrip()
{
    QSvgRenderer svg{QByteArray(kToolbarSvg)};
    if (!svg.isValid())
        return QImage();
    // The size equals the SVG's view box, fifteen cells of 16 pixels by 15, so the drawing is
    // rendered without scaling.
    QImage strip(240, 15, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; without this fill, places the drawing leaves open would
    // show random colours.
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    svg.render(&painter);
    return strip;
}

} // namespace

CResourceModule* AfxPageViewResources()
{
    // The module is static because its address is registered and returned, so it must stay valid
    // after the call.
    static CResourceModule module;
    static bool done = false;
    if (done)
        return &module;
    // Set before the filling starts, so later calls, one for each further frame, return the same
    // module without registering it again.
    done = true;
    module.name = "pages-view";
    // In texts with a line break, the part before it is the status bar prompt and the part after
    // it the tooltip. Keep that order when adding commands.
    module.strings = {
        {ID_PAGE_INSERT, "Eine neue Seite einfügen\nNeue Seite"},
        {ID_PAGE_DELETE, "Aktuelle Seite löschen\nSeite löschen"},
        {ID_PAGE_FIRST, "Zur ersten Seite springen\nZur ersten Seite"},
        {ID_PAGE_PREV, "Eine Seite zurück blättern\nEine Seite zurück"},
        {ID_PAGE_NEXT, "Eine Seite weiter blättern\nEine Seite vor"},
        {ID_PAGE_LAST, "Zur letzten Seite springen\nZur letzten Seite"},
        {ID_PAGEVIEW_ZOOM_IN, "Anzeige der Seite vergrößern\nVergrößern"},
        {ID_PAGEVIEW_ZOOM_OUT, "Anzeige der Seite verkleinern\nVerkleinern"},
        {42011, "Diagramm-Rechner aktivieren\nDiagramm-Rechner"},
        {42012, "Notiz einfügen\nNotiz"},
        {ID_PAGE_42029, "DXF-Datei als Bild einfüge\nDXF Datei"},
        {ID_PAGE_42035, "Diagramm laden\nDiagramm Datei"},
        {42504, "Aus markierten Objekten eine Gruppe erzeugen\nGruppe erzeugen"},
        {42505, "Markierte Gruppe auflösen\nGruppe auflösen"},
        {ID_EDIT_COPY, "Kopiert die markierten Daten und überträgt sie in die Zwischenablage.\nKopieren"},
        {ID_EDIT_CUT, "Entfernt die markierten Daten und überträgt sie in die Zwischenablage.\nAusschneiden"},
        {ID_EDIT_PASTE, "Fügt den Inhalt der Zwischenablage ein.\nEinfügen"},
        {ID_FILE_PRINT, "Druckt das aktuelle Dokument.\nDrucken"},
        {ID_FILE_PRINT_PREVIEW, "Zeigt ganze Seiten an.\nSeitenansicht"},
        {113, "Uhrzeit"},
        {117, "Datum"},
        {AFX_IDW_TOOLBAR, "Symbolleite die Seitensteuerung"},
        {AFX_IDW_STATUS_BAR, "Anzeigen der Statusleiste"},
        {kIndicatorCaps, "CAP"},
        {kIndicatorNum, "NUM"},
        {kIndicatorScrl, "SCRL"},
    };
    const QImage strip = RenderStrip();
    // If drawing failed, the module is registered with its texts but without the strip.
    if (!strip.isNull())
        module.bitmaps[IDB_PAGEFRAME_TOOLBAR] = strip;
    AfxRegisterResourceModule(&module);
    return &module;
}

// ---- CPageFrame

CPageFrame::CPageFrame() { AfxPageViewResources(); }

CPageFrame::~CPageFrame() = default;

// Returning -1 makes the window creation fail, so a frame exists either with both bars or not at
// all. The base class goes first because the bars become children of this window.
int CPageFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, AFX_IDW_TOOLBAR))
        return -1;
    // The strip must have been registered by now, which the constructor has seen to.
    if (!m_wndToolBar.LoadBitmap(IDB_PAGEFRAME_TOOLBAR))
        return -1;
    if (!m_wndToolBar.SetButtons(kToolbarButtons, static_cast<int>(std::size(kToolbarButtons))))
        return -1;
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR))
        return -1;
    // InitStatusBar takes a pointer to non-const IDs, so the constant table is copied into a local
    // array first.
    UINT indicators[std::size(kIndicators)];
    std::copy(std::begin(kIndicators), std::end(kIndicators), indicators);
    if (!InitStatusBar(indicators, static_cast<int>(std::size(indicators)), 0))
        return -1;
    return 0;
}

// The third argument is ignored; the result is FALSE when the panes cannot be set, which stops
// OnCreate.
BOOL CPageFrame::InitStatusBar(UINT* ids, int count, int) { return m_wndStatusBar.SetIndicators(ids, count); }

void CPageFrame::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    // The base class must see this message, since it tracks the selected item and shows its prompt
    // in the status bar.
    CMDIFrameWnd::OnMenuSelect(nItemID, nFlags, hSysMenu);
}

void CPageFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    // The base class runs the update handlers for the items of the menu about to open; without
    // this call they would not be enabled, greyed or checked to match the current state.
    CMDIFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
}

void CPageFrame::OnInitMenu(CMenu* pMenu) { CMDIFrameWnd::OnInitMenu(pMenu); }

// ---- CQvApp

CQvApp::CQvApp() : CWinApp(nullptr) {}

// A FALSE result would end the program before its message loop starts, so the base class's answer
// is passed on unchanged.
BOOL CQvApp::InitInstance() { return CWinApp::InitInstance(); }
