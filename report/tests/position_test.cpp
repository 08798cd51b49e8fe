// Positions: name, page path and default tree from the model; the whole
// page; output of earlier runs deleted by exact names; pages that cannot be
// written and model calls that fail.
#include "report/htmlfile.h"
#include "report/reportcontent.h"
#include "report/reportelement.h"
#include "report/reportpos.h"
#include "report/reportres.h"
#include "report/tests/fakemodel.h"
#include "report/tests/testfiles.h"

#include "ui/script.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using rt::FakeModel;

// Each test starts from the same small model, two load cases and the beams 1, 2 and 3. The default
// tree is built from the model inside InitPosition, so a test that wants other beams or a failing
// call changes model before that.
class ReportPosition : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Message boxes are answered from the script. It is emptied first so that no test starts
        // with answers queued by another.
        AfxSetHeadless(true);
        AfxScript().Clear();
        ReportRegisterResources();
        dir = rt::TestDir("position");
        model.cases = {{"LF 1", {}}, {"LF 2", {}}};
        model.beams = {rt::FakeBeam{1, 4, 1, 1, 1}, rt::FakeBeam{2, 4, 1, 1, 1}, rt::FakeBeam{3, 4, 1, 1, 1}};
    }
    void TearDown() override
    {
        // An answer still pending means that a box the test expected never came up, so this check
        // makes every test fail that queues one too many.
        EXPECT_EQ(AfxScript().Pending(), 0);
        AfxScript().Clear();
    }
    // The caller owns the position and puts it in a unique_ptr. The position works on the
    // fixture's model, which outlives the locals of a test body.
    CReportPosTramelo* Bound(const std::string& docPath)
    {
        auto* p = new CReportPosTramelo(docPath.c_str());
        p->AttachPosition(model.Document());
        return p;
    }
    // An index past the last child gives null, not an error. Nested calls do not check for that,
    // so a missing branch in the tree crashes the test instead of failing an expectation.
    static CReportElement* Child(CReportElement* e, int i)
    {
        POSITION pos = e->m_Children.FindIndex(i);
        return pos ? static_cast<CReportElement*>(e->m_Children.GetAt(pos)) : nullptr;
    }

    FakeModel model;
    std::filesystem::path dir;
};

TEST_F(ReportPosition, InitPositionNamesThePageAfterTheDocument)
{
    std::unique_ptr<CReportPosTramelo> pos(Bound("/proj/frame.wgv"));
    ASSERT_TRUE(pos->InitPosition("/proj"));
    EXPECT_EQ(pos->GetFileName(), "/proj/frame_report.htm");
    EXPECT_EQ(pos->GetName(), "frame (Tramelo)");

    // The title is cut out of a path with backslashes too, whatever platform the test runs on.
    // Rebind then moves the position to a new folder, and the page path follows it.
    std::unique_ptr<CReportPosTramelo> win(Bound("C:\\proj\\frame.wgv"));
    EXPECT_EQ(win->GetTitle(), "frame");
    win->Rebind("/neu/ort/frame.wgv", "/neu/ort");
    EXPECT_EQ(win->GetFileName(), "/neu/ort/frame_report.htm");
    EXPECT_EQ(win->GetDocumentPath(), "/neu/ort/frame.wgv");
}

