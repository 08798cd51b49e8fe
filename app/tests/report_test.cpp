// The report document and its window: paths from the structure file, the
// ".wgr" record, binding and rebinding, generation, navigation and the
// editor tree's commands.
#include "report_fixture.h"

#include "afx/file.h"
#include "report/propsheets.h"

using namespace reporttest;

namespace {

// Adds the COM server to the fixture. The library is registered once for the suite, and each SetUp
// checks the stored result so that a failed registration stops every test at its start.
class ReportDocTest : public ReportFixture {
protected:
    static void SetUpTestSuite() { s_registered = ComRegisterServerLibrary(QUADRION_LIBRARY); }
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_EQ(s_registered, S_OK);
    }
    static HRESULT s_registered;
};
// Starts as a failure, so a test can't pass SetUp unless the registration has really run and
// succeeded.
HRESULT ReportDocTest::s_registered = E_FAIL;

TEST_F(ReportDocTest, ANewReportTakesPathTitleFolderAndPageFromTheStructureFile)
{
    struct Case {
        const char* label;
        const char* folder;
    };
    // Besides a plain name, the folders hold a space, "#" and "%", which have a meaning of their
    // own in URLs. The location compared further down must still be the plain path, neither
    // escaped nor cut at the "#".
    const Case cases[] = {{"plain", "proj"}, {"hash", "a#1 b"}, {"percent", "100% c"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::create_directories(dir / c.folder);
        const std::string folder = (dir / c.folder).string();
        // The structure is only named, not saved, so the folder has to exist already for the page
        // and the report file to be written into it.
        CTramoDoc* doc = Structure(folder + "/frame.wgv");
        CReportDoc* report = Open(doc);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->GetPathName(), CString((folder + "/frame.wgr").c_str()));
        EXPECT_EQ(report->GetTitle(), "frame.wgr");
        EXPECT_EQ(report->GetDirectory(), CString(folder.c_str()));
        ASSERT_EQ(report->GetPositions().size(), 1u);
        EXPECT_EQ(report->GetPositions()[0]->GetFileName(), CString((folder + "/frame_report.htm").c_str()));
        EXPECT_EQ(report->GetPositions()[0]->GetName(), "frame (Tramelo)");
        // A new report counts as modified before anyone has edited it. Generating doesn't clear
        // that mark, and closing the window at the end of the pass writes "frame.wgr".
        EXPECT_TRUE(report->IsModified());
        EXPECT_TRUE(doc->IsReportOpen());
        EXPECT_EQ(doc->GetReportLink(), report);

        // The page is written beside the structure file and shown at once.
        report->OnGenerate();
        Pump();
        EXPECT_TRUE(std::filesystem::exists(folder + "/frame_report.htm"));
        EXPECT_EQ(report->GetCurrentFile(), CString((folder + "/frame_report.htm").c_str()));
        CReportView* html = ViewOf<CReportView>(report);
        ASSERT_NE(html, nullptr);
        EXPECT_EQ(html->GetLocationURL(), CString((folder + "/frame_report.htm").c_str()));
        EXPECT_NE(html->GetSource().Find("Stäbe"), -1);
        EXPECT_TRUE(report->IsModified()) << "generating leaves the mark";
        CFrameWnd* frame = html->GetParentFrame();
        ASSERT_NE(frame, nullptr);
        frame->SendMessage(WM_CLOSE);
        Pump();
        // The structure document is still alive here and is used in the next lines, yet the count
        // is 0: it was not opened through one of the application's templates.
        EXPECT_EQ(app->GetOpenDocumentCount(), 0);
        EXPECT_FALSE(doc->IsReportOpen());
        EXPECT_EQ(doc->GetReportLink(), nullptr);
        EXPECT_TRUE(std::filesystem::exists(folder + "/frame.wgr")) << "closing the window saves the report";
    }
}

