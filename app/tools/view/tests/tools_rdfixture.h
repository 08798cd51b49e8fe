#pragma once
// A structure window of template 129 on a real display with a portal frame
// (columns 4 m, girder 6 m, clamped feet): the tools are started by their
// commands as a menu would send them, and everything after that is real
// input from a driver thread.
#include "app/tramoapp.h"
#include "app/tramodoc.h"
#include "app/view/wgvview.h"
#include "gdi/dc.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "ui/app.h"
#include "ui/frame.h"
#include "ui/script.h"

#include "../../../../platform/ui/tests/realdisplay.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace toolsrd {

class ToolWindowTest : public RealDisplayTest {
protected:
    void SetUp() override
    {
        RealDisplayTest::SetUp();
        TramoRegisterResources();
        app = new CWinApp("tramelo");
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app->m_pMainWnd = main;
        main->MoveWindow(40, 40, 900, 700);
        main->ShowWindow(SW_SHOW);
        main->UpdateWindow();
        tmpl = new CMultiDocTemplate(129, RUNTIME_CLASS(CTramoDoc), RUNTIME_CLASS(CMDIChildWnd),
                                     RUNTIME_CLASS(CWgvView));
        doc = dynamic_cast<CTramoDoc*>(tmpl->OpenDocumentFile(nullptr));
        ASSERT_NE(doc, nullptr);
        POSITION vp = doc->GetFirstViewPosition();
        view = dynamic_cast<CWgvView*>(doc->GetNextView(vp));
        ASSERT_NE(view, nullptr);
        if (auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()))
            child->MDIMaximize();
        sys = doc->GetSystem();
        const double at[4][2] = {{0, 0}, {0, 4}, {6, 4}, {6, 0}};
        CWgvVertex* n[4];
        for (int i = 0; i < 4; ++i)
            n[i] = new CWgvVertex(at[i][0], at[i][1], 0.0, i + 1);
        n[0]->SetSupport(new CWgvDof(32816));
        n[3]->SetSupport(new CWgvDof(32816));
        for (int i = 0; i < 3; ++i) {
            auto* beam = new CWgvBalken(n[i], n[i + 1], i + 1);
            beam->SetA(60.0);
            beam->SetIy(40000.0);
            beam->SetE(210000.0);
            sys->AddBeamObject(beam);
        }
        sys->Update();
        view->OnClickedCenter();
        rd::Pump(500);
    }
    void TearDown() override
    {
        if (doc) {
            doc->SetModifiedFlag(FALSE);
            doc->OnCloseDocument();
        }
        if (main && main->m_hWnd)
            main->DestroyWindow();
        if (app)
            app->m_pMainWnd = nullptr;
        delete tmpl;
        delete app;
        RealDisplayTest::TearDown();
    }

    // The screen point of a model point through the view's own mapping.
    CPoint Screen(double x, double y) const
    {
        CClientDC dc(view);
        dc.SetMapMode(MM_LOMETRIC);
        dc.SetWindowOrg(view->GetOrigin());
        CPoint p(static_cast<int>(std::lround(x * view->GetScale())),
                 static_cast<int>(std::lround(y * view->GetScale())));
        dc.LPtoDP(&p);
        view->ClientToScreen(&p);
        return p;
    }
    // The command posted as a menu would send it, the script run on the
    // driver thread while the main thread runs the tool; true once both ended.
    // The script starts once the tool runs, unless a dialog comes first.
    bool RunTool(UINT command, std::function<void()> script, bool waitForTool = true, int timeoutMs = 60000)
    {
        AfxPostCommand(view, command);
        auto driver = rd::Drive([this, command, waitForTool, script = std::move(script)] {
            if (waitForTool) {
                ASSERT_TRUE(rd::WaitFor([&] { return view->GetRunningCommand() == command; }, 10000));
            }
            Settle();
            script();
        });
        const bool ended = rd::PumpUntil(
            [&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
                         view->GetRunningCommand() == 0; },
            timeoutMs);
        driver.get();
        rd::Pump(300);
        return ended;
    }
public:
    static void Settle(int ms = 250) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

protected:
    // Moves the pointer in a few steps, as a hand would (a move to where the
    // pointer already is would never end, so repeated points are left out).
    static void MoveInSteps(CPoint from, CPoint to, int steps = 6)
    {
        CPoint last = from;
        for (int i = 1; i <= steps; ++i) {
            const CPoint p(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
            if (p == last)
                continue;
            ASSERT_TRUE(rd::MoveMouse(p.x, p.y));
            last = p;
            Settle(60);
        }
    }
    // A click where the pointer is not (the click's own move must go somewhere).
    static void ClickBeside(CPoint p) { ASSERT_TRUE(rd::Click(p.x + 1, p.y)); }

    CWinApp* app = nullptr;
    CMDIFrameWnd* main = nullptr;
    CMultiDocTemplate* tmpl = nullptr;
    CTramoDoc* doc = nullptr;
    CWgvView* view = nullptr;
    CWgvSystem* sys = nullptr;
};

} // namespace toolsrd
