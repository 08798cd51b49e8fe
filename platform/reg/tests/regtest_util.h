#pragma once
// Each test gets a registry folder of its own below the run's folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class RegistryFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* base = std::getenv("TRAMELO_CONFIG_DIR");
        ASSERT_NE(base, nullptr);
        if (m_base.empty())
            m_base = base;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::path(m_base) / (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(m_dir);
        setenv("TRAMELO_CONFIG_DIR", m_dir.c_str(), 1);
    }
    void TearDown() override { setenv("TRAMELO_CONFIG_DIR", m_base.c_str(), 1); }

    // Runs fn in a separate process (another program using the same files);
    // its return value is the exit code.
    template <class F>
    static int InChild(F&& fn)
    {
        pid_t pid = fork();
        if (pid == 0)
            _exit(fn());
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string m_base;
    std::filesystem::path m_dir;
};
