// The progress display on a real display: a click on a button starts the
// generation of a page, and while it runs the status bar shows the message
// and a bar right of it that fills with the elements written.
#include "report/htmlfile.h"
#include "report/longop.h"
#include "report/reportelement.h"
#include "report/reportpos.h"
#include "report/reportres.h"
#include "report/tests/fakemodel.h"
#include "report/tests/testfiles.h"

#include "ui/app.h"
#include "ui/controls.h"
#include "ui/frame.h"
#include "ui/tests/realdisplay.h"

#include <QImage>

#include <atomic>
#include <memory>

namespace {

constexpr UINT kGenerate = 100;

// A main window whose button generates the position.
class GenerateFrame : public CFrameWnd {
public:
    // Not owned. It stays null until the report is fully built, and up to then the button's
    // command goes to the base class.
    CReportPosTramelo* pos = nullptr;
    BOOL result = FALSE;
    std::atomic<bool> done{false};
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kGenerate && pos) {
            // The whole generation runs inside this command handler. The done flag is set after
            // the result is stored, so whoever waits for it can read the result.
            result = pos->CreateFile();
            done = true;
            return TRUE;
        }
        return CFrameWnd::OnCommand(wParam, lParam);
    }
};

// What the screen showed while a table was being read.
struct Seen {
    // Filled in from within the generation and checked after it, because the bar is gone again by
    // the time the click has been handled.
    bool taken = false;
    CString message;
    int barPos = -1;
    CRect bar;  // screen
    CRect pane; // message pane, screen
    int filled = 0; // pixels of the bar's left half that are not the background
    int partsDuring = 0;
};

using ProgressRealTest = RealDisplayTest;

