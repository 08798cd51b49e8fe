// Test entry point shared by every library's tests: headless Qt and a fresh,
// throw-away configuration folder, so no test sees the user's registry files
// or another test run's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string tmpl = (std::filesystem::temp_directory_path() / "tramelo-test-XXXXXX").string();
    char* dir = mkdtemp(tmpl.data());
    if (dir) {
        setenv("TRAMELO_CONFIG_DIR", dir, 1);
        // Local servers' service files go there too, and no test reaches the
        // user's session bus (the bus tests start a private one).
        setenv("XDG_DATA_HOME", (std::string(dir) + "/share").c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", (std::string("unix:path=") + dir + "/no-session-bus").c_str(), 1);
    }
    testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    if (dir) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return rc;
}
