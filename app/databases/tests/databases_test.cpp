// The databases as the editor uses them: the shipped files found from the
// program's path, the registry values with their defaults, the dialogs
// with the real table controls, and the page "Datenbanken".
#include "app/databases/crosstabdlg.h"
#include "app/databases/dbpaths.h"
#include "app/databases/dbresource.h"
#include "app/databases/mattabdlg.h"
#include "app/databases/propappdb.h"
#include "controls/crossids.h"

#include "afx/file.h"
#include "com/client.h"
#include "dao/daoauto.h"
#include "reg/registrykey.h"
#include "reg/settings.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/script.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

CString Stored(const char* value)
{
    try {
        CRegistryKey key(HKEY_LOCAL_MACHINE, kTramoDatabasesKey);
        return key.HasValue(value) ? key.QueryValue(value) : CString("<none>");
    } catch (const CRegistryKey::Exception&) {
        return CString("<none>");
    }
}

void ClearStored()
{
    try {
        CRegistryKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halcor Suite\\Tramelo").DeleteKey("Databases");
    } catch (const CRegistryKey::Exception&) {
    }
}

// Runs the dialogs headless on scripted answers. SetUp removes stored paths, the controls' file
// settings and the user's copy of the basic types, so no test depends on what another left behind.
// The control library is registered once for the suite, before a dialog can host a control.
class DatabasesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(S_OK, ComRegisterServerLibrary(CROSS_PATH));
        DatabasesRegisterResources();
    }
    void SetUp() override
    {
        AfxSetHeadless(true);
        AfxResetMessageState();
        AfxScript().Clear();
        ClearStored();
        SaveSetting(kCrossTabSettings, "Database", "File", "");
        SaveSetting(kMatTabSettings, "Database", "File", "");
        std::error_code ec;
        // The next read of kConfigDB has to create this copy anew, which the first test relies on.
        // With ec a failing removal does not throw.
        fs::remove(fs::path(RegConfigDirectory()) / "basistypen.db", ec);
    }
    void TearDown() override
    {
        // An answer left over means that an expected dialog or message never came.
        EXPECT_EQ(AfxScript().Pending(), 0) << "unused script answers";
        AfxScript().Clear();
        AfxResetMessageState();
    }
};

// ---------------------------------------------------------------- paths

