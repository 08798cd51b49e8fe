#include "core_fixture.h"

#include "model/systemverlauf.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvsystem.h"
#include "model/wgvverlauf.h"
#include "model/wgvvertex.h"
#include "qvbas/outputmodel.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace coretest;

namespace {

// 1 m = 10 logical units = 10 pixels; logical (0, 0) at pixel (10, 50).
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDocumentPens();
        img = QImage(160, 100, QImage::Format_RGB32);
        img.fill(0xFFFFFFFFu);
        dc.AttachImage(&img);
        dc.SetResolution(254, 254);
        model = std::make_unique<COutputDevice>(&dc, 10.0);
        model->SetMapMode(MM_LOMETRIC);
        model->SetWindowOrg(-10, 50);
    }
    QRgb At(int x, int y) const { return img.pixel(x, y) & 0xFFFFFFu; }

    QImage img;
    CDC dc;
    std::unique_ptr<COutputDevice> model;
};

TEST_F(ImageTest, SystemLinesInThePensOfTheirStates)
{
    CWgvSystem sys;
    CWgvVertex* n[4];
    for (int i = 0; i < 4; ++i)
        n[i] = new CWgvVertex(4.0 * i, 0.0, 0.0, i + 1);
    CWgvBalken* b[3];
    for (int i = 0; i < 3; ++i) {
        b[i] = new CWgvBalken(n[i], n[i + 1], i + 1);
        sys.AddBeamObject(b[i]);
    }
    b[1]->Deactivate();
    b[2]->Select();
    EXPECT_EQ(sys.Draw(model.get(), ID_DRAW_SYSTEMLINES), 1);
    EXPECT_EQ(At(30, 50), 0x000000u);
    EXPECT_EQ(At(70, 50), 0xC0C0C0u);
    EXPECT_EQ(At(110, 50), 0x00FF00u);
    EXPECT_EQ(At(30, 40), 0xFFFFFFu);
}

TEST_F(ImageTest, NodeSquareAndClampedSymbol)
{
    CWgvVertex node(2.0, 2.0, 0.0, 1);
    node.SetSupport(new CWgvDof(ID_SUPPORT_CLAMPED));
    node.Draw(model.get(), ID_DRAW_NODES);
    // The square's left side at x = 1.9 m, the wall line through the node.
    EXPECT_EQ(At(29, 30), 0x000000u);
    EXPECT_EQ(At(30, 27), 0x000000u); // 0.5 m above the node lies the wall's top
    EXPECT_EQ(At(60, 30), 0xFFFFFFu);
}

TEST_F(ImageTest, CurveOutlineBecomesItsPickRegion)
{
    CWgvVertex a(0, 0, 0, 1), e(8, 0, 0, 2);
    CWgvBalken beam(&a, &e, 1);
    CWgvSystemVerlauf setting("Q");
    setting.SetScale(1.0);
    setting.SetFactor(1.0);
    LOGPEN blue{PS_SOLID, {1, 0}, RGB(0, 0, 255)};
    LOGPEN red{PS_SOLID, {1, 0}, RGB(255, 0, 0)};
    setting.SetPositivePen(blue);
    setting.SetNegativePen(red);
    CWgvVerlauf curve(&beam);
    curve.AddPoint(0.0, 2.0);
    curve.AddPoint(4.0, 2.0);
    curve.AddPoint(4.0, -2.0);
    curve.AddPoint(8.0, -2.0);
    EXPECT_EQ(curve.Draw(model.get(), &setting), 1);
    // Ordinates: 2 m of value are 20 logical units at factor 10.
    EXPECT_EQ(At(10, 35) & 0xFFu, 0xFFu);  // blue above the axis at the start
    EXPECT_EQ(At(90, 65) >> 16, 0xFFu);    // red below it at the end
    // Picks by the recorded outline, in logical units.
    EXPECT_TRUE(curve.HitTest(20, 20));
    EXPECT_TRUE(curve.HitTest(60, -20));
    EXPECT_FALSE(curve.HitTest(20, -60));
}

} // namespace
