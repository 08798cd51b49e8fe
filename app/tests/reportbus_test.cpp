// The report generated through the bridge: the hidden program serves a
// structure document on a private bus, and a position attached to the
// client proxy writes the same page as one attached to a document of this
// process built alike.
#include "app/tramodoc.h"
#include "com/bus.h"
#include "com/client.h"
#include "com/tests/privatebus.h"
#include "report/reportpos.h"
#include "report/reportres.h"
#include "ui/commdlg.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <vector>

namespace {

// The implicit constructors let a braced list mix numbers and text, and the literal's type picks
// the variant type: 1 goes out as VT_I4, 1.0 as VT_R8. An Arg doesn't free its BSTR; Call copies
// the variant bitwise and clears that copy, so an Arg may go into one call only.
struct Arg {
    Arg(double v) { VariantInit(&var); var.vt = VT_R8; var.dblVal = v; }
    Arg(int v) { VariantInit(&var); var.vt = VT_I4; var.lVal = v; }
    Arg(const char* s) { VariantInit(&var); var.vt = VT_BSTR; var.bstrVal = AfxAllocSysString(CString(s)); }
    VARIANT var;
};

// A call by DISPID as any client makes it; the result's HRESULT.
HRESULT Call(IDispatch* d, DISPID id, std::initializer_list<Arg> args)
{
    std::vector<VARIANT> block(args.size());
    // DISPPARAMS holds the arguments last first, so the block is filled from its end: for {b,
    // 210000.0, 1.2e-5} b lands in block[2] and 1.2e-5 in block[0].
    size_t i = args.size();
    for (const Arg& a : args)
        block[--i] = a.var;
    DISPPARAMS params{block.data(), nullptr, static_cast<UINT>(block.size()), 0};
    VARIANT r;
    VariantInit(&r);
    const HRESULT hr = d->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &r, nullptr, nullptr);
    // The caller keeps ownership of the arguments across Invoke; this is where the strings
    // allocated by Arg are freed.
    for (VARIANT& v : block)
        VariantClear(&v);
    VariantClear(&r);
    return hr;
}

// The portal frame of two load cases, through the document's members.
void BuildPortal(IDispatch* d)
{
    const double down = 3.14159265358979 / 2.0;
    EXPECT_EQ(Call(d, 1, {0.0, 0.0, 0.0}), S_OK);
    Call(d, 1, {0.0, 4.0, 0.0});
    Call(d, 1, {6.0, 4.0, 0.0});
    Call(d, 1, {6.0, 0.0, 0.0});
    Call(d, 2, {1, 2});
    Call(d, 2, {2, 3});
    Call(d, 2, {3, 4});
    for (int b = 1; b <= 3; ++b) {
        Call(d, 3, {b, 210000.0, 1.2e-5});
        Call(d, 4, {b, 100.0, 10000.0, 10000.0, 0.0});
    }
    // Node 1 is held in directions 1 and 2, node 4 in direction 2 only, so the right foot can
    // slide.
    Call(d, 5, {1, 1, -1.0});
    Call(d, 5, {1, 2, -1.0});
    Call(d, 5, {4, 2, -1.0});
    Call(d, 18, {"Eigengewicht", 2, 10.0, 0.0, down});
    Call(d, 18, {"Schnee", 2, 5.0, 0.0, down});
    Call(d, 19, {"LF 1", "Eigengewicht", 1.0});
    // Two calls with the same case name add up to one case of two loads: LF 2 = 1.35 Eigengewicht
    // + 1.5 Schnee.
    Call(d, 19, {"LF 2", "Eigengewicht", 1.35});
    Call(d, 19, {"LF 2", "Schnee", 1.5});
}

std::string ReadAll(const std::string& path)
{
    // Binary mode keeps the bytes as they are, for pictures too. A file that can't be opened gives
    // an empty string, so equality alone doesn't prove that a file was written.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Generates the default report of the document in the folder.
std::string Generate(IDispatch* document, const std::string& folder)
{
    std::filesystem::create_directories(folder);
    CReportPosTramelo pos((folder + "/frame.wgv").c_str());
    pos.AttachPosition(document);
    EXPECT_TRUE(pos.InitPosition(folder.c_str()));
    EXPECT_TRUE(pos.CreateFile());
    return ReadAll(folder + "/frame_report.htm");
}

class ReportOverTheBus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        AfxEnsureQtApp(); // pictures of this process draw text
        ASSERT_TRUE(s_bus.Prepare());
        ASSERT_EQ(ComRegisterServerLibrary(QUADRION_LIBRARY), S_OK);
        CString message;
        ASSERT_EQ(ComRegisterLocalServer(CLSID_TramoDoc, "Tramelo.Document", "Tramelo Document", TRAMELO_PROGRAM,
                                         &message), S_OK)
            << message.GetString();
        // A failed ASSERT above returns early, so the bus is launched only after both
        // registrations succeeded.
        ASSERT_TRUE(s_bus.Launch());
    }
    static void TearDownTestSuite() { s_bus.Stop(); }
    static inline PrivateBus s_bus;
};

TEST_F(ReportOverTheBus, TheProxyWritesTheSamePageAsTheDocumentItself)
{
    AfxSetNoUserInterface(true);
    ReportRegisterResources();
    IDispatch* remote = nullptr;
    // CLSCTX_LOCAL_SERVER rules out an in-process object, so the calls go through a proxy to the
    // other program.
    ASSERT_EQ(CoCreateInstance(CLSID_TramoDoc, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&remote)),
              S_OK);
    BuildPortal(remote);
    const std::string viaBus = Generate(remote, s_bus.Dir() + "/report-bus");

    auto* local = new CTramoDoc;
    // The document has no view or frame to end its life; with auto-delete off, the delete at the
    // end of the test is the one that frees it.
    local->m_bAutoDelete = FALSE;
    ASSERT_TRUE(local->OnNewDocument());
    IDispatch* own = local->GetIDispatch(TRUE);
    BuildPortal(own);
    const std::string inProcess = Generate(own, s_bus.Dir() + "/report-here");

    // Two empty pages would compare equal, so the size is checked first.
    ASSERT_GT(inProcess.size(), 1000u);
    // The literal is split because f is a hex digit and would otherwise be read as part of the
    // \xE4 escape.
    EXPECT_NE(inProcess.find("Auflagerkr\xE4" "fte"), std::string::npos);
    EXPECT_EQ(viaBus, inProcess) << "the page through the proxy";
    for (int n = 1; n <= 13; ++n) {
        const std::string name = "/frame_report_chart" + std::to_string(n) + ".png";
        // Two missing pictures would also compare equal as empty strings, hence the check that the
        // file exists.
        EXPECT_TRUE(std::filesystem::exists(s_bus.Dir() + "/report-bus" + name)) << name;
        EXPECT_EQ(ReadAll(s_bus.Dir() + "/report-bus" + name), ReadAll(s_bus.Dir() + "/report-here" + name)) << name;
    }
    delete local;
    AfxSetNoUserInterface(false);
}

} // namespace