TEST_F(DatabasesTest, MissingValuesNameTheShippedFilesAndTheUsersCopyOfTheBasicTypes)
{
    const fs::path share = fs::path(AfxOsPath(TramoShareFolder().GetString()));
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    // Two levels up from the program: /opt/x/bin/prog gives /opt/x/share/tramelo.
    EXPECT_EQ(share, exe.parent_path().parent_path() / "share" / "tramelo") << "found from the program's path";
    EXPECT_EQ(fs::path(TramoReadDatabasePath(kZelvoDB).GetString()), share / "profile.db");
    EXPECT_EQ(fs::path(TramoReadDatabasePath(kMatDB).GetString()), share / "material.db");
    // This read is what creates the user's copy, as SetUp has just removed it.
    const fs::path config = fs::path(TramoReadDatabasePath(kConfigDB).GetString());
    EXPECT_EQ(config, fs::path(RegConfigDirectory()) / "basistypen.db");
    ASSERT_TRUE(fs::exists(config));
    EXPECT_EQ(fs::file_size(config), fs::file_size(share / "basistypen.db"));
    for (const auto& entry : fs::directory_iterator(config.parent_path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << "no temporary file is left";
    dao::Database db = dao::DBEngine::Get().OpenDatabase(CString(config.c_str()));
    dao::Recordset rs = db.OpenRecordset("BasicBeams");
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.FieldCount(), 6);
    db.Close();

    // A copy that holds the user's types is never replaced.
    std::ofstream(config, std::ios::app) << "x";
    // The appended byte makes the copy one byte longer than the shipped file, so copying again
    // would show in the size.
    const auto size = fs::file_size(config);
    EXPECT_EQ(fs::path(TramoReadDatabasePath(kConfigDB).GetString()), config);
    EXPECT_EQ(fs::file_size(config), size);
    EXPECT_EQ(Stored(kConfigDB), CString("<none>")) << "reading writes nothing";
}

TEST_F(DatabasesTest, WrittenValuesAreReadBackAndAnEmptyOneGivesTheDefault)
{
    ASSERT_TRUE(TramoWriteDatabasePath(kZelvoDB, "/daten/profile.db"));
    ASSERT_TRUE(TramoWriteDatabasePath(kMatDB, ""));
    EXPECT_EQ(TramoReadDatabasePath(kZelvoDB), CString("/daten/profile.db"));
    EXPECT_EQ(Stored(kZelvoDB), CString("/daten/profile.db"));
    EXPECT_EQ(fs::path(TramoReadDatabasePath(kMatDB).GetString()).filename(), fs::path("material.db"));
}

// ---------------------------------------------------------------- shipped data

TEST_F(DatabasesTest, EverySectionMatchesItsDimensionsAndTheTablesValues)
{
    dao::Database db = dao::DBEngine::Get().OpenDatabase(TramoReadDatabasePath(kZelvoDB));
    std::vector<CString> types;
    for (const dao::TableDef& t : db.TableDefs())
        types.push_back(t.Name);
    EXPECT_EQ(types, (std::vector<CString>{"HEA", "HEB", "IPE"}));
    struct Range {
        const char* table;
        const char* first;
        const char* last;
        int rows;
    };
    // The first and last names pin the order of the records, and the row count catches a missing
    // or doubled size.
    for (const Range& range : {Range{"IPE", "IPE 80", "IPE 600", 18}, Range{"HEA", "HEA 100", "HEA 1000", 24},
                               Range{"HEB", "HEB 100", "HEB 1000", 24}}) {
        SCOPED_TRACE(range.table);
        int rows = 0;
        CString first, last;
        for (dao::Recordset rs = db.OpenRecordset(range.table); !rs.IsEOF(); rs.MoveNext(), ++rows) {
            const CString name = rs.Field("Name").AsString();
            SCOPED_TRACE(name.GetString());
            if (rows == 0)
                first = name;
            last = name;
            // mm to cm
            const double h = rs.Field("h").AsDouble() / 10, b = rs.Field("b").AsDouble() / 10;
            const double tw = rs.Field("tw").AsDouble() / 10, tf = rs.Field("tf").AsDouble() / 10;
            const double r = rs.Field("r").AsDouble() / 10;
            // d is the clear height between the flanges. The area is two flanges, the web and four
            // root fillets, each a square of side r less a quarter circle. IPE 200 with h 20, b
            // 10, tw 0.56, tf 0.85 and r 1.2 cm: d = 18.3, a = 17 + 10.25 + 1.24 = 28.48, against
            // 28.5 in the table.
            const double d = h - 2 * tf;
            const double a = 2 * b * tf + d * tw + (4 - M_PI) * r * r;
            // The full rectangle less the openings beside the web, then the fillets. One fillet
            // has the area 0.2146 r² and its centroid lies (d - 0.4468 r) / 2 from the axis;
            // squaring gives a quarter, which cancels against the four fillets. The term with r to
            // the fourth is their own inertia. IPE 200: 1845.6 + 0.06 + 97.5 = 1943.2, against
            // 1943.
            const double iy = (b * h * h * h - (b - tw) * d * d * d) / 12 + 0.03 * std::pow(r, 4) +
                              0.2146 * r * r * std::pow(d - 0.4468 * r, 2);
            // Ratios are compared, so that one relative tolerance, here 0.5 %, fits the smallest
            // and the largest section alike.
            EXPECT_NEAR(rs.Field("A").AsDouble() / a, 1.0, 0.005);
            EXPECT_NEAR(rs.Field("Iy").AsDouble() / iy, 1.0, 0.005);
            // Section modulus as Iy over half the height; IPE 200: 2 * 1943 / 20 = 194 cm³.
            EXPECT_NEAR(rs.Field("Wy").AsDouble() / (2 * iy / h), 1.0, 0.01);
            // 1 cm² over a length of 1 m is 100 cm³, which weighs 0.785 kg; 28.48 cm² give 22.4
            // kg/m.
            EXPECT_NEAR(rs.Field("Masse").AsDouble() / (0.785 * a), 1.0, 0.01) << "steel of 7850 kg/m³";
            EXPECT_GT(rs.Field("Iz").AsDouble(), 0.0);
            EXPECT_GT(rs.Field("Wz").AsDouble(), 0.0);
        }
        EXPECT_EQ(rows, range.rows);
        EXPECT_EQ(first, CString(range.first));
        EXPECT_EQ(last, CString(range.last));
    }
    struct Named {
        const char* table;
        const char* name;
        double a, iy;
    };
    // One section of each series is checked for its exact table values, because the loop above
    // lets small deviations pass.
    for (const Named& n : {Named{"IPE", "IPE 200", 28.5, 1943}, Named{"HEA", "HEA 200", 53.8, 3692},
                           Named{"HEB", "HEB 300", 149.1, 25170}}) {
        SCOPED_TRACE(n.name);
        dao::Recordset rs = db.OpenRecordset(n.table, "Name", n.name);
        ASSERT_FALSE(rs.IsEOF());
        EXPECT_DOUBLE_EQ(rs.Field("A").AsDouble(), n.a);
        EXPECT_DOUBLE_EQ(rs.Field("Iy").AsDouble(), n.iy);
    }
}

TEST_F(DatabasesTest, MaterialsCarryTheirModuli)
{
    dao::Database db = dao::DBEngine::Get().OpenDatabase(TramoReadDatabasePath(kMatDB));
    struct Named {
        const char* table;
        const char* name;
        double e;
    };
    // E is in N/mm², which is the same number in MN/m². The two steels share one modulus, while
    // that of concrete rises with its class.
    for (const Named& n : {Named{"Stahl", "S235", 210000}, Named{"Stahl", "S355", 210000},
                           Named{"Beton", "C20/25", 30000}, Named{"Beton", "C30/37", 33000},
                           Named{"Beton", "C50/60", 37000}, Named{"Holz", "C24", 11000},
                           Named{"Holz", "GL24h", 11500}}) {
        SCOPED_TRACE(n.name);
        dao::Recordset rs = db.OpenRecordset(n.table, "Name", n.name);
        ASSERT_FALSE(rs.IsEOF());
        EXPECT_DOUBLE_EQ(rs.Field("E").AsDouble(), n.e);
        // These columns are only checked to be filled: NULL or 0 would fail here.
        EXPECT_GT(rs.Field("G").AsDouble(), 0.0);
        EXPECT_GT(rs.Field("Rho").AsDouble(), 0.0);
        EXPECT_GT(rs.Field("AlphaT").AsDouble(), 0.0);
    }
    int stahl = 0, beton = 0;
    for (dao::Recordset rs = db.OpenRecordset("Stahl"); !rs.IsEOF(); rs.MoveNext())
        ++stahl;
    for (dao::Recordset rs = db.OpenRecordset("Beton"); !rs.IsEOF(); rs.MoveNext())
        ++beton;
    EXPECT_EQ(stahl, 3);
    EXPECT_EQ(beton, 7);
}

// ---------------------------------------------------------------- dialogs

CWnd* ControlChild(CWnd* dlg, UINT host, UINT id)
{
    // Goes from the host window to its first child, the control's surface, and then to the list or
    // button on it, as TableControlChosenItem does. Gives null if one of these steps finds no
    // window.
    CWnd* h = dlg->GetDlgItem(static_cast<int>(host));
    CWnd* surface = h ? h->GetWindow(GW_CHILD) : nullptr;
    return surface ? surface->GetDlgItem(static_cast<int>(id)) : nullptr;
}

// The user chooses an entry of one of the control's lists.
void Choose(CWnd* dlg, UINT host, UINT id, const char* text)
{
    auto* box = dynamic_cast<CComboBox*>(ControlChild(dlg, host, id));
    ASSERT_NE(box, nullptr);
    // SelectString compares beginnings, and -1 starts the search at the first entry. A text that
    // also begins a longer entry, as "HEA 100" does for "HEA 1000", takes whichever stands first.
    ASSERT_GE(box->SelectString(-1, text), 0) << text;
    // Selecting from code raises no CBN_SELCHANGE as a user's choice does, so the notification is
    // sent to the list's parent, the control's surface. The control learns of the new choice
    // through it and can fill its item list for the type.
    box->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box->m_hWnd));
}

