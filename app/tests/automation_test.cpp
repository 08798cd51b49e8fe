// ITramo driven as a client drives it: through IDispatch::Invoke with
// variants, against the real solver server.
#include "doc_fixture.h"

#include "app/rgbimage.h"
#include "com/client.h"
#include "com/dispdriver.h"
#include "com/server.h"
#include "model/automation.h"
#include "model/charts.h"
#include "model/systemverlauf.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

using namespace doctest;

namespace {

// One argument of a call, in declared order.
struct Arg {
    // The C++ type of a literal picks the variant type: 1 goes out as VT_I4, 1.0 as VT_R8.
    Arg(double v) { VariantInit(&var); var.vt = VT_R8; var.dblVal = v; }
    Arg(int v) { VariantInit(&var); var.vt = VT_I4; var.lVal = v; }
    // Arg has no destructor; the string is freed when Call clears its argument block.
    Arg(const char* s) { VariantInit(&var); var.vt = VT_BSTR; var.bstrVal = AfxAllocSysString(CString(s)); }
    VARIANT var;
};

class Client {
public:
    explicit Client(IDispatch* d) : disp(d) {}

    // Works like a late-bound client: the name is turned into a number by GetIDsOfNames, then
    // invoked by that number. The result belongs to the caller, who clears or releases what it
    // holds.
    HRESULT Call(const char* name, std::initializer_list<Arg> args, VARIANT* result)
    {
        CString n(name);
        // Widening char by char is enough because the member names are plain ASCII.
        std::u16string wide;
        for (const char* p = name; *p; ++p)
            wide.push_back(static_cast<char16_t>(*p));
        LPOLESTR names[] = {wide.data()};
        DISPID id = 0;
        HRESULT hr = disp->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        if (FAILED(hr))
            return hr;
        // The argument block runs backwards.
        std::vector<VARIANT> block(args.begin() == args.end() ? 0 : args.size());
        // For {"LF", 1, 0.5} the block becomes 0.5, 1, "LF".
        size_t i = args.size();
        for (const Arg& a : args)
            block[--i] = a.var;
        DISPPARAMS params{block.data(), nullptr, static_cast<UINT>(block.size()), 0};
        VariantInit(result);
        hr = disp->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr, nullptr);
        // The block holds bitwise copies of the arguments, so this one pass frees each string
        // exactly once.
        for (VARIANT& v : block)
            VariantClear(&v);
        return hr;
    }
    // The typed helpers use EXPECT, as ASSERT needs a function returning void. A wrong type gives
    // NAN, which equals nothing, so the caller's comparison fails too.
    double R8(const char* name, std::initializer_list<Arg> args)
    {
        VARIANT r;
        EXPECT_EQ(Call(name, args, &r), S_OK) << name;
        EXPECT_EQ(r.vt, VT_R8) << name;
        return r.vt == VT_R8 ? r.dblVal : NAN;
    }
    int I2(const char* name, std::initializer_list<Arg> args)
    {
        VARIANT r;
        EXPECT_EQ(Call(name, args, &r), S_OK) << name;
        EXPECT_EQ(r.vt, VT_I2) << name;
        // A marker that no test expects, so that a wrong type also fails the comparison at the
        // call.
        return r.vt == VT_I2 ? r.iVal : -12345;
    }
    bool Bool(const char* name, std::initializer_list<Arg> args)
    {
        VARIANT r;
        EXPECT_EQ(Call(name, args, &r), S_OK) << name;
        EXPECT_EQ(r.vt, VT_BOOL) << name;
        // A wrong type reads as false, but the check above has already failed the test, even under
        // an EXPECT_FALSE.
        return r.vt == VT_BOOL && r.boolVal != 0;
    }
    CString Str(const char* name, std::initializer_list<Arg> args)
    {
        VARIANT r;
        EXPECT_EQ(Call(name, args, &r), S_OK) << name;
        CString s = r.vt == VT_BSTR ? AfxStringFromBSTR(r.bstrVal) : CString("<kein Text>");
        // The text was copied into a CString; the BSTR in the result is still ours to free.
        VariantClear(&r);
        return s;
    }
    void Void(const char* name)
    {
        VARIANT r;
        EXPECT_EQ(Call(name, {}, &r), S_OK) << name;
    }