TEST_F(ReportDocTest, AStructureInProjBindsAReportInProj)
{
    CReportDoc report;
    // The report lives on the stack, so OnCloseDocument must not delete it as it would an
    // auto-delete document.
    report.m_bAutoDelete = FALSE;
    CTramoDoc* doc = NewDoc();
    Build(doc, 2);
    // The structure document is set before the position is added. Its own path stays empty here;
    // the report's path, folder and page name all come from the path passed to AddPosition.
    report.SetStructureDoc(doc);
    ASSERT_TRUE(report.AddPosition("/proj/frame.wgv", "", doc->GetIDispatch(TRUE)));
    EXPECT_EQ(report.GetPathName(), "/proj/frame.wgr");
    EXPECT_EQ(report.GetTitle(), "frame.wgr");
    EXPECT_EQ(report.GetDirectory(), "/proj");
    ASSERT_EQ(report.GetPositions().size(), 1u);
    EXPECT_EQ(report.GetPositions()[0]->GetFileName(), "/proj/frame_report.htm");
    // Closing ends the link with the structure document, which the next line checks while both
    // objects still exist.
    report.OnCloseDocument();
    EXPECT_FALSE(doc->IsReportOpen());
}

TEST_F(ReportDocTest, AddPositionWithoutAStructurePathAnswersFalse)
{
    CReportDoc report;
    report.m_bAutoDelete = FALSE;
    CTramoDoc* doc = NewDoc();
    report.SetStructureDoc(doc);
    // An empty path gives no folder to derive names from: the call answers false, adds no position
    // and leaves the structure document unlinked.
    EXPECT_FALSE(report.AddPosition("", "", doc->GetIDispatch(TRUE)));
    EXPECT_TRUE(report.GetPositions().empty());
    EXPECT_FALSE(doc->IsReportOpen());
    // The answer has to be queued before the call that shows the message box. Each of the two
    // failing opens below uses one, which is why two texts are counted at the end.
    AfxScript().MessageBox(IDOK);
    EXPECT_EQ(TramoOpenReport(reportTmpl, doc), nullptr) << "an unsaved system has no folder";
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    AfxScript().MessageBox(IDOK);
    // With a path set, the null template is the only reason left for the second open to fail.
    doc->SetPathName(Path("frame.wgv").c_str(), FALSE);
    EXPECT_EQ(TramoOpenReport(nullptr, doc), nullptr) << "no report template";
    EXPECT_EQ(AfxScript().messageBoxTexts.size(), 2u);
}

TEST_F(ReportDocTest, TheRecordHoldsVersionSpareFolderAndPositionsAndReadsBackEqual)
{
    CTramoDoc* doc = Structure(Path("frame.wgv"));
    CReportDoc* report = Open(doc);
    ASSERT_NE(report, nullptr);
    CMemFile mem;
    {
        // The inner scope ends the archive, which flushes its buffer; only then does the memory
        // file's length cover the whole record.
        CArchive ar(&mem, CArchive::store);
        report->Serialize(ar);
    }
    const ULONGLONG n = mem.GetLength();
    std::vector<BYTE> bytes(static_cast<size_t>(n));
    mem.SeekToBegin();
    mem.Read(bytes.data(), static_cast<UINT>(n));
    ASSERT_GT(bytes.size(), 8u);
    // The record starts with the version as a four-byte integer. Byte 4 is the length of the spare
    // string, byte 5 the length of the folder, and the folder's characters start at byte 6: a
    // folder of 7 characters fills bytes 6 to 12. The one-byte length holds only for short
    // strings, so the test needs a folder of fewer than 255 characters.
    EXPECT_EQ(doctest::Int32At(doctest::Bytes(bytes.begin(), bytes.end()), 0), 1);
    EXPECT_EQ(bytes[4], 0) << "an empty spare string";
    const std::string folder = dir.string();
    ASSERT_EQ(bytes[5], folder.size());
    EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 6 + static_cast<long>(folder.size())), folder);

    CReportDoc copy;
    // Another stack object that must not delete itself. It has no structure document, so all it
    // holds comes from the record.
    copy.m_bAutoDelete = FALSE;
    mem.SeekToBegin();
    {
        CArchive ar(&mem, CArchive::load);
        copy.Serialize(ar);
    }
    ASSERT_EQ(copy.GetPositions().size(), 1u);
    EXPECT_EQ(copy.GetDirectory(), CString(folder.c_str()));
    EXPECT_EQ(copy.GetVersion(), 1);
    auto* a = report->GetPositions()[0];
    auto* b = copy.GetPositions()[0];
    EXPECT_EQ(b->GetName(), a->GetName());
    EXPECT_EQ(b->GetFileName(), a->GetFileName());
    EXPECT_EQ(b->GetRoot()->CountElements(), a->GetRoot()->CountElements());

    // Cut short anywhere: the archive's failure, and nothing half-built.
    for (size_t cut : {size_t(3), size_t(9), bytes.size() / 2, bytes.size() - 1}) {
        // A cut at 3 ends inside the four-byte version and one at 9 soon after the folder's
        // characters begin; the others end halfway and one byte short. The copy still holds the
        // position from the good load, and each failed load must leave that count at 1.
        CMemFile part;
        part.Write(bytes.data(), static_cast<UINT>(cut));
        part.SeekToBegin();
        CArchive ar(&part, CArchive::load);
        bool thrown = false;
        try {
            copy.Serialize(ar);
        } catch (CException* e) {
            thrown = true;
            // MFC exceptions are thrown as pointers, so the handler that keeps one has to delete
            // it.
            e->Delete();
        }
        EXPECT_TRUE(thrown) << cut;
        EXPECT_EQ(copy.GetPositions().size(), 1u) << cut;
    }
}

