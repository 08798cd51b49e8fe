/*
 * Builds a new frame window, document and two attached views before a test and takes them down
 * after it. One view records the update hints the document sends, the other is the real structure
 * view with a count of its paints. A test can call Portal to fill the system, then Show to fix the
 * mapping and drop the hints so far; after that it drives the view through Click or Command and
 * reads the outcome from the hints, the paint count or the back buffer. Click depends on the
 * origin and scale in force when it is called.
 */
#pragma once
// A structure document with its structure view in a plain window, headless;
// one pixel is 0.1 mm, so at the scale s a model metre is s pixels.
#include "app/tramodoc.h"
#include "app/view/viewresources.h"
#include "app/view/wgvinput.h"
#include "app/view/wgvselection.h"
#include "app/view/wgvview.h"

#include "com/client.h"
#include "gdi/dc.h"
#include "model/bauteil.h"
#include "model/charts.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvlastlinie.h"
#include "model/wgvlastpunkt.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "ui/commdlg.h"
#include "ui/frame.h"
#include "ui/script.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

#include <QImage>

#include <utility>
#include <vector>

namespace viewtest {

// Every hint the document sends to it.
class HintView : public CView {
public:
    std::vector<std::pair<LPARAM, CObject*>> hints;
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM hint, CObject* object) override { hints.emplace_back(hint, object); }
    // The hint codes alone, in order of arrival and with repeats kept, for comparing a whole
    // sequence at once.
    std::vector<LPARAM> Numbers() const
    {
        std::vector<LPARAM> v;
        for (const auto& h : hints)
            v.push_back(h.first);
        return v;
    }
};

class CountingView : public CWgvView {
public:
    // Show does not reset this, so compare it with a value taken just before the action under
    // test.
    int draws = 0;
    void OnDraw(CDC* dc) override
    {
        ++draws;
        CWgvView::OnDraw(dc);
    }
};

class ViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
#ifdef QUADRION_LIBRARY
        s_solver = ComRegisterServerLibrary(QUADRION_LIBRARY);
#endif
    }
    void SetUp() override
    {
        AfxSetHeadless(true);
        AfxResetMessageState();
        AfxScript().Clear();
        AfxScript().messageBoxTexts.clear();
        WgvRegisterViewResources();
        // 254 pixels per inch over 25.4 mm gives 10 pixels per mm. It is set before the windows
        // exist and put back in TearDown, because the setting outlives the test.
        CDC::SetDefaultResolution(254, 254);
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Tramelo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 500)));
        doc = new CTramoDoc;
        // Otherwise the document would delete itself when its last view is removed, and the delete
        // in TearDown would hit freed memory.
        doc->m_bAutoDelete = FALSE;
        ASSERT_TRUE(doc->OnNewDocument());
        hintView = new HintView;
        doc->AddView(hintView);
        view = new CountingView;
        doc->AddView(view);
        ASSERT_TRUE(view->Create(nullptr, "Ansicht", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), frame,
                                 AFX_IDW_PANE_FIRST));
        sys = doc->GetSystem();
    }
    void TearDown() override
    {
        // The dialogs are shared by all views, so replacements made by a test must not reach the
        // next one.
        CWgvView::GetDialogs() = CWgvView::Dialogs();
        if (view && IsWindow(view->m_hWnd))
            view->DestroyWindow();
        view = nullptr;
        // This view never gets a window, so no window destruction frees it; it has to be detached
        // and deleted by hand while the document still lives.
        if (hintView) {
            doc->RemoveView(hintView);
            delete hintView;
            hintView = nullptr;
        }
        delete doc;
        doc = nullptr;
        if (frame && frame->m_hWnd)
            frame->DestroyWindow(); // the frame deletes itself
        frame = nullptr;
        CDC::SetDefaultResolution(96, 96);
        AfxScript().Clear();
        AfxResetMessageState();
    }

    // The view shown at origin (ox, oy) and scale s after the initial update.
    void Show(int ox = -50, int oy = 250, double s = 100.0)
    {
        // The initial update runs first so that it cannot override the origin and scale set below.
        view->OnInitialUpdate();
        view->SetOrigin(ox, oy);
        view->SetScale(s);
        view->UpdateWindow();
        hintView->hints.clear();
        AfxResetMessageState();
    }
    // The client point of a model point.
    CPoint Client(double x, double y) const
    {
        const CPoint o = view->GetOrigin();
        const double s = view->GetScale();
        // Model y points up and client y down. With the defaults of Show, the point (1, 2) gives x
        // = 100 + 50 = 150 and y = 250 - 200 = 50.
        return CPoint(static_cast<int>(std::lround(x * s)) - o.x, o.y - static_cast<int>(std::lround(y * s)));
    }
    void Click(double x, double y, UINT flags = MK_LBUTTON) { view->Pick(flags, Client(x, y)); }
    void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }

    CWgvVertex* Node(double x, double y)
    {
        // The vertex is not added to the system here; it gets there as an end of a beam passed to
        // Beam.
        auto* n = new CWgvVertex(x, y, 0.0, sys->GetNodeCounter() + 1);
        return n;
    }
    CWgvBalken* Beam(CWgvVertex* a, CWgvVertex* b)
    {
        auto* beam = new CWgvBalken(a, b, sys->GetBeamCounter() + 1);
        beam->SetA(100.0);
        beam->SetIy(10000.0);
        beam->SetE(210000.0);
        sys->AddBeamObject(beam);
        beam->UpdateGeometry();
        return beam;
    }
    // A portal frame: columns 0-1 and 2-3 (4 m), a girder 1-2 (6 m), both
    // feet clamped; a picture with a uniform load on the girder, a load case.
    void Portal()
    {
        CWgvVertex* a = Node(0, 0);
        CWgvVertex* b = Node(0, 4);
        CWgvVertex* c = Node(6, 4);
        CWgvVertex* d = Node(6, 0);
        a->SetSupport(new CWgvDof(32816));
        d->SetSupport(new CWgvDof(32816));
        Beam(a, b);
        girder = Beam(b, c);
        Beam(c, d);
        picture = new CWgvLoadPicture("Eigengewicht");
        sys->AddLoadPicture(picture);
        // The angle is 1.5 pi, about 4.712, which is 270 degrees.
        load = new CWgvGleichlast("g", 3.14159265358979 * 1.5, 10.0);
        sys->AddBeamLoad(load);
        picture->AddBeamLoad(girder, load);
        lc = new CWgvLoadCase("LF 1");
        lc->AddLoadPicture(picture, 1.0);
        sys->AddLoadCase(lc);
        sys->Update();
    }
    int NonWhite() const
    {
        const QImage* img = view->GetBackBuffer();
        int n = 0;
        if (img)
            for (int y = 0; y < img->height(); ++y)
                for (int x = 0; x < img->width(); ++x)
                    n += (img->pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
        return n;
    }

    // Stays E_FAIL when no solver library is configured; otherwise it holds the result of the
    // registration.
    static HRESULT s_solver;
    CFrameWnd* frame = nullptr;
    CTramoDoc* doc = nullptr;
    HintView* hintView = nullptr;
    CountingView* view = nullptr;
    CWgvSystem* sys = nullptr;
    CWgvBalken* girder = nullptr;
    CWgvLoadPicture* picture = nullptr;
    CWgvLast* load = nullptr;
    CWgvLoadCase* lc = nullptr;
};

inline HRESULT ViewTest::s_solver = E_FAIL;

} // namespace viewtest
