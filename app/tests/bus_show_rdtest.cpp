// A hidden server started by the bus, asked over the bus to show itself:
// its window appears on the display, and the document shown stays with the
// user when the client lets go.
#include "app/tramodoc.h"
#include "com/bus.h"
#include "com/client.h"
#include "com/tests/privatebus.h"
#include "ui/tests/realdisplay.h"

#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

#include <string>

namespace {

// The program's visible top-level windows on the X server, one id a line.
std::string VisibleWindowsOf(int pid)
{
    return PrivateBus::Run("xdotool search --onlyvisible --pid " + std::to_string(pid) + " . 2>/dev/null || true");
}

TEST(TramoShowOverTheBus, AHiddenServerShowsItsWindowOnTheDisplay)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.Prepare());
    ASSERT_EQ(ComRegisterServerLibrary(QUADRION_LIBRARY), S_OK);
    CString message;
    ASSERT_EQ(ComRegisterLocalServer(CLSID_TramoDoc, "Tramelo.Document", "Tramelo Document", TRAMELO_PROGRAM,
                                     &message), S_OK)
        << message.GetString();
    ASSERT_TRUE(bus.Launch());

    IDispatch* doc = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_TramoDoc, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&doc)), S_OK);
    auto reply = QDBusConnection::sessionBus().interface()->servicePid("org.tramelo.Tramelo.Document");
    const int pid = reply.isValid() ? static_cast<int>(reply.value()) : 0;
    ASSERT_GT(pid, 0);
    bus.NoteServer(pid);
    EXPECT_EQ(VisibleWindowsOf(pid), "") << "an automation start keeps its windows hidden";

    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(doc->Invoke(14, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr), S_OK);  // Show
    EXPECT_TRUE(rd::WaitFor([&] { return !VisibleWindowsOf(pid).empty(); }, 15000))
        << "Show maps the main window and the document's frame";
    rd::Pump(3000);  // the other process paints in its own time; the picture is for a person to look at
    rd::SaveScreenshot(rd::ShotPath("tramelo-show-over-the-bus"));

    doc->Release();
    rd::Pump(500);
    EXPECT_FALSE(PrivateBus::Gone(pid)) << "a shown document is the user's now";
    EXPECT_NE(VisibleWindowsOf(pid), "");
    bus.Stop();
}

} // namespace