    // Borrowed: Client neither adds nor releases a reference, so the owner has to outlive it.
    IDispatch* disp;
};

constexpr double kTol = 1e-6;

class Automation : public DocTest {
protected:
    // Runs once for the whole suite. The result is only stored here and checked in SetUp, so each
    // test reports a failed registration itself.
    static void SetUpTestSuite() { s_registered = ComRegisterServerLibrary(QUADRION_LIBRARY); }
    void SetUp() override
    {
        DocTest::SetUp();
        ASSERT_EQ(s_registered, S_OK);
        // Keeps message boxes from waiting for a click; the setting outlives the test, so TearDown
        // takes it back.
        AfxSetNoUserInterface(true);
        doc = NewDoc();
        // TRUE asks for a reference of our own, which TearDown releases.
        disp = doc->GetIDispatch(TRUE);
    }
    void TearDown() override
    {
        // Still null when SetUp stopped at its ASSERT, since TearDown runs even then.
        if (disp)
            disp->Release();
        AfxSetNoUserInterface(false);
        DocTest::TearDown();
    }

    // The 4 m beam on a pin and a roller under 10 kN/m downwards, as a
    // client builds it; the load case "LF".
    void BuildBeam(Client& c)
    {
        const int a = c.I2("CreateVertex", {0.0, 0.0, 0.0});
        const int b = c.I2("CreateVertex", {4.0, 0.0, 0.0});
        // The number has to be 1, because the calls below and the result queries name the beam by
        // it.
        ASSERT_EQ(c.I2("CreateEdge", {a, b}), 1);
        EXPECT_TRUE(c.Bool("DefineMaterial", {1, 210000.0, 1.2e-5}));
        EXPECT_TRUE(c.Bool("DefineSquare", {1, 100.0, 10000.0, 10000.0, 0.0}));
        // Directions 1 and 2 held at a make the pin, direction 2 alone at b the roller.
        EXPECT_TRUE(c.Bool("DefineFix", {a, 1, -1.0}));
        EXPECT_TRUE(c.Bool("DefineFix", {a, 2, -1.0}));
        EXPECT_TRUE(c.Bool("DefineFix", {b, 2, -1.0}));
        EXPECT_TRUE(c.Bool("CreateEdgeLoad", {"Last", 1, 10.0, 0.0, 3.14159265358979 / 2.0}));
        EXPECT_TRUE(c.Bool("AppendLoadCase", {"LF", "Last", 1.0}));
        ASSERT_TRUE(c.Bool("CalcLoadCase", {"LF"}));
    }

    // qL²/8 sagging, positive as the model shows it; the reactions qL/2 up.
    void ExpectBeamResults(Client& c)
    {
        // With q = 10 and L = 4 the moment is 10 * 16 / 8 = 20 kNm and each reaction 10 * 4 / 2 =
        // 20 kN. Position 0.5 is a fraction of the beam's length, so midspan.
        EXPECT_NEAR(c.R8("GetResult", {"LF", 1, 0.5, "M", "KNm"}), 20.0, kTol);
        EXPECT_NEAR(c.R8("GetResult", {"LF", 1, 0.5, "M", "MNm"}), 0.02, kTol);
        EXPECT_NEAR(c.R8("GetResult", {"LF", 1, 0.0, "Q", "KN"}), 20.0, kTol);
        EXPECT_NEAR(c.R8("GetSupportResult", {"LF", 1, "V", "KN"}), 20.0, kTol);
        EXPECT_NEAR(c.R8("GetSupportResult", {"LF", 2, "V", "KN"}), 20.0, kTol);
        // A force asked for in a moment unit answers 0, not the failure value.
        EXPECT_EQ(c.R8("GetSupportResult", {"LF", 1, "V", "KNm"}), 0.0);
    }

