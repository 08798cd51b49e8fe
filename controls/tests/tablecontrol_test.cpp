// The table controls as a host sees them: made by class id and by name from
// the library registered in this run's registry, called by DISPID and by
// name, chosen from through their child windows, and their German reasons
// when a database does not open, each followed by the file choice.
#include "controls/crossids.h"

#include "com/client.h"
#include "com/dispdriver.h"
#include "reg/registrykey.h"
#include "reg/settings.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/olectl.h"
#include "ui/resources.h"
#include "ui/script.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Shared by the template item in Host and the GetDlgItem that finds the control again; it has to
// differ from IDOK, the dialog's other item.
constexpr UINT kHostId = 1387;

// Callers append "/" and a file name themselves. The system's temporary folder serves when the
// variable is not set.
std::string Folder()
{
    const char* d = std::getenv("TRAMELO_CONFIG_DIR");
    return d ? d : std::filesystem::temp_directory_path().string();
}

// Gives a case a fresh database file and returns its path. The failures here are EXPECTs, so the
// path comes back even when the SQL fails and the case goes on with it.
std::string MakeDb(const std::string& name, const std::string& sql)
{
    const std::string path = Folder() + "/" + name;
    // A file left from an earlier case or run would make the CREATE TABLE statements fail.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    // Closed before the path is handed out, so that no connection of the test holds the file; the
    // locked case opens its own.
    sqlite3_close(db);
    return path;
}

// Each oddity serves one expectation. MSysObjects has the value fields, so only its name can
// exclude it, while Notizen lacks them. IPE is created before HEA, which makes the name order
// visible. Its column h stands before A, so that reading by position would give 200 instead of
// 28.5. HEA holds a Null name, a Null A and a name with apostrophes, doubled here as SQL needs.
const char* const kProfiles = "CREATE TABLE MSysObjects (Name TEXT, A DOUBLE, Iy DOUBLE);"
                              "CREATE TABLE IPE (Name TEXT, h DOUBLE, A DOUBLE, Iy DOUBLE);"
                              "CREATE TABLE HEA (Name TEXT, A DOUBLE, Iy DOUBLE);"
                              "CREATE TABLE Notizen (Text TEXT);"
                              "INSERT INTO MSysObjects VALUES ('x', 1, 2);"
                              "INSERT INTO HEA VALUES ('HEA 200', 53.8, 3692);"
                              "INSERT INTO HEA VALUES (NULL, 1, 2);"
                              "INSERT INTO HEA VALUES ('HEA 220', NULL, 5410);"
                              "INSERT INTO HEA VALUES ('Rohr ''Spezial''', 5.5, 6.5);"
                              "INSERT INTO IPE VALUES ('IPE 200', 200, 28.5, 1943);"
                              "INSERT INTO IPE VALUES ('IPE 220', 220, 33.4, 2772);";

