#pragma once
// A structure document in memory with its beam list in a frame window, and
// a basic-type database of its own named by "ConfigDB".
#include "app/beams/basicbeam.h"
#include "app/beams/beamres.h"
#include "app/beams/systemelementview.h"
#include "app/databases/dbpaths.h"
#include "app/hints.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "ui/docview.h"
#include "ui/frame.h"
#include "ui/script.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace beamtest {

inline std::string Folder()
{
    const char* d = std::getenv("TRAMELO_CONFIG_DIR");
    return d ? d : std::filesystem::temp_directory_path().string();
}

// Runs the statements on the file (made when missing); "" when they ran.
inline std::string Exec(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        error = "open";
    char* err = nullptr;
    if (error.empty() && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK)
        error = err ? err : "exec";
    sqlite3_free(err);
    sqlite3_close(db);
    return error;
}

// One value of the first row as text ("<none>" without a row).
inline std::string Query(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::string out = "<error>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        out = "<none>";
        if (sqlite3_step(st) == SQLITE_ROW)
            out = sqlite3_column_type(st, 0) == SQLITE_NULL ? "NULL"
                                                            : reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

constexpr const char* kTypes =
    "CREATE TABLE BasicBeams (Name TEXT, A REAL, Iy REAL, E REAL, HingeA INTEGER DEFAULT 0, HingeB INTEGER DEFAULT 0);"
    "INSERT INTO BasicBeams VALUES ('IPE 200', 28.5, 1943, 210000, -1, 0);"
    "INSERT INTO BasicBeams VALUES ('HEA 200 S355', 53.8, 3692, 210000, 0, -1);"
    "INSERT INTO BasicBeams VALUES ('O''Brien', 1.5, 2.5, 3.5, -1, -1);";

// A fresh basic-type database, named by "ConfigDB".
inline std::string MakeTypesDb(const std::string& name = "basistypen-test.db", const char* sql = kTypes)
{
    const std::string path = Folder() + "/" + name;
    std::filesystem::remove(path);
    EXPECT_EQ(Exec(path, sql), "");
    EXPECT_TRUE(TramoWriteDatabasePath(kConfigDB, path.c_str()));
    return path;
}

struct Hint {
    LPARAM hint;
    CObject* object;
    BOOL modified; // the document's flag when the hint came
};

// A view without a window that notes the hints it gets.
class HintRecorder : public CView {
public:
    std::vector<Hint> hints;
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override
    {
        hints.push_back({lHint, pHint, GetDocument() ? GetDocument()->IsModified() : FALSE});
    }
};

class BeamDoc : public CDocument {
public:
    BeamDoc() { m_bAutoDelete = FALSE; }
};

// Beams of the system: (x1, y1) to (x2, y2), nodes at equal places shared.
struct Line {
    double x1, y1, x2, y2;
};

inline CWgvVertex* NodeAt(CWgvSystem& sys, double x, double y, int pending = 0)
{
    CTypedPtrList<CObList, CWgvVertex*>& nodes = sys.GetNodeList();
    for (POSITION pos = nodes.GetHeadPosition(); pos;) {
        CWgvVertex* n = nodes.GetNext(pos);
        if (n->GetX() == x && n->GetY() == y)
            return n;
    }
    return new CWgvVertex(x, y, 0.0, sys.NoOfKnodes() + 1 + pending);
}

inline void AddBeams(CWgvSystem& sys, const std::vector<Line>& lines)
{
    for (const Line& l : lines) {
        CWgvVertex* a = NodeAt(sys, l.x1, l.y1);
        CWgvVertex* b = NodeAt(sys, l.x2, l.y2, sys.GetNodeList().Find(a) ? 0 : 1);
        sys.AddBeamObject(new CWgvBalken(a, b, sys.NoOfBeams() + 1));
    }
}

inline CWgvBalken* Beam(CWgvSystem& sys, int number) { return sys.FindBeam(number); }

// The beam list in a frame window over the document, told of the system.
class ListFrame {
public:
    ListFrame(BeamDoc& doc, CWgvSystem* sys, const CRect& rect = CRect(40, 40, 760, 340))
    {
        frame = new CFrameWnd;
        CCreateContext ctx;
        ctx.m_pNewViewClass = RUNTIME_CLASS(CSystemElementView);
        ctx.m_pCurrentDoc = &doc;
        EXPECT_TRUE(frame->Create(nullptr, "Balkenliste", WS_OVERLAPPEDWINDOW, rect, nullptr, 0, 0, &ctx));
        frame->InitialUpdateFrame(&doc, TRUE);
        hwnd = frame->m_hWnd;
        view = dynamic_cast<CSystemElementView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
        EXPECT_NE(view, nullptr);
        if (sys)
            doc.UpdateAllViews(nullptr, HINT_SYSTEM_REPLACED, sys);
    }
    ~ListFrame() { Close(); }
    // The frame goes with its window.
    void Close()
    {
        if (hwnd && IsWindow(hwnd))
            frame->DestroyWindow();
        hwnd = nullptr;
    }
    CListCtrl& List() const { return view->GetListCtrl(); }
    std::vector<CString> Column(int col) const
    {
        std::vector<CString> out;
        for (int i = 0; i < List().GetItemCount(); ++i)
            out.push_back(List().GetItemText(i, col));
        return out;
    }
    int RowOf(const CWgvBalken* beam) const
    {
        for (int i = 0; i < List().GetItemCount(); ++i)
            if (List().GetItemData(i) == reinterpret_cast<DWORD_PTR>(beam))
                return i;
        return -1;
    }
    CFrameWnd* frame = nullptr;
    HWND hwnd = nullptr;
    CSystemElementView* view = nullptr;
};

} // namespace beamtest
