/*
 * Registers the program with the desktop for the current user and takes that registration back.
 * Registering builds four files in memory (desktop entry, MIME package, PNG and SVG icon), writes
 * those whose bytes differ from the disk and runs the desktop's database tools if a file was
 * written. Unregistering deletes the same paths, and ShellUnregisterProgram also removes the
 * registry keys and bus service files of two automation classes. The database tools run through
 * one replaceable function shared by the whole process.
 */
#include "app/shell/desktopfiles.h"

#include "app/shell/shellres.h"
#include "app/tramodoc.h"
#include "com/bus.h"
#include "model/automation.h"
#include "reg/registry.h"

#include <QBuffer>
#include <QImage>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

namespace fs = std::filesystem;

namespace {

DesktopUpdater& Updater()
{
    static DesktopUpdater u;
    return u;
}

// The exists flag tells a missing or unreadable file from an empty one, since both return an empty
// string.
std::string ReadWhole(const std::string& path, bool& exists)
{
    std::error_code ec;
    exists = false;
    if (!fs::is_regular_file(path, ec))
        return std::string();
    std::ifstream in(path, std::ios::binary);
    exists = static_cast<bool>(in);
    return exists ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : std::string();
}

std::string FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // An empty entry is skipped rather than read as the current directory: /usr/bin::/bin tries
    // two folders.
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos)
            end = all.size();
        const std::string dir = all.substr(start, end - start);
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