// Each case starts with empty stored paths, two newly made databases and an empty script of
// answers. The cases reach the lists through the real child windows, so the helpers below find
// them by id and send the notifications a user's action would cause.
class TableControlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(S_OK, ComRegisterServerLibrary(CROSS_PATH)); }

    void SetUp() override
    {
        // Without a user, message boxes and file choices take their answers from the script. A
        // case queues them before the call that shows the box or the choice.
        AfxSetHeadless(true);
        AfxResetMessageState();
        AfxScript().Clear();
        // No control starts with the database of an earlier case.
        SaveSetting(kCrossTabSettings, "Database", "File", "");
        SaveSetting(kMatTabSettings, "Database", "File", "");
        m_profiles = MakeDb("profile-test.db", kProfiles);
        m_materials = MakeDb("material-test.db", "CREATE TABLE Stahl (Name TEXT, E DOUBLE, G DOUBLE);"
                                                 "CREATE TABLE Holz (Name TEXT, E DOUBLE);"
                                                 "INSERT INTO Stahl VALUES ('S235', 210000, 81000);"
                                                 "INSERT INTO Holz VALUES ('C24', 11000);");
    }
    // The window goes first, so that the control ends while the script still stands, and only then
    // are the unused answers counted. A leftover answer means that an expected box or file choice
    // did not come.
    void TearDown() override
    {
        // Cases that work without a host have no window here.
        if (m_dlg.m_hWnd)
            m_dlg.DestroyWindow();
        EXPECT_EQ(AfxScript().Pending(), 0) << "unused script answers";
        AfxScript().Clear();
        AfxResetMessageState();
    }

    // A dialog with the control as item 1387, made by its class id.
    CWnd* Host(const char* cls = "{4C6EB263-10A0-11D4-8311-000000000000}")
    {
        m_tmpl.caption = "Profildatenbank";
        m_tmpl.rc = CRect(0, 0, 266, 121);
        // The class text may be a class id in braces or a ProgID; the MatTab cases pass the
        // latter.
        m_tmpl.items = {rc::Control("", kHostId, cls, WS_VISIBLE | WS_TABSTOP, 7, 7, 252, 80),
                        rc::DefPushButton("OK", IDOK, 155, 100, 50, 14)};
        // The same dialog object serves again when a case calls Host twice, so the case destroys
        // the first window before. The callers test the returned pointer, since a failure here
        // does not end the case.
        EXPECT_TRUE(m_dlg.CreateIndirect(m_tmpl, nullptr));
        return m_dlg.GetDlgItem(kHostId);
    }
    // The lists and labels lie two levels down: the host's first child is the control's surface,
    // and the ids count within that.
    static CWnd* Child(CWnd* host, UINT id)
    {
        CWnd* surface = host->GetWindow(GW_CHILD);
        return surface ? surface->GetDlgItem(static_cast<int>(id)) : nullptr;
    }
    // An absent list gives the same empty result as a list without entries.
    static std::vector<CString> Entries(CWnd* host, UINT id)
    {
        auto* box = static_cast<CComboBox*>(Child(host, id));
        std::vector<CString> out;
        for (int i = 0; box && i < box->GetCount(); ++i) {
            CString t;
            box->GetLBText(i, t);
            out.push_back(t);
        }
        return out;
    }
    static CString Text(CWnd* host, UINT id)
    {
        CString t;
        if (CWnd* w = Child(host, id))
            w->GetWindowText(t);
        return t;
    }
    // The user chooses an entry of a list.
    static void Choose(CWnd* host, UINT id, const char* text)
    {
        auto* box = static_cast<CComboBox*>(Child(host, id));
        ASSERT_NE(box, nullptr);
        // A failed ASSERT leaves only this helper; the case itself goes on. The -1 starts the
        // search at the first entry.
        ASSERT_GE(box->SelectString(-1, text), 0) << text;
        // Selecting by code sends no CBN_SELCHANGE, so the notification is sent to the list's
        // parent by hand. Without it the control would keep its former choice.
        box->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                                      reinterpret_cast<LPARAM>(box->m_hWnd));
    }
    static double Get(CWnd* host, DISPID id)
    {
        // 0.0 is a valid answer, for a Null value or no such record, so the start value -1 shows a
        // call that wrote nothing.
        double v = -1;
        host->GetProperty(id, VT_R8, &v);
        return v;
    }
    static CString GetText(CWnd* host, DISPID id)
    {
        CString v;
        host->GetProperty(id, VT_BSTR, &v);
        return v;
    }

    DialogTemplate m_tmpl;
    CDialog m_dlg;
    std::string m_profiles, m_materials;
};

TEST_F(TableControlTest, RegisteredWithItsProgIdsAndTheTypeLibrary)
{
    CLSID clsid{};
    ASSERT_EQ(S_OK, CLSIDFromProgID("Yrttools.CrossTab", &clsid));
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_CrossTab));
    ASSERT_EQ(S_OK, CLSIDFromProgID("Yrttools.MatTab", &clsid));
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_MatTab));
    CRegistryKey lib(HKEY_CLASSES_ROOT, "TypeLib\\{1148BBC3-3654-11D4-8363-000000000000}\\1.0");
    // A null name reads the key's default value, where the registration keeps the readable name.
    EXPECT_EQ(CString("Yrttools"), lib.QueryValue(nullptr));
    CRegistryKey itf(HKEY_CLASSES_ROOT, "Interface\\{1148BBC4-3654-11D4-8363-000000000000}");
    EXPECT_EQ(CString("_CrossTab"), itf.QueryValue(nullptr));
}

