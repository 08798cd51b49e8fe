// The desktop registration in fresh XDG folders: the files it writes, that an
// unchanged file is left alone, the updaters, and the removal of the whole
// registration with the classes' registry entries and service files.
#include "app/shell/desktopfiles.h"

#include "app/tramodoc.h"
#include "com/bus.h"
#include "com/client.h"
#include "model/automation.h"
#include "reg/registry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are, which the PNG check needs. A missing file reads as an
// empty string, so a search in it simply finds nothing.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test its own data folder and replaces the database updaters by a recorder, so that by
// default no outside program runs and the calls can be compared.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        // The process id and test name keep runs apart. A parameterised name contains a slash and
        // so yields two folder levels, which create_directories makes together.
        dir = fs::temp_directory_path() /
              ("tramelo-desktop-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left, since the tests count
        // on files not being there yet.
        fs::remove_all(dir);
        fs::create_directories(dir);
        setenv("XDG_DATA_HOME", (dir / "share").c_str(), 1);
        // The recorder captures this fixture, so it has to be taken out again before the fixture
        // ends.
        ShellSetDesktopUpdater([this](const std::vector<std::string>& argv) { updates.push_back(argv); });
    }
    void TearDown() override
    {
        ShellSetDesktopUpdater(nullptr);
        // A variable that was unset comes back empty, which the XDG base directory rules treat as
        // unset.
        setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
        // The error_code form keeps a failed clean-up from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::string oldXdg;
    std::vector<std::vector<std::string>> updates;
};

// The blank in the path makes the registration tests cover quoting too.
const char* const kProgram = "/opt/Tramelo Programm/bin/tramelo";

TEST_F(DesktopTest, WritesEntryMimePackageAndIcon)
{
    bool changed = false;
    CString message;
    ASSERT_TRUE(ShellRegisterDesktop(kProgram, &message, &changed)) << message.str();
    EXPECT_TRUE(changed);
    const DesktopFilePaths p = ShellDesktopFilePaths();
    EXPECT_EQ(p.desktopEntry, (dir / "share/applications/tramelo.desktop").string());
    EXPECT_EQ(p.mimePackage, (dir / "share/mime/packages/tramelo.xml").string());
    const std::string entry = Read(p.desktopEntry);
    EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=\"/opt/Tramelo Programm/bin/tramelo\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=application/x-tramelo-wgv;\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=tramelo\n"), std::string::npos);
    const std::string mime = Read(p.mimePackage);
    EXPECT_NE(mime.find("<mime-type type=\"application/x-tramelo-wgv\">"), std::string::npos);
    EXPECT_NE(mime.find("<glob pattern=\"*.wgv\"/>"), std::string::npos);
    // The first byte of a PNG file isn't a letter, so the readable part of the signature starts at
    // index 1.
    EXPECT_EQ(Read(p.iconPng).substr(1, 3), "PNG");
    EXPECT_NE(Read(p.iconSvg).find("<svg"), std::string::npos);
    // No temporary file stays behind.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    // The databases are brought up to date.
    ASSERT_EQ(updates.size(), 2u);
    // The desktop updater gets the folder of the entry itself, but the MIME updater gets
    // share/mime, one level above the packages folder that was written to.
    EXPECT_EQ(updates[0], (std::vector<std::string>{"update-desktop-database", (dir / "share/applications").string()}));
    EXPECT_EQ(updates[1], (std::vector<std::string>{"update-mime-database", (dir / "share/mime").string()}));
}