TEST_F(ReportDocTest, AForeignOrDamagedReportFileGetsTheArchiveMessage)
{
    CTramoDoc* doc = Structure(Path("frame.wgv"));
    // An element where a position belongs, and plain junk.
    {
        // Version, spare string, folder and a count of 1 are written as a real record has them, so
        // only the class of the stored object is wrong. The archive is declared after the file and
        // is therefore destroyed first, flushing while the file is still open.
        CFile f(Path("frame.wgr").c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        ar << 1 << CString() << CString(dir.string().c_str());
        ar.WriteCount(1);
        CReportText text("H1", "a", "b");
        ar.WriteObject(&text);
    }
    AfxScript().MessageBox(IDOK);
    EXPECT_EQ(Open(doc), nullptr);
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_NE(AfxScript().messageBoxTexts[0].Find("frame.wgr"), -1);
    EXPECT_FALSE(doc->IsReportOpen());
    // The version is 1 and the spare string empty, but the folder claims 200 characters and only
    // one follows, so reading runs past the end of the file.
    doctest::WriteBytes(Path("frame.wgr"), {1, 0, 0, 0, 0, 200, 'x'});
    AfxScript().MessageBox(IDOK);
    EXPECT_EQ(Open(doc), nullptr);
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
}

TEST_F(ReportDocTest, AStoredReportKeepsItsTreeAndAMovedOneRebindsToItsNewFolder)
{
    std::filesystem::create_directories(dir / "alt");
    CTramoDoc* doc = Structure(Path("alt/frame.wgv"));
    CReportDoc* report = Open(doc);
    ASSERT_NE(report, nullptr);
    // One element less than the default tree.
    CReportElement* root = report->GetPositions()[0]->GetRoot();
    // Taking a child out makes the stored tree smaller than the default one, so the count after
    // reopening tells whether the tree was read or built anew. DeleteChild takes the element out
    // of its parent, and the test then frees it.
    auto* last = static_cast<CReportElement*>(root->m_Children.GetTail());
    root->DeleteChild(last);
    delete last;
    const int elements = root->CountElements();
    report->OnSaveDocument(report->GetPathName());
    // The document deletes itself on closing, so the pointer is not used again. Only the file on
    // disk carries the tree over to the renamed folder.
    report->OnCloseDocument();
    Pump();

    // The folder moves with both files.
    std::filesystem::rename(dir / "alt", dir / "neu");
    // The stored record still names the folder "alt", while this structure document lies in "neu".
    // The structure's path must win for the folder and the page, and this rebinding must not mark
    // the report as modified.
    CTramoDoc* moved = Structure(Path("neu/frame.wgv"));
    CReportDoc* again = Open(moved);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->GetPositions().size(), 1u) << "no second position";
    EXPECT_EQ(again->GetPositions()[0]->GetRoot()->CountElements(), elements) << "the stored tree";
    EXPECT_EQ(again->GetDirectory(), CString(Path("neu").c_str()));
    EXPECT_EQ(again->GetPositions()[0]->GetFileName(), CString(Path("neu/frame_report.htm").c_str()));
    EXPECT_FALSE(again->IsModified());
    again->OnGenerate();
    Pump();
    EXPECT_TRUE(std::filesystem::exists(Path("neu/frame_report.htm")));
    EXPECT_FALSE(std::filesystem::exists(Path("alt")));
    // Asked again while open: the same report, bound again, no second position.
    EXPECT_EQ(Open(moved), again);
    EXPECT_EQ(again->GetPositions().size(), 1u);
    EXPECT_TRUE(static_cast<CReportPosTramelo*>(again->GetPositions()[0])->IsAttached());
    // The tree shows the stored elements.
    CReportContentView* tree = ViewOf<CReportContentView>(again);
    ASSERT_NE(tree, nullptr);
    // The position has an item of its own above its elements, hence one more than CountElements
    // gives.
    EXPECT_EQ(tree->GetTreeCtrl().GetCount(), static_cast<UINT>(elements + 1));
}