// Follows one control from the path through both lists to the values. HEA has four records, and
// the one with the Null name is left out, which leaves three items in name order. The first type
// and its first item are chosen without the user, hence 53.8 and 3692 right after the path is set.
TEST_F(TableControlTest, TypesAreTheUsableTablesWithTheFirstChosenAndItemsWithoutNullNames)
{
    CWnd* host = Host();
    ASSERT_NE(host, nullptr);
    ASSERT_NE(AfxGetControlUnknown(host), nullptr);
    EXPECT_EQ(Text(host, kTableLoad), CString("Ändern"));
    EXPECT_EQ(Text(host, kTableDbLabel), CString("Profildatenbank:"));
    // The database is opened within this call, so the lists can be checked on the next lines.
    host->SetProperty(kCrossPath, VT_BSTR, m_profiles.c_str());
    EXPECT_EQ(Text(host, kTableDbPath), CString(m_profiles.c_str()));
    EXPECT_EQ(GetText(host, kCrossPath), CString(m_profiles.c_str()));
    // Neither the engine's own table nor one without the value fields is a type.
    EXPECT_EQ(Entries(host, kTableTypeList), (std::vector<CString>{"HEA", "IPE"}));
    EXPECT_EQ(GetText(host, kCrossProfileType), CString("HEA"));
    EXPECT_EQ(Entries(host, kTableItemList), (std::vector<CString>{"HEA 200", "HEA 220", "Rohr 'Spezial'"}));
    EXPECT_EQ(GetText(host, kCrossProfileName), CString("HEA 200"));
    EXPECT_DOUBLE_EQ(Get(host, kCrossA), 53.8);
    EXPECT_DOUBLE_EQ(Get(host, kCrossIy), 3692.0);

    Choose(host, kTableItemList, "HEA 220");
    EXPECT_DOUBLE_EQ(Get(host, kCrossA), 0.0) << "a Null value reads as 0";
    EXPECT_DOUBLE_EQ(Get(host, kCrossIy), 5410.0);
    // The stored name has single apostrophes, which a lookup by name has to quote. A record not
    // found would read as 0.0 and not as an error, so the two values prove the hit.
    Choose(host, kTableItemList, "Rohr 'Spezial'");
    EXPECT_DOUBLE_EQ(Get(host, kCrossA), 5.5);
    EXPECT_DOUBLE_EQ(Get(host, kCrossIy), 6.5);

    // A type change refills the items at once.
    Choose(host, kTableTypeList, "IPE");
    // The item chosen before was the third, and IPE has only two. The refill therefore has to
    // choose the first again, IPE 200 with A = 28.5.
    EXPECT_EQ(Entries(host, kTableItemList), (std::vector<CString>{"IPE 200", "IPE 220"}));
    EXPECT_DOUBLE_EQ(Get(host, kCrossA), 28.5);
    EXPECT_DOUBLE_EQ(Get(host, kCrossIy), 1943.0);
}

// These controls are created without a host and so have no windows; their lists and first choices
// must exist all the same.
TEST_F(TableControlTest, CalledByNameAsAnyAutomationClientDoes)
{
    COleDispatchDriver cross;
    ASSERT_TRUE(cross.CreateDispatch("Yrttools.CrossTab"));
    struct Name {
        const char* name;
        DISPID id;
    };
    for (const Name& n : {Name{"ProfileName", kCrossProfileName}, Name{"ProfileType", kCrossProfileType},
                          Name{"Iy", kCrossIy}, Name{"A", kCrossA}, Name{"path", kCrossPath}}) {
        SCOPED_TRACE(n.name);
        BSTR name = AfxAllocSysString(n.name);
        DISPID id = 0;
        EXPECT_EQ(S_OK, cross.m_lpDispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &id));
        EXPECT_EQ(id, n.id);
        // The caller allocated the name and frees it; GetIDsOfNames only reads it.
        SysFreeString(name);
    }
    cross.SetProperty(kCrossPath, VT_BSTR, m_profiles.c_str());
    double a = 0;
    cross.GetProperty(kCrossA, VT_R8, &a);
    EXPECT_DOUBLE_EQ(a, 53.8);

    COleDispatchDriver mat;
    ASSERT_TRUE(mat.CreateDispatch(CLSID_MatTab));
    // Holz has no column G and still counts as a type, so this kind does not ask for G.
    mat.SetProperty(kMatPath, VT_BSTR, m_materials.c_str());
    double e = 0;
    mat.GetProperty(kMatE, VT_R8, &e);
    EXPECT_DOUBLE_EQ(e, 11000.0) << "Holz comes first in name order";
}