TEST_F(DatabasesTest, CrossSectionDialogTakesTheChosenProfilesValues)
{
    CCrossTabDlg dlg;
    // HEA 200 has neither of these values, so a dialog that took nothing over would be noticed.
    dlg.m_dA = 1.0;
    dlg.m_dIy = 2.0;
    CString caption;
    AfxScript()
        .Dialog(IDD_CROSSTAB)
        .Do([&](CWnd* w) {
            w->GetWindowText(caption);
            Choose(w, IDC_CROSSTAB, kTableTypeList, "HEA");
            Choose(w, IDC_CROSSTAB, kTableItemList, "HEA 200");
        })
        .Click(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(caption, CString("Profildatenbank"));
    EXPECT_DOUBLE_EQ(dlg.m_dA, 53.8);
    EXPECT_DOUBLE_EQ(dlg.m_dIy, 3692.0);
    // Nothing was stored before, so OK writes the path even when it is only the default.
    EXPECT_EQ(Stored(kZelvoDB), TramoDefaultDatabasePath(kZelvoDB)) << "the control's path is kept";

    // Cancel reads nothing and writes nothing.
    ClearStored();
    CCrossTabDlg cancelled;
    // No type is chosen first: the control must already list the HEA items when the dialog opens,
    // or Choose fails.
    AfxScript().Dialog(IDD_CROSSTAB).Do([](CWnd* w) { Choose(w, IDC_CROSSTAB, kTableItemList, "HEA 300"); }).Click(IDCANCEL);
    ASSERT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_DOUBLE_EQ(cancelled.m_dA, 0.0);
    EXPECT_EQ(Stored(kZelvoDB), CString("<none>"));
}

TEST_F(DatabasesTest, AFileChosenInsideTheControlIsStoredOnOk)
{
    // The copy has the shipped contents, so S355 is found in it, but another path, so the stored
    // value shows which file was used.
    const std::string own = (fs::path(RegConfigDirectory()) / "eigene.db").string();
    fs::copy_file(AfxOsPath(TramoDefaultDatabasePath(kMatDB).GetString()), own, fs::copy_options::overwrite_existing);
    CMatTabDlg dlg;
    AfxScript()
        .Dialog(IDD_MATTAB)
        .Do([](CWnd* w) { static_cast<CButton*>(ControlChild(w, IDC_MATTAB, kTableLoad))->Click(); })
        .Do([](CWnd* w) {
            Choose(w, IDC_MATTAB, kTableTypeList, "Stahl");
            Choose(w, IDC_MATTAB, kTableItemList, "S355");
        })
        .Click(IDOK);
    // Answers the file dialog that the click on kTableLoad opens. It is queued apart from the
    // dialog's steps and only has to be there before DoModal runs.
    AfxScript().FileDialog(own.c_str());
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_dE, 210000.0);
    EXPECT_EQ(Stored(kMatDB), CString(own.c_str()));

    // The page shows it, and its OK writes all three values unedited.
    ClearStored();
    // Only the material path is set, so the page has to show one stored path beside two defaults.
    ASSERT_TRUE(TramoWriteDatabasePath(kMatDB, own.c_str()));
    CPropertySheet sheet("Allgemeine Einstellungen");
    CPropAppDB page;
    sheet.AddPage(&page);
    // Index 0 is the material, 1 the profile and 2 the basic types.
    CString shown[3];
    AfxScript()
        .Dialog()
        .Do([&](CWnd*) {
            page.GetDlgItemText(IDC_DB_MATERIAL, shown[0]);
            page.GetDlgItemText(IDC_DB_PROFILE, shown[1]);
            page.GetDlgItemText(IDC_DB_CONFIG, shown[2]);
        })
        .Click(IDOK);
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(shown[0], CString(own.c_str()));
    EXPECT_EQ(shown[1], TramoDefaultDatabasePath(kZelvoDB));
    EXPECT_EQ(shown[2], TramoDefaultDatabasePath(kConfigDB));
    EXPECT_EQ(Stored(kMatDB), CString(own.c_str()));
    // After OK the defaults are stored values too and no longer count as missing.
    EXPECT_EQ(Stored(kZelvoDB), shown[1]);
    EXPECT_EQ(Stored(kConfigDB), shown[2]);
}

