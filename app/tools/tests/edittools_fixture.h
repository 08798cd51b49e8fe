#pragma once
// The structure view of the view tests with the program's resources and
// tool rows; mouse input in model coordinates.
#include "app/tools/edittools.h"
#include "app/tools/nodes/movenodetool.h"
#include "app/tramoapp.h"
#include "app/view/tests/view_fixture.h"

namespace edittest {

class EditToolTest : public viewtest::ViewTest {
protected:
    void SetUp() override
    {
        viewtest::ViewTest::SetUp();
        TramoRegisterResources();
        EditToolsRegister();
    }
    void TearDown() override
    {
        WgvValueCorrection() = nullptr;
        viewtest::ViewTest::TearDown();
    }
    // Model (0, 0) at client (50, 350), 60 pixels a metre.
    void ShowPortal()
    {
        Portal();
        Show(-50, 350, 60.0);
    }
    void Down(double x, double y) { Post(WM_LBUTTONDOWN, x, y, MK_LBUTTON); }
    void Move(double x, double y) { Post(WM_MOUSEMOVE, x, y, 0); }
    void Right(double x, double y) { Post(WM_RBUTTONDOWN, x, y, MK_RBUTTON); }
    void Post(UINT message, double x, double y, UINT flags)
    {
        const CPoint p = Client(x, y);
        AfxPostMouse(view, message, p.x, p.y, flags);
    }
    CWgvVertex* NodeAt(double x, double y) { return sys->PickNode(x, y); }
    // The value correction dialog answering OK with the end moved by (dx, dy),
    // or Cancel; what it saw is kept.
    void CorrectionAnswers(bool ok, double dx = 0.0, double dy = 0.0)
    {
        WgvValueCorrection() = [this, ok, dx, dy](CWnd*, double sx, double sy, double& ex, double& ey) -> BOOL {
            ++corrections;
            seenStart = {sx, sy};
            seenEnd = {ex, ey};
            statusAtCorrection = frame->GetMessageText();
            ex += dx;
            ey += dy;
            return ok ? TRUE : FALSE;
        };
    }
    // A correction dialog that must stay shut.
    void CorrectionFails()
    {
        WgvValueCorrection() = [](CWnd*, double, double, double&, double&) -> BOOL {
            ADD_FAILURE() << "the value correction dialog opened";
            return FALSE;
        };
    }
    int corrections = 0;
    std::pair<double, double> seenStart{0, 0}, seenEnd{0, 0};
    CString statusAtCorrection;
};

} // namespace edittest
