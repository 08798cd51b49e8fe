// The beam and arch tools in a structure window on a real display, driven by
// real mouse clicks and keys: a beam begun on empty ground (the node
// question answered "Ja"), its end corrected in "Wertekorrektur", the beam
// sheet accepted; a chain from its end; a beam turned into a round arch and
// another into a pointed arch through "Kreisbogen erzeugen".
#include "app/beams/basicbeam.h"
#include "app/beams/beamres.h"
#include "app/tools/beams/beamtoolres.h"
#include "app/tramoapp.h"
#include "app/tramodoc.h"
#include "app/view/wgvview.h"
#include "gdi/dc.h"
#include "model/bauteil.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "ui/frame.h"
#include "ui/tests/realdisplay.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

// Gives the window system 200 ms to handle the last input; it sleeps on the calling thread and
// pumps no messages, so it belongs in the input scripts and not on the main thread.
void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }

// Replaces the whole text of an edit field: a click 8 pixels inside its left edge gives it the
// focus, ctrl+a selects the old text and typing overwrites it. A failed ASSERT leaves this helper
// only, and the calling script goes on.
void TypeInto(const std::string& caption, int id, const std::string& text)
{
    RECT r;
    ASSERT_TRUE(rd::ControlRect(caption, id, r)) << "control " << id;
    ASSERT_TRUE(rd::Click(r.left + 8, (r.top + r.bottom) / 2));
    Settle();
    ASSERT_TRUE(rd::PressKey("ctrl+a"));
    ASSERT_TRUE(rd::TypeText(text));
}

// Answers without failing the test, which lets WaitFor ask again until the message box has come
// up.
bool HasButton(const std::string& caption, const std::string& text)
{
    RECT r;
    return rd::ButtonRect(caption, text, r);
}

// Red pixels of the picture (the tools' rubber bands).
int RedPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // The comparison adds 1 or 0. The limits accept shades near pure red, so slightly
            // blended line pixels count as well, while white fails on its green and blue parts.
            n += qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
        }
    return n;
}