TEST_F(ReportDocTest, ClicksShowThePlaceholderWhileModifiedAndThePageAtTheAnchorAfterSaving)
{
    CTramoDoc* doc = Structure(Path("frame.wgv"));
    CReportDoc* report = Open(doc);
    ASSERT_NE(report, nullptr);
    report->OnGenerate();
    Pump();
    CReportContentView* tree = ViewOf<CReportContentView>(report);
    CReportView* html = ViewOf<CReportView>(report);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(html, nullptr);
    HTREEITEM beams = Find(tree->GetTreeCtrl(), "Liste der Balken");
    ASSERT_NE(beams, nullptr);

    // Generating has left the report modified, so although the page exists the click shows the
    // placeholder.
    ClickLabel(tree, beams);
    EXPECT_NE(html->GetSource().Find("Dies ist die"), -1) << "modified: the placeholder";
    EXPECT_EQ(tree->GetTreeCtrl().GetSelectedItem(), beams);

    report->OnSaveDocument(report->GetPathName());
    // The item is already selected from the first click, so the page must follow the click itself
    // and not a change of selection.
    ClickLabel(tree, beams);
    CString anchor;
    // The anchor is the tree item's handle as a decimal number: a handle of 0x1a2b gives "6699".
    // Page and tree therefore match only if the page was generated with the handles of this tree.
    anchor.Format("%ld", static_cast<long>(reinterpret_cast<intptr_t>(beams)));
    EXPECT_EQ(report->GetCurrentAnchor(), anchor);
    EXPECT_EQ(html->GetLocationURL(), CString(Path("frame_report.htm").c_str()) + "#" + anchor);
    EXPECT_NE(html->GetSource().Find("Stäbe"), -1);

    // The position's own item shows the page from its top.
    HTREEITEM top = tree->GetTreeCtrl().GetRootItem();
    ClickLabel(tree, top);
    EXPECT_EQ(html->GetLocationURL(), CString(Path("frame_report.htm").c_str()));
}

