#pragma once
// A structure document with the load tree and a second view that records the
// hints it gets, in one frame window.
#include "app/hints.h"
#include "app/loads/loadids.h"
#include "app/loads/tree/loadtreeview.h"
#include "app/tests/doc_fixture.h"
#include "model/charts.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvlastlinie.h"
#include "model/wgvlastpunkt.h"
#include "model/wgvlasttemp.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "app/view/wgvview.h"
#include "ui/frame.h"

#include <utility>
#include <vector>

namespace loadtree {

// Every hint the view gets, with its object.
class CRecordingView : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM hint, CObject* object) override { hints.emplace_back(hint, object); }
    std::vector<std::pair<LPARAM, CObject*>> hints;
};

// Two beams of 4 m with a picture "Eigengewicht" (a uniform load on each beam,
// a nodal load and a temperature load), a picture "Wind" and a load case
// "LF 1" holding both.
struct Structure {
    CWgvLoadPicture* own = nullptr;
    CWgvLoadPicture* wind = nullptr;
    CWgvLoadCase* lc = nullptr;
    CWgvGleichlast* uniform = nullptr;
    CWgvGleichlast* uniform2 = nullptr;
    CWgvKnotenlast* nodal = nullptr;
    CWgvTemperaturlast* temp = nullptr;
    CWgvBalken* beam = nullptr;

    void Build(CWgvSystem* sys)
    {
        auto* n1 = new CWgvVertex(0.0, 0.0, 0.0, 1);
        auto* n2 = new CWgvVertex(4.0, 0.0, 0.0, 2);
        auto* n3 = new CWgvVertex(8.0, 0.0, 0.0, 3);
        beam = new CWgvBalken(n1, n2, sys->GetBeamCounter() + 1);
        sys->AddBeamObject(beam);
        auto* beam2 = new CWgvBalken(n2, n3, sys->GetBeamCounter() + 1);
        sys->AddBeamObject(beam2);
        own = new CWgvLoadPicture("Eigengewicht");
        wind = new CWgvLoadPicture("Wind");
        sys->AddLoadPicture(own);
        sys->AddLoadPicture(wind);
        // A node placement first: the tree still lists the beam loads first.
        nodal = new CWgvKnotenlast("Einzel", 1.5707963267948966, 5.0);
        sys->AddNodeLoad(nodal);
        own->AddNodeLoad(n2, nodal);
        uniform = new CWgvGleichlast("Putz", 1.5707963267948966, 2.0);
        uniform2 = new CWgvGleichlast("Belag", 1.5707963267948966, 3.0);
        temp = new CWgvTemperaturlast("Sonne", 20.0);
        for (CWgvLast* l : {static_cast<CWgvLast*>(uniform), static_cast<CWgvLast*>(uniform2),
                            static_cast<CWgvLast*>(temp)})
            sys->AddBeamLoad(l);
        own->AddBeamLoad(beam, uniform);
        own->AddBeamLoad(beam2, uniform2);
        own->AddBeamLoad(beam, temp);
        lc = new CWgvLoadCase("LF 1");
        lc->AddLoadPicture(own, 1.35);
        lc->AddLoadPicture(wind, 1.5);
        sys->AddLoadCase(lc);
        sys->Update();
    }
};

// The tree on the left; on the right the recording view, or the structure
// view with the recording view hidden behind it.
class LoadTreeFrame : public CFrameWnd {
public:
    CLoadTreeView* tree = nullptr;
    CRecordingView* other = nullptr;
    CWgvView* structure = nullptr;
    BOOL Make(CTramoDoc* doc, const CRect& rect, DWORD style, bool withStructure = false)
    {
        if (!Create(nullptr, "Lasten", style, rect))
            return FALSE;
        CCreateContext ctx;
        ctx.m_pCurrentDoc = doc;
        tree = new CLoadTreeView;
        other = new CRecordingView;
        CRect client;
        GetClientRect(&client);
        const int split = client.Width() * 2 / 5;
        const CRect right(split, 0, client.right, client.bottom);
        if (!tree->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, split, client.bottom), this,
                          AFX_IDW_PANE_FIRST, &ctx) ||
            !other->Create(nullptr, nullptr, WS_CHILD | (withStructure ? 0 : WS_VISIBLE), right, this,
                           AFX_IDW_PANE_FIRST + 1, &ctx))
            return FALSE;
        if (withStructure) {
            structure = new CWgvView;
            if (!structure->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, right, this, AFX_IDW_PANE_FIRST + 2, &ctx))
                return FALSE;
        }
        return TRUE;
    }
};

} // namespace loadtree
