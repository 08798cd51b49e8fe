/*
 * Gives each test a document with the load cases "LF 1" and "LF 2" calculated and, on request, the
 * result tree beside a view that logs its updates. SetUp leaves the frame and both views null; a
 * test that needs them calls Show, after which hints sent through the document reach both. Show
 * empties the log as its last step, so a test sees just what its own actions cause. Chart finds a
 * model object, the tree's FindItem turns it into an item, and the remaining helpers read that
 * item's state or aim the mouse at it.
 */
#pragma once
// A structure document with two calculated load cases, shown in a frame by
// the result tree and a view that records every hint it gets.
#include "doc_fixture.h"

#include "app/results/charttreeview.h"
#include "app/results/resultres.h"
#include "app/settings/settingsres.h"
#include "app/tramoapp.h"
#include "com/server.h"
#include "model/charts.h"
#include "model/systemverlauf.h"
#include "ui/frame.h"

#include <utility>

namespace resulttest {

class RecordingView : public CView {
    DECLARE_DYNCREATE(RecordingView)
public:
    std::vector<std::pair<LPARAM, CObject*>> hints;
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM hint, CObject* object) override { hints.emplace_back(hint, object); }
};

class ResultTest : public doctest::DocTest {
protected:
    // Runs once per suite; the result is kept so that each SetUp can stop its test when
    // registration failed.
    static void SetUpTestSuite() { s_registered = ComRegisterServerLibrary(QUADRION_LIBRARY); }
    void SetUp() override
    {
        DocTest::SetUp();
        ASSERT_EQ(s_registered, S_OK);
        TramoRegisterResources();
        doc = NewDoc();
        Build(doc, 2);
        sys = doc->GetSystem();
        lc1 = sys->FindLoadCase("LF 1");
        auto* second = new CWgvLoadCase("LF 2");
        second->AddLoadPicture(sys->FindLoadPicture("Eigengewicht"), 1.0);
        sys->AddLoadCase(second);
        lc2 = second;
        ASSERT_TRUE(sys->CalcLoadCase(lc1));
        ASSERT_TRUE(sys->CalcLoadCase(lc2));
    }
    void TearDown() override
    {
        if (frame)
            frame->DestroyWindow();
        DocTest::TearDown();
    }

    // The tree and the recording view in one frame over the document.
    void Show()
    {
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Ergebnisse", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 500)));
        CCreateContext ctx;
        ctx.m_pCurrentDoc = doc;
        ctx.m_pNewViewClass = RUNTIME_CLASS(CChartTreeView);
        tree = static_cast<CChartTreeView*>(frame->CreateView(&ctx, AFX_IDW_PANE_FIRST));
        ASSERT_NE(tree, nullptr);
        ctx.m_pNewViewClass = RUNTIME_CLASS(RecordingView);
        recorder = static_cast<RecordingView*>(frame->CreateView(&ctx, AFX_IDW_PANE_FIRST + 1));
        ASSERT_NE(recorder, nullptr);
        tree->MoveWindow(0, 0, 300, 480);
        // Fills the tree. The recorder gets this hint too, hence the clearing below.
        doc->UpdateAllViews(nullptr, HINT_SYSTEM_REPLACED, sys);
        recorder->hints.clear();
    }

    CWgvChart* Chart(CWgvLoadCase* lc, const char* name) const
    {
        for (POSITION pos = sys->GetCharts().GetHeadPosition(); pos;) {
            CWgvChart* c = sys->GetCharts().GetNext(pos);
            // Both load cases have charts of the same names, so the name alone would not do.
            if (c->GetLoadCase() == lc && c->GetName() == name)
                return c;
        }
        return nullptr;
    }

    UINT StateOf(HTREEITEM item) const
    {
        // The state image's index starts at bit 12: 0x2000 gives 2, ticked, and 0x1000 gives 1,
        // unticked.
        return (tree->GetTreeCtrl().GetItemState(item, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12;
    }

    // A click as the control reports it: the mouse's place, then the button.
    void Press(UINT message, CPoint client)
    {
        CPoint screen = client;
        tree->ClientToScreen(&screen);
        // The cursor moves as well, so a handler that asks for its position and one that reads the
        // message see the same place.
        SetCursorPos(screen.x, screen.y);
        tree->SendMessage(message, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
    }
    CPoint StateIconOf(HTREEITEM item) const
    {
        CRect label;
        tree->GetTreeCtrl().GetItemRect(item, &label, TRUE);
        return CPoint(label.left - 8, label.CenterPoint().y);
    }
    CPoint LabelOf(HTREEITEM item) const
    {
        CRect label;
        tree->GetTreeCtrl().GetItemRect(item, &label, TRUE);
        return label.CenterPoint();
    }

    static inline HRESULT s_registered = E_FAIL;
    CTramoDoc* doc = nullptr;
    CWgvSystem* sys = nullptr;
    CWgvLoadCase* lc1 = nullptr;
    CWgvLoadCase* lc2 = nullptr;
    // Stays null without Show, which TearDown relies on.
    CFrameWnd* frame = nullptr;
    CChartTreeView* tree = nullptr;
    RecordingView* recorder = nullptr;
};

} // namespace resulttest