// A program path and the Exec value expected for it. The C++ literals add their own escaping: the
// Quote case has one backslash before the inner quote, and the Backslash case turns one backslash
// into two.
struct ExecCase {
    const char* name;
    const char* program;
    const char* exec;
};
const ExecCase kExecs[] = {
    {"Plain", "/usr/bin/tramelo", "\"/usr/bin/tramelo\" %f"},
    {"Blank", "/opt/a b/tramelo", "\"/opt/a b/tramelo\" %f"},
    {"Quote", "/opt/a\"b/tramelo", "\"/opt/a\\\"b/tramelo\" %f"},
    {"Dollar", "/opt/$HOME/tramelo", "\"/opt/\\$HOME/tramelo\" %f"},
    {"Percent", "/opt/100%/tramelo", "\"/opt/100%%/tramelo\" %f"},
    {"Backslash", "/opt/a\\b/tramelo", "\"/opt/a\\\\b/tramelo\" %f"},
};
class ExecTest : public DesktopTest, public ::testing::WithParamInterface<ExecCase> {};
// The Percent case shows a rule apart from quoting: 100% becomes 100%%, because a single percent
// sign introduces a field code such as the closing %f.
TEST_P(ExecTest, QuotesTheAbsoluteProgram) { EXPECT_EQ(ShellDesktopExec(GetParam().program), GetParam().exec); }
INSTANTIATE_TEST_SUITE_P(Programs, ExecTest, ::testing::ValuesIn(kExecs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopTest, EntryEscapesBackslashesOnceMore)
{
    // In the file a value's backslash is written twice.
    const std::string entry = ShellDesktopEntryText("/opt/a\\b/tramelo");
    // The one backslash of the path becomes two by quoting and four by the escaping of the file,
    // written as eight in this literal.
    EXPECT_NE(entry.find("Exec=\"/opt/a\\\\\\\\b/tramelo\" %f\n"), std::string::npos) << entry;
}

TEST_F(DesktopTest, RefusesARelativeProgram)
{
    CString message;
    // Starts as true, so the later check proves that a refused call resets it.
    bool changed = true;
    EXPECT_FALSE(ShellRegisterDesktop("bin/tramelo", &message, &changed));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(message.IsEmpty());
    EXPECT_FALSE(fs::exists(ShellDesktopFilePaths().desktopEntry));
}

TEST_F(DesktopTest, UnchangedFilesAreLeftAlone)
{
    ASSERT_TRUE(ShellRegisterDesktop(kProgram));
    const DesktopFilePaths p = ShellDesktopFilePaths();
    // Older times on every file: a rewrite would show as a new time.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const std::string* f : {&p.desktopEntry, &p.mimePackage, &p.iconPng, &p.iconSvg})
        fs::last_write_time(*f, old);
    // A file replaced by renaming a new one over it gets another inode, even if its contents and
    // times were the same. An equal number therefore shows that the entry was not replaced.
    const auto inode = [](const std::string& f) {
        struct stat st {};
        ::stat(f.c_str(), &st);
        return st.st_ino;
    };
    const auto entryInode = inode(p.desktopEntry);
    // Forgets the calls of the first registration, so that the list holds only what the following
    // ones cause.
    updates.clear();
    bool changed = true;
    ASSERT_TRUE(ShellRegisterDesktop(kProgram, nullptr, &changed));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(updates.empty());
    for (const std::string* f : {&p.desktopEntry, &p.mimePackage, &p.iconPng, &p.iconSvg})
        EXPECT_EQ(fs::last_write_time(*f), old) << *f;
    EXPECT_EQ(inode(p.desktopEntry), entryInode);

    // Another program path: only the entry changes, replaced by a new file.
    ASSERT_TRUE(ShellRegisterDesktop("/usr/bin/tramelo", nullptr, &changed));
    EXPECT_TRUE(changed);
    EXPECT_NE(Read(p.desktopEntry).find("Exec=\"/usr/bin/tramelo\" %f"), std::string::npos);
    EXPECT_NE(fs::last_write_time(p.desktopEntry), old);
    // The MIME package doesn't depend on the program's path, so it keeps its old time.
    EXPECT_EQ(fs::last_write_time(p.mimePackage), old);
    // One changed file is enough to run both updaters; the unchanged registration before added
    // none.
    EXPECT_EQ(updates.size(), 2u);
}

TEST_F(DesktopTest, WriteIfChangedReplacesWholeAndReportsFailure)
{
    // The folders a and b don't exist yet, so the first write also has to create them.
    const std::string f = (dir / "a/b/datei.txt").string();
    EXPECT_EQ(ShellWriteFileIfChanged(f, "eins"), FileUpdate::Written);
    EXPECT_EQ(ShellWriteFileIfChanged(f, "eins"), FileUpdate::Unchanged);
    EXPECT_EQ(ShellWriteFileIfChanged(f, "zwei"), FileUpdate::Written);
    EXPECT_EQ(Read(f), "zwei");
    // An empty file is written once too.
    const std::string e = (dir / "leer.txt").string();
    // Comparing contents alone would not do here, as a missing file and an empty one both read as
    // nothing.
    EXPECT_EQ(ShellWriteFileIfChanged(e, ""), FileUpdate::Written);
    EXPECT_TRUE(fs::exists(e));
    EXPECT_EQ(ShellWriteFileIfChanged(e, ""), FileUpdate::Unchanged);
    // A folder where the file should go: a German message, nothing half written.
    fs::create_directories(dir / "ordner");
    CString message;
    // A folder can't be replaced by a file, which forces the failure without relying on
    // permissions.
    EXPECT_EQ(ShellWriteFileIfChanged((dir / "ordner").string(), "x", &message), FileUpdate::Failed);
    EXPECT_NE(message.Find("konnte nicht geschrieben werden"), -1);
    EXPECT_FALSE(fs::exists(dir / ".ordner.tmp"));
}

TEST_F(DesktopTest, UnregisterRemovesFilesClassesAndServices)
{
    ASSERT_TRUE(ShellRegisterDesktop(kProgram));
    // Two classes are registered because the removal has to cover both, each with its registry
    // keys and its service file.
    ASSERT_TRUE(SUCCEEDED(ComRegisterLocalServer(CLSID_TramoDoc, "Tramelo.Document", "Tramelo Document", kProgram)));
    ASSERT_TRUE(SUCCEEDED(ComRegisterLocalServer(CLSID_WgvSystem, "Kovalin.System", "Kovalin.System", kProgram)));
    const fs::path services = ComBusServiceFolder().str();
    // The service file's name is the class's ProgID with org.tramelo. in front and .service
    // behind.
    ASSERT_TRUE(fs::exists(services / "org.tramelo.Tramelo.Document.service"));
    ASSERT_TRUE(fs::exists(services / "org.tramelo.Kovalin.System.service"));
    updates.clear();

    CString message;
    EXPECT_TRUE(ShellUnregisterProgram(&message)) << message.str();
    const DesktopFilePaths p = ShellDesktopFilePaths();
    for (const std::string* f : {&p.desktopEntry, &p.mimePackage, &p.iconPng, &p.iconSvg})
        EXPECT_FALSE(fs::exists(*f)) << *f;
    EXPECT_FALSE(fs::exists(services / "org.tramelo.Tramelo.Document.service"));
    EXPECT_FALSE(fs::exists(services / "org.tramelo.Kovalin.System.service"));
    // Each class is looked up by its ProgID and by its CLSID, since a leftover of either would
    // keep part of the registration alive.
    for (const char* key : {"Tramelo.Document", "Kovalin.System", "CLSID\\{D49501B4-D0CA-11CF-A36B-0000C0D27E64}",
                            "CLSID\\{F5A6AE69-6690-11D2-998E-96F1FE000000}"}) {
        HKEY h = nullptr;
        EXPECT_NE(RegOpenKey(HKEY_CLASSES_ROOT, key, &h), ERROR_SUCCESS) << key;
        // Only needed if a key was opened against expectation; the failed check does not end the
        // loop.
        if (h)
            RegCloseKey(h);
    }
    CLSID clsid{};
    EXPECT_FALSE(SUCCEEDED(CLSIDFromProgID("Tramelo.Document", &clsid)));
    EXPECT_EQ(updates.size(), 2u);

    // Again: nothing left to remove is no failure, and no updater runs.
    updates.clear();
    EXPECT_TRUE(ShellUnregisterProgram());
    EXPECT_TRUE(updates.empty());
}

TEST_F(DesktopTest, MissingUpdatersAreNoFailure)
{
    // Without the recorder the real updaters are started. PATH then points to a folder that was
    // never created, so none can be found.
    ShellSetDesktopUpdater(nullptr);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir / "leer").c_str(), 1);
    EXPECT_TRUE(ShellRegisterDesktop(kProgram));
    EXPECT_TRUE(ShellUnregisterDesktop());
    // TearDown doesn't restore PATH. The checks above are EXPECT and not ASSERT, so a failed one
    // still gets here.
    setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(DesktopTest, RealUpdatersWhenPresentLeaveTheirDatabases)
{
    ShellSetDesktopUpdater(nullptr);
    ASSERT_TRUE(ShellRegisterDesktop(kProgram));
    // The databases are examined only where the updater is installed, so the test also passes on a
    // system without them.
    if (::access("/usr/bin/update-mime-database", X_OK) == 0) {
        const std::string globs = Read((dir / "share/mime/globs2").string());
        EXPECT_NE(globs.find("application/x-tramelo-wgv:*.wgv"), std::string::npos) << globs;
    }
    if (::access("/usr/bin/update-desktop-database", X_OK) == 0) {
        const std::string cache = Read((dir / "share/applications/mimeinfo.cache").string());
        EXPECT_NE(cache.find("application/x-tramelo-wgv=tramelo.desktop"), std::string::npos) << cache;
    }
}