void DefaultUpdater(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return;
    const std::string program = FindOnPath(argv[0]);
    // A tool that is not installed is no error; the call just does nothing.
    if (program.empty())
        return;
    // The pointers refer to strings in program and argv, which both outlive the spawn, and the
    // list must end with a null pointer.
    std::vector<char*> args;
    args.push_back(const_cast<char*>(program.c_str()));
    for (size_t i = 1; i < argv.size(); ++i)
        args.push_back(const_cast<char*>(argv[i].c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        // Waits for the child so that no zombie is left, trying again when a signal interrupts the
        // wait.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
            ;
    }
    posix_spawn_file_actions_destroy(&actions);
}

// A value of a desktop entry: backslashes and line ends escaped.
std::string EntryValue(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string IconPngBytes()
{
    QImage icon = ShellRenderSvg("icon", 32, 32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "PNG");
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void UpdateDatabases(const DesktopFilePaths& p)
{
    ShellRunDesktopUpdater({"update-desktop-database", fs::path(p.desktopEntry).parent_path().string()});
    // This tool wants the mime folder itself, one level above packages, hence the two parent
    // steps.
    ShellRunDesktopUpdater({"update-mime-database", fs::path(p.mimePackage).parent_path().parent_path().string()});
}

} // namespace

FileUpdate ShellWriteFileIfChanged(const std::string& path, const std::string& bytes, CString* message)
{
    bool exists = false;
    // The check of exists matters for empty bytes, which would otherwise match a missing file.
    if (ReadWhole(path, exists) == bytes && exists)
        return FileUpdate::Unchanged;
    const fs::path file(path);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // The temporary file lies in the target's folder so that the rename stays within one file
    // system and replaces the old file in one step.
    const fs::path temp = file.parent_path() / ("." + file.filename().string() + ".tmp");
    bool ok = true;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes, so a full disk shows in the stream state read next.
        out.close();
        ok = static_cast<bool>(out);
    }
    if (ok) {
        fs::rename(temp, file, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temp, ec);
        if (message)
            *message = CString("Die Datei \"") + path.c_str() + "\" konnte nicht geschrieben werden.";
        return FileUpdate::Failed;
    }
    return FileUpdate::Written;
}

std::string ShellXdgDataHome()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the base directory specification asks.
    if (xdg && *xdg == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share";
}

DesktopFilePaths ShellDesktopFilePaths()
{
    const std::string base = ShellXdgDataHome();
    return {base + "/applications/tramelo.desktop", base + "/mime/packages/tramelo.xml",
            base + "/icons/hicolor/32x32/apps/tramelo.png", base + "/icons/hicolor/scalable/apps/tramelo.svg"};
}

std::string ShellDesktopExec(const CString& program)
{
    // Inside double quotes ", `, $ and \ take a backslash; % is doubled.
    std::string quoted = "\"";
    // For example /opt/a$b/100% becomes "/opt/a\$b/100%%" %f. The final %f stands outside the
    // quotes because the launcher replaces it with the opened file.
    for (char c : program.str()) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += "\" %f";
    return quoted;
}

std::string ShellDesktopEntryText(const CString& program)
{
    // Exec is escaped twice, first as a quoted argument and then as an entry value: a $ in the
    // path becomes \$ and then \\$. The icon name is the base name of the installed icon files.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tramelo\n"
           "GenericName=Stabwerksberechnung\n"
           "Comment=Ebene Stabwerke berechnen\n"
           "Exec=" + EntryValue(ShellDesktopExec(program)) + "\n"
           "Icon=tramelo\n"
           "MimeType=" + std::string(kWgvMimeType) + ";\n"
           "Terminal=false\n"
           "Categories=Science;Engineering;\n";
}

std::string ShellMimePackageText()
{
    // Ties *.wgv to the same MIME type that the desktop entry claims, which makes the program a
    // handler for these files.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" + std::string(kWgvMimeType) + "\">\n"
           "    <comment>Tramelo structure</comment>\n"
           "    <comment xml:lang=\"de\">Tramelo-System</comment>\n"
           "    <sub-class-of type=\"application/x-ole-storage\"/>\n"
           "    <icon name=\"tramelo\"/>\n"
           "    <glob pattern=\"*.wgv\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

// An empty function brings back the default updater.
void ShellSetDesktopUpdater(DesktopUpdater updater) { Updater() = std::move(updater); }

void ShellRunDesktopUpdater(const std::vector<std::string>& argv)
{
    if (Updater())
        Updater()(argv);
    else
        DefaultUpdater(argv);
}

BOOL ShellRegisterDesktop(const CString& program, CString* message, bool* changed)
{
    if (changed)
        *changed = false;
    if (program.IsEmpty() || program.str()[0] != '/') {
        if (message)
            *message = "Für den Desktop-Eintrag fehlt der absolute Pfad des Programms.";
        return FALSE;
    }
    const DesktopFilePaths p = ShellDesktopFilePaths();
    const std::pair<const std::string*, std::string> files[] = {
        {&p.desktopEntry, ShellDesktopEntryText(program)},
        {&p.mimePackage, ShellMimePackageText()},
        {&p.iconPng, IconPngBytes()},
        {&p.iconSvg, ShellSvgText("icon").str()},
    };
    bool any = false, ok = true;
    for (const auto& [path, bytes] : files) {
        // The loop goes on after a failure; only the first one fills message, since later calls
        // get a null pointer.
        const FileUpdate u = ShellWriteFileIfChanged(*path, bytes, ok ? message : nullptr);
        if (u == FileUpdate::Failed)
            ok = false;
        else if (u == FileUpdate::Written)
            any = true;
    }
    if (any)
        UpdateDatabases(p);
    // This can be true although the result is FALSE, when one file was written and another failed.
    if (changed)
        *changed = any;
    return ok;
}

BOOL ShellUnregisterDesktop(CString* message)
{
    const DesktopFilePaths p = ShellDesktopFilePaths();
    bool any = false, ok = true;
    for (const std::string* path : {&p.desktopEntry, &p.mimePackage, &p.iconPng, &p.iconSvg}) {
        std::error_code ec;
        // For a missing file remove returns false without an error, so a second unregistering is
        // no failure.
        if (fs::remove(*path, ec))
            any = true;
        else if (ec && ec != std::errc::no_such_file_or_directory) {
            if (ok && message)
                *message = CString("Die Datei \"") + path->c_str() + "\" konnte nicht gelöscht werden.";
            ok = false;
        }
    }
    if (any)
        UpdateDatabases(p);
    return ok;
}

void ShellUnregisterLocalServer(REFCLSID clsid, const char* progId)
{
    // Taken while the class's registry keys still exist; the ProgID supplies a name only if this
    // one is empty.
    const CString busName = ComBusNameFromCLSID(clsid);
    RegDeleteTree(HKEY_CLASSES_ROOT, CString("CLSID\\") + GuidToString(clsid));
    // Without a ProgID the call would address HKEY_CLASSES_ROOT itself.
    if (progId && *progId)
        RegDeleteTree(HKEY_CLASSES_ROOT, progId);
    const CString name = !busName.IsEmpty() ? busName : ComBusNameFromProgID(progId ? progId : "");
    std::error_code ec;
    if (!name.IsEmpty())
        fs::remove(fs::path(ComBusServiceFolder().str()) / (name.str() + ".service"), ec);
}

BOOL ShellUnregisterProgram(CString* message)
{
    // Failures in removing the two servers are not reported; the result speaks for the desktop
    // files alone.
    ShellUnregisterLocalServer(CLSID_TramoDoc, "Tramelo.Document");
    ShellUnregisterLocalServer(CLSID_WgvSystem, "Kovalin.System");
    return ShellUnregisterDesktop(message);
}
