// The program's start: only the hidden automation server runs yet.
#include "doc_fixture.h"

#include "app/tramoapp.h"
#include "com/client.h"
#include "model/automation.h"
#include "ui/wnd.h"

#include <cstdio>
#include <string>

namespace {

std::string RunCommand(const std::string& cmd, int& status)
{
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    char buf[512];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    status = p ? pclose(p) : -1;
    return out;
}

TEST(Program, OtherStartsSaySoAndEnd)
{
    for (const char* args : {"", " /p x.wgv", " x.wgv"}) {
        int status = 0;
        const std::string out = RunCommand(std::string(TRAMELO_PROGRAM) + args, status);
        EXPECT_NE(out.find("nur als verborgener Automatisierungsserver"), std::string::npos) << args;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << args;
    }
}

// The server in this process: its class objects, its hidden main window and
// its end once the last client let go.
class Server : public ::testing::Test {
protected:
    void SetUp() override { s_registered = ComRegisterServerLibrary(QUADRION_LIBRARY); }
    void TearDown() override
    {
        AfxSetNoUserInterface(false);
        AfxSetHeadless(true);
        AfxResetMessageState();
    }
    static inline HRESULT s_registered = E_FAIL;
};

TEST_F(Server, ServesDocumentsAndEndsWithTheLastOne)
{
    ASSERT_EQ(s_registered, S_OK);
    CTramoApp app;
    char prog[] = "tramelo", flag[] = "--automation";
    char* argv[] = {prog, flag, nullptr};
    app.SetCommandLine(2, argv);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.m_pMainWnd, nullptr);
    EXPECT_FALSE(app.m_pMainWnd->IsWindowVisible());

    // Two creations, two documents in this one process.
    IDispatch* a = nullptr;
    IDispatch* b = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_TramoDoc, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&a)), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_TramoDoc, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&b)), S_OK);
    EXPECT_NE(a, b);
    EXPECT_EQ(app.GetOpenDocumentCount(), 2);
    IDispatch* sys = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_WgvSystem, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&sys)), S_OK);
    sys->Release();
    a->Release();
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
    b->Release();
    EXPECT_EQ(app.GetOpenDocumentCount(), 0);
    // The last document took the lock with it: the loop ends.
    EXPECT_EQ(app.Run(), 0);
}

TEST_F(Server, EndsWhenNoClientCame)
{
    CTramoApp app;
    app.m_nIdleEndMs = 50;
    char prog[] = "tramelo", flag[] = "/Automation";
    char* argv[] = {prog, flag, nullptr};
    app.SetCommandLine(2, argv);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.Run(), 0);
}

TEST_F(Server, ShowBringsUpTheHiddenMainWindowWithTheDocumentsFrame)
{
    CTramoApp app;
    char prog[] = "tramelo", flag[] = "/Automation";
    char* argv[] = {prog, flag, nullptr};
    app.SetCommandLine(2, argv);
    ASSERT_TRUE(app.InitInstance());
    IDispatch* a = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_TramoDoc, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&a)), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT r;
    VariantInit(&r);
    ASSERT_EQ(a->Invoke(14, IID_NULL, 0, DISPATCH_METHOD, &none, &r, nullptr, nullptr), S_OK);
    EXPECT_TRUE(app.m_pMainWnd->IsWindowVisible());
    CDocument* doc = nullptr;
    POSITION pos = app.GetStructureTemplate()->GetFirstDocPosition();
    doc = app.GetStructureTemplate()->GetNextDoc(pos);
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(doc->GetFirstViewPosition(), nullptr);
    a->Release();
    // Shown, the document stays for the user.
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
    doc->OnCloseDocument();
    app.ExitInstance();
}

} // namespace
