// Scripted message sequences on a headless graphic input view.
#include "pages/inputview.h"
#include "afx/archive.h"
#include "afx/file.h"
#include "gdi/dc.h"
#include "curves/wkxy.h"
#include "dxf/dxf.h"
#include "pages/background.h"
#include "pages/dragger.h"
#include "pages/lasso.h"
#include "pages/outputobject.h"
#include "pages/polyinput.h"
#include "pages/zoom.h"
#include "ui/clipboard.h"
#include "pages/calcobject.h"
#include "pages/contextdoc.h"
#include "pages/massketten.h"
#include "pages/raster.h"
#include "qvbas/recordingmodel.h"
#include "ui/script.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// An output object that counts how many of its kind are alive.
class CCountedOutput : public COutputObject {
    // Archived under its own class name, so loading builds a CCountedOutput through the default
    // constructor and the objects read back from an archive are counted too.
    DECLARE_SERIAL(CCountedOutput)
public:
    // Shared by the whole test program. A test that uses it should see 0 before it starts
    // counting, because a leaked object would shift every later figure.
    static int live;
    CCountedOutput() { ++live; }
    ~CCountedOutput() override { --live; }
};
int CCountedOutput::live = 0;
IMPLEMENT_SERIAL(CCountedOutput, COutputObject, 1)

namespace {

// Opens the extents of the calculation object to the tests.
class Extents : public CCalcObject {
public:
    // Stores the four values unchecked and unsorted, so a test can pass a single point or a NAN on
    // to the code that reads the extents.
    void Set(double x1, double y1, double x2, double y2)
    {
        minX = x1, minY = y1, maxX = x2, maxY = y2;
    }
};

// Plays both roles the view needs, document and supplier of data. It owns the chains entered by
// the view's actions and the objects pasted into it; what is still in either list when the
// document goes is deleted here.
class Doc : public CDocument, public CInputViewDoc {
public:
    Extents calc;
    // False makes GetContext return null, as for a document without a calculation object.
    bool withCalc = true;
    CObList chains;
    std::vector<COutputObject*> pasted;
    ~Doc() override
    {
        // GetNext moves p on before it returns the element, so the position no longer depends on
        // the object being deleted.
        for (POSITION p = chains.GetHeadPosition(); p;)
            delete chains.GetNext(p);
        for (auto* o : pasted)
            delete o;
    }
    // Takes the object over; the destructor deletes it. The order of the pastes is kept, so the
    // list can be compared with the view's announced objects.
    void PasteObject(COutputObject* o) override { pasted.push_back(o); }
    CCalcObject* GetContext() override { return withCalc ? &calc : nullptr; }
    CObList* GetMassKetten() override { return &chains; }
};

// Points of a chain lie on the whole metres nearest to the click.
class ClickChain : public CCreateMassKette {
public:
    using CCreateMassKette::CCreateMassKette;
    // A key copies the view's pixels here before the action ends.
    QImage* snapshot = nullptr;
    // The arguments are metres of the model, not pixels, and std::round sends halves away from
    // zero: (2.6, 1.2) becomes (3, 1). Each call hands out a new point.
    CMassPunkt* GetMassPunkt(double x, double y) override { return new CMassPunkt(std::round(x), std::round(y)); }
    void OnKeyDown(UINT key) override
    {
        // The copy must come before the base class handles the key, since Escape ends the action
        // there. QImage::copy makes a deep copy, so later drawing in the back buffer does not
        // change it.
        if (snapshot && m_pView && m_pView->GetBackBuffer())
            *snapshot = m_pView->GetBackBuffer()->copy();
        CCreateMassKette::OnKeyDown(key);
    }
};

// Counts the drawing calls, remembers which pasted objects were announced, and swaps the
// horizontal chain action for one that needs no model to pick points from.
class View : public CInputView {
public:
    int draws = 0;
    std::vector<COutputObject*> announced;
    // Passed on to the next chain action that is created. It must stay valid until that action has
    // ended; null means that no pixels are copied.
    QImage* chainSnapshot = nullptr;
    void OnPastedItem(COutputObject* o) override { announced.push_back(o); }
    void OnDraw(CDC*) override { ++draws; }
    CInputObject* CreateBaseAction(UINT id) override
    {
        if (id == ID_INPUT_KETTE_HOR) {
            // This branch bypasses the base class, so the switch that shows the chains has to be
            // set here. ChainBuiltByClicks checks it after the command.
            m_bShowKetten = 1;
            auto* chain = new ClickChain(0);
            chain->snapshot = chainSnapshot;
            return chain;
        }
        return CInputView::CreateBaseAction(id);
    }
};

// Stands in for a real action on the undo list. The counter is a local of the test and is gone
// before TearDown destroys the view, so nothing but PerformUndo may touch it, in particular no
// destructor.
class CountingAction : public CInputObject {
public:
    int* undos;
    explicit CountingAction(int* u) : undos(u) {}
    void PerformUndo() override { ++*undos; }
};

// Gives each test a frame with a 400 x 300 view in it. Tests post their mouse and key messages
// first and then send the command: the command runs the input action, which takes the waiting
// messages from the queue until it ends.
class InputViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxSetHeadless(true);
        AfxResetMessageState();
        AfxScript().Clear();
        // A global setting that decides how lengths turn into pixels, so it has to stand before
        // the windows are created. TearDown puts 96 back for the tests that follow.
        CDC::SetDefaultResolution(254, 254); // one pixel per 0.1 mm
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "Rahmen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                                   nullptr));
        // Made with new and not deleted in this fixture: TearDown destroys its window, which is
        // how MFC views are disposed of. A delete added there would be one too many.
        view = new View;
        // Connected before Create, so the view already has its document when the messages of its
        // creation arrive.
        doc.AddView(view);
        ASSERT_TRUE(view->Create(nullptr, "Ansicht", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &frame,
                                 AFX_IDW_PANE_FIRST));
        CRect rc;
        view->GetClientRect(&rc);
        // The scales expected below are computed from a client area of exactly 400 x 300, so a
        // border or scroll bar would falsify them. Stop here rather than fail in every test.
        ASSERT_EQ(rc, CRect(0, 0, 400, 300));
        // Paint once now and then clear the message state, so that no pending paint or creation
        // message gets between the messages a test posts.
        view->UpdateWindow();
        AfxResetMessageState();
        view->SetFocus();
    }
    void TearDown() override
    {
        // The view is a child of the frame and goes first; destroying the frame first would take
        // the view's window along. A test may already have ended the window, hence the check.
        if (view && IsWindow(view->m_hWnd))
            view->DestroyWindow();
        if (frame.m_hWnd)
            frame.DestroyWindow();
        CDC::SetDefaultResolution(96, 96);
        // Answers left over mean that a dialog or message box the test expected never came up.
        // This makes every scripted answer an assertion of its own.
        EXPECT_EQ(AfxScript().Pending(), 0) << "unused script answers";
        AfxScript().Clear();
        AfxResetMessageState();
    }
    void Pump()
    {
        // Empties the queue without waiting. PM_REMOVE also takes a WM_QUIT off the queue, which
        // then ends the loop without being dispatched.
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // Sent, not posted: the call returns after the command has been handled, including any input
    // action or dialog it started.
    void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }

    CWnd frame;
    Doc doc;
    View* view = nullptr;
};

