// The committed example structure is what its generator makes, byte for
// byte, and reads back as the portal frame it describes.
#include "app/shell/portal.h"

#include "app/tramodoc.h"
#include "com/client.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PortalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("tramelo-portal-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(PortalTest, GeneratorMakesTheCommittedFile)
{
    const std::string path = (dir / "portal.wgv").string();
    ASSERT_TRUE(ShellWritePortal(path.c_str()));
    const std::string made = Read(path), committed = Read(PORTAL_EXAMPLE);
    ASSERT_FALSE(committed.empty()) << PORTAL_EXAMPLE;
    EXPECT_EQ(made.size(), committed.size());
    EXPECT_TRUE(made == committed) << "data/examples/portal.wgv differs from what tramelo-makeportal writes";
}

TEST_F(PortalTest, ExampleReadsBackAsThePortal)
{
    CTramoDoc doc;
    doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc.OnOpenDocument(PORTAL_EXAMPLE));
    CWgvSystem* sys = doc.GetSystem();
    ASSERT_NE(sys, nullptr);
    ASSERT_EQ(sys->GetNodeList().GetCount(), 4);
    ASSERT_EQ(sys->GetBeamList().GetCount(), 3);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    int clamped = 0;
    for (POSITION pos = sys->GetNodeList().GetHeadPosition(); pos;) {
        CWgvVertex* n = sys->GetNodeList().GetNext(pos);
        minX = std::min(minX, n->GetX());
        maxX = std::max(maxX, n->GetX());
        minY = std::min(minY, n->GetY());
        maxY = std::max(maxY, n->GetY());
        if (CWgvDof* s = n->GetSupport()) {
            EXPECT_EQ(n->GetY(), 0.0);
            EXPECT_EQ(s->GetC1(), -1.0);
            EXPECT_EQ(s->GetC2(), -1.0);
            EXPECT_EQ(s->GetC6(), -1.0);
            ++clamped;
        }
    }
    EXPECT_EQ(clamped, 2);
    EXPECT_DOUBLE_EQ(maxX - minX, 6.0);
    EXPECT_DOUBLE_EQ(maxY - minY, 4.0);
    for (POSITION pos = sys->GetBeamList().GetHeadPosition(); pos;) {
        CWgvBalken* b = sys->GetBeamList().GetNext(pos);
        const bool girder = b->GetStartVertex()->GetY() == 4.0 && b->GetEndVertex()->GetY() == 4.0;
        EXPECT_DOUBLE_EQ(b->GetA(), girder ? 53.8 : 39.1);   // IPE 300, IPE 240
        EXPECT_DOUBLE_EQ(b->GetIy(), girder ? 8356.0 : 3892.0);
        EXPECT_DOUBLE_EQ(b->GetE(), 210000.0);
    }
    ASSERT_EQ(sys->GetLoadCases().GetCount(), 1);
    CWgvLoadCase* lc = sys->GetLoadCases().GetHead();
    EXPECT_EQ(lc->GetName(), "LF 1");
    ASSERT_EQ(sys->GetLoadPictures().GetCount(), 2);
    EXPECT_EQ(sys->GetLoadPictures().GetHead()->GetName(), "Eigengewicht");
    EXPECT_EQ(sys->GetLoadPictures().GetTail()->GetName(), "Wind");
    ASSERT_EQ(lc->GetCount(), 2);
    EXPECT_EQ(lc->GetLoadPicture(0), sys->GetLoadPictures().GetHead());
    EXPECT_DOUBLE_EQ(lc->GetLoadPictureFactor(0), 1.35);
    EXPECT_EQ(lc->GetLoadPicture(1), sys->GetLoadPictures().GetTail());
    EXPECT_DOUBLE_EQ(lc->GetLoadPictureFactor(1), 1.5);
    EXPECT_EQ(sys->GetBeamLoads().GetCount(), 1);
    EXPECT_EQ(sys->GetNodeLoads().GetCount(), 1);
}

#ifdef QUADRION_LIBRARY
// Calculated with the real solver: the feet carry the whole load case.
TEST_F(PortalTest, ExampleCalculatesToTheLoadCasesTotals)
{
    ASSERT_EQ(ComRegisterServerLibrary(QUADRION_LIBRARY), S_OK);
    CTramoDoc doc;
    doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc.OnOpenDocument(PORTAL_EXAMPLE));
    ASSERT_TRUE(doc.CalcLoadCase("LF 1"));
    // Columns 1 and 3 run up from their feet: together they carry 1.35 x 10 kN/m x 6 m in compression.
    const double n1 = doc.GetResult("LF 1", 1, 0.0, "N", "KN"), n3 = doc.GetResult("LF 1", 3, 0.0, "N", "KN");
    EXPECT_NEAR(n1 + n3, -81.0, 1e-6);
    // The wind pushes the top to the right: the windward column is relieved, the leeward one loaded more.
    EXPECT_GT(n1, n3);
    // The girder's shear jumps by the whole dead load from end to end.
    const double qa = doc.GetResult("LF 1", 2, 0.0, "Q", "KN"), qb = doc.GetResult("LF 1", 2, 1.0, "Q", "KN");
    EXPECT_NEAR(qa - qb, 81.0, 1e-6);
}
#endif

} // namespace
