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

#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace {

// The program's visible top-level windows on the X server, one id a line.
std::string VisibleWindowsOf(int pid)
{
    return PrivateBus::Run("xdotool search --onlyvisible --pid " + std::to_string(pid) + " . 2>/dev/null || true");
}

// The process that owns a bus name; 0 when none does.
int OwnerOf(const char* name)
{
    auto reply = QDBusConnection::sessionBus().interface()->servicePid(name);
    return reply.isValid() ? static_cast<int>(reply.value()) : 0;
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
    const int pid = OwnerOf("org.tramelo.Tramelo.Document");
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

// The program's visible windows with that title.
std::string VisibleWindowsNamed(int pid, const std::string& title)
{
    return PrivateBus::Run("xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '^" + title +
                           "$' 2>/dev/null || true");
}

int Spawn(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

// After one plain start in fresh folders, the bus starts the hidden program
// from the service file that start wrote; after /Unregister it cannot.
TEST(TramoShowOverTheBus, APlainStartRegistersTheProgramForTheBusAndUnregisterTakesItBack)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.Prepare());
    ASSERT_EQ(ComRegisterServerLibrary(QUADRION_LIBRARY), S_OK);
    const std::string service = bus.ServiceFolder() + "/org.tramelo.Tramelo.Document.service";
    ASSERT_FALSE(std::filesystem::exists(service));

    // The plain start, before the bus runs: it works without one.
    const int plain = Spawn({TRAMELO_PROGRAM});
    ASSERT_GT(plain, 0);
    EXPECT_TRUE(rd::WaitFor([&] { return !VisibleWindowsNamed(plain, "Tip des Tages").empty(); }, 20000))
        << "the window start shows the tip of the day";
    EXPECT_TRUE(rd::WaitFor([&] { return std::filesystem::exists(service); }, 10000));
    kill(plain, SIGTERM);
    int status = 0;
    waitpid(plain, &status, 0);

    ASSERT_TRUE(bus.Launch());
    IDispatch* doc = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_TramoDoc, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&doc)), S_OK);
    const int pid = OwnerOf("org.tramelo.Tramelo.Document");
    ASSERT_GT(pid, 0);
    bus.NoteServer(pid);
    rd::WaitFor([] { return false; }, 1000);
    EXPECT_EQ(VisibleWindowsOf(pid), "") << "the bus's start is hidden";
    // A second program finds the names owned and leaves them to the first.
    const int second = Spawn({TRAMELO_PROGRAM, "/Automation"});
    ASSERT_GT(second, 0);
    rd::WaitFor([] { return false; }, 1500);
    EXPECT_EQ(OwnerOf("org.tramelo.Tramelo.Document"), pid);
    EXPECT_EQ(OwnerOf("org.tramelo.Kovalin.System"), pid);
    kill(second, SIGTERM);
    waitpid(second, &status, 0);
    doc->Release();
    EXPECT_TRUE(PrivateBus::WaitGone(pid, 20)) << "and ends with its last document";

    const int unregister = Spawn({TRAMELO_PROGRAM, "/Unregister"});
    ASSERT_GT(unregister, 0);
    waitpid(unregister, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(std::filesystem::exists(service));
    doc = nullptr;
    EXPECT_NE(CoCreateInstance(CLSID_TramoDoc, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&doc)), S_OK);
    EXPECT_EQ(doc, nullptr);
    bus.Stop();
}

} // namespace