TEST_F(InputViewTest, CentringFitsTheModel)
{
    // The region is the model enlarged by a tenth: 10 m become 11. The smaller of the two possible
    // scales wins. For the beam that is 300 / 11 = 27.3 against 400 / 11 = 36.4; for the flat
    // frame 400 / 22 = 18.2 against 300 / 2.2 = 136.
    struct Case {
        const char* what;
        double x1, y1, x2, y2;
        double scale;
        CPoint origin;
        CSize extent;
    };
    const Case cases[] = {
        // W = H = 11 m after the square rule: the height decides, 300 / 11 per metre.
        {"horizontal beam of 10 m", 0, 0, 10, 0, 300.0 / 11, CPoint(-50, 165), CSize(300, 300)},
        // W = 22, H = 2.2: the width decides, 400 / 22 per metre.
        {"flat frame", 0, 0, 20, 2, 400.0 / 22, CPoint(-20, 166), CSize(400, 40)},
        // W becomes H = 11 and the region extends to the left.
        {"vertical column", 0, 0, 0, 10, 300.0 / 11, CPoint(-200, 287), CSize(300, 300)},
    };
    // The cases share one view without a reset between them, so each centring has to replace
    // scale, origin and extent completely.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.calc.Set(c.x1, c.y1, c.x2, c.y2);
        Command(ID_INPUT_CENTER);
        EXPECT_NEAR(view->GetScale(), c.scale, 1e-9);
        // Origin and extent are whole pixels, so one pixel of rounding is allowed. For the column,
        // y = 0 lies at client 287 and y = 10 at 287 - 272.7 = 14.
        EXPECT_NEAR(view->GetOrigin().x, c.origin.x, 1);
        EXPECT_NEAR(view->GetOrigin().y, c.origin.y, 1);
        EXPECT_NEAR(view->GetExtent().cx, c.extent.cx, 1);
        EXPECT_NEAR(view->GetExtent().cy, c.extent.cy, 1);
    }
}

TEST_F(InputViewTest, CentringWithoutSizeKeepsTheView)
{
    // Values that no centring would produce, so a change by any of the three commands below shows
    // up at the end.
    view->SetOrigin(7, 8);
    view->SetScale(3.0);
    doc.calc.Set(2, 2, 2, 2); // a single point
    Command(ID_INPUT_CENTER);
    doc.withCalc = false;
    Command(ID_INPUT_CENTER);
    doc.withCalc = true;
    // Just one of the four values is NAN. Comparisons with NAN are false, so a test for a size of
    // zero alone would let it through.
    doc.calc.Set(0, 0, NAN, 4);
    Command(ID_INPUT_CENTER);
    EXPECT_EQ(view->GetOrigin(), CPoint(7, 8));
    EXPECT_DOUBLE_EQ(view->GetScale(), 3.0);
    // The extent is set by centring alone here; still zero means that none of the three attempts
    // got as far as storing it.
    EXPECT_EQ(view->GetExtent(), CSize(0, 0));
}

TEST_F(InputViewTest, ZoomKeys)
{
    // Both plus keys take part, the one of the main block at i = 0, 2, 4 and the one of the number
    // pad at i = 1, 3. Each adds 0.1: 1.0 + 5 * 0.1 = 1.5.
    for (int i = 0; i < 5; ++i)
        AfxPostKey(view, i % 2 ? VK_ADD : VK_OEM_PLUS);
    Pump();
    EXPECT_NEAR(view->GetScale(), 1.5, 1e-12);
    // The limit is compared before the step is taken: 0.25 lies above 0.2, so the step is made and
    // ends at 0.15, below the limit. The next key is then refused.
    view->SetScale(0.25);
    AfxPostKey(view, VK_SUBTRACT);
    Pump();
    EXPECT_NEAR(view->GetScale(), 0.15, 1e-12);
    // Reset here so that the count covers the refused key alone.
    view->draws = 0;
    AfxPostKey(view, VK_OEM_MINUS);
    Pump();
    EXPECT_NEAR(view->GetScale(), 0.15, 1e-12) << "zoom out stops at 0.2";
    EXPECT_EQ(view->draws, 1) << "but redraws";
}

TEST_F(InputViewTest, MoveCommandsStepByATenthOfTheExtent)
{
    // The step is a tenth of the extent, and the extent is zero until the first centring, so the
    // command moves nothing.
    Command(ID_INPUT_MOVE_LEFT);
    EXPECT_EQ(view->GetOrigin(), CPoint(0, 0)) << "no extent before centring";
    doc.calc.Set(0, 0, 10, 0);
    Command(ID_INPUT_CENTER);
    const CPoint o = view->GetOrigin();
    const CSize e = view->GetExtent();
    struct Step {
        UINT key;
        CPoint delta;
    };
    // With an extent of 300 x 300 each step is 30 pixels. The origin is the offset of the client
    // area, so moving left raises its x and moving up lowers its y. The division is one of whole
    // numbers, as in the expected values.
    const Step steps[] = {{VK_LEFT, CPoint(e.cx / 10, 0)},
                          {VK_RIGHT, CPoint(-(e.cx / 10), 0)},
                          {VK_UP, CPoint(0, -(e.cy / 10))},
                          {VK_DOWN, CPoint(0, e.cy / 10)}};
    // Carried along from key to key, so an error in one step also shows in the following ones. The
    // four steps cancel in pairs and lead back to the start.
    CPoint expect = o;
    for (const Step& s : steps) {
        AfxPostKey(view, s.key);
        Pump();
        expect += s.delta;
        EXPECT_EQ(view->GetOrigin(), expect) << s.key;
    }
    EXPECT_EQ(view->GetOrigin(), o);
}

