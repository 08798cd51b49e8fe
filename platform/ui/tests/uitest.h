#pragma once
// Shared set-up of the layer's tests: a clean queue and script per test.
#include "ui/script.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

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