TEST_F(DesktopTest, ClassServiceFilesAreLeftAloneWhenUnchanged)
{
    ASSERT_TRUE(SUCCEEDED(ComRegisterLocalServer(CLSID_TramoDoc, "Tramelo.Document", "Tramelo Document", kProgram)));
    const fs::path service = fs::path(ComBusServiceFolder().str()) / "org.tramelo.Tramelo.Document.service";
    ASSERT_TRUE(fs::exists(service));
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    // A day-old time makes a rewrite visible: registering the same values must keep it, another
    // program path must not.
    fs::last_write_time(service, old);
    ASSERT_TRUE(SUCCEEDED(ComRegisterLocalServer(CLSID_TramoDoc, "Tramelo.Document", "Tramelo Document", kProgram)));
    EXPECT_EQ(fs::last_write_time(service), old);
    ASSERT_TRUE(SUCCEEDED(ComRegisterLocalServer(CLSID_TramoDoc, "Tramelo.Document", "Tramelo Document", "/usr/bin/tramelo")));
    EXPECT_NE(fs::last_write_time(service), old);
    EXPECT_NE(Read(service.string()).find("Exec=/usr/bin/tramelo /Automation"), std::string::npos) << Read(service.string());
    // TearDown removes only the folder, so the test takes its class registration back itself.
    ShellUnregisterLocalServer(CLSID_TramoDoc, "Tramelo.Document");
}

} // namespace