TEST_F(InputViewTest, ZoomRectangle)
{
    struct Case {
        const char* what;
        CPoint from, to;
        bool zooms;
    };
    // A small square counts as a slip of the mouse, and a rectangle without height would mean a
    // division by zero. The last case shows that 8 pixels of height are enough when the width is
    // large.
    const Case cases[] = {{"8 x 8 pixels", CPoint(10, 10), CPoint(18, 18), false},
                          {"no height", CPoint(10, 10), CPoint(60, 10), false},
                          {"40 wide, 8 high", CPoint(10, 10), CPoint(50, 18), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->SetOrigin(0, 0);
        view->SetScale(2.0);
        // Both messages must be waiting before PerformZoom is called, because it follows the mouse
        // itself and returns when the button is released.
        AfxPostMouse(view, WM_MOUSEMOVE, c.to.x, c.to.y, MK_LBUTTON);
        AfxPostMouse(view, WM_LBUTTONUP, c.to.x, c.to.y);
        view->PerformZoom(c.from);
        if (c.zooms) {
            // f = 300 / 8 from the heights; the rectangle's top-left (10, -10) goes to the corner.
            EXPECT_DOUBLE_EQ(view->GetScale(), 2.0 * 37.5);
            // The corner is scaled by the same factor: 10 * 37.5 = 375. The widths would give 400
            // / 40 = 10, which is not used.
            EXPECT_EQ(view->GetOrigin(), CPoint(375, -375));
        } else {
            EXPECT_DOUBLE_EQ(view->GetScale(), 2.0);
            EXPECT_EQ(view->GetOrigin(), CPoint(0, 0));
        }
        // Clears whatever the zoom left in the queue, so that it does not reach the next case.
        Pump();
    }
}

TEST_F(InputViewTest, UndoListIsEmptiedByAnActionAfterAnUndo)
{
    int undos = 0;
    EXPECT_FALSE(view->CanUndo());
    // The actions are handed over to the view's list and not deleted in the test.
    view->AddCommand(new CountingAction(&undos));
    view->AddCommand(new CountingAction(&undos));
    view->AddCommand(new CountingAction(&undos));
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(undos, 1);
    // An undone action stays on the list, so the count does not drop yet; just the position in the
    // list has moved back.
    EXPECT_EQ(view->GetUndoCount(), 3);
    view->AddCommand(new CountingAction(&undos));
    // The two actions that had not been undone are dropped along with the undone one. The new
    // action is the single entry left.
    EXPECT_EQ(view->GetUndoCount(), 1) << "the whole list went";
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(undos, 2);
    EXPECT_FALSE(view->CanUndo());
    // Undoing the last remaining action empties the list, in contrast to the first undo above,
    // which left two more to undo.
    EXPECT_EQ(view->GetUndoCount(), 0);
}

TEST_F(InputViewTest, CalcPointMapsThroughOriginScaleAndRaster)
{
    view->SetOrigin(-50, 250);
    view->SetScale(100.0);
    double x = 0, y = 0;
    // x = (90 - 50) / 100 = 0.4 and y = (250 - 140) / 100 = 1.1. The y axis of the model points up
    // and that of the client area down, so y is subtracted from the origin.
    view->CalcPoint(CPoint(90, 140), x, y);
    EXPECT_DOUBLE_EQ(x, 0.4);
    EXPECT_DOUBLE_EQ(y, 1.1);
    doc.calc.Set(0, 0, 10, 10);
    // The new raster has a spacing of 1 m and is switched on at once. The same click now gives the
    // nearest crossing, (0, 1) instead of (0.4, 1.1).
    Command(ID_INPUT_RECT_RASTER);
    ASSERT_TRUE(view->IsRaster());
    view->CalcPoint(CPoint(90, 140), x, y);
    EXPECT_DOUBLE_EQ(x, 0.0);
    EXPECT_DOUBLE_EQ(y, 1.0);
}

TEST_F(InputViewTest, RasterCommandsNeedACalculationObject)
{
    doc.withCalc = false;
    Command(ID_INPUT_RECT_RASTER);
    Command(ID_INPUT_ARC_RASTER);
    EXPECT_EQ(view->GetRaster(), nullptr);
    doc.withCalc = true;
    doc.calc.Set(1, 2, 3, 4);
    // The raster reaches 5 m beyond the model on each side, 1 - 5 = -4 and 4 + 5 = 9, and its
    // centre is the middle of the model, (2, 3).
    Command(ID_INPUT_ARC_RASTER);
    auto* arc = dynamic_cast<CArcRaster*>(view->GetRaster());
    ASSERT_NE(arc, nullptr);
    EXPECT_DOUBLE_EQ(arc->minX, -4.0);
    EXPECT_DOUBLE_EQ(arc->maxY, 9.0);
    EXPECT_DOUBLE_EQ(arc->centerX, 2.0);
    EXPECT_DOUBLE_EQ(arc->centerY, 3.0);
    // The command is a switch: the raster object stays, but IsRaster reports false while it is
    // hidden.
    Command(ID_INPUT_SHOW_RASTER);
    EXPECT_FALSE(view->IsRaster());
}

TEST(Raster, RectangularSnapsToTheNearestLine)
{
    CRectRaster r(1.0, 1.0);
    r.SetExtent(-3, -3, 3, 3);
    // A tie goes to the lower line, 2.5 to 2.0, where std::round would give 3. The extent limits
    // the drawing and not the snapping: -4.6 goes to -5 although the raster ends at -3.
    const double cases[][2] = {{2.4, 2.0}, {2.6, 3.0}, {2.5, 2.0}, {-3.4, -3.0}, {-4.6, -5.0}, {0.0, 0.0}};
    for (const auto& c : cases) {
        double x = c[0], y = c[0];
        r.GetPoint(x, y);
        EXPECT_DOUBLE_EQ(x, c[1]) << c[0];
        EXPECT_DOUBLE_EQ(y, c[1]) << c[0];
    }
}

TEST(Raster, PolarSnapsRadiusAndAngleToTheNearest)
{
    // Lines every 15 degrees and circles every metre. Radius and angle snap independently: 20
    // degrees is 5 from 15 and 10 from 30, so it goes to 15, while the radius 2.3 goes to 2.
    CArcRaster r(1.0, M_PI / 12);
    r.SetExtent(-10, -10, 10, 10);
    // Follows SetExtent, as in the drawing test below: the polar raster is brought up to date with
    // its new extent before it is used.
    r.Update();
    const double cases[][3] = {// degrees, radius in, degrees out
                               {20, 2.3, 15}, {10, 2.6, 15}, {5, 1.4, 0}, {-5, 1.0, 0}, {-10, 1.0, -15}};
    for (const auto& c : cases) {
        const double a = c[0] * M_PI / 180;
        double x = c[1] * std::cos(a), y = c[1] * std::sin(a);
        r.GetPoint(x, y);
        // None of the radii in the table is a tie, so std::round agrees with the nearest circle
        // here whatever the raster does with halves.
        const double rr = std::round(c[1]);
        EXPECT_NEAR(x, rr * std::cos(c[2] * M_PI / 180), 1e-9) << c[0];
        EXPECT_NEAR(y, rr * std::sin(c[2] * M_PI / 180), 1e-9) << c[0];
    }
}

TEST(Raster, DrawingCountsTheCrosses)
{
    CRecordingModel m(1.0);
    CRectRaster rect(1.0, 1.0);
    rect.SetExtent(-5, -5, 5, 5);
    rect.Draw(&m);
    // Eleven lines each way from -5 to 5 give 121 crosses, and each cross has two arms that start
    // with a MoveTo.
    EXPECT_EQ(m.GetCalls("MoveTo").size(), 2u * 11 * 11);
    int longArms = 0;
    for (const auto& c : m.GetCalls("MoveTo"))
        longArms += c.find(",-5.5)") != std::string::npos; // vertical arms of 0.5 on the row through -5
    EXPECT_EQ(longArms, 3) << "columns through -5, 0 and 5";

    CRecordingModel p(1.0);
    CArcRaster arc(1.0, M_PI / 12);
    arc.SetExtent(-10, -10, 10, 10);
    arc.Update();
    arc.Draw(&p);
    // Ten circles times 360 / 15 = 24 rays, again with two arms per cross: 480.
    EXPECT_EQ(p.GetCalls("MoveTo").size(), 2u * 10 * 24);

    // Spacings with which the loops over the lines would not end or would take far too long: 1e-9
    // on a width of 10 would be ten thousand million columns. Nothing at all may be drawn for
    // them.
    for (double bad : {0.0, -1.0, 1e-9, double(NAN)}) {
        CRecordingModel q(1.0);
        CRectRaster r(bad, bad);
        r.SetExtent(-5, -5, 5, 5);
        r.Draw(&q);
        double x = 0.3, y = 0.3;
        r.GetPoint(x, y);
        EXPECT_TRUE(q.GetCalls().empty()) << bad;
        // Written as a negation so that NAN is included, since NAN > 0 is false. The spacing 1e-9
        // is left out because it is positive, and snapping to it may change the last digits.
        if (!(bad > 0.0)) {
            EXPECT_DOUBLE_EQ(x, 0.3) << "no snap without a spacing";
        }
    }
}

TEST_F(InputViewTest, RasterDialogTakesASpacingAndRefusesZero)
{
    doc.calc.Set(0, 0, 10, 10);
    Command(ID_INPUT_RECT_RASTER);
    auto* r = dynamic_cast<CRectRaster*>(view->GetRaster());
    ASSERT_NE(r, nullptr);
    // The answers have to be scripted before the command is sent, because the dialog opens and
    // closes within it. The one field sets both spacings.
    AfxScript().Dialog().Text(1305, "0.5").Click(IDOK);
    Command(ID_INPUT_EDIT_RASTER);
    EXPECT_DOUBLE_EQ(r->dx, 0.5);
    EXPECT_DOUBLE_EQ(r->dy, 0.5);
    EXPECT_EQ(r->divX, 5);
    for (const char* bad : {"0", "-2", "0.0000001"}) {
        SCOPED_TRACE(bad);
        // OK is refused with a message box and the dialog stays open, so the script needs a Cancel
        // to get out. The check in TearDown makes sure that the box really came up for each value.
        AfxScript().Dialog().Text(1305, bad).Click(IDOK).Click(IDCANCEL);
        AfxScript().MessageBox(IDOK);
        Command(ID_INPUT_EDIT_RASTER);
        EXPECT_DOUBLE_EQ(r->dx, 0.5) << "the old value stays";
        ASSERT_FALSE(AfxScript().messageBoxTexts.empty());
    }
}

// ---- dimension chains

std::vector<std::string> Calls(CMassKette& k)
{
    // Draws the chain into a fresh recorder and keeps moves, lines and texts in their order. Other
    // calls are left out so that the tests do not depend on them.
    CRecordingModel m(1.0);
    k.Draw(&m, 0);
    std::vector<std::string> out;
    for (const auto& c : m.GetCalls())
        if (c.rfind("MoveTo", 0) == 0 || c.rfind("LineTo", 0) == 0 || c.rfind("TextOut", 0) == 0)
            out.push_back(c);
    return out;
}

TEST(MassKette, DrawsLinesStrokesAndLabels)
{
    // The chain takes over the points made with new; the tests do not delete them.
    CMassKette k(new CMassPunkt(0, 0), new CMassPunkt(5, 0));
    // The dimension line lies at y = 1. The stroke at each point runs from half the distance, 0.5,
    // to 0.2 beyond the line, 1.2, and the label sits at the middle of the segment, x = 2.5.
    k.Distanz(1.0);
    EXPECT_EQ(Calls(k), (std::vector<std::string>{"MoveTo(0,1)", "LineTo(5,1)", "MoveTo(0,0.5)", "LineTo(0,1.2)",
                                                   "MoveTo(5,0.5)", "LineTo(5,1.2)",
                                                   "TextOut(2.5,1,3,0,\"   5.00 m\")"}));
    // With the sign turned, the strokes mirror as well and still point away from the measured
    // points: from -0.5 to -1.2.
    k.Distanz(-1.0);
    const auto flipped = Calls(k);
    ASSERT_GE(flipped.size(), 4u);
    EXPECT_EQ(flipped[2], "MoveTo(0,-0.5)");
    EXPECT_EQ(flipped[3], "LineTo(0,-1.2)");

    // True length: a bend draws the second segment's start stroke, a straight chain does not.
    for (bool bend : {false, true}) {
        // Each segment makes seven calls: two for the line, four for its strokes and one for the
        // label. A bend gives 2 * 7 = 14. In a straight chain the second start stroke would lie on
        // the first end stroke, so its two calls are saved.
        CMassKette w(new CMassPunkt(0, 0), new CMassPunkt(3, 0));
        w.Typ(CMassKette::Wahr);
        w.AddPunkt(new CMassPunkt(6, bend ? 3 : 0));
        EXPECT_EQ(Calls(w).size(), bend ? 14u : 12u) << bend;
    }
}

TEST(MassKette, PickingTestsTheDrawnLine)
{
    CMassKette k(new CMassPunkt(0, 0), new CMassPunkt(2, 5));
    k.Typ(CMassKette::Vertikal);
    // A positive distance moves a vertical chain to the left. The line to be hit runs at x = -1
    // from y = 0 to y = 5.
    k.Distanz(1.0); // drawn at x = 0 - 1
    EXPECT_TRUE(k.IsPicked(-1.0, 4.0));
    // Off the line by 0.15 and still a hit, so picking allows some tolerance.
    EXPECT_TRUE(k.IsPicked(-1.15, 0.5));
    // At y = 4 the slanted line through the points has x = 1.6, and 0.6 is that line moved by the
    // distance. Neither is what is drawn.
    EXPECT_FALSE(k.IsPicked(0.6, 4.0)) << "not the line through the points";
    EXPECT_FALSE(k.IsPicked(-1.0, 5.5)) << "beyond the segment";
    // No type is set, so the chain is horizontal. The different heights of its points do not
    // matter for the drawn line.
    CMassKette h(new CMassPunkt(0, 0), new CMassPunkt(4, 2));
    h.Distanz(1.0); // horizontal, drawn at y = 0 + 1 across the whole chain
    EXPECT_TRUE(h.IsPicked(3.0, 1.1));
    EXPECT_FALSE(h.IsPicked(3.0, 3.0));
}

TEST(MassKette, StoredByteExactly)
{
    CMassKette k(new CMassPunkt(1.5, -2.25), new CMassPunkt(0.1, 7.0));
    k.Typ(CMassKette::Wahr);
    k.Distanz(0.75);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        k.Serialize(ar);
        // Flushes the archive's buffer into the file. Before this the length of the file would be
        // too small.
        ar.Close();
    }
    const ULONGLONG size = file.GetLength();
    std::vector<BYTE> bytes(static_cast<size_t>(size));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(size));

    // The count 2 as a 16-bit value, then the MFC header of a class met for the first time: the
    // tag FFFF, the schema 1 and the length 10 of the name that follows. Low bytes come first.
    std::vector<BYTE> expect = {0x02, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00};
    for (char c : std::string("CMassPunkt"))
        expect.push_back(static_cast<BYTE>(c));
    // Of each coordinate just the first four of its eight bytes are stored. On a little-endian
    // machine those are the low half, which for 1.5 is four zero bytes.
    auto low = [&](double v) {
        BYTE b[8];
        std::memcpy(b, &v, 8);
        expect.insert(expect.end(), b, b + 4);
    };
    auto all = [&](const void* p, size_t n) {
        auto* b = static_cast<const BYTE*>(p);
        expect.insert(expect.end(), b, b + n);
    };
    low(1.5);
    low(-2.25);
    // The second point does not repeat the name: 0x8001 is the class flag together with the index
    // 1 that the class got when it was first written.
    expect.push_back(0x01); // the class again, by reference
    expect.push_back(0x80);
    low(0.1);
    low(7.0);
    const int typ = 2;
    // The last pair is the first point of the chain once more, this time as full doubles.
    const double d = 0.75, rx = 1.5, ry = -2.25;
    all(&typ, 4);
    all(&d, 8);
    all(&rx, 8);
    all(&ry, 8);
    EXPECT_EQ(bytes, expect);

    file.SeekToBegin();
    CMassKette back;
    {
        CArchive ar(&file, CArchive::load);
        back.Serialize(ar);
    }
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetTyp(), 2);
    EXPECT_DOUBLE_EQ(back.GetDistanz(), 0.75);
    double x, y;
    back.GetPunkt(1)->GetPunkt(x, y);
    double lowOnly = 0.0;
    // The second x starts at byte 28: 8 bytes of header, 10 of the name, 2 * 4 of the first point
    // and 2 for the class reference. The high half of lowOnly stays zero, as it does in the loaded
    // point.
    std::memcpy(&lowOnly, expect.data() + 28, 4);
    // Compared bit by bit, because the value is so close to zero that a comparison with a
    // tolerance would say little.
    EXPECT_EQ(std::memcmp(&x, &lowOnly, 8), 0) << "only the low half of the position comes back";
    EXPECT_NE(x, 0.1);
}