TEST_F(ReportPosition, DefaultTreeOfTwoLoadCasesAndThreeBeams)
{
    std::unique_ptr<CReportPosTramelo> pos(Bound("/proj/frame.wgv"));
    ASSERT_TRUE(pos->InitPosition("/proj"));
    CReportElement* root = pos->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetKind(), "BODY");
    EXPECT_EQ(root->GetName(), "statischer Bericht");
    ASSERT_EQ(root->m_Children.GetCount(), 3);
    CReportElement* system = Child(root, 0);
    EXPECT_EQ(system->GetName(), "Systemdaten");
    EXPECT_EQ(Child(system, 0)->GetKind(), "CHART");
    EXPECT_EQ(Child(system, 1)->GetKind(), "BEAM");
    EXPECT_EQ(Child(system, 2)->GetKind(), "SUPPORT");
    // The umlaut is spelled as its two UTF-8 bytes, so the comparison does not depend on the
    // encoding of this source.
    EXPECT_EQ(Child(Child(root, 1), 0)->GetName(), "Lastbilder und Lastf\xC3\xA4lle");
    CReportElement* tables = Child(Child(root, 2), 0);
    CReportElement* sketches = Child(Child(root, 2), 1);
    EXPECT_EQ(tables->GetTag(), "H2");
    ASSERT_EQ(tables->m_Children.GetCount(), 2);
    CReportElement* second = Child(tables, 1);
    EXPECT_EQ(static_cast<CReportText*>(second)->m_strText, "Lastfall \"LF 2\"");
    // One reaction table and one table for each of the three beams.
    ASSERT_EQ(second->m_Children.GetCount(), 4);
    auto* reactions = static_cast<CReportSupportResult*>(Child(second, 0));
    // The literal is split because f is a hex digit: written in one piece, the escape would
    // swallow it and read as A4f.
    EXPECT_EQ(reactions->GetName(), "Auflagerkr\xC3\xA4" "fte");
    EXPECT_EQ(reactions->m_strLoadCase, "LF 2");
    int columns = 0;
    for (int j = 1; j <= 3; ++j) {
        auto* t = static_cast<CReportTable*>(Child(second, j));
        EXPECT_EQ(t->GetBeamIndex(), j);
        columns += static_cast<int>(t->m_Columns.size());
    }
    // Three beam tables with the five columns M, Q, N, u and w each. The combined u+w gets no
    // column here, it appears only as the last sketch.
    EXPECT_EQ(columns, 15);
    auto* t = static_cast<CReportTable*>(Child(second, 1));
    const char* units[][2] = {{"M", "KNm"}, {"Q", "KN"}, {"N", "KN"}, {"u", "mm"}, {"w", "mm"}};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(t->m_Columns[static_cast<size_t>(c)].m_strType, units[c][0]);
        EXPECT_EQ(t->m_Columns[static_cast<size_t>(c)].m_strUnit, units[c][1]);
        EXPECT_EQ(t->m_Columns[static_cast<size_t>(c)].m_strLoadCase, "LF 2");
    }
    ASSERT_EQ(sketches->m_Children.GetCount(), 2);
    CReportElement* charts = Child(sketches, 0);
    ASSERT_EQ(charts->m_Children.GetCount(), 6);
    auto* last = static_cast<CReportChart*>(Child(charts, 5));
    EXPECT_EQ(last->GetName(), "Verformung (global)");
    ASSERT_EQ(last->m_Layers.size(), 1u);
    EXPECT_EQ(last->m_Layers[0].m_strType, "u+w");
    EXPECT_EQ(last->m_Layers[0].m_dFactor, 10.0);
    // The terms are the root, the system chapter with its three children, the load chapter with
    // one, and the results chapter. Then come the tables heading with two load cases of 5 elements
    // (heading, reactions, three beams) and the sketches heading with two of 7 (heading, six
    // charts). That makes 34.
    EXPECT_EQ(root->CountElements(), 1 + 4 + 2 + 1 + (1 + 2 * 5) + (1 + 2 * 7));
}

TEST_F(ReportPosition, BeamTablesAreNamedByTheBeamsNumbersAndGapsAreSkipped)
{
    // The empty entry stands for a place in the model without a beam. It yields no table but still
    // counts as a place.
    model.beams = {rt::FakeBeam{11, 4, 1, 1, 1}, std::nullopt, rt::FakeBeam{13, 4, 1, 1, 1}};
    std::unique_ptr<CReportPosTramelo> pos(Bound("/proj/frame.wgv"));
    ASSERT_TRUE(pos->InitPosition("/proj"));
    CReportElement* lf1 = Child(Child(Child(pos->GetRoot(), 2), 0), 0);
    ASSERT_EQ(lf1->m_Children.GetCount(), 3);
    EXPECT_EQ(Child(lf1, 1)->GetName(), "Balken 11");
    EXPECT_EQ(Child(lf1, 2)->GetName(), "Balken 13");
    // The name carries the beam's own number, 13, while the index is its place in the model
    // counted from 1. The gap at 2 is not closed up, so the index stays 3.
    EXPECT_EQ(static_cast<CReportTable*>(Child(lf1, 2))->GetBeamIndex(), 3);

    model.beams.clear();
    std::unique_ptr<CReportPosTramelo> none(Bound("/proj/frame.wgv"));
    ASSERT_TRUE(none->InitPosition("/proj"));
    // Without beams only the reaction table is left under the load case.
    EXPECT_EQ(Child(Child(Child(none->GetRoot(), 2), 0), 0)->m_Children.GetCount(), 1);
}