    static inline HRESULT s_registered = E_FAIL;
    CTramoDoc* doc = nullptr;
    IDispatch* disp = nullptr;
};

TEST_F(Automation, ABeamIsBuiltCalculatedAndRead)
{
    Client c(disp);
    BuildBeam(c);
    ExpectBeamResults(c);
    // Valid point indexes run from 0 to n - 1; the first lies at x = 0 and the last at the beam's
    // length. More than two points means that the curve has values between its ends.
    const int n = c.I2("GetResultCount", {"LF", 1, "M"});
    ASSERT_GT(n, 2);
    EXPECT_NEAR(c.R8("GetResultX", {"LF", 1, 0, "M", "KNm"}), 0.0, kTol);
    EXPECT_NEAR(c.R8("GetResultY", {"LF", 1, 0, "M", "KNm"}), 0.0, kTol);
    EXPECT_NEAR(c.R8("GetResultX", {"LF", 1, n - 1, "M", "KNm"}), 4.0, kTol);
}

TEST_F(Automation, TheRoadWorksAfterResetSystem)
{
    Client c(disp);
    BuildBeam(c);
    c.Void("ResetSystem");
    // The fresh system has to name its solver again, or the second calculation could not run.
    // BuildBeam also expects edge number 1 once more, so the numbering restarts with the reset.
    EXPECT_STREQ(doc->GetSystem()->GetSolverProgId().GetString(), "Quadrion.StructuralSystem");
    EXPECT_EQ(doc->GetSystem()->NoOfBeams(), 0);
    BuildBeam(c);
    ExpectBeamResults(c);
}

TEST_F(Automation, QueriesLeaveTheStoredFactorsAndTheSavedBytes)
{
    Client c(disp);
    BuildBeam(c);
    const std::string a = Path("a.wgv"), b = Path("b.wgv");
    // Saved before and after the queries; equal contents show that reading results changes nothing
    // that goes into the file.
    ASSERT_TRUE(doc->OnSaveDocument(a.c_str()));
    CWgvSystemVerlauf* m = doc->GetSystem()->FindResultType("M");
    ASSERT_NE(m, nullptr);
    const double factor = m->GetFactor(), scale = m->GetScale();
    // The values are dropped here; what counts is that converting to a unit leaves the stored
    // factor alone.
    c.R8("GetResult", {"LF", 1, 0.5, "M", "KNm"});
    c.R8("GetResultY", {"LF", 1, 1, "M", "Nm"});
    // An unknown unit takes the stored factor.
    EXPECT_NEAR(c.R8("GetResult", {"LF", 1, 0.5, "M", "t"}), 0.02 * factor, kTol);
    // The raw moment is 0.02 MNm, so the query above gives that times the stored factor.
    EXPECT_EQ(m->GetFactor(), factor);
    EXPECT_EQ(m->GetScale(), scale);
    ASSERT_TRUE(doc->OnSaveDocument(b.c_str()));
    EXPECT_EQ(OleContents(a), OleContents(b));
}