// SetUp emptied the stored path, so no database is open. The same error is read twice: raw from
// Invoke, then as the exception that the host's property call makes of it.
TEST_F(TableControlTest, AValueReadWithoutADatabaseIsTheAutomationErrorWithTheLayersText)
{
    CWnd* host = Host("Yrttools.MatTab");
    ASSERT_NE(host, nullptr);
    IDispatch* disp = AfxGetControlDispatch(host);
    ASSERT_NE(disp, nullptr);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info{};
    EXPECT_EQ(DISP_E_EXCEPTION, disp->Invoke(kMatE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, &info, nullptr));
    EXPECT_NE(AfxStringFromBSTR(info.bstrDescription).Find("nicht geöffnet"), -1);
    // The three strings of an EXCEPINFO belong to the caller after a failed Invoke; SysFreeString
    // accepts null for those not filled.
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    disp->Release();

    // Stays empty when nothing is thrown, and then the search for the reason fails too.
    CString text;
    try {
        Get(host, kMatE);
    } catch (COleDispatchException* e) {
        // The text is copied before Delete, which ends the exception object together with its
        // string.
        text = e->m_strDescription;
        e->Delete();
    }
    EXPECT_NE(text.Find("nicht geöffnet"), -1) << "the host's call throws with the control's text";
}

TEST_F(TableControlTest, APathThatDoesNotOpenShowsItsReasonThenTheFileChoice)
{
    const std::string folder = Folder();
    const std::string text = folder + "/notiz.db";
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the control reads it.
    std::ofstream(text) << "IPE 200;28.5;1943\n";
    const std::string jet = folder + "/alt.mdb";
    {
        std::ofstream out(jet, std::ios::binary);
        // The explicit length is needed because the bytes begin with a zero, where a plain C
        // string would end. The block closes the file before it is used.
        out << std::string("\x00\x01\x00\x00", 4) << "Standard Jet DB" << std::string(4096, '\0');
    }
    // A valid database whose table has Name but no value fields, so it opens and fails only at the
    // search for types.
    const std::string empty = MakeDb("leer.db", "CREATE TABLE Notizen (Name TEXT, Text TEXT);");
    const std::string locked = MakeDb("gesperrt.db", kProfiles);
    sqlite3* holder = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(locked.c_str(), &holder));
    // The exclusive transaction keeps its lock as long as this connection lives, so holder stays
    // open through the loop. The tables in the file are usable, which leaves the lock as the only
    // reason to fail.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr));

    struct Case {
        const char* what;
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"missing file", folder + "/fehlt.db", "wurde nicht gefunden"},
        {"text file", text, "ist keine Datenbank"},
        {"old engine's file", jet, "im alten Jet-Format (*.mdb) und kann nicht gelesen werden"},
        {"locked file", locked, "ist gesperrt"},
        {"no usable table", empty, "enthält keine Tabelle mit den Feldern Name, A und Iy"},
    };
    CWnd* host = Host();
    ASSERT_NE(host, nullptr);
    // Each round ends with the profile database open, so from the second round on a bad path
    // replaces a working one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AfxScript().messageBoxTexts.clear();
        // Both answers are queued before the path is set, because the box and the file choice come
        // up inside that call.
        AfxScript().MessageBox(IDOK);
        AfxScript().FileDialog(m_profiles.c_str());
        host->SetProperty(kCrossPath, VT_BSTR, c.path.c_str());
        ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
        EXPECT_NE(AfxScript().messageBoxTexts[0].Find(c.reason), -1) << AfxScript().messageBoxTexts[0].GetString();
        EXPECT_NE(AfxScript().messageBoxTexts[0].Find(c.path.c_str()), -1);
        // The chosen file is the path now, and open.
        EXPECT_EQ(GetText(host, kCrossPath), CString(m_profiles.c_str()));
        EXPECT_EQ(Entries(host, kTableTypeList), (std::vector<CString>{"HEA", "IPE"}));
        EXPECT_EQ(AfxScript().Pending(), 0);
    }
    sqlite3_close(holder);

    // A cancelled choice leaves empty lists, and a value read fails.
    AfxScript().MessageBox(IDOK);
    // A null file name stands for a cancelled choice.
    AfxScript().FileDialog(nullptr);
    host->SetProperty(kCrossPath, VT_BSTR, (folder + "/fehlt.db").c_str());
    // The lists were filled by the last round. The failed path must empty them and not fall back
    // to the former database.
    EXPECT_TRUE(Entries(host, kTableTypeList).empty());
    EXPECT_TRUE(Entries(host, kTableItemList).empty());
    EXPECT_THROW(Get(host, kCrossA), COleDispatchException*);
}

