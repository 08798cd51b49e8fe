// A real main window on the X platform: frame, menu bar, a child window that
// paints through the drawing layer; the screen is grabbed and must show it.
// Run by run_under_xvfb.sh, which starts a private X server.
#include "ui/app.h"
#include "ui/frame.h"
#include "ui/resources.h"
#include "ui/wnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

class PatternWnd : public CWnd {
public:
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, RGB(255, 255, 255));
        CRect mark(20, 20, 220, 120);
        dc.FillSolidRect(&mark, RGB(255, 0, 0));
        dc.TextOut(20, 140, "Tramelo");
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PatternWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

} // namespace

int main(int, char**)
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "no DISPLAY\n");
        return 1;
    }
    AfxEnsureQtApp();
    static CResourceModule mod = [] {
        CResourceModule m;
        m.name = "xvfb-test";
        m.strings[128] = "Tramelo";
        m.menus[128] = rc::Popup("", {rc::Popup("&Datei", {rc::MenuItem("&Neu", ID_FILE_NEW)}),
                                      rc::Popup("&Hilfe", {rc::MenuItem("&Info", 57664)})});
        return m;
    }();
    AfxRegisterResourceModule(&mod);
    CWinApp app("XvfbTest");
    auto* frame = new CFrameWnd;
    if (!frame->LoadFrame(128)) {
        std::fprintf(stderr, "LoadFrame failed\n");
        return 1;
    }
    app.m_pMainWnd = frame;
    frame->MoveWindow(40, 60, 640, 480); // the client area; the menu bar sits above it
    PatternWnd pattern;
    if (!pattern.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), frame, AFX_IDW_PANE_FIRST)) {
        std::fprintf(stderr, "child window failed\n");
        return 1;
    }
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    pattern.Invalidate();
    pump(1500);

    QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const char* out = std::getenv("TRAMELO_SCREENSHOT");
    if (out)
        shot.save(out, "PNG");
    // The red mark must be on the screen somewhere.
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qRed(p) > 240 && qGreen(p) < 16 && qBlue(p) < 16)
                ++red;
        }
    std::printf("screenshot %dx%d, %d red pixels%s%s\n", shot.width(), shot.height(), red, out ? " -> " : "",
                out ? out : "");
    pattern.DestroyWindow();
    frame->DestroyWindow();
    return red >= 200 * 100 / 2 ? 0 : 1;
}
