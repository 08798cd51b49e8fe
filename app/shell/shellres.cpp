/*
 * Supplies the shell's dialogs, pictures, toolbars and menus from code and embedded SVG text
 * instead of a compiled resource file. Drawings are looked up by name in one table and rendered on
 * demand; toolbar commands reach them through a map from command id to drawing name.
 * ShellRegisterResources gathers the results in a single static module and hands it to the
 * framework, so it has to run before a dialog or bitmap is looked up by its id. The folder
 * functions at the end work from the location of the running executable.
 */
#include "app/shell/shellres.h"

#include "app/shell/mainframe.h"

#include "ui/resources.h"
#include "ui/wnd.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cstring>
#include <filesystem>
#include <map>

struct ShellSvgEntry {
    const char* name;
    const char* text;
};
// The table ends with an entry whose name is null; the search relies on it, as no length is
// stored.
extern const ShellSvgEntry kShellSvgTable[];

namespace {

constexpr int kImageWidth = 16, kImageHeight = 15;

// The drawing of each toolbar command.
const std::map<UINT, const char*>& CommandDrawings()
{
    static const std::map<UINT, const char*> m = {
        {57600, "new"},    {57601, "open"},  {57603, "save"},   {57607, "print"},   {57635, "cut"},
        {57634, "copy"},   {57637, "paste"}, {40048, "report"}, {57664, "help"},    {40041, "balance"},
        {40044, "dimensions"}, {40051, "numbers"},
    };
    return m;
}

const char* FindSvg(const char* name)
{
    // A null name skips the loop and gives the same result as an unknown one.
    for (const ShellSvgEntry* e = kShellSvgTable; name && e->name; ++e)
        if (std::strcmp(e->name, name) == 0)
            return e->text;
    return nullptr;
}

DialogTemplate SplashTemplate()
{
    DialogTemplate d;
    d.id = IDD_SPLASH;
    d.rc = CRect(0, 0, 242, 127);
    d.style = WS_POPUP | WS_DISABLED | WS_BORDER;
    // The only control covers the whole window, so the picture painted there is all the splash
    // shows.
    d.items = {rc::Control("", IDC_SPLASH_PICTURE, "ShellPicture", 0, 0, 0, 242, 127)};
    return d;
}

DialogTemplate AboutTemplate()
{
    using namespace rc;
    DialogTemplate d;
    d.id = IDD_ABOUTBOX;
    d.caption = "Über Tramelo";
    d.rc = CRect(0, 0, 262, 162);
    d.items = {
        Control("", IDC_ABOUT_PICTURE, "ShellPicture", 0, 7, 7, 185, 72),
        LText("Tramelo berechnet ebene Stabwerke: Schnittgrößen, Verformungen und Auflagerkräfte.",
              IDC_ABOUT_PROGRAM, 7, 86, 248, 18),
        LText("Fenster, Menüs, Symbolleisten und Druck: Qt 6 (LGPL).", IDC_ABOUT_WINDOWS, 7, 108, 248, 10),
        LText("Bilder und Symbole: Qt 6 mit seinen Bildformaten und SVG (LGPL).", IDC_ABOUT_IMAGES, 7, 122, 248, 10),
        DefPushButton("Schliessen", IDOK, 199, 7, 56, 14),
        PushButton("Credits", IDC_ABOUT_CREDITS, 199, 25, 56, 14),
    };
    return d;
}

DialogTemplate TipTemplate()
{
    using namespace rc;
    DialogTemplate d;
    d.id = IDD_TIP;
    d.caption = "Tip des Tages";
    d.rc = CRect(0, 0, 267, 164);
    // The tip's text lies on the painted white area.
    d.items = {
        Control("", IDC_TIP_AREA, "ShellPicture", WS_BORDER, 7, 7, 253, 126),
        LText("", IDC_TIP_TEXT, 40, 48, 212, 80),
        AutoCheckBox("&Tips beim Starten anzeigen", IDC_TIP_STARTUP, 7, 143, 130, 12),
        PushButton("&Nächster Tip", IDC_TIP_NEXT, 140, 142, 58, 14),
        DefPushButton("&Schließen", IDOK, 202, 142, 58, 14),
    };
    return d;
}

DialogTemplate StartChoiceTemplate()
{
    using namespace rc;
    DialogTemplate d;
    d.id = IDD_STARTCHOICE;
    d.caption = "Tramelo";
    d.rc = CRect(0, 0, 190, 112);
    // The three radio buttons have consecutive ids and only the first carries WS_GROUP. The radio
    // exchange of the dialog depends on both to turn the selection into 0, 1 or 2.
    d.items = {
        GroupBox("Womit möchten Sie beginnen?", IDC_STATIC, 7, 5, 176, 62),
        AutoRadioButton("Systemassistent starten", IDC_START_WIZARD, 16, 19, 160, 10, WS_GROUP | WS_TABSTOP),
        AutoRadioButton("Neues System anlegen", IDC_START_WIZARD + 1, 16, 33, 160, 10),
        AutoRadioButton("Vorhandenes System öffnen", IDC_START_WIZARD + 2, 16, 47, 160, 10),
        AutoCheckBox("Diese Auswahl nicht mehr anzeigen", IDC_START_DONTSHOW, 7, 73, 176, 10),
        DefPushButton("OK", IDOK, 73, 91, 52, 14),
        PushButton("Abbrechen", IDCANCEL, 131, 91, 52, 14),
    };
    return d;
}

// Flattens a picture with transparency onto white, because RGB888 has no alpha channel to keep it
// in.
QImage Opaque(const QImage& image)
{
    // The pictures are 24-bit bitmaps.
    QImage out(image.size(), QImage::Format_RGB888);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    return out;
}

} // namespace