TEST_F(ReportPosition, ThePageHasNoHeadAndTheStyleLinkBeforeTheBody)
{
    std::unique_ptr<CReportPosTramelo> pos(Bound((dir / "frame.wgv").string()));
    // Path and root are set by hand instead of through InitPosition, which would build the whole
    // default tree and make the expected page long.
    pos->m_strPath = (dir / "frame_report.htm").string().c_str();
    auto* root = new CReportElement("", "BODY", "statischer Bericht");
    root->AddChild(new CReportText("H1", "Systemdaten", "System"));
    pos->SetRoot(root);
    ASSERT_TRUE(pos->CreateFile());
    const std::string head = "<HTML ><META http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                             "<TITLE >Ausgabe statischer Bericht</TITLE>\r\n";
    // The page is compared as raw bytes, so the CR LF line ends and the charset in the META tag
    // are part of what is checked.
    EXPECT_EQ(rt::ReadBytes(dir / "frame_report.htm"),
              head + "<BODY ><H1 ><a name=\"0\">System</a></H1>\r\n</BODY>\r\n</HTML>\r\n");
    // The same position is written a second time. The new page replaces the old one and the anchor
    // numbers begin at 0 again.
    pos->SetStyle("bericht.css");
    ASSERT_TRUE(pos->CreateFile());
    EXPECT_EQ(rt::ReadBytes(dir / "frame_report.htm"),
              head + "<link REL=\"stylesheet\" TYPE=\"text/css\" HREF=\"bericht.css\">"
                     "<BODY ><H1 ><a name=\"0\">System</a></H1>\r\n</BODY>\r\n</HTML>\r\n");
}

TEST_F(ReportPosition, WithoutADocumentNothingIsWritten)
{
    // No model is attached here. CreateFile still reports success, so a run over several positions
    // is not stopped by this one.
    CReportPosTramelo pos((dir / "frame.wgv").string().c_str());
    pos.m_strPath = (dir / "frame_report.htm").string().c_str();
    EXPECT_TRUE(pos.CreateFile());
    EXPECT_FALSE(std::filesystem::exists(dir / "frame_report.htm"));
}

TEST_F(ReportPosition, APageThatCannotBeWrittenIsReportedAndSkipped)
{
    std::unique_ptr<CReportPosTramelo> pos(Bound((dir / "frame.wgv").string()));
    // The folder gone is never created, so the page cannot be opened for writing. That costs one
    // message box but not the run, unlike a failing model call, for which CreateFile returns
    // false.
    pos->m_strPath = (dir / "gone" / "frame_report.htm").string().c_str();
    pos->SetRoot(new CReportElement("", "BODY", "statischer Bericht"));
    AfxScript().MessageBox(IDOK);
    EXPECT_TRUE(pos->CreateFile()) << "the run goes on with the next page";
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_NE(AfxScript().messageBoxTexts[0].Find("konnte nicht geschrieben werden"), -1);
}