// Each field goes its own way: the profile path comes from the browse button, the basic types are
// typed, and the material is left alone. OK must store all three, the untouched one as its shown
// default.
TEST_F(DatabasesTest, PageFieldsBrowseForDatabasesAndOkStoresTheEditedTexts)
{
    CPropertySheet sheet("Allgemeine Einstellungen");
    CPropAppDB page;
    sheet.AddPage(&page);
    AfxScript()
        .Dialog()
        .Do([&](CWnd*) {
            auto* edit = dynamic_cast<CCJBrowseEdit*>(page.GetDlgItem(IDC_DB_PROFILE));
            ASSERT_NE(edit, nullptr);
            edit->GetBrowseButton()->Click();
        })
        .Text(IDC_DB_CONFIG, "/daten/typen.db")
        .Click(IDOK);
    // The answer has to be queued before DoModal, because the browse button opens its file dialog
    // while the page is running.
    AfxScript().FileDialog("/daten/querschnitte.db");
    ASSERT_EQ(sheet.DoModal(), IDOK);
    ASSERT_FALSE(AfxScript().fileDialogFilters.empty());
    // Pairs of label and pattern, separated by single bars and closed by a double one.
    EXPECT_EQ(AfxScript().fileDialogFilters.back(), CString("Datenbanken (*.db)|*.db|Alle Dateien (*)|*||"));
    EXPECT_EQ(Stored(kZelvoDB), CString("/daten/querschnitte.db"));
    EXPECT_EQ(Stored(kConfigDB), CString("/daten/typen.db"));
    EXPECT_EQ(Stored(kMatDB), TramoDefaultDatabasePath(kMatDB));
}