TEST_F(InputViewTest, ChainBuiltByClicks)
{
    view->SetOrigin(-50, 250);
    // From here on, model x = (client x - 50) / 100 and y = (250 - client y) / 100.
    view->SetScale(100.0); // client (50, 50) is the model point (0, 2)
    // A move before the first point must not start a chain.
    AfxPostMouse(view, WM_MOUSEMOVE, 40, 40);
    AfxPostMouse(view, WM_LBUTTONDOWN, 50, 50, MK_LBUTTON);
    AfxPostMouse(view, WM_LBUTTONDOWN, 550 - 200, 50, MK_LBUTTON); // (3, 2)
    // The right button ends the entry of points and starts the placing of the dimension line; it
    // does not add a third point.
    AfxPostMouse(view, WM_RBUTTONDOWN, 300, 150, MK_RBUTTON);
    AfxPostMouse(view, WM_MOUSEMOVE, 300, 120);
    AfxPostMouse(view, WM_MOUSEMOVE, 300, 150); // the model's y = 1
    // The left button now fixes the place. The mouse is at y = (250 - 150) / 100 = 1 and the
    // points are at y = 2, so the distance is -1. The earlier move to 120 must leave no trace in
    // it.
    AfxPostMouse(view, WM_LBUTTONDOWN, 300, 150, MK_LBUTTON);
    Command(ID_INPUT_KETTE_HOR);
    ASSERT_EQ(doc.chains.GetCount(), 1);
    auto* k = static_cast<CMassKette*>(doc.chains.GetHead());
    ASSERT_EQ(k->GetCount(), 2);
    double x, y;
    k->GetPunkt(1)->GetPunkt(x, y);
    EXPECT_DOUBLE_EQ(x, 3.0);
    EXPECT_DOUBLE_EQ(y, 2.0);
    EXPECT_DOUBLE_EQ(k->GetDistanz(), -1.0);
    EXPECT_TRUE(view->AreChainsShown());
    EXPECT_TRUE(doc.IsModified());

    view->SetCurrentKette(k);
    // The chain leaves the document's list with this command, so k must not be used afterwards.
    Command(ID_INPUT_DELETE_KETTE);
    EXPECT_EQ(doc.chains.GetCount(), 0);
    // Lives on the stack and is in no list. The command has to find that out before it removes
    // anything and reports it in a message box.
    CMassKette stray(new CMassPunkt(0, 0), new CMassPunkt(1, 0));
    view->SetCurrentKette(&stray);
    AfxScript().MessageBox(IDOK);
    Command(ID_INPUT_DELETE_KETTE);
    EXPECT_EQ(AfxScript().messageBoxTexts.back(), "Kette nicht in Liste");
    // The view outlives this test body and would otherwise keep a pointer to stray, which ends
    // with it.
    view->SetCurrentKette(nullptr);
}

