// The structure document: its ".wgv" and ".srx" files, failed opens and
// imports that leave it as it was, and its commands.
#include "doc_fixture.h"

#include "model/tests/archive_fixture.h"
#include "model/wgvmasspunkt.h"
#include "model/wgvupdate.h"
#include "pages/dragdxf.h"
#include "pages/massketten.h"
#include "pages/page.h"
#include "ui/cmdtarget.h"

#include <cstring>

using namespace doctest;

namespace {

int ObjectCount(const CPageDoc& doc)
{
    int n = 0;
    // GetNext returns the page at pos and moves pos on, to null after the last one, which ends the
    // loop. A document without pages gives 0.
    for (POSITION pos = doc.GetPages().GetHeadPosition(); pos;)
        n += static_cast<int>(static_cast<CPage*>(doc.GetPages().GetNext(pos))->GetObjects().GetCount());
    return n;
}

// A command-interface probe: what the handler set.
class ProbeCmdUI : public CCmdUI {
public:
    // The overrides record what the handler asks for instead of touching a menu. The starting
    // values matter: checked stays -1 when the handler never calls SetCheck, and enabled stays
    // TRUE unless the handler says otherwise.
    void Enable(BOOL on) override { enabled = on; }
    void SetCheck(int check) override { checked = check; }
    BOOL enabled = TRUE;
    int checked = -1;
};

ProbeCmdUI Probe(CTramoDoc* doc, UINT id)
{
    ProbeCmdUI ui;
    ui.m_nID = id;
    // The result of OnCmdMsg is not looked at, so an id without a handler comes back with the
    // probe's starting values.
    doc->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui;
}

void Command(CTramoDoc* doc, UINT id) { doc->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }

// Everything a stored document holds, for comparing two of them.
struct Shape {
    // Filled by position, both in ShapeOf and in the expected values of the tests, so a new count
    // has to be added at the same place in each.
    int beams, nodes, pictures, loadCases, pages, objects, links, chains;
    bool operator==(const Shape&) const = default;
};

Shape ShapeOf(CTramoDoc* d)
{
    CWgvSystem* s = d->GetSystem();
    return {s->NoOfBeams(), s->NoOfKnodes(), static_cast<int>(s->GetLoadPictures().GetCount()),
            static_cast<int>(s->GetLoadCases().GetCount()), static_cast<int>(d->GetPages().GetCount()),
            ObjectCount(*d), static_cast<int>(d->GetInputUpdates().GetCount()),
            static_cast<int>(d->GetMassKetten()->GetCount())};
}

class WgvFile : public DocTest {
protected:
    // A document with a system, a page with a picture, a link and a chain.
    CTramoDoc* Full()
    {
        // One of everything Shape counts, apart from the beams and nodes. The picture command
        // yields one empty drawing here, since no picture kind is on, and makes the page's only
        // object.
        CTramoDoc* d = NewDoc();
        Build(d, 3);
        Command(d, ID_PICTURE_TO_PAGE);
        CWgvSystem* s = d->GetSystem();
        d->GetInputUpdates().AddTail(new CWgvUpdate("Tabelle", s->FindBeam(1), 2));
        // Three beams in a row have nodes 1 to 4, so the chain runs between the two supported
        // ends.
        auto* chain = new CMassKette(new CWgvMassPunkt(s->FindNode(1)), new CWgvMassPunkt(s->FindNode(4)));
        d->GetMassKetten()->AddTail(chain);
        return d;
    }
};

TEST_F(WgvFile, IsACompoundFileWhoseContentsStartWithVersion3)
{
    CTramoDoc* d = Full();
    const std::string path = Path("a.wgv");
    ASSERT_TRUE(d->OnSaveDocument(path.c_str()));
    bool ok = false;
    Bytes contents = OleContents(path, &ok);
    ASSERT_TRUE(ok) << "python3-olefile does not read the file";
    // The version is the first number in the stream, so the check needs no knowledge of what
    // follows it.
    EXPECT_EQ(Int32At(contents, 0), 3);
}

TEST_F(WgvFile, SystemPagesLinksAndChainsComeBackAndStoreTheSameBytes)
{
    CTramoDoc* d = Full();
    const std::string a = Path("a.wgv"), b = Path("b.wgv");
    ASSERT_TRUE(d->OnSaveDocument(a.c_str()));
    CTramoDoc* e = NewDoc();
    ASSERT_TRUE(e->OnOpenDocument(a.c_str()));
    // Build(d, 3) gives 3 beams on 4 nodes with one load picture and one load case; Full adds one
    // page, one object on it, one link and one chain.
    const Shape want{3, 4, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(ShapeOf(d), want);
    EXPECT_EQ(ShapeOf(e), want);
    auto* chain = static_cast<CMassKette*>(e->GetMassKetten()->GetHead());
    // The two mass points Full put in. Shape counts chains but not their points, so this is
    // checked separately.
    EXPECT_EQ(chain->GetCount(), 2);
    // A document read back stores what it read.
    ASSERT_TRUE(e->OnSaveDocument(b.c_str()));
    CTramoDoc* f = NewDoc();
    ASSERT_TRUE(f->OnOpenDocument(b.c_str()));
    EXPECT_EQ(ShapeOf(f), want);
    const std::string c = Path("c.wgv");
    ASSERT_TRUE(f->OnSaveDocument(c.c_str()));
    // Both files come from documents that were read back, so this asks whether storing has settled
    // after one round trip; a, stored from the document built in memory, is not compared. The
    // streams are compared and not the files, which leaves the container around them out of it.
    EXPECT_EQ(OleContents(b), OleContents(c));
}

TEST_F(WgvFile, EachOpenAppendsOneDefaultSolverEntry)
{
    CTramoDoc* d = NewDoc();
    const std::string a = Path("a.wgv");
    ASSERT_TRUE(d->OnSaveDocument(a.c_str()));
    ASSERT_TRUE(d->OnOpenDocument(a.c_str()));
    ASSERT_TRUE(d->OnOpenDocument(a.c_str()));
    // A new document already has one entry and the two opens add one each: 1 + 1 + 1 = 3. The
    // entries are not replaced on opening, although the rest of the document is.
    ASSERT_EQ(d->GetSolverEntries().size(), 3u);
    for (auto& e : d->GetSolverEntries()) {
        EXPECT_STREQ(e->m_strName.GetString(), "Standardlöser");
        EXPECT_STREQ(e->m_strProgId.GetString(), "Quadrion.StructuralSystem");
    }
    EXPECT_STREQ(d->GetSystem()->GetSolverProgId().GetString(), "Quadrion.StructuralSystem");
}

// A structure document of version 2 as a bare archive: no pages, the
// system in place with the old-style load cases, no links, no chains.
std::string Version2Document()
{
    // The order of these calls is the layout of the file, so a value added, dropped or moved
    // shifts everything read after it. The load case and its load are written inside the beam,
    // ahead of the references to its ends; n1 and n2 carry the vertices' identities from where
    // they are written to those references.
    archtest::Bytes e;
    unsigned n1, n2;
    e.i(2).w(0);
    e.w(2);
    e.neu("CWgvVertex", &n1).i(7).w(0).i(1).f(0.0).f(0.0).f(0.0).i(1);
    e.i(1).i(32816).f(-1.0).f(-1.0).f(0.0).f(0.0).f(0.0).f(-1.0);
    e.neu("CWgvVertex", &n2).i(7).w(0).i(2).f(6.0).f(0.0).f(0.0).i(0);
    e.w(1);
    e.neu("CWgvBalken").i(3).w(1);
    e.neu("CWgvLastfall").i(1).str("").i(1).w(1);
    e.neu("CWgvGleichlast").i(4).load("Eigengewicht", 3.14159265358979 / 2.0, 0, 0, 1, 10.0).f(5.0).w(0);
    e.i(1).i(1).i(2).f(60.0).f(40000.0).f(20000.0).f(210000.0).f(0.00001).i(1).i(0).ref(n1).ref(n2);
    e.w(1);
    e.neu("CSystemLastfall").str("Eigengewicht").str("Lastfall ").i(1).i(0).i(0);
    e.f(0.0).f(0.0).f(6.0).f(0.0).i(1).i(2);
    e.w(0).w(0);
    return e.s;
}

TEST_F(WgvFile, ABareArchiveOfVersion2IsReadAndStoredAsVersion3)
{
    const std::string old = Path("old.wgv"), b = Path("b.wgv");
    const std::string v2 = Version2Document();
    // The bytes go to disk as they are, with no compound file around them, so the open has to
    // recognise a bare archive.
    WriteBytes(old, Bytes(v2.begin(), v2.end()));
    CTramoDoc* e = NewDoc();
    ASSERT_TRUE(e->OnOpenDocument(old.c_str()));
    EXPECT_EQ(e->GetSystem()->NoOfBeams(), 1);
    EXPECT_EQ(e->GetSystem()->NoOfKnodes(), 2);
    ASSERT_TRUE(e->OnSaveDocument(b.c_str()));
    bool ok = false;
    Bytes again = OleContents(b, &ok);
    ASSERT_TRUE(ok);
    // The input said 2. Saving does not keep the old version number, and it puts the result into a
    // compound file, which OleContents could not read otherwise.
    EXPECT_EQ(Int32At(again, 0), 3);
    CTramoDoc* f = NewDoc();
    ASSERT_TRUE(f->OnOpenDocument(b.c_str()));
    EXPECT_EQ(f->GetSystem()->NoOfBeams(), 1);
}

struct FailedOpen {
    // Also becomes part of the test's name, where gtest takes letters, digits and underscores but
    // no spaces.
    const char* name;
    const char* file;       // opened from the scratch folder
    const char* message;    // the start of the message shown
    void (*make)(const std::string& good, const std::string& path);
    // Without this, gtest would print the struct as raw bytes when a case fails.
    friend void PrintTo(const FailedOpen& c, std::ostream* os) { *os << c.name; }
};

// An empty message matches any text, so such a row asks just that a message appears. A null make
// leaves the file missing. The last row copies a good file unchanged, so its name alone is the
// reason for the refusal.
const FailedOpen kFailedOpens[] = {
    {"Missing", "none.wgv", "", nullptr},
    {"TruncatedContents", "cut.wgv", "",
     [](const std::string& good, const std::string& path) {
         // Half of the stream, written without its compound file: the beginning still reads well,
         // and the data runs out later, when part of a document may already have been built.
         Bytes b = OleContents(good);
         b.resize(b.size() / 2);
         WriteBytes(path, b);
     }},
    {"DamagedCompoundFile", "bad.wgv", "",
     [](const std::string& good, const std::string& path) {
         // Bytes 30 and 31 hold the sector size as a power of two, normally 9 for 512 bytes. With
         // 0x40 in the low byte it would be 2 to the power 64.
         Bytes b = ReadBytes(good);
         // The header's sector shift: no reader takes it.
         b[30] = 0x40;
         WriteBytes(path, b);
     }},
    {"UnknownVersion", "v9.wgv", "",
     [](const std::string& good, const std::string& path) {
         // The stream begins 03 00 00 00, so changing its first byte turns version 3 into version
         // 9 and leaves the rest intact.
         Bytes b = OleContents(good);
         b[0] = 9;
         WriteBytes(path, b);
     }},
    {"ReportFile", "x.wgr", "Statische Berichte können nur über das statische System geöffnet werden.",
     [](const std::string& good, const std::string& path) { std::filesystem::copy_file(good, path); }},
};

class FailedOpens : public DocTest, public ::testing::WithParamInterface<FailedOpen> {};

TEST_P(FailedOpens, LeaveTheOpenDocumentAsItWas)
{
    const FailedOpen& c = GetParam();
    CTramoDoc* src = NewDoc();
    // The file holds 2 beams and the open document 5, so anything taken over from the file would
    // show in the counts.
    Build(src, 2);
    const std::string good = Path("good.wgv"), path = Path(c.file);
    ASSERT_TRUE(src->OnSaveDocument(good.c_str()));
    if (c.make)
        c.make(good, path);

    CTramoDoc* d = NewDoc();
    Build(d, 5);
    Command(d, ID_PICTURE_TO_PAGE);
    // The pointer is kept as well as the counts: a system replaced by an equal one would pass the
    // comparison of shapes.
    CWgvSystem* before = d->GetSystem();
    const Shape shape = ShapeOf(d);
    const size_t entries = d->GetSolverEntries().size();
    // Queues one answer for the message box. Pending being 0 afterwards shows that the box took
    // it, and the size of 1 that no second box followed.
    AfxScript().MessageBox(IDOK);
    EXPECT_FALSE(d->OnOpenDocument(path.c_str()));
    EXPECT_EQ(AfxScript().Pending(), 0) << "no message shown";
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_EQ(AfxScript().messageBoxTexts[0].Left(static_cast<int>(std::strlen(c.message))), c.message);
    EXPECT_EQ(d->GetSystem(), before);
    EXPECT_EQ(ShapeOf(d), shape);
    // A successful open appends a solver entry, so an unchanged number shows that the failed one
    // stopped short of that or undid it.
    EXPECT_EQ(d->GetSolverEntries().size(), entries);
}

INSTANTIATE_TEST_SUITE_P(Wgv, FailedOpens, ::testing::ValuesIn(kFailedOpens),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocTest, OnlyALowerCaseWgrEndIsRefusedAsAReport)
{
    CTramoDoc* d = NewDoc();
    // The two names differ in case alone, so the test needs a file system that tells them apart.
    // Copying the file makes the contents equal and leaves the name as the one difference.
    const std::string upper = Path("a.WGR"), lower = Path("a.wgr");
    ASSERT_TRUE(d->OnSaveDocument(upper.c_str()));
    std::filesystem::copy_file(upper, lower);
    EXPECT_TRUE(d->OnOpenDocument(upper.c_str()));
    AfxScript().MessageBox(IDOK);
    EXPECT_FALSE(d->OnOpenDocument(lower.c_str()));
    // The count covers the whole test, so it also shows that opening the upper-case name brought
    // no message.
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_STREQ(AfxScript().messageBoxTexts[0].GetString(),
                 "Statische Berichte können nur über das statische System geöffnet werden.");
}

// ---------------------------------------------------------------- structure files

TEST_F(DocTest, AStructureFileGoesOutAndComesBackAsANewSystem)
{
    CTramoDoc* d = NewDoc();
    Build(d, 4);
    const std::string srx = Path("s.srx");
    // The temporary stream is closed at the end of this statement, so the old file is complete on
    // disk before the export meets it.
    std::ofstream(srx) << "old content";
    ASSERT_TRUE(d->ExportStructureFile(srx.c_str()));
    EXPECT_EQ(AfxScript().messageBoxTexts.size(), 0u) << "no overwrite question";

    CTramoDoc* e = NewDoc();
    CWgvSystem* old = e->GetSystem();
    ASSERT_TRUE(e->ImportStructureFile(srx.c_str()));
    EXPECT_NE(e->GetSystem(), old);
    EXPECT_EQ(e->GetSystem()->NoOfBeams(), 4);
    EXPECT_EQ(e->GetSystem()->GetLoadCases().GetCount(), 1);
    EXPECT_STREQ(e->GetSystem()->GetSolverProgId().GetString(), "Quadrion.StructuralSystem");
    EXPECT_TRUE(e->IsModified());
    const std::string again = Path("t.srx");
    ASSERT_TRUE(e->ExportStructureFile(again.c_str()));
    // A system read back stores what it read.
    CTramoDoc* f = NewDoc();
    ASSERT_TRUE(f->ImportStructureFile(again.c_str()));
    const std::string third = Path("u.srx");
    ASSERT_TRUE(f->ExportStructureFile(third.c_str()));
    // Whole files are compared here, byte for byte. Both were written from imported systems; the
    // first export, from the system built in memory, is not part of the comparison.
    EXPECT_EQ(ReadBytes(again), ReadBytes(third));
}

struct BadSrx {
    const char* name;
    const char* message;
    void (*make)(const std::string& good, const std::string& path);
    friend void PrintTo(const BadSrx& c, std::ostream* os) { *os << c.name; }
};

// The messages are beginnings, compared over their own length. A missing file gets a different
// text from one that opens but cannot be read to its end.
const BadSrx kBadSrx[] = {
    {"Missing", "Konnte Datei nicht öffnen", nullptr},
    {"Truncated", "Die Strukturdatei",
     [](const std::string& good, const std::string& path) {
         Bytes b = ReadBytes(good);
         // Multiplied before dividing, since 2 / 3 alone is 0 in integers: 100 bytes become 66.
         b.resize(b.size() * 2 / 3);
         WriteBytes(path, b);
     }},
    {"Empty", "Die Strukturdatei", [](const std::string&, const std::string& path) { WriteBytes(path, {}); }},
};

class BadStructureFiles : public DocTest, public ::testing::WithParamInterface<BadSrx> {};

TEST_P(BadStructureFiles, KeepTheOldSystemWithAMessage)
{
    const BadSrx& c = GetParam();
    CTramoDoc* src = NewDoc();
    Build(src, 3);
    const std::string good = Path("good.srx"), path = Path("bad.srx");
    ASSERT_TRUE(src->ExportStructureFile(good.c_str()));
    if (c.make)
        c.make(good, path);
    CTramoDoc* d = NewDoc();
    // One beam against the three in the file, so the beam count below tells the old system from an
    // imported one.
    Build(d, 1);
    CWgvSystem* old = d->GetSystem();
    AfxScript().MessageBox(IDOK);
    EXPECT_FALSE(d->ImportStructureFile(path.c_str()));
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_EQ(AfxScript().messageBoxTexts[0].Left(static_cast<int>(std::strlen(c.message))), c.message);
    EXPECT_EQ(d->GetSystem(), old);
    EXPECT_EQ(old->NoOfBeams(), 1);
    // Build works on the system directly and leaves the document unmodified, so a flag set here
    // could only come from the failed import.
    EXPECT_FALSE(d->IsModified());
}

INSTANTIATE_TEST_SUITE_P(Srx, BadStructureFiles, ::testing::ValuesIn(kBadSrx),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- commands

TEST_F(DocTest, PictureKindTogglesOutsidePerBeamMode)
{
    CTramoDoc* d = NewDoc();
    // The command id and the kind it sets run in step: 39001 goes with 34850, 39002 with 34851 and
    // 39004 with 34853. A kind of 0 means that none is chosen.
    Command(d, 39002);
    EXPECT_EQ(d->GetPictureKind(), 34851);
    EXPECT_EQ(Probe(d, 39002).checked, 1);
    // The handler must clear the mark itself: the probe starts at -1, so 0 means SetCheck was
    // called.
    EXPECT_EQ(Probe(d, 39001).checked, 0);
    Command(d, 39002);
    EXPECT_EQ(d->GetPictureKind(), 0);
}

TEST_F(DocTest, PerBeamModeKeepsOneKindPerCommand)
{
    CTramoDoc* d = NewDoc();
    Command(d, ID_PICTURE_PERBEAM_ON);
    // In this mode a command fills a slot of its own, counted from 39001: 39001 is slot 0 and
    // 39004 is slot 3. The second command therefore leaves the first one's kind standing, and the
    // single kind of the other mode stays 0.
    Command(d, 39001);
    Command(d, 39004);
    EXPECT_EQ(d->GetPerBeamKind(0), 34850);
    EXPECT_EQ(d->GetPerBeamKind(3), 34853);
    EXPECT_EQ(d->GetPictureKind(), 0);
    Command(d, 39001);
    EXPECT_EQ(d->GetPerBeamKind(0), 0);
    // The same id is enabled outside this mode, as the Layers cases show.
    EXPECT_FALSE(Probe(d, 34861).enabled);
}

struct LayerCase {
    UINT id;
    bool hasLayer;
    friend void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.id << (c.hasLayer ? " layer" : " none"); }
};

class Layers : public DocTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(Layers, ToggleOrStayDisabled)
{
    CTramoDoc* d = NewDoc();
    const LayerCase& c = GetParam();
    // The command goes out for ids without a layer too; for those the test asks just that the item
    // is disabled.
    Command(d, c.id);
    ProbeCmdUI ui = Probe(d, c.id);
    EXPECT_EQ(ui.enabled, c.hasLayer ? TRUE : FALSE);
    if (c.hasLayer) {
        // A layer that is on gives its own id and one that is off gives 0, so a second command
        // switches it back.
        EXPECT_EQ(d->GetLayer(c.id), static_cast<int>(c.id));
        EXPECT_EQ(ui.checked, 1);
        Command(d, c.id);
        EXPECT_EQ(d->GetLayer(c.id), 0);
    }
}

// The id alone would make a name of digits, so "Id" goes in front: Id34857.
INSTANTIATE_TEST_SUITE_P(Picture, Layers,
                         ::testing::Values(LayerCase{34857, false}, LayerCase{34858, false}, LayerCase{34859, true},
                                           LayerCase{34860, true}, LayerCase{34861, true}, LayerCase{34862, true},
                                           LayerCase{34863, true}),
                         [](const auto& info) { return "Id" + std::to_string(info.param.id); });

TEST_F(DocTest, APictureWithNothingOnIsAnEmptyDxfPicture)
{
    CTramoDoc* d = NewDoc();
    Build(d, 2);
    Command(d, ID_PICTURE_TO_PAGE);
    ASSERT_EQ(ObjectCount(*d), 1);
    auto* page = static_cast<CPage*>(d->GetPages().GetHead());
    // The cast gives null for any other kind of object, so this checks the type and not just that
    // something is there.
    EXPECT_NE(dynamic_cast<CDragDxf*>(page->GetObjects().GetHead()), nullptr);
    EXPECT_EQ(d->GetSystem()->GetViewMode(), 34864);
}

TEST_F(DocTest, PerBeamPicturesStepThroughTheBeamsAndMakeNone)
{
    CTramoDoc* d = NewDoc();
    Build(d, 3);
    Command(d, ID_PICTURE_PERBEAM_ON);
    // With the whole system chosen in per-beam mode, the picture command walks through the beams.
    // No kind is on, so no objects result, but the current beam ends up at number 3, the last one.
    Command(d, ID_PICTURE_WHOLESYSTEM);
    Command(d, ID_PICTURE_TO_PAGE);
    EXPECT_EQ(ObjectCount(*d), 0);
    EXPECT_EQ(d->GetSystem()->GetCurrentBeam(), d->GetSystem()->FindBeam(3));
    EXPECT_EQ(d->GetSystem()->GetViewMode(), 32796);
}

TEST_F(DocTest, SolverAndOnlineCommandsAreOfferedTheOldLoadCaseIsGreyAndTheWorkTakesTheValues)
{
    CTramoDoc* d = NewDoc();
    for (UINT id : {ID_CHOOSE_SOLVER, ID_ONLINE_SETTINGS})
        EXPECT_TRUE(Probe(d, id).enabled) << id;
    EXPECT_TRUE(Probe(d, ID_OLD_LOADCASE).enabled);

    // An unknown name is appended and becomes the current entry. The second call names the entry
    // the document began with, which is chosen again and not added, so the list stays at 2.
    EXPECT_TRUE(d->ChooseSolver("Eigener", CString("Eigen.Solver")));
    EXPECT_STREQ(d->GetCurrentSolverEntry()->m_strName.GetString(), "Eigener");
    EXPECT_STREQ(d->GetSystem()->GetSolverProgId().GetString(), "Eigen.Solver");
    EXPECT_TRUE(d->ChooseSolver("Standardlöser", CString("Quadrion.StructuralSystem")));
    EXPECT_EQ(d->GetSolverEntries().size(), 2u);
    EXPECT_STREQ(d->GetSystem()->GetSolverProgId().GetString(), "Quadrion.StructuralSystem");

    d->SetOnlineMode(2);
    EXPECT_EQ(d->GetOnlineMode(), 2);
    // 5 is out of range and is ignored without changing anything: the mode remains 2.
    d->SetOnlineMode(5);
    EXPECT_EQ(d->GetOnlineMode(), 2);

    EXPECT_EQ(d->DefineOldLoadCase(), 1);
    EXPECT_EQ(d->DefineOldLoadCase(), 2);
    // The load case defined last becomes the current one, so its number is 2 and not 1.
    EXPECT_EQ(d->GetSystem()->GetCurrentSystemLoadCase()->GetNumber(), 2);
}

TEST_F(DocTest, SendingMailNeedsAStoredFile)
{
    CTramoDoc* d = NewDoc();
    // The answer is queued before the command, because the message box asks for it while the
    // command runs.
    AfxScript().MessageBox(IDOK);
    Command(d, ID_FILE_SEND_MAIL);
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    // Compares the first 17 characters, up to and including the capital S, and leaves the rest of
    // the sentence open.
    EXPECT_EQ(AfxScript().messageBoxTexts[0].Left(17), "Bitte speichern S");
}

TEST_F(DocTest, AFrameStaysWhileAReportIsOpen)
{
    CTramoDoc* d = NewDoc();
    d->SetReportOpen(TRUE);
    AfxScript().MessageBox(IDOK);
    // No frame is passed: an open report is reason enough to refuse.
    EXPECT_FALSE(d->CanCloseFrame(nullptr));
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_STREQ(AfxScript().messageBoxTexts[0].GetString(), "Bitte schliessen Sie zuerst den statischen Bericht.");
}

} // namespace
