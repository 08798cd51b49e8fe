#pragma once
// A private D-Bus session bus for tests: a dbus-daemon with its own
// configuration and service folder, which ends with the test process.
//   PrivateBus bus;
//   bus.Prepare();   // XDG_DATA_HOME and DBUS_SESSION_BUS_ADDRESS of this process
//   ...register local servers...
//   bus.Launch();
//   ...
//   bus.Stop();
#include <QCoreApplication>
#include <QDBusConnection>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

class PrivateBus {
public:
    // Whether a process has ended (a zombie has).
    static bool Gone(int pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        if (!stat)
            return true;
        std::string line;
        std::getline(stat, line);
        auto close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
    }

    static bool WaitGone(int pid, int seconds)
    {
        for (int i = 0; i < seconds * 20; ++i) {
            if (Gone(pid))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return Gone(pid);
    }

    // Output and error output of a command line.
    static std::string Run(const std::string& command)
    {
        std::string out;
        if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
            char buf[512];
            while (fgets(buf, sizeof buf, p))
                out += buf;
            pclose(p);
        }
        return out;
    }

    bool Prepare()
    {
        static int argc = 1;
        static char name[] = "bus_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        std::string tmpl = (Base() / "tramelo-bus-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            return false;
        m_dir = tmpl;
        // Other users may reach the socket (the bridge itself turns them away).
        chmod(m_dir.c_str(), 0711);
        std::ofstream conf(m_dir + "/bus.conf");
        conf << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig>\n  <type>session</type>\n  <listen>unix:path="
             << Socket() << "</listen>\n  <servicedir>" << ServiceFolder()
             << "</servicedir>\n  <auth>EXTERNAL</auth>\n"
                "  <policy context=\"default\">\n    <allow user=\"*\"/>\n"
                "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n";
        setenv("XDG_DATA_HOME", (m_dir + "/share").c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + Socket()).c_str(), 1);
        return static_cast<bool>(conf);
    }

    // Copies a file into the bus folder, readable by every user (the tree it
    // comes from may be closed to them).
    std::string Share(const std::string& file) const
    {
        const std::filesystem::path to = std::filesystem::path(m_dir) / std::filesystem::path(file).filename();
        std::error_code ec;
        std::filesystem::copy_file(file, to, std::filesystem::copy_options::overwrite_existing, ec);
        chmod(to.c_str(), 0644);
        return to.string();
    }

    bool Launch()
    {
        // A hanging call fails the run instead of blocking it; the bus goes with this process.
        alarm(150);
        const std::string config = "--config-file=" + m_dir + "/bus.conf";
        char prog[] = "dbus-daemon";
        char nofork[] = "--nofork";
        char* args[] = {prog, const_cast<char*>(config.c_str()), nofork, nullptr};
        const pid_t parent = getpid();
        m_daemon = fork();
        if (m_daemon < 0)
            return false;
        if (m_daemon == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit(1);
            execvp(prog, args);
            _exit(127);
        }
        for (int i = 0; i < 200 && !std::filesystem::exists(Socket()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return std::filesystem::exists(Socket()) && QDBusConnection::sessionBus().isConnected();
    }

    // Server processes the test saw, ended by Stop if they still run.
    void NoteServer(int pid) { m_servers.insert(pid); }

    void Stop()
    {
        for (int pid : m_servers)
            if (!Gone(pid))
                kill(pid, SIGKILL);
        if (m_daemon > 0) {
            kill(m_daemon, SIGTERM);
            int status = 0;
            waitpid(m_daemon, &status, 0);
            m_daemon = 0;
        }
        for (int pid : m_servers)
            WaitGone(pid, 5);
        std::error_code ec;
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir, ec);
    }

    const std::string& Dir() const { return m_dir; }
    std::string Socket() const { return m_dir + "/bus"; }
    std::string ServiceFolder() const { return m_dir + "/share/dbus-1/services"; }

private:
    // Whether every folder from the root down lets other users pass.
    static bool OpenToOthers(const std::filesystem::path& folder)
    {
        for (std::filesystem::path p = folder; ; p = p.parent_path()) {
            struct stat st {};
            if (stat(p.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH))
                return false;
            if (p == p.parent_path())
                return true;
        }
    }

    // The temporary folder, unless others cannot reach a socket in it: then /tmp.
    static std::filesystem::path Base()
    {
        std::error_code ec;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
        if (!ec && OpenToOthers(temp))
            return temp;
        if (OpenToOthers("/tmp"))
            return "/tmp";
        return ec ? std::filesystem::path("/tmp") : temp;
    }

    std::string m_dir;
    pid_t m_daemon = 0;
    std::set<int> m_servers;
};