TEST_F(ReportDocTest, InsertedElementsGetTheirOwnItemAndAnchor)
{
    CTramoDoc* doc = Structure(Path("frame.wgv"));
    CReportDoc* report = Open(doc);
    ASSERT_NE(report, nullptr);
    CReportContentView* view = ViewOf<CReportContentView>(report);
    CTreeCtrl& tree = view->GetTreeCtrl();
    HTREEITEM results = Find(tree, "Ergebnisse");
    ASSERT_NE(results, nullptr);
    ClickLabel(view, results);
    EXPECT_EQ(view->ContextMenuIndex(), 0);
    // The menu choice is queued before the right click, because ClickLabel dispatches the messages
    // itself and the popup is answered before it returns. Each right click uses up one choice.
    AfxScript().PopupMenu(ID_REPORT_INSERT_TABLE);
    ClickLabel(view, results, WM_RBUTTONDOWN);
    AfxScript().PopupMenu(ID_REPORT_INSERT_CHART);
    ClickLabel(view, results, WM_RBUTTONDOWN);
    AfxScript().PopupMenu(ID_REPORT_INSERT_REACTIONS);
    ClickLabel(view, results, WM_RBUTTONDOWN);
    AfxScript().PopupMenu(ID_REPORT_INSERT_COMMENT);
    ClickLabel(view, results, WM_RBUTTONDOWN);

    HTREEITEM table = Find(tree, "Tabelle", results);
    HTREEITEM chart = Find(tree, "Skizze", results);
    HTREEITEM reactions = Find(tree, "Aulagerkräfte", results);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(reactions, nullptr);
    // New elements go in at the end, so the reactions, inserted last but one, would have a next
    // sibling if the comment had added an item.
    EXPECT_EQ(tree.GetNextSiblingItem(reactions), nullptr) << "the comment inserts nothing";
    auto* tableElement = view->ItemElement(table);
    auto* chartElement = view->ItemElement(chart);
    ASSERT_NE(tableElement, nullptr);
    // The link has to hold both ways, from item to element and back, since the element's stored
    // handle is what becomes its anchor in the page.
    EXPECT_EQ(tableElement->GetTreeItem(), table);
    EXPECT_EQ(chartElement->GetTreeItem(), chart);
    EXPECT_NE(table, chart);
    EXPECT_EQ(static_cast<CReportTable*>(tableElement)->GetBeamIndex(), -1);
    EXPECT_TRUE(report->IsModified());

    report->OnGenerate();
    // Read without pumping first: OnGenerate has written the page by the time it returns.
    const std::string page = ReadText(dir / "frame_report.htm");
    CString a;
    a.Format("<a name=\"%ld\">Tabelle</a>", static_cast<long>(reinterpret_cast<intptr_t>(table)));
    EXPECT_NE(page.find(a.GetString()), std::string::npos);
    a.Format("<a name=\"%ld\">Skizze</a>", static_cast<long>(reinterpret_cast<intptr_t>(chart)));
    EXPECT_NE(page.find(a.GetString()), std::string::npos);
}

TEST_F(ReportDocTest, DeleteRemovesElementsAndPositionsButNeverARootElement)
{
    CTramoDoc* doc = Structure(Path("frame.wgv"));
    CReportDoc* report = Open(doc);
    ASSERT_NE(report, nullptr);
    // Saving clears the modified mark, so the check after the refused deletion can tell that
    // nothing was changed.
    report->OnSaveDocument(report->GetPathName());
    CReportContentView* view = ViewOf<CReportContentView>(report);
    CTreeCtrl& tree = view->GetTreeCtrl();
    const UINT all = tree.GetCount();
    // The tree's top item stands for the position; the root element is its first child.
    HTREEITEM root = tree.GetChildItem(tree.GetRootItem());
    ASSERT_EQ(tree.GetItemText(root), "statischer Bericht");
    tree.SelectItem(root);
    view->SendMessage(WM_COMMAND, ID_REPORT_DELETE);
    EXPECT_EQ(tree.GetCount(), all) << "the root element stays";
    EXPECT_FALSE(report->IsModified());

    HTREEITEM loads = Find(tree, "Belastung");
    ASSERT_NE(loads, nullptr);
    tree.SelectItem(loads);
    view->SendMessage(WM_COMMAND, ID_REPORT_DELETE);
    // "Belastung" goes together with its one child. Of 12 items 10 would remain, and as one of
    // those is the position's own, the element count is 9, that is 12 - 3.
    EXPECT_EQ(tree.GetCount(), all - 2) << "with its subtree";
    EXPECT_EQ(Find(tree, "Lastbilder und Lastfälle"), nullptr);
    EXPECT_EQ(report->GetPositions()[0]->GetRoot()->CountElements(), static_cast<int>(all) - 3);
    EXPECT_TRUE(report->IsModified());

    tree.SelectItem(tree.GetRootItem());
    // The index follows the selection: 0 for an element, 1 for a position, and 2 once the tree is
    // empty.
    EXPECT_EQ(view->ContextMenuIndex(), 1);
    view->SendMessage(WM_COMMAND, ID_REPORT_DELETE);
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_TRUE(report->GetPositions().empty());
    EXPECT_EQ(view->ContextMenuIndex(), 2);
    AfxScript().PopupMenu(ID_REPORT_INSERT_POSITION);
    view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
    Pump();
    EXPECT_EQ(tree.GetCount(), 0u) << "a position insert does nothing";
    // Without positions there is no page to write, so generating has to cope with an empty list
    // and leaves no current file.
    report->OnGenerate();
    EXPECT_EQ(report->GetCurrentFile(), "");
}