class ToolsOnScreen : public RealDisplayTest {
protected:
    void SetUp() override
    {
        RealDisplayTest::SetUp();
        TramoRegisterResources();
        // The base-type dialog remembers its last choice between openings; the reset makes it open
        // on the choice that leads to the beam sheet, which the scripts below expect after a plain
        // OK.
        CBaseTypeSelectDlg::ResetLastChoice();
        doc = new CTramoDoc;
        // An MFC document with this flag set deletes itself when its last view goes. TearDown
        // destroys the frame and then deletes the document itself, so the flag must be off to
        // avoid a second delete.
        doc->m_bAutoDelete = FALSE;
        ASSERT_TRUE(doc->OnNewDocument());
        sys = doc->GetSystem();
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Struktur", WS_OVERLAPPEDWINDOW, CRect(60, 60, 860, 620)));
        CCreateContext ctx;
        ctx.m_pCurrentDoc = doc;
        view = new CWgvView;
        CRect client;
        frame->GetClientRect(&client);
        // The pane id marks the view as the frame's main content, and the context ties it to the
        // document, from which it gets its system.
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, frame, AFX_IDW_PANE_FIRST, &ctx));
        frame->InitialUpdateFrame(doc, TRUE);
        frame->ShowWindow(SW_SHOW);
        ASSERT_NE(rd::WaitForWindow("Struktur").id, 0u);
        // 60 px per metre, the model's (0, 0) at the lower left.
        view->SetScale(60.0 * 254.0 / 96.0);
        // Whole-number arithmetic in tenths of a millimetre at 96 pixels per inch: 80 pixels
        // become 80 * 254 / 96 = 211 units. The model's origin thus lies 80 pixels in from the
        // left and bottom edges of the client area.
        view->SetOrigin(-80 * 254 / 96, (client.Height() - 80) * 254 / 96);
        view->Redraw();
        rd::Pump(300);
    }
    void TearDown() override
    {
        // The window goes before the document, because the view inside it still refers to the
        // document while it is being destroyed.
        if (frame && IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        delete doc;
        RealDisplayTest::TearDown();
    }
    // The screen point of a model point through the view's own mapping.
    CPoint Screen(double x, double y)
    {
        // For x = 1 the scale of 158.75 gives 159 units; less the origin of -211 that is 370
        // units, or about 140 pixels: the 80 pixel margin plus 60 pixels for one metre. The
        // mapping mode must be set before the origin is used, as LPtoDP works with both.
        CClientDC dc(view);
        dc.SetMapMode(MM_LOMETRIC);
        dc.SetWindowOrg(view->GetOrigin());
        CPoint p(static_cast<int>(std::lround(x * view->GetScale())), static_cast<int>(std::lround(y * view->GetScale())));
        dc.LPtoDP(&p);
        view->ClientToScreen(&p);
        return p;
    }
    // Puts a beam with two new nodes straight into the system, without a tool. Neither node is
    // counted before AddBeamObject, so the second takes the counter plus 2 to keep the numbers
    // apart.
    CWgvBalken* Span(double x1, double y1, double x2, double y2)
    {
        auto* a = new CWgvVertex(x1, y1, 0, sys->GetNodeCounter() + 1);
        auto* b = new CWgvVertex(x2, y2, 0, sys->GetNodeCounter() + 2);
        auto* beam = new CWgvBalken(a, b, sys->GetBeamCounter() + 1);
        sys->AddBeamObject(beam);
        sys->Update();
        return beam;
    }
    // Runs the command's tool on the main thread while script gives the input.
    void RunTool(UINT id, std::function<void()> script)
    {
        // The command is sent, not posted, and does not return while the tool or one of its
        // dialogs is waiting for input. The clicks must therefore come from another thread,
        // started first.
        auto driver = rd::Drive(std::move(script));
        view->SendMessage(WM_COMMAND, id, 0);
        // A wait of zero only asks whether the script has finished, so the main thread keeps
        // handling messages meanwhile. The limit is 60 seconds.
        ASSERT_TRUE(rd::PumpUntil([&] { return driver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                  60000));
        // Collects the script's result, which also brings an exception thrown on its thread over
        // to this one.
        driver.get();
        rd::Pump(300);
    }

    CTramoDoc* doc = nullptr;
    CWgvSystem* sys = nullptr;
    CFrameWnd* frame = nullptr;
    CWgvView* view = nullptr;
};

TEST_F(ToolsOnScreen, ABeamOnEmptyGroundCorrectedByItsValuesThenAChainFromItsEnd)
{
    rd::Watchdog dog(150, "beam tools");
    // Both points are worked out here on the main thread, as Screen uses the view's device
    // context; the script then needs plain coordinates only.
    const CPoint first = Screen(1, 1), second = Screen(4.6, 1.3);
    RunTool(32804, [&] {
        ASSERT_TRUE(rd::MoveMouse(first.x - 20, first.y));
        ASSERT_TRUE(rd::Click(first.x, first.y));
        ASSERT_TRUE(rd::WaitFor([] { return HasButton("Tramelo", "Ja"); }, 10000));
        ASSERT_TRUE(rd::ClickButton("Tramelo", "Ja"));
        Settle();
        ASSERT_TRUE(rd::MoveMouse(second.x - 30, second.y));
        // Stops one pixel short of the later click, so the band is on screen for the picture and
        // the click still brings a small movement of its own.
        ASSERT_TRUE(rd::MoveMouse(second.x - 1, second.y));
        Settle();
        ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("beam-tool-rubber-band")));
        ASSERT_TRUE(rd::Click(second.x, second.y));
        const rd::XWin corr = rd::WaitForWindow("Wertekorrektur");
        ASSERT_NE(corr.id, 0u);
        Settle();
        // The free end near (4.6, 1.3) is about 3.6 m and 0.3 m from the start. Typing 4 and 0
        // makes the beam's offsets exact whatever pixel was hit.
        TypeInto("Wertekorrektur", IDC_CORR_DX, "4");
        TypeInto("Wertekorrektur", IDC_CORR_DY, "0");
        rd::SaveWindowShot(corr.id, rd::ShotPath("value-correction"));
        ASSERT_TRUE(rd::ClickControl("Wertekorrektur", IDOK));
        ASSERT_TRUE(rd::WaitForUnmapped(corr.id));
        const rd::XWin select = rd::WaitForWindow("Basiseigenschaften festlegen");
        ASSERT_NE(select.id, 0u);
        Settle();
        ASSERT_TRUE(rd::ClickButton("Basiseigenschaften festlegen", "OK"));
        ASSERT_TRUE(rd::WaitForUnmapped(select.id));
        const rd::XWin sheet = rd::WaitForWindow("Balkeneingenschaften");
        ASSERT_NE(sheet.id, 0u);
        Settle();
        ASSERT_TRUE(rd::ClickButton("Balkeneingenschaften", "OK"));
        ASSERT_TRUE(rd::WaitForUnmapped(sheet.id));
    });
    ASSERT_EQ(sys->NoOfBeams(), 1);
    CWgvBalken* beam = sys->GetBeamList().GetHead();
    // One pixel is 1/60 m, about 0.017 m, so the clicked start can be checked to 0.02 only. The
    // offsets below come from the dialog and allow a far smaller tolerance.
    EXPECT_NEAR(beam->GetStartVertex()->GetX(), 1.0, 0.02);
    EXPECT_NEAR(beam->GetEndVertex()->GetX() - beam->GetStartVertex()->GetX(), 4.0, 1e-9);
    EXPECT_NEAR(beam->GetEndVertex()->GetY() - beam->GetStartVertex()->GetY(), 0.0, 1e-9);
    // The area a new beam has by default, which shows that accepting the sheet unchanged leaves it
    // as it was.
    EXPECT_DOUBLE_EQ(beam->GetA(), 60.0);

    // The chain: up from the beam's end onto an existing point, then a right click.
    view->SetPickedNode(beam->GetEndVertex());
    const double ex = beam->GetEndVertex()->GetX(), ey = beam->GetEndVertex()->GetY();
    const CPoint up = Screen(ex, ey + 3), back = Screen(beam->GetStartVertex()->GetX(), ey);
    RunTool(32848, [&] {
        ASSERT_TRUE(rd::MoveMouse(up.x + 20, up.y));
        ASSERT_TRUE(rd::Click(up.x, up.y));
        const rd::XWin corr = rd::WaitForWindow("Wertekorrektur");
        ASSERT_NE(corr.id, 0u);
        Settle();
        TypeInto("Wertekorrektur", IDC_CORR_DX, "0");
        TypeInto("Wertekorrektur", IDC_CORR_DY, "3");
        ASSERT_TRUE(rd::ClickControl("Wertekorrektur", IDOK));
        ASSERT_TRUE(rd::WaitForUnmapped(corr.id));
        // The same two dialogs follow each beam of the chain; waiting until one is unmapped keeps
        // the next click from landing on a window that is about to close.
        for (int i = 0; i < 2; ++i) { // base type, then the sheet
            const char* caption = i == 0 ? "Basiseigenschaften festlegen" : "Balkeneingenschaften";
            const rd::XWin w = rd::WaitForWindow(caption);
            ASSERT_NE(w.id, 0u);
            Settle();
            ASSERT_TRUE(rd::ClickButton(caption, "OK"));
            ASSERT_TRUE(rd::WaitForUnmapped(w.id));
        }
        Settle();
        // back onto the first node: no value dialog
        ASSERT_TRUE(rd::MoveMouse(back.x + 20, back.y - 20));
        ASSERT_TRUE(rd::Click(back.x, back.y));
        for (int i = 0; i < 2; ++i) {
            const char* caption = i == 0 ? "Basiseigenschaften festlegen" : "Balkeneingenschaften";
            const rd::XWin w = rd::WaitForWindow(caption);
            ASSERT_NE(w.id, 0u);
            Settle();
            ASSERT_TRUE(rd::ClickButton(caption, "OK"));
            ASSERT_TRUE(rd::WaitForUnmapped(w.id));
        }
        Settle();
        // Button 3 is the right button, which ends the chain. The spot lies away from the nodes.
        ASSERT_TRUE(rd::Click(back.x + 100, back.y - 100, 3));
    });
    EXPECT_EQ(sys->NoOfBeams(), 3);
    EXPECT_EQ(sys->NoOfKnodes(), 3) << "the chain closed on the first node";
    // The pointers are compared, not the coordinates: a second node lying on the first would have
    // the right position but leave the triangle open.
    EXPECT_EQ(sys->GetBeamList().GetTail()->GetEndVertex(), beam->GetStartVertex());
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("beam-tools-triangle")));
}