// Makes six runs, three cases for each of the two dialogs. Each presses OK without a usable value,
// expects the message and a dialog that is still open, and then cancels. The 7.0 set beforehand
// must survive, and the registry must still hold the path written at the start.
TEST_F(DatabasesTest, OkWithoutAUsableChoiceKeepsTheDialogAndWritesNothing)
{
    // A database whose types have no records, no usable values or none at all.
    const std::string path = (fs::path(RegConfigDirectory()) / "karg.db").string();
    {
        // A file left by an earlier run would make CREATE TABLE fail.
        fs::remove(path);
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
        // One file serves both dialogs, with A and Iy for the profile and E for the material. Leer
        // offers no item to choose. Nullwerte offers one whose A and E are NULL, which counts as
        // 0; its Iy of 100 shows that one unusable value is enough to refuse OK.
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(db,
                                          "CREATE TABLE Leer (Name TEXT, A DOUBLE, Iy DOUBLE, E DOUBLE);"
                                          "CREATE TABLE Nullwerte (Name TEXT, A DOUBLE, Iy DOUBLE, E DOUBLE);"
                                          "INSERT INTO Nullwerte VALUES ('Ohne', NULL, 100, NULL);",
                                          nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }
    // Both controls open with this file, so its tables are the types they list.
    ASSERT_TRUE(TramoWriteDatabasePath(kZelvoDB, path.c_str()));
    ASSERT_TRUE(TramoWriteDatabasePath(kMatDB, path.c_str()));
    struct Case {
        const char* what;
        const char* type; // nullptr: the control has no database
        const char* message;
    };
    const Case cases[] = {
        {"no database", nullptr, "nicht geöffnet"},
        {"no chosen item", "Leer", "Bitte wählen Sie ein %s aus."},
        {"a value of 0", "Nullwerte", "Der Wert muß größer als 0 sein!"},
    };
    for (bool material : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(material ? "material: " : "profile: ") + c.what);
            // The check at the end takes the last message, so those of the previous case must be
            // gone.
            AfxScript().messageBoxTexts.clear();
            const UINT host = material ? IDC_MATTAB : IDC_CROSSTAB;
            AfxScript()
                .Dialog(material ? IDD_MATTAB : IDD_CROSSTAB)
                .Do([&](CWnd* w) {
                    // Only the type is chosen. For Nullwerte the control has to select the first
                    // record itself, otherwise the message would ask for an item instead of naming
                    // the value.
                    if (c.type)
                        Choose(w, host, kTableTypeList, c.type);
                    else
                        static_cast<CButton*>(ControlChild(w, host, kTableLoad))->Click();
                })
                .Click(IDOK)
                .Do([&](CWnd* w) { EXPECT_NE(w->m_hWnd, nullptr) << "the dialog stays open"; })
                .Click(IDCANCEL);
            if (!c.type) {
                // "Ändern" names a file that is no database: its reason, and the second choice is cancelled.
                const std::string text = (fs::path(RegConfigDirectory()) / "notiz.txt").string();
                std::ofstream(text) << "keine Datenbank\n";
                // Queued in the order of asking: the file, the box with the reason, then the file
                // dialog that comes up again, where nullptr cancels. The box for OK follows last.
                AfxScript().FileDialog(text.c_str());
                AfxScript().MessageBox(IDOK);
                AfxScript().FileDialog(nullptr);
            }
            AfxScript().MessageBox(IDOK); // OK's message
            INT_PTR result = 0;
            double value = 0;
            if (material) {
                CMatTabDlg dlg;
                dlg.m_dE = 7.0;
                result = dlg.DoModal();
                value = dlg.m_dE;
            } else {
                CCrossTabDlg dlg;
                dlg.m_dA = 7.0;
                result = dlg.DoModal();
                value = dlg.m_dA;
            }
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_DOUBLE_EQ(value, 7.0) << "the page keeps its values";
            // Holds for the case without a database too: the file that failed to open must not
            // replace the stored path.
            EXPECT_EQ(Stored(material ? kMatDB : kZelvoDB), CString(path.c_str()));
            ASSERT_FALSE(AfxScript().messageBoxTexts.empty());
            CString expected;
            // Fills the %s of the second message, giving "ein Material" or "ein Profil"; the other
            // two have no placeholder and stay as they are.
            expected.Format(c.message, material ? "Material" : "Profil");
            // The expected text may be only a part of the message, as "nicht geöffnet" is, so it
            // is searched for and not compared.
            EXPECT_NE(AfxScript().messageBoxTexts.back().Find(expected), -1)
                << AfxScript().messageBoxTexts.back().GetString();
        }
    }
}

} // namespace
