// The message sinks the start-up installs: a message box in a window, the
// standard error stream in a hidden start.
#include "app/startup.h"

#include "dxf/dxf.h"
#include "dxf/dxfmessage.h"
#include "reg/registrykey.h"
#include "ui/commdlg.h"
#include "ui/script.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

namespace {

// Sinks and script are shared by the whole test program, so each test starts with no recorded
// boxes and takes its sinks out again afterwards; left in place, they would also receive the
// messages of later tests.
class StartupSinks : public testing::Test {
protected:
    void SetUp() override
    {
        AfxSetHeadless(true);
        AfxScript().Clear();
        AfxScript().messageBoxTexts.clear();
    }
    void TearDown() override
    {
        DxfSetMessageSink({});
        CRegistryKey::Exception::SetMessageBoxHandler(nullptr);
        AfxScript().Clear();
    }
};

// A folder that does not exist: the drawing cannot be written there.
const char* const kBadPath = "/nonexistent-tramelo-folder/zeichnung.dxf";

} // namespace

TEST_F(StartupSinks, InAWindowAFailedDxfSaveAndARegistryErrorShowABox)
{
    TrameloInstallMessageSinks(TrameloStart::window);
    // The answer is queued before the call that fails, one IDOK for each expected box. Pending()
    // at zero in the end shows that both were used.
    AfxScript().MessageBox(IDOK);
    CDxf drawing(1.0);
    drawing.AddLayer(CString("L"));
    EXPECT_FALSE(drawing.WriteFile(CString(kBadPath)));
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_NE(AfxScript().messageBoxTexts[0].str().find("zeichnung.dxf"), std::string::npos);

    AfxScript().MessageBox(IDOK);
    // Read before the second box opens, to show that the registry message leaves the caption as it
    // was.
    const CString caption = AfxGetMessageBoxCaption();
    CRegistryKey::Exception("Öffnen von HKEY_CURRENT_USER\\Software\\X", ERROR_FILE_NOT_FOUND).MessageBox();
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 2u);
    EXPECT_EQ(AfxScript().messageBoxTexts[1], RegErrorText(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(AfxGetMessageBoxCaption(), caption);
    EXPECT_EQ(AfxScript().Pending(), 0);
}

TEST_F(StartupSinks, AHiddenStartWritesToStandardErrorAndShowsNoBox)
{
    TrameloInstallMessageSinks(TrameloStart::hidden);
    // Capturing starts before either failure, so one string holds both texts.
    testing::internal::CaptureStderr();
    CDxf drawing(1.0);
    EXPECT_FALSE(drawing.WriteFile(CString(kBadPath)));
    CRegistryKey::Exception("Öffnen von HKEY_CURRENT_USER\\Software\\X", ERROR_FILE_NOT_FOUND).MessageBox();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("zeichnung.dxf"), std::string::npos);
    EXPECT_NE(err.find(RegErrorText(ERROR_FILE_NOT_FOUND).str()), std::string::npos);
    // No answer was scripted here; a box would have left its text in this list.
    EXPECT_TRUE(AfxScript().messageBoxTexts.empty());
}