// Placing a chain erases each drawing of it by drawing it again in NOT-XOR,
// labels included: after several moves only the chain at the last one is left.
TEST_F(InputViewTest, PlacingAChainOverSeveralMovesLeavesOnlyTheFinalChain)
{
    view->SetOrigin(-50, 250);
    view->SetScale(100.0);
    QImage* buffer = view->GetBackBuffer();
    ASSERT_NE(buffer, nullptr);
    auto place = [&](std::vector<int> ys) {
        // Both runs start from the same white picture, so differences can come from the moves
        // alone.
        buffer->fill(Qt::white);
        AfxPostMouse(view, WM_LBUTTONDOWN, 50, 50, MK_LBUTTON);
        AfxPostMouse(view, WM_LBUTTONDOWN, 350, 50, MK_LBUTTON);
        AfxPostMouse(view, WM_RBUTTONDOWN, 300, 150, MK_RBUTTON);
        for (int y : ys)
            AfxPostMouse(view, WM_MOUSEMOVE, 300, y);
        AfxPostKey(view, VK_ESCAPE); // the pixels are taken here
        QImage shot;
        // shot is a local, so the view is given its address just for the one command and loses it
        // again before the lambda returns.
        view->chainSnapshot = &shot;
        Command(ID_INPUT_KETTE_HOR);
        view->chainSnapshot = nullptr;
        return shot;
    };
    const QImage once = place({120});
    // The last move is the same as in the first run. The five before it must have been erased
    // completely, since a second NOT-XOR drawing restores the pixels.
    const QImage many = place({180, 160, 150, 140, 130, 120});
    QImage white(once.size(), once.format());
    white.fill(Qt::white);
    // Without this, two pictures with nothing drawn on them would be equal and the test would
    // pass.
    ASSERT_NE(once, white) << "the chain was drawn";
    int left = 0;
    for (int y = 0; y < once.height(); ++y)
        for (int x = 0; x < once.width(); ++x)
            left += once.pixel(x, y) != many.pixel(x, y);
    EXPECT_EQ(left, 0) << "pixels left behind by the earlier places";
    // Escape gives the chain up, so neither run may add one to the document.
    EXPECT_EQ(doc.chains.GetCount(), 0);
}

TEST_F(InputViewTest, RightClickAfterOnePointLeavesNoChain)
{
    view->SetScale(100.0);
    AfxPostMouse(view, WM_LBUTTONDOWN, 50, 50, MK_LBUTTON);
    // A chain needs two points. With one, the right button ends the action instead of starting the
    // placing, so the command returns without further messages.
    AfxPostMouse(view, WM_RBUTTONDOWN, 50, 50, MK_RBUTTON);
    Command(ID_INPUT_KETTE_HOR);
    EXPECT_EQ(doc.chains.GetCount(), 0);
}

// ---- background layers

TEST_F(InputViewTest, DistanceScalingOfAPictureLayer)
{
    // Handed over to the view by SetLayer and not deleted here.
    auto* layer = new CPictureLayer;
    auto bmp = std::make_unique<CBitmap>();
    ASSERT_TRUE(bmp->CreateBitmap(800, 600, 1, 32, nullptr));
    ASSERT_TRUE(layer->SetBitmap(std::move(bmp)));
    view->SetLayer(layer);
    // Both clicks on the same x: distance 0, the extent stays.
    AfxPostMouse(view, WM_LBUTTONDOWN, 100, 10, MK_LBUTTON);
    AfxPostMouse(view, WM_MOUSEMOVE, 100, 40);
    AfxPostMouse(view, WM_LBUTTONDOWN, 100, 40, MK_LBUTTON);
    Command(ID_INPUT_SCALE_LAYER);
    // Started at -1 so that the zeros below show that the layer really wrote them.
    double w = -1, h = -1;
    layer->GetSystemExtent(w, h);
    EXPECT_DOUBLE_EQ(w, 0.0);
    EXPECT_DOUBLE_EQ(h, 0.0);
    AfxPostMouse(view, WM_LBUTTONDOWN, 100, 10, MK_LBUTTON);
    AfxPostMouse(view, WM_MOUSEMOVE, 300, 40);
    AfxPostMouse(view, WM_LBUTTONDOWN, 300, 40, MK_LBUTTON);
    Command(ID_INPUT_SCALE_LAYER);
    layer->GetSystemExtent(w, h);
    // The horizontal distance alone counts: 300 - 100 = 200 gives 800 / 200 = 4 and 600 / 200 = 3.
    // With the 30 pixels of height included, the distance would be about 202.
    EXPECT_DOUBLE_EQ(w, 4.0);
    EXPECT_DOUBLE_EQ(h, 3.0);
}

TEST_F(InputViewTest, LoadingAPictureLayer)
{
    const CString dir = getenv("TRAMELO_CONFIG_DIR") ? getenv("TRAMELO_CONFIG_DIR") : "/tmp";
    const CString path = dir + "/bild.bmp";
    {
        CBitmap b;
        ASSERT_TRUE(b.CreateBitmap(80, 60, 1, 32, nullptr));
        ASSERT_TRUE(b.GetImage()->save(path.GetString(), "BMP"));
    }
    AfxScript().FileDialog(path);
    Command(ID_INPUT_LOAD_LAYER);
    auto* layer = dynamic_cast<CPictureLayer*>(view->GetLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetPixelWidth(), 80);
    double w, h;
    layer->GetSystemExtent(w, h);
    // A loaded picture starts with a width of 10, and the height follows from its proportions: 10
    // * 60 / 80 = 7.5.
    EXPECT_DOUBLE_EQ(w, 10.0);
    EXPECT_DOUBLE_EQ(h, 7.5);
    EXPECT_TRUE(view->IsLayerShown());

    // A file that does not load: said so, and the old layer stays.
    AfxScript().MessageBox(IDYES);
    // Starts with the two letters of a bitmap file but has no valid header, so the failure comes
    // from reading the picture and not from a missing file.
    const CString broken = dir + "/kaputt.bmp";
    {
        CFile f(broken, CFile::modeCreate | CFile::modeWrite);
        f.Write("BM kein Bild", 12);
    }
    // Scripted in the order in which the questions come: replace the layer, choose the file,
    // acknowledge the error.
    AfxScript().FileDialog(broken);
    AfxScript().MessageBox(IDOK);
    Command(ID_INPUT_LOAD_LAYER);
    // The same object as before, so the old layer was not given up before the new one had loaded.
    EXPECT_EQ(view->GetLayer(), layer);
    // Anything but Yes keeps the layer without a file dialog.
    AfxScript().MessageBox(IDNO);
    Command(ID_INPUT_LOAD_LAYER);
    EXPECT_EQ(view->GetLayer(), layer);
}

TEST(CadLayer, WithoutADrawing)
{
    CCadLayer layer;
    double w = -1, h = -1;
    layer.GetSystemExtent(w, h);
    EXPECT_EQ(w, 0.0);
    EXPECT_EQ(h, 0.0);
}