TEST_F(Automation, MissingNamesAndNumbersGiveTheFailureValues)
{
    Client c(disp);
    BuildBeam(c);
    // One wrong input at a time: the load case, the beam number, then a position above 1 and one
    // below 0.
    EXPECT_EQ(c.R8("GetResult", {"LX", 1, 0.5, "M", "KNm"}), -99999.0);
    EXPECT_EQ(c.R8("GetResult", {"LF", 7, 0.5, "M", "KNm"}), -99999.0);
    EXPECT_EQ(c.R8("GetResult", {"LF", 1, 1.5, "M", "KNm"}), -99999.0);
    EXPECT_EQ(c.R8("GetResult", {"LF", 1, -0.1, "M", "KNm"}), -99999.0);
    // A count fails with its own number, as the result is a short integer and cannot hold -99999.
    EXPECT_EQ(c.I2("GetResultCount", {"LX", 1, "M"}), 31073);
    EXPECT_EQ(c.I2("GetResultCount", {"LF", 9, "M"}), 31073);
    EXPECT_EQ(c.R8("GetResultX", {"LX", 1, 0, "M", "KNm"}), -99999.0);
    // A point index past the end answers -999999, with one nine more than the failure value for a
    // missing name or beam.
    EXPECT_EQ(c.R8("GetResultY", {"LF", 1, 5000, "M", "KNm"}), -999999.0);
    EXPECT_EQ(c.R8("GetSupportResult", {"LF", 9, "V", "KN"}), -99999.0);
    // An unknown component at an existing support answers 0, whereas an unknown support gives
    // -99999.
    EXPECT_EQ(c.R8("GetSupportResult", {"LF", 1, "X", "KN"}), 0.0);
    EXPECT_FALSE(c.Bool("AppendLoadCase", {"LF", "kein Lastbild", 1.0}));
    EXPECT_FALSE(c.Bool("CalcLoadCase", {"LX"}));
    EXPECT_FALSE(c.Bool("DefineMaterial", {5, 1.0, 1.0}));
    EXPECT_FALSE(c.Bool("SetHinge", {5, 1, 1}));
    EXPECT_FALSE(c.Bool("CreateEdgeLoad", {"Last", 5, 1.0, 0.0, 0.0}));
    // The support exists but direction 7 does not; below, the beam exists but position 1.5 lies
    // beyond its end.
    EXPECT_FALSE(c.Bool("DefineFix", {1, 7, -1.0}));
    EXPECT_FALSE(c.Bool("SetSingleLoad", {1, 1, 1.5, 10.0}));
    // The refused single load has left no numbered load case behind. The named case "LF" does not
    // count here.
    EXPECT_EQ(doc->GetSystem()->GetSystemLoadCaseCount(), 0);
}

TEST_F(Automation, VerticesNumberOnAndEnterTheSystemWithABeam)
{
    Client c(disp);
    EXPECT_EQ(c.I2("CreateVertex", {0.0, 0.0, 0.0}), 1);
    EXPECT_EQ(c.I2("CreateVertex", {1.0, 0.0, 0.0}), 2);
    EXPECT_EQ(c.I2("CreateVertex", {2.0, 0.0, 0.0}), 3);
    EXPECT_EQ(c.I2("CreateEdge", {1, 3}), 1);
    // Vertex 2 has a number but belongs to no beam, so it is not a node of the system yet and
    // cannot be fixed. Vertex 3 became one through the edge.
    EXPECT_FALSE(c.Bool("DefineFix", {2, 1, -1.0}));
    EXPECT_TRUE(c.Bool("DefineFix", {3, 1, -1.0}));
    EXPECT_EQ(c.I2("CreateEdge", {1, 9}), -1);
}

TEST_F(Automation, VerticesNumberAfterTheNodesOfAnOpenedFile)
{
    Client c(disp);
    BuildBeam(c);
    const std::string a = Path("a.wgv");
    ASSERT_TRUE(doc->OnSaveDocument(a.c_str()));
    EXPECT_TRUE(c.Bool("Open", {a.c_str()}));
    // The file brings two nodes, so numbering goes on at 3 although this client has created no
    // vertex since opening it.
    EXPECT_EQ(c.I2("CreateVertex", {8.0, 0.0, 0.0}), 3);
    EXPECT_EQ(c.I2("CreateEdge", {2, 3}), -1) << "node 2 is the system's, not the list's";
    EXPECT_EQ(c.I2("CreateVertex", {9.0, 0.0, 0.0}), 4);
    // Both ends now come from the vertices created after opening; the edge gets number 2 after the
    // file's beam, and the system grows from two nodes to four.
    EXPECT_EQ(c.I2("CreateEdge", {3, 4}), 2);
    EXPECT_EQ(doc->GetSystem()->NoOfKnodes(), 4);
}