TEST_F(ProgressRealTest, AClickGeneratesAndTheBarFillsBesideTheMessage)
{
    // Ends a hanging run: the test waits for a real display and real input, which may never
    // answer.
    rd::Watchdog dog(90, "progress display");
    ReportRegisterResources();
    const auto dir = rt::TestDir("progress-rd");
    CWinApp app("ReportProgress");

    auto* frame = new GenerateFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Bericht erzeugen", WS_OVERLAPPEDWINDOW, CRect(40, 40, 760, 300)));
    auto bar = std::make_unique<CStatusBar>();
    ASSERT_TRUE(bar->Create(frame));
    const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
    bar->SetIndicators(indicators, 3);
    CButton button;
    ASSERT_TRUE(button.Create("Generieren", WS_CHILD | WS_VISIBLE, CRect(20, 20, 140, 50), frame, kGenerate));
    app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    ASSERT_NE(rd::WaitForWindow("Bericht erzeugen").id, 0u);
    rd::Pump(200);

    // A model whose result counts, asked once per table, look at the screen
    // at the sixth table of eight.
    rt::FakeModel model;
    model.cases = {{"LF 1", {}}};
    model.beams = {rt::FakeBeam{1, 4, 1, 1, 1}};
    model.curves[{"LF 1", 1, "M"}] = {{0.0, 1.0}, {4.0, 2.0}};
    Seen seen;
    int asked = 0;
    CStatusBar* statusBar = bar.get();
    IDispatch* inner = model.Document();
    // This dispatch stands between the report and the model: it passes every call on to the inner
    // document and uses one of them as the moment to look at the screen.
    auto* doc = new rt::FakeDispatch([&](DISPID id, WORD flags, const std::vector<VARIANT>& args, VARIANT* r) {
        // The count comes once per table, so at the sixth request five tables are finished and the
        // sixth is still being read.
        if (id == 26 && ++asked == 6) {
            // The generation blocks the normal message loop, so messages are pumped here to get
            // the bar painted before the screenshot.
            rd::Pump(300);
            CLongOperation* op = CReportElement::m_pWait;
            seen.taken = true;
            seen.message = statusBar->GetPaneText(0);
            int edges[32];
            seen.partsDuring = statusBar->GetParts(32, edges);
            if (op && op->GetBar()) {
                seen.barPos = op->GetBar()->GetPos();
                op->GetBar()->GetWindowRect(&seen.bar);
                QImage shot;
                const std::string path = rd::ShotPath("report_progress");
                if (rd::SaveScreenshot(path) && shot.load(QString::fromStdString(path))) {
                    // The background colour is sampled just below the bar. Comparing only the low
                    // 24 bits ignores alpha, and the left half is enough because a bar at 55
                    // percent should cover it.
                    const QRgb back = shot.pixel(seen.bar.left + 2, seen.bar.bottom + 6);
                    for (int x = seen.bar.left + 3; x < seen.bar.left + seen.bar.Width() / 2; ++x)
                        seen.filled += (shot.pixel(x, seen.bar.CenterPoint().y) & 0xFFFFFF) != (back & 0xFFFFFF);
                }
            }
        }
        DISPPARAMS p{};
        // The handler receives arguments in declared order, but DISPPARAMS holds them last first,
        // so they are reversed again before being passed on.
        std::vector<VARIANT> rev(args.rbegin(), args.rend());
        p.rgvarg = rev.data();
        p.cArgs = static_cast<UINT>(rev.size());
        return inner->Invoke(id, IID_NULL, 0, flags, &p, r, nullptr, nullptr);
    });

    CReportPosTramelo pos((dir / "frame.wgv").string().c_str());
    pos.AttachPosition(doc);
    pos.m_strPath = (dir / "frame_report.htm").string().c_str();
    auto* root = new CReportElement("", "BODY", "statischer Bericht");
    // Eight tables and the root make the nine elements on which the percentage is based.
    for (int i = 0; i < 8; ++i) {
        auto* t = new CReportTable("Balken 1", 1);
        t->AddCol("LF 1", "M", "KNm");
        root->AddChild(t);
    }
    pos.SetRoot(root);
    frame->pos = &pos;

    // Taken before the click, while the status bar has its normal parts, and turned into screen
    // coordinates to be comparable with the bar's window rectangle.
    bar->GetItemRect(0, &seen.pane);
    bar->ClientToScreen(&seen.pane);
    CRect button_rc;
    button.GetWindowRect(&button_rc);
    // The click is driven from a script while this code keeps pumping, since the window can only
    // react if its messages are handled. The get afterwards collects the script's end.
    auto script = rd::Drive([&] { ASSERT_TRUE(rd::Click(button_rc.CenterPoint().x, button_rc.CenterPoint().y)); });
    EXPECT_TRUE(rd::PumpUntil([&] { return frame->done.load(); }, 30000));
    script.get();
    rd::Pump(100);

    EXPECT_TRUE(frame->result);
    ASSERT_TRUE(seen.taken) << "the generation ran";
    EXPECT_EQ(seen.message, "Generiere Bericht");
    EXPECT_EQ(seen.partsDuring, 4) << "one part more while the bar is shown";
    // Integer division: 500 / 9 gives 55.
    EXPECT_EQ(seen.barPos, 5 * 100 / 9) << "five of nine elements written";
    EXPECT_LE(seen.bar.Width(), 200);
    EXPECT_GE(seen.bar.Width(), 20);
    EXPECT_EQ(seen.bar.right, seen.pane.right) << "at the right end of the message pane";
    EXPECT_GT(seen.filled, 20) << "the bar shows its progress";
    int edges[32];
    EXPECT_EQ(statusBar->GetParts(32, edges), 3) << "the status bar as it was";
    EXPECT_EQ(statusBar->GetPaneText(0), "Bereit");
    EXPECT_TRUE(std::filesystem::exists(dir / "frame_report.htm"));

    // Gives back the reference Document handed out. The wrapper uses this pointer without a
    // reference of its own, so it has to last until the generation is over.
    inner->Release();
    // The application must not keep pointing at a frame that is about to be destroyed.
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
}

} // namespace