// ---- lasso and draggers

TEST(Lasso, FactorCornersAndRectangle)
{
    // The window rectangles have a negative bottom because their y axis points up.
    struct Case {
        CPoint a, b;
        CRect window;
        double factor;
    };
    // The quotients are whole numbers: 800 / 300 counts as 2 and 800 / 1000 as 0. The first case
    // takes 800 / 100 = 8 from the widths, the second 900 / 50 = 18 from the heights. A lasso
    // without height gives 0 instead of a division by zero.
    const Case cases[] = {{CPoint(10, 50), CPoint(110, 0), CRect(0, 0, 800, -600), 8.0},
                          {CPoint(10, 50), CPoint(110, 0), CRect(0, 0, 400, -900), 18.0},
                          {CPoint(0, 0), CPoint(30, 100), CRect(0, 0, 800, -600), 6.0},
                          {CPoint(0, 0), CPoint(300, 100), CRect(0, 0, 800, -600), 2.0},
                          {CPoint(0, 0), CPoint(300, 0), CRect(0, 0, 800, -600), 0.0},
                          {CPoint(0, 0), CPoint(1000, 10), CRect(0, 0, 800, -600), 0.0}};
    for (const Case& c : cases) {
        CLasso l(c.a);
        l.Move(c.b);
        EXPECT_DOUBLE_EQ(l.GetFaktor(c.window), c.factor) << c.b.x << "," << c.b.y;
    }
    // Dragged to the left and up. The corners are sorted with y pointing up, so the top is the
    // larger y, 80, and the rectangle has its top above its bottom in value.
    CLasso l(CPoint(100, 20));
    l.Move(CPoint(40, 80));
    EXPECT_EQ(l.GetTopLeft(), CPoint(40, 80));
    EXPECT_EQ(l.GetRightBottom(), CPoint(100, 20));
    EXPECT_EQ(l.GetRect(), CRect(40, 80, 100, 20));

    CLasso idle;
    idle.Move(CPoint(5, 5));
    EXPECT_EQ(idle.GetRect(), CRect(0, 0, 0, 0)) << "no move before Start";
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(50, 50));
    idle.Draw(&dc);
    // Drawing would switch the raster operation of the device context. The default still being set
    // shows that Draw returned early.
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN) << "nothing drawn";
    idle.Start(CPoint(2, 2));
    idle.Move(CPoint(20, 30));
    idle.Draw(&dc);
    // The pixel lies on the left edge of the lasso, which runs at x = 2 from y = 2 to y = 30.
    EXPECT_NE(dc.GetPixel(2, 10), RGB(255, 255, 255));
    idle.Draw(&dc);
    EXPECT_EQ(dc.GetPixel(2, 10), RGB(255, 255, 255)) << "drawing twice restores";
}

// Sets its rectangle at construction. It declares no serial class of its own and is therefore
// archived as the base class.
class Box : public COutputObject {
public:
    explicit Box(CRect r) { Move(r); }
};

TEST(Dragger, MovingAndResizing)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(500, 300));
    Box box(CRect(100, 200, 300, 50));
    CDragger mover(&box);
    // The outline starts as the box moved back by the offset (20, 10): left 100 - 20 = 80, top 200
    // - 10 = 190. From then on it follows the mouse.
    mover.StartMove(&dc, 1.0, CPoint(100, 100), CPoint(20, 10));
    EXPECT_EQ(mover.GetOutline(), CRect(80, 190, 280, 40));
    mover.Move(&dc, 1.0, CPoint(130, 90));
    EXPECT_EQ(mover.GetOutline(), CRect(110, 180, 310, 30));
    // The end adds the offset again: 110 + 10 + 20 = 140. The result is the box moved by the whole
    // way of the mouse, from x = 100 to 140, and nothing in height.
    mover.EndMove(&dc, 1.0, CPoint(140, 100), CPoint(20, 10));
    EXPECT_EQ(mover.GetOutline(), CRect(140, 200, 340, 50));
    // The dragger works on its own outline; applying the result is left to the caller.
    EXPECT_EQ(box.GetRect(), CRect(100, 200, 300, 50)) << "the object is not moved";

    CSizeDragger sizer(&box);
    sizer.StartMove(&dc, 1.0, CPoint(200, 120), CPoint(0, 0));
    // The middle of the box is x = 200. A grab at the middle or left of it takes the left side, 1,
    // and from 201 on the right side, 0.
    EXPECT_EQ(sizer.GetSide(), 1);
    // Both edges move symmetrically: 50 to the left widens 100..300 to 50..350. At 320 the edges
    // would cross, left 220 and right 180, so the step is refused. The next one is measured from
    // 260, the last accepted place: 10 to the left gives 150..250.
    const std::pair<int, CRect> steps[] = {{150, CRect(50, 200, 350, 50)},
                                           {260, CRect(160, 200, 240, 50)},
                                           {320, CRect(160, 200, 240, 50)}, // refused
                                           {250, CRect(150, 200, 250, 50)}};
    for (const auto& [x, r] : steps) {
        sizer.Move(&dc, 1.0, CPoint(x, 120));
        EXPECT_EQ(sizer.GetOutline(), r) << x;
    }
    CSizeDragger right(&box);
    right.StartMove(&dc, 1.0, CPoint(201, 120), CPoint(0, 0));
    EXPECT_EQ(right.GetSide(), 0);
    right.Move(&dc, 1.0, CPoint(211, 120));
    EXPECT_EQ(right.GetOutline(), CRect(90, 200, 310, 50)) << "moving right widens";

    // Through the base: the destructor of the derived dragger runs.
    std::unique_ptr<CDragger> owned = std::make_unique<CSizeDragger>(&box);
    owned.reset();
}

// ---- polyline input and zoom action

TEST_F(InputViewTest, PolylineIntoAValueCurve)
{
    CPolyInput poly;
    AfxPostMouse(view, WM_MOUSEMOVE, 10, 10); // before the first click: nothing
    AfxPostMouse(view, WM_LBUTTONDOWN, 0, 0, MK_LBUTTON);
    AfxPostMouse(view, WM_MOUSEMOVE, 300, 400);
    AfxPostMouse(view, WM_RBUTTONDOWN, 300, 400, MK_RBUTTON); // neither ends nor enters
    AfxPostKey(view, 'M');
    AfxPostMouse(view, WM_LBUTTONDOWN, 300, 400, MK_LBUTTON);
    AfxPostMouse(view, WM_LBUTTONDOWN, 300, 400, MK_LBUTTON);
    AfxPostMouse(view, WM_LBUTTONDOWN, 100, 100, MK_LBUTTON);
    AfxPostKey(view, VK_ESCAPE);
    // Returns after the Escape. The model point is the client point divided by the scale 100, with
    // y turned round, so the click at (300, 400) is (3, -4).
    EXPECT_TRUE(poly.StartInput(view, CPoint(0, 0), 1.0, 100.0, 40250));
    // Counts the clicks, the repeated one included; the curve below holds each x once.
    EXPECT_EQ(poly.GetPointCount(), 4);
    WkXY* c = poly.GetCurve();
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->GetName(), "-");
    EXPECT_EQ(c->Count(), 3) << "the same point twice is one point";
    // FirstX and NextX share a position in the curve, so the calls below have to stay in this
    // order. The clicks came at x = 0, 3, 3 and 1.
    EXPECT_DOUBLE_EQ(c->FirstX(), 0.0);
    EXPECT_DOUBLE_EQ(c->NextX(), 1.0) << "kept in x order";
    EXPECT_DOUBLE_EQ(c->NextX(), 3.0);
    EXPECT_DOUBLE_EQ(c->ValueAt(3.0), -4.0);
    EXPECT_EQ(poly.GetStatusText(), "Keine aktive Eingabe");

    struct Band : CPolyInput {
        std::vector<CString> texts;
        void OnMouseMove(CPoint p) override
        {
            // The base class writes the status text while it handles the move, so the text is read
            // after it.
            CPolyInput::OnMouseMove(p);
            texts.push_back(m_strStatus);
        }
    } band;
    AfxPostMouse(view, WM_MOUSEMOVE, 300, 400);
    AfxPostMouse(view, WM_LBUTTONDOWN, 0, 0, MK_LBUTTON);
    AfxPostMouse(view, WM_MOUSEMOVE, 300, 400);
    AfxPostKey(view, VK_ESCAPE);
    band.StartInput(view, CPoint(0, 0), 1.0, 100.0, 40250);
    ASSERT_EQ(band.texts.size(), 2u);
    EXPECT_EQ(band.texts[0], "") << "no point yet, no text";
    // The length is that of the band from the first point to the mouse: the root of 3 * 3 + 4 * 4
    // is 5.
    EXPECT_EQ(band.texts[1], "Länge =   5.000 m, dx =   3.000 m, dy =  -4.000 m");
}