TEST_F(Automation, OpenAnswersTheRealResultAndAFailedOneKeepsTheSystem)
{
    Client c(disp);
    BuildBeam(c);
    // Comparing the pointer shows that a failed open has not even swapped in an equal system; the
    // results below are then read without a new calculation.
    CWgvSystem* before = doc->GetSystem();
    EXPECT_FALSE(c.Bool("Open", {Path("fehlt.wgv").c_str()}));
    EXPECT_FALSE(c.Bool("Open", {Path("x.wgr").c_str()}));
    EXPECT_EQ(doc->GetSystem(), before);
    ExpectBeamResults(c);
}

TEST_F(Automation, AnObjectOfTheOldSystemAnswersUnexpected)
{
    Client c(disp);
    BuildBeam(c);
    VARIANT r;
    // The returned object carries a reference for the caller, released by hand at the end because
    // Client does not own it.
    ASSERT_EQ(c.Call("Structure", {""}, &r), S_OK);
    ASSERT_EQ(r.vt, VT_DISPATCH);
    ASSERT_NE(r.pdispVal, nullptr);
    Client sys(r.pdispVal);
    VARIANT n;
    ASSERT_EQ(sys.Call("NoOfBeams", {}, &n), S_OK);
    EXPECT_EQ(n.lVal, 1);
    c.Void("ResetSystem");
    // The client's reference keeps the object alive beyond its system, so the call has to be
    // answered with an error instead of reaching for the old beams.
    EXPECT_EQ(sys.Call("NoOfBeams", {}, &n), E_UNEXPECTED);
    r.pdispVal->Release();
}

TEST_F(Automation, ObsoleteMembersFailWithoutABoxAndTellOnStderr)
{
    Client c(disp);
    ::testing::internal::CaptureStderr();
    // Only this call is captured. The text has to arrive whole on standard error, as no box can
    // show it while the user interface is off.
    EXPECT_FALSE(c.Bool("SetEdgeLoad", {1, 1, 1.0}));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Diese Methode wird nicht mehr unterstützt!\nVerwenden Sie statt dessen CreateEdgeLoad und "
                       "AppendLoadCase!"),
              std::string::npos)
        << err;
    EXPECT_FALSE(c.Bool("Calculate", {1}));
    // Obsolete queries answer 0, not one of the failure values; SetVertexLoad below is the
    // exception that still reports success.
    EXPECT_EQ(c.R8("RetriveResult", {1, 1, 1, 1}), 0.0);
    EXPECT_EQ(c.R8("RetrieveResultByXi", {1, 1, 0.5, 1}), 0.0);
    EXPECT_TRUE(c.Bool("SetVertexLoad", {1, 1, 1, 1.0, 1.0}));
}

TEST_F(Automation, LayersWithoutAnOpenPictureDrawNothing)
{
    Client c(disp);
    BuildBeam(c);
    // With no CreatePicture before them both layer calls fail, although the system and its results
    // are there to draw.
    EXPECT_FALSE(c.Bool("AddSystemLayer", {0, 0}));
    EXPECT_FALSE(c.Bool("AddResultLayer", {"LF", "M", 1.0}));
    EXPECT_STREQ(c.Str("ClosePicture", {}).GetString(), "");
}

TEST_F(Automation, OldStyleLoadsMakeTheirLoadCase)
{
    Client c(disp);
    BuildBeam(c);
    // The second argument is the load case number: the call creates case 3 and makes it the
    // current one. ResetLoad with the same number removes it again.
    EXPECT_TRUE(c.Bool("SetSingleLoad", {1, 3, 0.5, 10.0}));
    EXPECT_EQ(doc->GetSystem()->GetCurrentSystemLoadCase()->GetNumber(), 3);
    EXPECT_TRUE(c.Bool("ResetLoad", {3}));
    EXPECT_EQ(doc->GetSystem()->GetSystemLoadCaseCount(), 0);
}

