#pragma once
// Shared set-up of the layer's tests: a clean queue and script per test.
#include "ui/script.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// Files of a test go below the test run's own fresh folder, so that test
// processes running side by side never share a path.
inline std::filesystem::path UiTestDir()
{
    const char* d = std::getenv("TRAMELO_CONFIG_DIR");
    return d ? std::filesystem::path(d) : std::filesystem::temp_directory_path();
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxSetHeadless(true);
        AfxResetMessageState();
        AfxScript().Clear();
    }
    void TearDown() override
    {
        EXPECT_EQ(AfxScript().Pending(), 0) << "unused script answers";
        AfxScript().Clear();
        AfxResetMessageState();
    }
};