TEST_F(ReportDocTest, EditingATableShowsItsNewNameAtOnce)
{
    CTramoDoc* doc = Structure(Path("frame.wgv"));
    CReportDoc* report = Open(doc);
    ASSERT_NE(report, nullptr);
    CReportContentView* view = ViewOf<CReportContentView>(report);
    CTreeCtrl& tree = view->GetTreeCtrl();
    HTREEITEM table = Find(tree, "Balken 2");
    ASSERT_NE(table, nullptr);
    tree.SelectItem(table);
    // The dialog's inputs are queued first because the command is sent, not posted, and returns
    // only when the dialog is done. Entry 2 of the beam list ends up as beam index 3, so list
    // position and stored index differ by one.
    AfxScript().Dialog().Text(IDC_TABLE_NAME, "Riegel").Select(IDC_TABLE_BEAM, 2).Click(IDOK);
    view->SendMessage(WM_COMMAND, ID_REPORT_ELEMENT_PROPERTIES);
    EXPECT_EQ(tree.GetItemText(table), "Riegel");
    EXPECT_EQ(static_cast<CReportTable*>(view->ItemElement(table))->GetBeamIndex(), 3);

    // The position's layout through the report's own command.
    AfxScript().Dialog().Text(IDC_STYLE_FILE, "bericht.css").Click(IDOK);
    report->OnSaveDocument(report->GetPathName());
    report->OnProperties();
    auto* pos = static_cast<CReportPosTramelo*>(report->GetPositions()[0]);
    EXPECT_EQ(pos->GetStyle(), "bericht.css");
    // No generate command is given in this test, yet the position's page is the current file by
    // the end.
    EXPECT_EQ(report->GetCurrentFile(), pos->GetFileName());
}

TEST_F(ReportDocTest, AStructureDocumentClosingFirstUnlinksItsReport)
{
    CTramoDoc* doc = Structure(Path("frame.wgv"));
    CReportDoc* report = Open(doc);
    ASSERT_NE(report, nullptr);
    // The position belongs to the report, which stays open, so this pointer may still be used
    // after the structure document has closed.
    auto* pos = static_cast<CReportPosTramelo*>(report->GetPositions()[0]);
    ASSERT_TRUE(pos->IsAttached());
    // From here on the structure document must not be touched. Its closing has to clear the
    // report's pointer and detach the position, because the two calls below run without it.
    doc->OnCloseDocument();
    EXPECT_EQ(report->GetStructureDoc(), nullptr);
    EXPECT_FALSE(pos->IsAttached()) << "its interfaces let go while it lived";
    report->OnGenerate(); // writes nothing, touches nothing freed
    report->OnCloseDocument();
    Pump();
}

} // namespace