TEST_F(Automation, AppendingAPictureTwiceGivesTwoEntries)
{
    Client c(disp);
    BuildBeam(c);
    EXPECT_TRUE(c.Bool("AppendLoadCase", {"LF2", "Last", 1.0}));
    // The same load picture is added a second time and not merged, so its load counts twice: 2 *
    // 20 = 40 kNm at midspan.
    EXPECT_TRUE(c.Bool("AppendLoadCase", {"LF2", "Last", 1.0}));
    EXPECT_EQ(doc->GetSystem()->FindLoadCase("LF2")->GetCount(), 2);
    ASSERT_TRUE(c.Bool("CalcLoadCase", {"LF2"}));
    EXPECT_NEAR(c.R8("GetResult", {"LF2", 1, 0.5, "M", "KNm"}), 40.0, kTol);
}

TEST_F(Automation, CloseDoesNothingWhileAReportHoldsTheDocument)
{
    doc->SetReportOpen(TRUE);
    Client c(disp);
    // Void expects S_OK, so the refused close is silent to the client; the system stays and still
    // takes a vertex.
    c.Void("Close");
    EXPECT_NE(doc->GetSystem(), nullptr);
    EXPECT_EQ(c.I2("CreateVertex", {0.0, 0.0, 0.0}), 1);
}

TEST_F(Automation, MembersAreFoundByTheirNumbersAndNames)
{
    const CDispTable& t = CTramoDoc::GetDispTable();
    ASSERT_EQ(t.GetMembers().size(), 30u);
    // The position in this list plus one is the member's number, so CreateVertex is 1 and Close is
    // 30. Clients may hold numbers as well as names, so neither the order nor the spelling may
    // change, "RetriveResult" included.
    const char* names[] = {"CreateVertex", "CreateEdge", "DefineMaterial", "DefineSquare", "DefineFix",
                           "SetEdgeLoad", "SetVertexLoad", "Calculate", "RetriveResult", "ResetSystem",
                           "RetrieveResultByXi", "SetSingleLoad", "ResetLoad", "Show", "Open", "Structure",
                           "SetHinge", "CreateEdgeLoad", "AppendLoadCase", "CalcLoadCase", "GetResult",
                           "CreatePicture", "AddSystemLayer", "AddResultLayer", "ClosePicture", "GetResultCount",
                           "GetResultX", "GetResultY", "GetSupportResult", "Close"};
    for (int i = 0; i < 30; ++i) {
        const DispMember* m = t.Find(i + 1);
        ASSERT_NE(m, nullptr) << i + 1;
        EXPECT_STREQ(m->name, names[i]);
    }
    void* itf = nullptr;
    EXPECT_EQ(disp->QueryInterface(IID_ITramo, &itf), S_OK);
    // Balances the reference that the query has added.
    static_cast<IDispatch*>(itf)->Release();
}