TEST_F(InputViewTest, ZoomActionByHeights)
{
    struct Case {
        const char* what;
        CPoint to;
        bool zooms;
    };
    // The rectangle has to be more than 10 pixels in one direction. The low height of the second
    // case does not prevent the zoom, because its width is 11.
    const Case cases[] = {{"10 x 10", CPoint(20, 20), false}, {"11 wide, 3 high", CPoint(21, 13), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->SetOrigin(0, 0);
        view->SetScale(1.0);
        CSystemZoom zoom;
        CRect wr;
        view->GetWindowRect(&wr);
        // Unlike in PerformZoom, the first corner comes from a mouse message too, so the pressing
        // of the button belongs to the sequence.
        AfxPostMouse(view, WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
        AfxPostMouse(view, WM_MOUSEMOVE, c.to.x, c.to.y, MK_LBUTTON);
        AfxPostMouse(view, WM_LBUTTONUP, c.to.x, c.to.y);
        zoom.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), 40251);
        if (c.zooms) {
            EXPECT_DOUBLE_EQ(view->GetScale(), 100.0); // 300 / 3
            // The corner (10, 10) times the factor 100, with y negative as the origin counts
            // upwards.
            EXPECT_EQ(view->GetOrigin(), CPoint(1000, -1000));
        } else {
            EXPECT_DOUBLE_EQ(view->GetScale(), 1.0);
            EXPECT_EQ(view->GetOrigin(), CPoint(0, 0));
        }
        Pump();
    }
    CSystemZoom z;
    // Undo and redo of a zoom each show a message box and nothing more is checked of them, so two
    // answers are needed.
    AfxScript().MessageBox(IDOK);
    AfxScript().MessageBox(IDOK);
    z.PerformUndo();
    z.PerformRedo();
    ASSERT_GE(AfxScript().messageBoxTexts.size(), 2u);
    EXPECT_EQ(AfxScript().messageBoxTexts[AfxScript().messageBoxTexts.size() - 2], "Undo");
    EXPECT_EQ(AfxScript().messageBoxTexts.back(), "Redo");
}

// ---- paste

TEST_F(InputViewTest, PasteOfAnOutputObject)
{
    AfxResetClipboard();
    AfxScript().MessageBox(IDOK);
    view->PasteObject();
    EXPECT_EQ(AfxScript().messageBoxTexts.back(), "Es ist nichts zum Einfügen auf dem Clipboard");

    // Registering the same name again gives the same number, so this matches the format the view
    // looks for.
    const UINT cf = RegisterClipboardFormat("QV Output Object");
    // Puts the bytes on the clipboard as another program would. After SetClipboardData the memory
    // belongs to the clipboard, so it is not freed here.
    auto put = [&](const std::vector<BYTE>& bytes) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
        ASSERT_TRUE(::OpenClipboard(nullptr));
        EmptyClipboard();
        SetClipboardData(cf, h);
        CloseClipboard();
    };
    Box box(CRect(10, 50, 60, 20));
    CObjectWrapper out;
    // The wrapper just borrows the object, which lives on the stack.
    out.AddObject(&box);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 4096);
        out.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    put(bytes);
    view->PasteObject();
    ASSERT_EQ(doc.pasted.size(), 1u);
    EXPECT_EQ(doc.pasted[0]->GetRect(), CRect(10, 50, 60, 20));
    // Compares pointers: the view was told of the very object the document received.
    EXPECT_EQ(view->announced, doc.pasted);

    // Reading runs into the end of the data. The count of 1 below is the object of the first
    // paste, so no half-read object has reached the document.
    bytes.resize(bytes.size() - 3); // cut short: nothing pasted, said so
    put(bytes);
    AfxScript().MessageBox(IDOK);
    view->PasteObject();
    EXPECT_EQ(doc.pasted.size(), 1u);
    AfxResetClipboard();
}

// A context document keeps a pasted object only while the view's
// OnPastedItem sees it; a derived document may take it for good.
TEST(ContextDocPaste, PastedObjectsAreDestroyedAfterOnPastedItemUnlessTaken)
{
    AfxSetHeadless(true);
    AfxResetMessageState();
    AfxResetClipboard();
    // Takes one of the three objects, the one with its left edge at 2, and leaves the others to
    // the base class.
    struct TakingDoc : CContextDoc {
        std::vector<COutputObject*> taken;
        void PasteObject(COutputObject* obj) override
        {
            // The base class goes first because it takes the object in and tells the view of it;
            // taking it away before that would leave nothing to announce.
            CContextDoc::PasteObject(obj);
            if (obj->GetRect().left == 2 && TakePastedObject(obj))
                taken.push_back(obj);
        }
    } doc;
    struct SeeingView : CInputView {
        // Numbers and not pointers, since two of the objects no longer exist when the test looks
        // at them.
        std::vector<int> seen; // the objects' left edges, read while OnPastedItem runs
        void OnPastedItem(COutputObject* obj) override { seen.push_back(obj->GetRect().left); }
        void OnDraw(CDC*) override {}
    };
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "Rahmen", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    auto* view = new SeeingView;
    doc.AddView(view);
    ASSERT_TRUE(view->Create(nullptr, "Ansicht", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &frame,
                             AFX_IDW_PANE_FIRST));
    {
        CObjectWrapper out;
        // The wrapper holds plain pointers to these. They are destroyed at the end of the block,
        // before the paste, so the live count afterwards covers the pasted objects alone.
        std::vector<std::unique_ptr<CCountedOutput>> sources;
        for (int i = 1; i <= 3; ++i) {
            sources.push_back(std::make_unique<CCountedOutput>());
            CRect r(i, 10, i + 5, 0);
            sources.back()->Move(r);
            out.AddObject(sources.back().get());
        }
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store, 4096);
            out.Serialize(ar);
            ar.Close();
        }
        std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
        file.SeekToBegin();
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
        ASSERT_TRUE(::OpenClipboard(nullptr));
        EmptyClipboard();
        SetClipboardData(RegisterClipboardFormat("QV Output Object"), h);
        CloseClipboard();
    }
    ASSERT_EQ(CCountedOutput::live, 0);
    view->PasteObject();
    EXPECT_EQ(view->seen, (std::vector<int>{1, 2, 3}));
    // The document's own list is empty again: two objects were destroyed and one was taken out.
    EXPECT_EQ(doc.GetPastedCount(), 0);
    ASSERT_EQ(doc.taken.size(), 1u);
    EXPECT_EQ(CCountedOutput::live, 1) << "only the object the document took is alive";
    // Taking the object made the caller its owner, so neither the document nor the view deletes
    // it.
    delete doc.taken.front();
    view->DestroyWindow();
    frame.DestroyWindow();
    EXPECT_EQ(CCountedOutput::live, 0);
    AfxResetClipboard();
    AfxResetMessageState();
}