TEST_F(ToolsOnScreen, RoundAndPointedArchesDraggedAndConfirmed)
{
    rd::Watchdog dog(150, "arch tools");
    // The pointer is kept so that the list can be searched for this beam after the arch has
    // replaced it.
    CWgvBalken* low = Span(0, 0, 6, 0);
    Span(0, 4.5, 6, 4.5);
    view->Redraw();
    rd::Pump(200);
    const CPoint pick = Screen(2, 0), rise = Screen(3, 1.5);
    int red = 0;
    RunTool(32842, [&] {
        ASSERT_TRUE(rd::MoveMouse(pick.x, pick.y - 20));
        ASSERT_TRUE(rd::Click(pick.x, pick.y));
        Settle();
        ASSERT_TRUE(rd::MoveMouse(rise.x + 30, rise.y + 30));
        ASSERT_TRUE(rd::MoveMouse(rise.x - 1, rise.y));
        Settle();
        const std::string shot = rd::ShotPath("round-arch-dragged");
        ASSERT_TRUE(rd::SaveScreenshot(shot));
        // Counted while the button press is still to come, because the drag outline is gone once
        // the arch has been built.
        red = RedPixels(QImage(QString::fromStdString(shot)));
        ASSERT_TRUE(rd::Click(rise.x, rise.y));
        const rd::XWin w = rd::WaitForWindow("Kreisbogen erzeugen");
        ASSERT_NE(w.id, 0u);
        Settle();
        TypeInto("Kreisbogen erzeugen", IDC_ARC_COUNT, "6");
        rd::SaveWindowShot(w.id, rd::ShotPath("arc-dialog"));
        ASSERT_TRUE(rd::ClickControl("Kreisbogen erzeugen", IDOK));
        ASSERT_TRUE(rd::WaitForUnmapped(w.id));
    });
    EXPECT_GT(red, 100) << "the arc follows the mouse in red";
    EXPECT_FALSE(sys->GetBeamList().Find(low)) << "the beam made way for the arch";
    // Six arch beams plus the untouched upper beam make seven; the lower beam is no longer among
    // them.
    EXPECT_EQ(sys->NoOfBeams(), 7);
    // The component box was not touched in this run, so the one part shows that it is ticked when
    // the dialog opens.
    EXPECT_EQ(sys->GetParts().GetCount(), 1);
    // The pointed arch on the upper beam, first refused with too few beams.
    const CPoint pick2 = Screen(4, 4.5), rise2 = Screen(3, 8);
    RunTool(32843, [&] {
        ASSERT_TRUE(rd::MoveMouse(pick2.x, pick2.y - 20));
        ASSERT_TRUE(rd::Click(pick2.x, pick2.y));
        Settle();
        ASSERT_TRUE(rd::MoveMouse(rise2.x + 30, rise2.y + 30));
        ASSERT_TRUE(rd::MoveMouse(rise2.x - 1, rise2.y));
        Settle();
        ASSERT_TRUE(rd::Click(rise2.x, rise2.y));
        const rd::XWin w = rd::WaitForWindow("Kreisbogen erzeugen");
        ASSERT_NE(w.id, 0u);
        Settle();
        // A count of 0 is answered with a message and the dialog stays open, so the same window
        // can take the corrected count.
        TypeInto("Kreisbogen erzeugen", IDC_ARC_COUNT, "0");
        ASSERT_TRUE(rd::ClickControl("Kreisbogen erzeugen", IDOK));
        ASSERT_TRUE(rd::WaitFor([] { return HasButton("Tramelo", "OK"); }, 10000));
        ASSERT_TRUE(rd::ClickButton("Tramelo", "OK"));
        Settle();
        TypeInto("Kreisbogen erzeugen", IDC_ARC_COUNT, "3");
        ASSERT_TRUE(rd::ClickControl("Kreisbogen erzeugen", IDC_ARC_COMPONENT));
        ASSERT_TRUE(rd::ClickControl("Kreisbogen erzeugen", IDOK));
        ASSERT_TRUE(rd::WaitForUnmapped(w.id));
    });
    // The count applies to each side of a pointed arch: seven beams less the replaced one, plus
    // two times three, make twelve.
    EXPECT_EQ(sys->NoOfBeams(), 12);
    EXPECT_EQ(sys->GetParts().GetCount(), 1) << "\"Bauteil erzeugen\" was cleared";
    double top = -1;
    for (POSITION pos = sys->GetNodeList().GetHeadPosition(); pos;)
        top = std::max(top, sys->GetNodeList().GetNext(pos)->GetY());
    // The mouse was released at a height of 8, a rise of 3.5 m over the beam at 4.5. The limit of
    // 7.5 leaves half a metre for pixel rounding.
    EXPECT_GT(top, 4.5 + 3.0) << "the apex at the dragged rise";
    ASSERT_TRUE(rd::SaveScreenshot(rd::ShotPath("arches-built")));
}

} // namespace