TEST_F(Automation, APictureIsAPngDarkAlongTheBeamAndNothingElseIsWritten)
{
    Client c(disp);
    BuildBeam(c);
    const std::string png = Path("bild.png");
    const auto cwd = std::filesystem::current_path();
    // The working directory moves into the test's folder, so that a stray file written under a
    // relative name shows up in the listing below.
    std::filesystem::current_path(dir);
    ASSERT_TRUE(c.Bool("CreatePicture", {png.c_str(), 100.0}));
    EXPECT_TRUE(c.Bool("AddSystemLayer", {0, 0}));
    // Factor and scale are noted before the layer is added: drawing with the layer's own factor
    // must leave the stored ones as they were.
    CWgvSystemVerlauf* m = doc->GetSystem()->FindResultType("M");
    const double factor = m ? m->GetFactor() : 0.0, scale = m ? m->GetScale() : 0.0;
    EXPECT_TRUE(c.Bool("AddResultLayer", {"LF", "M", 1.0}));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetFactor(), factor);
    EXPECT_EQ(m->GetScale(), scale);
    EXPECT_STREQ(c.Str("ClosePicture", {}).GetString(), "");
    std::filesystem::current_path(cwd);

    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        files.push_back(e.path().filename().string());
    // The listing has to hold the picture alone; a leftover helper file would make the vectors
    // differ.
    EXPECT_EQ(files, std::vector<std::string>{"bild.png"});

    CRgbImage image;
    ASSERT_EQ(image.ReadFile(png.c_str()), 0u);
    // 4 m at 1:100 are 40 mm, at 300 dpi 472 pixels; supports and pens add a little.
    const int w = static_cast<int>(image.GetWidth()), h = static_cast<int>(image.GetHeight());
    EXPECT_GE(w, 472);
    // The 120 pixels of allowance are about 10 mm on paper.
    EXPECT_LE(w, 472 + 120);
    ASSERT_GT(h, 0);
    auto rgb = image.GetBuffer();
    // Three bytes per pixel, rows without padding: pixel (2, 1) of a picture 500 wide starts at
    // (500 + 2) * 3 = 1506. Dark means a mean channel value below 128.
    auto dark = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
        return rgb[i] + rgb[i + 1] + rgb[i + 2] < 3 * 128;
    };
    // Some row is dark from one end of the beam to the other.
    int best = 0;
    for (int y = 0; y < h; ++y) {
        int n = 0;
        // A tenth is left out on each side, where margins and supports lie. For w = 500 that
        // leaves 400 columns, of which 380 have to be dark.
        for (int x = w / 10; x < w - w / 10; ++x)
            n += dark(x, y) ? 1 : 0;
        best = std::max(best, n);
    }
    EXPECT_GE(best, (w - 2 * (w / 10)) * 95 / 100);
    // Most of the picture is white.
    int whiteCount = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        whiteCount += rgb[i] == 255 && rgb[i + 1] == 255 && rgb[i + 2] == 255;
    // Guards against a filled or inverted background, in which the dark row would be found as
    // well.
    EXPECT_GT(whiteCount, w * h / 2);
}