TEST_F(InputViewTest, CadLayerRefusesACancelledImport)
{
    const CString dir = getenv("TRAMELO_CONFIG_DIR") ? getenv("TRAMELO_CONFIG_DIR") : "/tmp";
    const CString path = dir + "/plan.dxf";
    {
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        // The smallest drawing with an extent, one line from (0, 0) to (4, 2).
        const char text[] = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n0.0\n 20\n0.0\n 11\n4.0\n 21\n"
                            "2.0\n  0\nENDSEC\n  0\nEOF\n";
        // Without the closing zero of the literal, which does not belong in the file.
        f.Write(text, sizeof(text) - 1);
    }
    CCadLayer layer;
    AfxScript().Dialog(4008).Click(IDCANCEL);
    // A cancelled import must leave the layer as it was, without drawing or path. The same object
    // is then used for the successful import.
    EXPECT_FALSE(layer.CreateFromFile(path));
    EXPECT_EQ(layer.GetDxf(), nullptr);
    EXPECT_TRUE(layer.Path().IsEmpty());
    // The factor 0 is refused with a message box while the dialog stays open; the second entry is
    // taken.
    AfxScript().Dialog(4008).Text(4009, "0").Click(IDOK).Text(4009, "0.01").Click(IDOK);
    AfxScript().MessageBox(IDOK);
    EXPECT_TRUE(layer.CreateFromFile(path));
    ASSERT_NE(layer.GetDxf(), nullptr);
    EXPECT_DOUBLE_EQ(layer.GetDxf()->GetOrgFaktor(), 0.01);
    EXPECT_DOUBLE_EQ(layer.GetMaxX(), layer.GetDxf()->GetMaxX());
    double w = 0, h = 0;
    layer.GetSystemExtent(w, h);
    EXPECT_GT(w, 0.0);
    EXPECT_EQ(layer.Path(), path);
}

// Notes what an update handler asked for. The value -1 means that it did not touch that state.
struct StateUI : CCmdUI {
    int enabled = -1, checked = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    void SetCheck(int c) override { checked = c; }
};

StateUI Ask(CInputView* v, UINT id)
{
    StateUI ui;
    ui.m_nID = id;
    // FALSE keeps a command without a handler from being disabled automatically, so a missing
    // handler shows as -1 and is not mistaken for 0.
    ui.DoUpdate(v, FALSE);
    return ui;
}

TEST_F(InputViewTest, MenuStatesFollowRasterLayerChainsAndUndo)
{
    EXPECT_EQ(Ask(view, ID_EDIT_UNDO).enabled, 0);
    EXPECT_EQ(Ask(view, ID_INPUT_SHOW_RASTER).enabled, 0);
    EXPECT_EQ(Ask(view, ID_INPUT_EDIT_RASTER).enabled, 0);
    EXPECT_EQ(Ask(view, ID_INPUT_SHOW_LAYER).enabled, 0);
    EXPECT_EQ(Ask(view, ID_INPUT_SHOW_KETTEN).checked, 0);
    Command(ID_INPUT_RECT_RASTER);
    EXPECT_EQ(Ask(view, ID_INPUT_SHOW_RASTER).enabled, 1);
    EXPECT_EQ(Ask(view, ID_INPUT_SHOW_RASTER).checked, 1);
    Command(ID_INPUT_SHOW_RASTER);
    EXPECT_EQ(Ask(view, ID_INPUT_SHOW_RASTER).checked, 0);
    // Editing depends on a raster being there, while the command itself also needs it to be shown.
    EXPECT_EQ(Ask(view, ID_INPUT_EDIT_RASTER).enabled, 1) << "enabled while hidden";
    // No answer is scripted for this command, so a dialog opening here would have nothing to close
    // it.
    Command(ID_INPUT_EDIT_RASTER); // hidden: no dialog
    Command(ID_INPUT_SHOW_KETTEN);
    EXPECT_EQ(Ask(view, ID_INPUT_SHOW_KETTEN).checked, 1);
    int undos = 0;
    view->AddCommand(new CountingAction(&undos));
    EXPECT_EQ(Ask(view, ID_EDIT_UNDO).enabled, 1);
}

TEST_F(InputViewTest, CentringTakesTheShownLayerIn)
{
    auto* layer = new CPictureLayer; // reports 0.0 for its corners
    view->SetLayer(layer);
    // The model alone covers 5 to 10. The layer's corners at 0 stretch the region to 0 .. 10, and
    // with the margin that is 11.
    doc.calc.Set(5, 5, 10, 10);
    Command(ID_INPUT_CENTER);
    // 0 .. 10 both ways: W = H = 11, the height decides.
    EXPECT_NEAR(view->GetScale(), 300.0 / 11, 1e-9);
    EXPECT_NEAR(view->GetOrigin().x, -50, 1);
    // Switches off the layer, which SetLayer had shown. Centring then uses 5 * 1.1 = 5.5.
    Command(ID_INPUT_SHOW_LAYER);
    Command(ID_INPUT_CENTER);
    EXPECT_NEAR(view->GetScale(), 300.0 / 5.5, 1e-9) << "only the model";
}

TEST_F(InputViewTest, PanningALayer)
{
    CPictureLayer layer;
    CPanLayer pan(&layer);
    AfxPostMouse(view, WM_MOUSEMOVE, 50, 50); // before the first click: nothing
    AfxPostMouse(view, WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
    // Two moves before the final click show that the ways add up, 20 + 10 = 30, and that no
    // earlier way is counted twice.
    AfxPostMouse(view, WM_MOUSEMOVE, 30, 5);
    AfxPostMouse(view, WM_MOUSEMOVE, 40, 0);
    // The second click ends the action at the place of the last move and adds nothing to the
    // offset.
    AfxPostMouse(view, WM_LBUTTONDOWN, 40, 0, MK_LBUTTON);
    pan.StartInput(view, CPoint(0, 0), 1.0, 1.0, 0);
    EXPECT_EQ(layer.GetOffsetX(), 30);
    EXPECT_EQ(layer.GetOffsetY(), 10) << "screen down is the layer's up";
}

TEST_F(InputViewTest, PlacingAChainDrawsOnlyWhereItIs)
{
    // Reads two pixels after each move of the placing phase. The pixel at y = 50 lies where a
    // chain with distance 0 would be, the one at y = 150 where the chain with distance -1 belongs.
    struct Watch : ClickChain {
        Watch() : ClickChain(0) {}
        std::vector<QRgb> atZero, atLine;
        void OnMouseMove(CPoint p) override
        {
            ClickChain::OnMouseMove(p);
            if (m_nPhase == 1) {
                QImage* img = m_pView->GetBackBuffer();
                atZero.push_back(img->pixel(100, 50)); // off the label
                atLine.push_back(img->pixel(100, 150));
            }
        }
    } w;
    view->SetOrigin(-50, 250);
    view->SetScale(100.0);
    // Paints the view at once, so the back buffer exists and shows the empty background before the
    // chain is drawn.
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ASSERT_NE(view->GetBackBuffer(), nullptr);
    AfxPostMouse(view, WM_LBUTTONDOWN, 50, 50, MK_LBUTTON);
    AfxPostMouse(view, WM_LBUTTONDOWN, 350, 50, MK_LBUTTON);
    AfxPostMouse(view, WM_RBUTTONDOWN, 200, 150, MK_RBUTTON);
    AfxPostMouse(view, WM_MOUSEMOVE, 200, 150); // distance -1: the line at client y 150
    AfxPostKey(view, VK_ESCAPE);
    // Started directly and not by a command, because the action is a local of the test that is
    // examined afterwards.
    w.StartInput(view, view->GetOrigin(), 1.0, view->GetScale(), ID_INPUT_KETTE_HOR);
    // A single move was made after the right click; the clicks themselves take no sample.
    ASSERT_EQ(w.atLine.size(), 1u);
    // The mask removes the alpha byte of QRgb, which leaves red, green and blue.
    EXPECT_EQ(w.atLine[0] & 0xFFFFFF, 0xFF0000u) << "drawn in red";
    EXPECT_EQ(w.atZero[0] & 0xFFFFFF, 0xFFFFFFu) << "no stray chain where none was drawn";
}

} // namespace