TEST_F(ReportPosition, AFailingModelCallEndsTheRunWithoutAHalfPage)
{
    const auto page = dir / "frame_report.htm";
    rt::WriteBytes(page, "old page");
    std::unique_ptr<CReportPosTramelo> pos(Bound((dir / "frame.wgv").string()));
    ASSERT_TRUE(pos->InitPosition(dir.string().c_str()));
    // Set only after InitPosition, so that the tree is complete and the failure strikes while the
    // page is being produced.
    model.failing = 26; // the result count
    AfxScript().MessageBox(IDOK);
    EXPECT_FALSE(pos->CreateFile());
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_NE(AfxScript().messageBoxTexts[0].Find("Der Bericht konnte nicht erzeugt werden"), -1);
    EXPECT_EQ(rt::ReadBytes(page), "old page");
    EXPECT_EQ(CReportElement::m_pWait, nullptr) << "the progress display is gone";
    // Only the old page may be in the folder: neither a partly written page nor a picture stays
    // behind.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        (void)e, ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(ReportPosition, AFailingModelCallLeavesANewPositionAsItWas)
{
    // Here the failure is set before InitPosition. Root and page path must both stay empty, so
    // that the position is not left half set up.
    model.failing = 16;
    std::unique_ptr<CReportPosTramelo> pos(Bound("/proj/frame.wgv"));
    AfxScript().MessageBox(IDOK);
    EXPECT_FALSE(pos->InitPosition("/proj"));
    EXPECT_EQ(pos->GetRoot(), nullptr);
    EXPECT_EQ(pos->GetFileName(), "");
}

TEST_F(ReportPosition, DeleteFileRemovesExactlyThePageAndItsPictures)
{
    // The title is full of pattern characters. Used as a wildcard, a*[1] would also match a1 and
    // take that document's pictures along.
    const std::string title = "a*[1]";
    const std::vector<std::string> doomed = {title + "_report.htm", title + "_report_chart1.png",
                                             title + "_report_chart12.png"};
    // Each name misses in one point: another title, no digits after chart, something behind .png
    // or before the title, or the extension in capitals. The last one needs a file system that
    // tells upper from lower case, otherwise it is the same file as the page to be deleted.
    const std::vector<std::string> kept = {"ab_report.htm",
                                           "a1_report_chart1.png",
                                           title + "_report_chartx.png",
                                           title + "_report_chart.png",
                                           title + "_report_chart1.png.bak",
                                           "x" + title + "_report.htm",
                                           title + "_report.HTM"};
    for (const auto& n : doomed)
        rt::WriteBytes(dir / n, "x");
    for (const auto& n : kept)
        rt::WriteBytes(dir / n, "x");
    // Deleting needs no attached model, the title from the document path and the folder are
    // enough.
    CReportPosTramelo pos((dir / (title + ".wgv")).string().c_str());
    pos.DeleteFile(dir.string().c_str());
    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        left.insert(e.path().filename().string());
    EXPECT_EQ(left, std::set<std::string>(kept.begin(), kept.end()));
}

TEST_F(ReportPosition, ContentsPageListsItsTextsInOrder)
{
    const auto page = dir / "inhalt.htm";
    CReportContent contents(page.string().c_str(), "Inhalt");
    // B goes in before A to show that nothing is sorted. Texts reach the page as given, so markup
    // passed in becomes a working link.
    contents.AddPosition("B");
    contents.AddPosition("<a href=\"frame_report.htm\">A</a>");
    ASSERT_TRUE(contents.CreateFile());
    EXPECT_EQ(rt::ReadBytes(page),
              "<HTML ><META http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
              "<TITLE >Inhaltsverzeichnis statischer Bericht</TITLE>\r\n"
              "<link REL=\"stylesheet\" TYPE=\"text/css\" HREF=\"test.css\"><BODY ><h1 >Inhalt</h1>\r\n"
              "<p >B</p>\r\n<p ><a href=\"frame_report.htm\">A</a></p>\r\n</BODY>\r\n</HTML>\r\n");
}

TEST_F(ReportPosition, EditElementCallsTheElementsEditor)
{
    struct Probe : CReportElement {
        ITramo* seen = nullptr;
        void EditProperties(ITramo* t) override { seen = t; }
    } probe;
    std::unique_ptr<CReportPosTramelo> pos(Bound("/proj/frame.wgv"));
    pos->EditElement(nullptr);
    pos->EditElement(&probe);
    // The editor receives the address of the position's own m_Tramo, and the null element before
    // it is simply ignored.
    EXPECT_EQ(probe.seen, &pos->m_Tramo);
}

} // namespace