// The report's deformation sketch: the shape "u+w" with the display factor
// 10 over a 1:100 picture is the displacement ten times over, at the
// picture's scale like the structure. A cantilever of 4 m (EI = 8.4 MNm²)
// under 10 kN/m sags qL⁴/(8EI) = 38.1 mm at its tip: drawn 0.381 m lower,
// 3.81 mm on paper, 45 pixels at 300 dpi.
TEST_F(Automation, TheDeformationSketchIsTheDisplayFactorTimesTheShape)
{
    Client c(disp);
    const int a = c.I2("CreateVertex", {0.0, 0.0, 0.0});
    const int b = c.I2("CreateVertex", {4.0, 0.0, 0.0});
    ASSERT_EQ(c.I2("CreateEdge", {a, b}), 1);
    EXPECT_TRUE(c.Bool("DefineMaterial", {1, 210000.0, 1.2e-5}));
    EXPECT_TRUE(c.Bool("DefineSquare", {1, 60.0, 4000.0, 4000.0, 0.0}));
    // Direction 6 is the rotation; held together with 1 and 2 it clamps the left end, so the right
    // one is free.
    for (int dof : {1, 2, 6})
        EXPECT_TRUE(c.Bool("DefineFix", {a, dof, -1.0}));
    EXPECT_TRUE(c.Bool("CreateEdgeLoad", {"Last", 1, 10.0, 0.0, 3.14159265358979 / 2.0}));
    EXPECT_TRUE(c.Bool("AppendLoadCase", {"LF", "Last", 1.0}));
    ASSERT_TRUE(c.Bool("CalcLoadCase", {"LF"}));
    // In MN and m: 0.01 * 4^4 / (8 * 8.4) = 0.0381. The query below is negative because "w" counts
    // upwards.
    const double tip = 0.01 * 256.0 / (8.0 * 8.4); // m, downwards
    EXPECT_NEAR(c.R8("GetResult", {"LF", 1, 1.0, "w", "mm"}), -tip * 1000.0, 1e-6);

    const std::string png = Path("verformung.png");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    ASSERT_TRUE(c.Bool("CreatePicture", {png.c_str(), 100.0}));
    EXPECT_TRUE(c.Bool("AddSystemLayer", {0, 0}));
    EXPECT_TRUE(c.Bool("AddResultLayer", {"LF", "u+w", 10.0}));
    c.Str("ClosePicture", {});
    std::filesystem::current_path(cwd);

    CRgbImage image;
    ASSERT_EQ(image.ReadFile(png.c_str()), 0u);
    const int w = static_cast<int>(image.GetWidth()), h = static_cast<int>(image.GetHeight());
    // One metre is 10 mm on paper, about 118 pixels.
    const double perMetre = 100.0 * 0.1 / 25.4 * 300.0; // 1:100 at 300 dpi
    ASSERT_LE(w, 472 + 120) << "as wide as the beam and its symbols";
    ASSERT_LE(h, 300) << "the shape hangs well inside the picture";
    auto rgb = image.GetBuffer();
    auto dark = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
        return rgb[i] + rgb[i + 1] + rgb[i + 2] < 3 * 128;
    };
    // The beam: the row dark along most of the picture.
    int beamRow = -1, best = 0;
    for (int y = 0; y < h; ++y) {
        int n = 0;
        for (int x = 0; x < w; ++x)
            n += dark(x, y) ? 1 : 0;
        // Strictly greater, so of several equally dark rows the topmost is taken as the beam.
        if (n > best) {
            best = n;
            beamRow = y;
        }
    }
    // Its free end: the last dark pixel of that row.
    int end = w - 1;
    // Walks left from the picture's edge past the margin; the beam runs from x = 0 to 4, so its
    // free end is on the right.
    while (end > 0 && !dark(end, beamRow))
        --end;
    // Near the free end the shape is the lowest thing drawn; its tip lies 45 pixels down.
    int lowest = -1;
    // Looks only from 0.8 m, 94 pixels, before the free end, which keeps the support symbol at the
    // clamped end out. Scanning starts at the beam's row, so nothing above it counts.
    for (int x = std::max(0, end - static_cast<int>(0.8 * perMetre)); x < w; ++x)
        for (int y = beamRow; y < h; ++y)
            if (dark(x, y))
                lowest = std::max(lowest, y);
    // 10 * 0.0381 * 118.1 gives 45 pixels; the two of tolerance cover pen width and rounding.
    EXPECT_NEAR(lowest - beamRow, 10.0 * tip * perMetre, 2.0) << "pixels below the beam at its free end";
}

TEST_F(Automation, ASecondPictureAbandonsTheFirst)
{
    Client c(disp);
    BuildBeam(c);
    const std::string first = Path("eins.png"), second = Path("zwei.png");
    ASSERT_TRUE(c.Bool("CreatePicture", {first.c_str(), 100.0}));
    // The second call succeeds while the first picture is still open. Layers and ClosePicture then
    // act on the second alone, and the first never reaches the disk.
    ASSERT_TRUE(c.Bool("CreatePicture", {second.c_str(), 100.0}));
    EXPECT_TRUE(c.Bool("AddSystemLayer", {0, 0}));
    c.Str("ClosePicture", {});
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
    // Closing ends the picture, so a further layer is refused as before any CreatePicture.
    EXPECT_FALSE(c.Bool("AddSystemLayer", {0, 0}));
}

} // namespace
