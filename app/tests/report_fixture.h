/*
 * Gives each test an application, a report template and an MDI main frame, and takes them down
 * again afterwards. A test makes a structure document with Structure and passes it to Open, then
 * reaches the report's views through ViewOf and its tree items through Find. ClickLabel posts
 * mouse messages and Pump dispatches them, so a click's effects can be checked as soon as it
 * returns. These helpers rely on the members that SetUp fills.
 */
#pragma once
// A main frame with the structure and report templates, and a structure
// document of beams in a row with its report.
#include "app/report/reportdoc.h"
#include "app/report/reportviews.h"
#include "app/tramoapp.h"
#include "doc_fixture.h"

#include "com/server.h"
#include "pages/inputview.h"
#include "report/reportelement.h"
#include "report/reportpos.h"
#include "ui/app.h"
#include "ui/frame.h"

#include <fstream>
#include <sstream>

namespace reporttest {

// Binary mode keeps the bytes as written. A file that can't be opened gives an empty string, so a
// search in it finds nothing.
inline std::string ReadText(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The queue is asked again after each dispatch, so messages posted by a handler are handled in the
// same call.
inline void Pump()
{
    MSG m;
    while (AfxGetQueueLength() > 0 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

inline void RegisterFrameResources()
{
    // Static because its address is handed to the registry and must outlive this call; the lambda
    // fills it once, however many tests run.
    static CResourceModule module = [] {
        CResourceModule m;
        m.name = "report-test-frame";
        // 128 is the id SetUp loads for the main frame, 251 the one given to the report template.
        m.menus[128] = rc::Popup("", {rc::Popup("&Datei", {rc::MenuItem("&Beenden", ID_APP_EXIT)})});
        m.menus[251] = rc::Popup("", {rc::Popup("&Datei", {rc::MenuItem("&Schließen", ID_FILE_CLOSE),
                                                             rc::MenuItem("&Speichern", ID_FILE_SAVE)}),
                                      rc::Popup("&Bericht", {rc::MenuItem("&Generieren", ID_REPORT_GENERATE),
                                                             rc::Separator(),
                                                             rc::MenuItem("&Eigenschaften", ID_REPORT_PROPERTIES)})});
        return m;
    }();
    TramoRegisterResources();
    // The program's own menus come first when it has them.
    if (!AfxFindMenu(251))
        AfxRegisterResourceModule(&module);
}

class ReportFixture : public doctest::DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        // Must come before LoadFrame, which needs the menu with id 128.
        RegisterFrameResources();
        app = std::make_unique<CWinApp>("ReportTest");
        reportTmpl = new CMultiDocTemplate(251, RUNTIME_CLASS(CReportDoc), RUNTIME_CLASS(CReportFrame),
                                           RUNTIME_CLASS(CReportView));
        app->AddDocTemplate(reportTmpl);
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->LoadFrame(128));
        main->MoveWindow(20, 60, 1000, 700);
        main->ShowWindow(SW_SHOW);
        // Set last: if LoadFrame fails, the assertion leaves SetUp early and TearDown finds no
        // window to destroy.
        app->m_pMainWnd = main;
    }
    void TearDown() override
    {
        // Documents go first, while the main window that holds their frames still exists, and the
        // application object goes after both.
        app->CloseAllDocuments(TRUE);
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        app.reset();
        DocTest::TearDown();
    }

    // A structure document of n beams at the path, saved or only named.
    CTramoDoc* Structure(const std::string& path, int beams = 3, bool save = false)
    {
        CTramoDoc* doc = NewDoc();
        Build(doc, beams);
        if (save) {
            EXPECT_TRUE(doc->OnSaveDocument(path.c_str()));
        }
        doc->SetPathName(path.c_str(), FALSE);
        return doc;
    }
    CReportDoc* Open(CTramoDoc* doc)
    {
        CReportDoc* r = TramoOpenReport(reportTmpl, doc);
        Pump();
        return r;
    }
    template <class V>
    static V* ViewOf(CReportDoc* doc)
    {
        POSITION pos = doc->GetFirstViewPosition();
        while (pos) {
            if (auto* v = dynamic_cast<V*>(doc->GetNextView(pos)))
                return v;
        }
        return nullptr;
    }
    // The item of the tree whose text is the name, depth first.
    static HTREEITEM Find(CTreeCtrl& tree, const char* text, HTREEITEM from = nullptr)
    {
        // Without a start item the search covers the whole tree; with one it covers only what lies
        // below it, not the item itself. An item's text is compared before its children's, so a
        // parent wins over a child of the same name.
        for (HTREEITEM h = from ? tree.GetChildItem(from) : tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h)) {
            if (tree.GetItemText(h) == text)
                return h;
            if (HTREEITEM inner = Find(tree, text, h))
                return inner;
        }
        return nullptr;
    }
    // A click on an item's label.
    static void ClickLabel(CReportContentView* view, HTREEITEM h, UINT message = WM_LBUTTONDOWN)
    {
        CRect r;
        // GetItemRect fails for an item that isn't visible, so it is brought into view first.
        view->GetTreeCtrl().EnsureVisible(h);
        ASSERT_TRUE(view->GetTreeCtrl().GetItemRect(h, &r, TRUE));
        const CPoint c = r.CenterPoint();
        AfxPostMouse(view, message, c.x, c.y, message == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON);
        AfxPostMouse(view, message == WM_LBUTTONDOWN ? WM_LBUTTONUP : WM_RBUTTONUP, c.x, c.y, 0);
        Pump();
    }

    std::unique_ptr<CWinApp> app;
    CMultiDocTemplate* reportTmpl = nullptr;
    CMDIFrameWnd* main = nullptr;
};

} // namespace reporttest