TEST_F(TableControlTest, ChangeChoosesAnotherDatabase)
{
    CWnd* host = Host("Yrttools.MatTab");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(Text(host, kTableDbLabel), CString("Materialdatenbank:"));
    EXPECT_TRUE(Entries(host, kTableTypeList).empty()) << "an empty stored path opens nothing";
    // No message box is scripted here: the button leads straight to the file choice.
    AfxScript().FileDialog(m_materials.c_str());
    static_cast<CButton*>(Child(host, kTableLoad))->Click();
    EXPECT_EQ(GetText(host, kMatPath), CString(m_materials.c_str()));
    EXPECT_EQ(Entries(host, kTableTypeList), (std::vector<CString>{"Holz", "Stahl"}));
    Choose(host, kTableTypeList, "Stahl");
    EXPECT_DOUBLE_EQ(Get(host, kMatE), 210000.0);
    // A cancelled choice keeps the database.
    AfxScript().FileDialog(nullptr);
    static_cast<CButton*>(Child(host, kTableLoad))->Click();
    EXPECT_EQ(GetText(host, kMatPath), CString(m_materials.c_str()));
    // The chosen type is kept as well. Opening the database again would choose Holz and give
    // 11000.
    EXPECT_DOUBLE_EQ(Get(host, kMatE), 210000.0);
}

TEST_F(TableControlTest, ANewControlOffersTheLastPathOfItsKind)
{
    {
        CWnd* host = Host();
        ASSERT_NE(host, nullptr);
        host->SetProperty(kCrossPath, VT_BSTR, m_profiles.c_str());
        // The path is stored when the control ends, so the window has to go before the setting is
        // read and before Host is called again.
        m_dlg.DestroyWindow();
    }
    EXPECT_EQ(GetSetting(kCrossTabSettings, "Database", "File"), CString(m_profiles.c_str()));
    EXPECT_EQ(GetSetting(kMatTabSettings, "Database", "File"), CString(""));
    CWnd* host = Host();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(GetText(host, kCrossPath), CString(m_profiles.c_str()));
    EXPECT_EQ(Text(host, kTableDbPath), CString(m_profiles.c_str()));
    EXPECT_EQ(Entries(host, kTableTypeList), (std::vector<CString>{"HEA", "IPE"}));
    // The other kind keeps its own.
    {
        COleDispatchDriver mat;
        ASSERT_TRUE(mat.CreateDispatch("Yrttools.MatTab"));
        // The start value "x" shows whether the call wrote the empty path.
        CString path = "x";
        mat.GetProperty(kMatPath, VT_BSTR, &path);
        EXPECT_EQ(path, CString(""));
    }
    // A path that did not open is not offered again.
    AfxScript().MessageBox(IDOK);
    AfxScript().FileDialog(nullptr);
    host->SetProperty(kCrossPath, VT_BSTR, (Folder() + "/fehlt.db").c_str());
    m_dlg.DestroyWindow();
    // The database was not open at the control's end, so nothing was stored and the setting still
    // holds the path of the first control.
    EXPECT_EQ(GetSetting(kCrossTabSettings, "Database", "File"), CString(m_profiles.c_str()));
}

} // namespace