CString ShellSvgText(const char* name)
{
    const char* t = FindSvg(name);
    return t ? CString(t) : CString();
}

QImage ShellRenderSvg(const char* name, int width, int height)
{
    const char* text = FindSvg(name);
    // Sizes are checked before the application object is needed, so a bad request costs nothing
    // and returns a null image.
    if (!text || width <= 0 || height <= 0)
        return QImage();
    // Text in the drawings needs the fonts of the application.
    AfxEnsureQtApp();
    QSvgRenderer renderer{QByteArray(text)};
    if (!renderer.isValid())
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before the drawing is blended
    // onto it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    renderer.render(&p, QRectF(0, 0, width, height));
    // Painting is ended explicitly, so that the image is no longer in use by a painter when it is
    // converted.
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage ShellCommandImage(UINT command)
{
    auto it = CommandDrawings().find(command);
    return it == CommandDrawings().end() ? QImage() : ShellRenderSvg(it->second, kImageWidth, kImageHeight);
}

const std::vector<UINT>& ShellToolbarButtons(UINT toolbar)
{
    // The lists are static because callers receive a reference. An unknown toolbar gets the shared
    // empty list.
    static const std::vector<UINT> main = {57600, 57601, 57603, 0, 57607, 0, 57635, 57634, 57637, 0, 40048, 57664};
    static const std::vector<UINT> system = {40041, 0, 40044, 40051};
    static const std::vector<UINT> report = {57600, 57601, 57603, 0, 57664};
    static const std::vector<UINT> none;
    switch (toolbar) {
    case IDR_MAINFRAME: return main;
    case IDR_SYSTEMBAR: return system;
    case IDR_REPORTBAR: return report;
    default: return none;
    }
}

QImage ShellToolbarStrip(UINT toolbar)
{
    // Separators take no slot: the system bar's 40041, 0, 40044, 40051 gives three images and a
    // strip 48 x 15. A command without a drawing still adds a null image, which leaves its slot
    // transparent and keeps later images in step with their buttons.
    std::vector<QImage> images;
    for (UINT id : ShellToolbarButtons(toolbar))
        if (id != 0)
            images.push_back(ShellCommandImage(id));
    if (images.empty())
        return QImage();
    QImage strip(kImageWidth * static_cast<int>(images.size()), kImageHeight, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (size_t i = 0; i < images.size(); ++i)
        p.drawImage(static_cast<int>(i) * kImageWidth, 0, images[i]);
    return strip;
}

CString ShellProgramFolder()
{
    std::error_code ec;
    // The link names the executable whatever the working directory is. When it can't be read, the
    // current directory serves instead.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return CString(std::filesystem::current_path(ec).string().c_str());
    return CString(exe.parent_path().string().c_str());
}

CString ShellShareFolder()
{
    // For a program in /opt/x/bin this gives /opt/x/share/tramelo.
    const std::filesystem::path folder = std::filesystem::path(ShellProgramFolder().str()).parent_path() / "share" / "tramelo";
    return CString(folder.lexically_normal().string().c_str());
}

void ShellRegisterResources()
{
    // The module is static because its address is registered and has to stay valid after this
    // function returns.
    static CResourceModule module;
    static bool done = false;
    if (done)
        return;
    // Set before the module is filled, so a nested call during the build returns at once.
    done = true;
    module.name = "tramelo-shell";
    module.dialogs[IDD_SPLASH] = SplashTemplate();
    module.dialogs[IDD_ABOUTBOX] = AboutTemplate();
    module.dialogs[IDD_TIP] = TipTemplate();
    module.dialogs[IDD_STARTCHOICE] = StartChoiceTemplate();
    module.bitmaps[IDB_SPLASH] = Opaque(ShellRenderSvg("splash", 372, 208));
    module.bitmaps[IDB_ABOUT] = Opaque(ShellRenderSvg("about", 277, 108));
    module.bitmaps[IDB_TIP] = Opaque(ShellRenderSvg("tip", 40, 53));
    // One id serves as the key of both the button list and the image strip, and both come from the
    // same list, so their order agrees.
    for (UINT bar : {IDR_MAINFRAME, IDR_SYSTEMBAR, IDR_REPORTBAR}) {
        module.toolbars[bar] = ShellToolbarButtons(bar);
        module.bitmaps[bar] = ShellToolbarStrip(bar);
    }
    module.icons[IDR_MAINFRAME] = ShellRenderSvg("icon", 32, 32);
    for (UINT menu : {IDR_MAINFRAME, IDR_TRAMOTYPE, IDR_REPORTTYPE})
        module.menus[menu] = ShellMenu(menu);
    AfxRegisterResourceModule(&module);
}
