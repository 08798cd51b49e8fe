/*
 * Tests CDaoRecordset through BeamSet, a record class with six columns and an optional name
 * parameter, on a SQLite file built anew for each test. Open and the moves fill BeamSet's members
 * by way of DoFieldExchange; Update takes changed members back to the table after Edit or AddNew.
 * What was stored is checked with Query, past the classes under test. Further tests watch how the
 * process holds the file open and compare the translator's output text directly.
 */
#include "dao/dao.h"
#include "dao/daoimpl.h"
#include "dbfixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <vector>

namespace {

// The record class as the program's basic beam types use it.
class BeamSet : public CDaoRecordset {
public:
    explicit BeamSet(std::string db, CDaoDatabase* pdb = nullptr) : CDaoRecordset(pdb), m_db(std::move(db))
    {
        // Has to agree with the six output columns in DoFieldExchange. The parameter is counted
        // apart, in m_nParams.
        m_nFields = 6;
        m_nDefaultType = dbOpenDynaset;
    }
    CString GetDefaultDBName() override { return CString(m_db); }
    CString GetDefaultSQL() override { return "[BasicBeams]"; }
    void DoFieldExchange(CDaoFieldExchange* pFX) override
    {
        // The field type set here holds for the DFX calls that follow, until the next
        // SetFieldType: first the columns, then the parameter.
        pFX->SetFieldType(CDaoFieldExchange::outputColumn);
        DFX_Text(pFX, "[Name]", m_Name);
        DFX_Double(pFX, "[A]", m_A);
        DFX_Double(pFX, "[Iy]", m_Iy);
        DFX_Double(pFX, "[E]", m_E);
        DFX_Bool(pFX, "[HingeA]", m_HingeA);
        DFX_Bool(pFX, "[HingeB]", m_HingeB);
        // m_nParams is 0 unless a test sets it. A query with a placeholder then gets no value and
        // Open fails with errTooFewParameters.
        if (m_nParams > 0) {
            pFX->SetFieldType(CDaoFieldExchange::param);
            DFX_Text(pFX, "NameParam", m_NameParam);
        }
    }

    CString m_Name;
    double m_A = 0, m_Iy = 0, m_E = 0;
    BOOL m_HingeA = FALSE, m_HingeB = FALSE;
    CString m_NameParam;
    std::string m_db;
};

// Reads from the current record on and leaves rs at its end. The name is copied before MoveNext,
// which overwrites m_Name with the next record's.
std::vector<CString> Names(BeamSet& rs)
{
    std::vector<CString> out;
    while (!rs.IsEOF()) {
        out.push_back(rs.m_Name);
        rs.MoveNext();
    }
    return out;
}

// The error number and text of the exception the call throws.
long DaoError(const std::function<void()>& f, CString* text = nullptr)
{
    try {
        f();
    } catch (CDaoException* e) {
        // Both values are taken before Delete(), after which e is no longer valid.
        const long code = e->m_pErrorInfo->m_lErrorCode;
        if (text)
            *text = e->GetErrorText();
        e->Delete();
        return code;
    }
    // None of the JetError numbers is 0, so 0 can stand for "nothing thrown".
    return 0;
}

class RecordsetTest : public DbFixture {
protected:
    // Made again for each test, so rows added or deleted in one do not reach the next.
    void SetUp() override { m_path = MakeDb("beams.db", kBeams); }
    std::string m_path;
};

TEST_F(RecordsetTest, WholeTableExchangesEveryFieldInTableOrder)
{
    BeamSet rs(m_path);
    rs.Open();
    ASSERT_TRUE(rs.IsOpen());
    EXPECT_FALSE(rs.IsBOF());
    EXPECT_EQ(rs.m_Name, "IPE 200");
    EXPECT_DOUBLE_EQ(rs.m_A, 28.5);
    EXPECT_DOUBLE_EQ(rs.m_Iy, 1940);
    EXPECT_DOUBLE_EQ(rs.m_E, 210000);
    EXPECT_EQ(rs.m_HingeA, TRUE);  // stored -1
    EXPECT_EQ(rs.m_HingeB, FALSE);
    EXPECT_FALSE(rs.IsFieldNull(&rs.m_A));
    rs.MoveNext();
    EXPECT_EQ(rs.m_Name, "Träger");
    EXPECT_EQ(rs.m_HingeB, TRUE);
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_EQ(rs.m_Name, "HEA 100");
    // A field is asked about by the address of its member. The value alone would not do, since
    // Null and a stored zero both read as 0.
    EXPECT_TRUE(rs.IsFieldNull(&rs.m_A));
    EXPECT_DOUBLE_EQ(rs.m_A, 0.0); // Null reads as 0
    // The move past the last record reaches the end without error; the one after it throws.
    // MoveFirst then brings the set back to a record.
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(DaoError([&] { rs.MoveNext(); }), daoimpl::errNoCurrentRecord);
    rs.MoveFirst();
    EXPECT_EQ(rs.m_Name, "IPE 200");
    rs.MoveLast();
    EXPECT_EQ(rs.m_Name, "HEA 100");
    rs.MovePrev();
    EXPECT_EQ(rs.m_Name, "O'Brien");
    // Asked after MoveLast because a DAO dynaset counts the records visited so far, not
    // necessarily all of them.
    EXPECT_EQ(rs.GetRecordCount(), 4);
    rs.Close();
    EXPECT_FALSE(rs.IsOpen());
}

// Every way of passing the name finds its record without regard to case,
// and only as a value.
TEST_F(RecordsetTest, NameParameterFindsWithoutCaseAndOnlyAsValue)
{
    struct Case {
        const char* sql;    // nullptr: default SQL with the filter
        const char* filter; // m_strFilter
    };
    // The third way passes no SQL, so the filter is joined to the default [BasicBeams]. The last
    // one has an ORDER BY and therefore runs as a query of its own, not as a whole table with a
    // condition.
    const Case ways[] = {
        {"PARAMETERS NameParam Text; SELECT * FROM [BasicBeams] WHERE [Name] = NameParam", ""},
        {"SELECT * FROM [BasicBeams] WHERE [Name] = ?", ""},
        {nullptr, "[Name] = ?"},
        {"SELECT [Name], [A], [Iy], [E], [HingeA], [HingeB] FROM [BasicBeams] WHERE [Name] = ? ORDER BY [A]", ""},
    };
    struct Lookup {
        const char* param;
        std::vector<CString> found;
    };
    // TRÄGER needs folding beyond ASCII, which SQLite's built-in NOCASE does not do. The quotes
    // around the name in one entry belong to the value, so it matches nothing, and an empty text
    // is compared like any other.
    const Lookup lookups[] = {
        {"IPE 200", {"IPE 200"}},
        {"ipe 200", {"IPE 200"}},
        {"TRÄGER", {"Träger"}},
        {"O'Brien", {"O'Brien"}},
        {"x' OR '1'='1", {}},
        {"'; DROP TABLE BasicBeams; --", {}},
        {"\"IPE 200\"", {}},
        {"", {}},
    };
    for (const Case& w : ways)
        for (const Lookup& l : lookups) {
            SCOPED_TRACE(std::string(w.sql ? w.sql : w.filter) + " / " + l.param);
            BeamSet rs(m_path);
            // Count and value have to be set before Open, which runs the query with them.
            rs.m_nParams = 1;
            rs.m_NameParam = l.param;
            rs.m_strFilter = w.filter;
            rs.Open(dbOpenDynaset, w.sql);
            EXPECT_EQ(Names(rs), l.found);
        }
    // After 4 ways times 8 values the four rows are still there, so no value was run as a
    // statement.
    EXPECT_EQ(Query(m_path, "SELECT count(*) FROM BasicBeams"), "4");
}

TEST_F(RecordsetTest, MissingParameterIsAnError)
{
    // m_nParams is left at 0, so the placeholder in the query has no value.
    BeamSet rs(m_path);
    CString text;
    EXPECT_EQ(DaoError([&] { rs.Open(dbOpenDynaset, "SELECT * FROM [BasicBeams] WHERE [Name] = ?"); }, &text),
              daoimpl::errTooFewParameters);
    EXPECT_NE(text.Find("Parameter"), -1);
    // A failed Open leaves the set closed, not half open.
    EXPECT_FALSE(rs.IsOpen());
}

TEST_F(RecordsetTest, AddNewStoresSetFieldsAndLeavesOthersToDefaults)
{
    {
        // The block ends this set before Query reads the file through its own connection.
        BeamSet rs(m_path);
        rs.Open();
        ASSERT_TRUE(rs.CanUpdate());
        rs.AddNew();
        // The new record starts with its fields Null. Assigning the member is enough to make the
        // field count as set, as the check on m_Name further down shows.
        EXPECT_TRUE(rs.IsFieldNull(&rs.m_Name));
        rs.m_Name = "Neu's Träger";
        rs.m_A = 12.5;
        rs.m_Iy = 0.0; // a real value, not the pseudo-null
        rs.m_E = 210000;
        rs.m_HingeA = TRUE;
        // HingeB stays untouched: the table's default applies.
        EXPECT_FALSE(rs.IsFieldNull(&rs.m_Name));
        rs.Update();
        EXPECT_EQ(rs.m_Name, "IPE 200"); // the record current before AddNew
        // The added row belongs to the open set at once, as its last record; no reopening is
        // needed.
        EXPECT_EQ(rs.GetRecordCount(), 5);
        rs.MoveLast();
        EXPECT_EQ(rs.m_Name, "Neu's Träger");
    }
    // TRUE is written as -1. HingeB shows 0 and not NULL, so the insert left the column out and
    // the default took effect. Iy comes back as 0.0, which proves that an assigned zero is stored
    // as a value.
    EXPECT_EQ(Query(m_path, "SELECT HingeA FROM BasicBeams WHERE Name = 'Neu''s Träger'"), "-1");
    EXPECT_EQ(Query(m_path, "SELECT HingeB FROM BasicBeams WHERE Name = 'Neu''s Träger'"), "0");
    EXPECT_EQ(Query(m_path, "SELECT Iy FROM BasicBeams WHERE Name = 'Neu''s Träger'"), "0.0");

    BeamSet rs(m_path);
    rs.m_nParams = 1;
    // The name in capitals finds the new row again, so the folding also covers text written
    // through Update.
    rs.m_NameParam = "NEU'S TRÄGER";
    rs.Open(dbOpenDynaset, "SELECT * FROM [BasicBeams] WHERE [Name] = ?");
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_DOUBLE_EQ(rs.m_A, 12.5);
    EXPECT_EQ(rs.m_HingeA, TRUE);
    EXPECT_EQ(rs.m_HingeB, FALSE);
}

TEST_F(RecordsetTest, EditAndDeleteChangeOnlyTheCurrentRecord)
{
    {
        BeamSet rs(m_path);
        rs.Open();
        rs.MoveNext(); // Träger
        rs.Edit();
        rs.m_E = 31000;
        rs.Update();
        // The edited record stays current after Update and shows its new value.
        EXPECT_DOUBLE_EQ(rs.m_E, 31000);
        rs.MoveNext(); // O'Brien
        rs.Delete();
        // Delete does not move: the set stays on the removed record, which cannot be edited, until
        // a move leaves it.
        EXPECT_TRUE(rs.IsDeleted());
        EXPECT_EQ(DaoError([&] { rs.Edit(); }), daoimpl::errRecordDeleted);
        rs.MoveNext();
        EXPECT_EQ(rs.m_Name, "HEA 100");
        rs.MovePrev();
        EXPECT_EQ(rs.m_Name, "Träger"); // the deleted one is skipped
        // The earlier Edit was finished by its Update, so nothing is pending here.
        EXPECT_EQ(DaoError([&] { rs.Update(); }), daoimpl::errNoEditOrAdd);
    }
    EXPECT_EQ(Query(m_path, "SELECT E FROM BasicBeams WHERE Name = 'Träger'"), "31000.0");
    // A neighbouring row is read as well, to show that the update was limited to one record; the
    // count falls from 4 to 3 for the one delete.
    EXPECT_EQ(Query(m_path, "SELECT A FROM BasicBeams WHERE Name = 'IPE 200'"), "28.5");
    EXPECT_EQ(Query(m_path, "SELECT count(*) FROM BasicBeams"), "3");
}

TEST_F(RecordsetTest, TooLongTextIsRefusedAndNothingStored)
{
    BeamSet rs(m_path);
    rs.Open();
    rs.AddNew();
    rs.m_Name = CString(std::string(254, 'x')) + "üü"; // 256 characters
    CString text;
    EXPECT_EQ(DaoError([&] { rs.Update(); }, &text), daoimpl::errValueTooLong);
    EXPECT_NE(text.Find("255"), -1);
    // Drops the refused record before another is begun.
    rs.CancelUpdate();
    rs.AddNew();
    // These 255 characters take 257 bytes in UTF-8, as each ü needs two. The text is accepted only
    // if the limit counts characters and not bytes.
    rs.m_Name = CString(std::string(253, 'x')) + "üü"; // 255 characters
    rs.Update();
    // Four rows and the accepted one: the refused record left nothing behind.
    EXPECT_EQ(Query(m_path, "SELECT count(*) FROM BasicBeams"), "5");
}

TEST_F(RecordsetTest, EmptySetIsBothBofAndEof)
{
    BeamSet rs(m_path);
    // The largest A in the table is 60, so the filter leaves no record.
    rs.m_strFilter = "[A] > 1e9";
    rs.Open();
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_TRUE(rs.IsEOF());
    // In an empty set MoveFirst throws, unlike in one that has merely been read to its end.
    EXPECT_EQ(DaoError([&] { rs.MoveFirst(); }), daoimpl::errNoCurrentRecord);
    EXPECT_EQ(DaoError([&] { rs.Edit(); }), daoimpl::errNoCurrentRecord);
}

TEST_F(RecordsetTest, FailuresThrowWithGermanText)
{
    const std::string bogus = Folder() + "/bogus.db";
    {
        FILE* f = std::fopen(bogus.c_str(), "wb");
        std::fputs("Dies ist keine Datenbank, sondern nur Text, aber lang genug fuer einen Kopf.....", f);
        std::fclose(f);
    }
    const std::string missing = Folder() + "/fehlt.db";
    struct Case {
        const char* what;
        std::function<void()> call;
        long code;
        const char* words;
    };
    // Each call works on a temporary BeamSet of its own, so no state passes from one case to the
    // next. The last one is never opened. For the text with two statements the whole text has to
    // be refused; the count after the loop shows that its DELETE did not run.
    const Case cases[] = {
        {"missing file", [&] { BeamSet(missing).Open(); }, daoimpl::errFileNotFound, "nicht gefunden"},
        {"no database name", [&] { BeamSet("").Open(); }, daoimpl::errFileNotFound, "keine Datenbankdatei"},
        {"not a database", [&] { BeamSet(bogus).Open(); }, daoimpl::errNotADatabase, "keine Datenbank"},
        {"missing table", [&] { BeamSet(m_path).Open(dbOpenDynaset, "[Profile]"); }, daoimpl::errTableNotFound,
         "Tabelle 'Profile'"},
        {"missing table in a query", [&] { BeamSet(m_path).Open(dbOpenDynaset, "SELECT * FROM [X] WHERE 1 = 1 ORDER BY 1"); },
         daoimpl::errTableNotFound, "Tabelle"},
        {"bad name", [&] { BeamSet(m_path).Open(dbOpenDynaset, "[Beams.x]"); }, daoimpl::errInvalidName,
         "kein gültiger"},
        {"two statements", [&] { BeamSet(m_path).Open(dbOpenDynaset, "SELECT * FROM [BasicBeams]; DELETE FROM BasicBeams"); },
         daoimpl::errSyntax, "Syntaxfehler"},
        {"unclosed text", [&] { BeamSet(m_path).Open(dbOpenDynaset, "SELECT * FROM [BasicBeams] WHERE [Name] = 'x"); },
         daoimpl::errSyntax, "Syntaxfehler"},
        {"not open", [&] { BeamSet(m_path).MoveNext(); }, daoimpl::errNotOpen, "nicht geöffnet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CString text;
        EXPECT_EQ(DaoError(c.call, &text), c.code);
        EXPECT_NE(text.Find(c.words), -1) << text.GetString();
    }
    EXPECT_FALSE(std::filesystem::exists(missing)); // never created
    EXPECT_EQ(Query(m_path, "SELECT count(*) FROM BasicBeams"), "4");
}

TEST_F(RecordsetTest, MissingFieldNamesTheField)
{
    class Wrong : public BeamSet {
    public:
        using BeamSet::BeamSet;
        void DoFieldExchange(CDaoFieldExchange* pFX) override
        {
            BeamSet::DoFieldExchange(pFX);
            // The base class may have ended with the parameter type, so the column type is set
            // again before the extra field.
            pFX->SetFieldType(CDaoFieldExchange::outputColumn);
            DFX_Long(pFX, "[Iz]", m_Iz);
        }
        long m_Iz = 0;
    };
    Wrong rs(m_path);
    CString text;
    EXPECT_EQ(DaoError([&] { rs.Open(); }, &text), daoimpl::errFieldNotFound);
    // The message gives the field without the brackets used in the exchange.
    EXPECT_NE(text.Find("'Iz'"), -1);
}

TEST_F(RecordsetTest, ReadOnlyDatabaseAndQueriesRefuseChanges)
{
    CDaoDatabase db;
    // The second argument asks for exclusive use, the third for read-only.
    db.Open(m_path.c_str(), FALSE, TRUE);
    EXPECT_FALSE(db.CanUpdate());
    // Given an open database, the set works on that one and must not close it.
    BeamSet rs(m_path, &db);
    rs.Open();
    EXPECT_EQ(rs.m_Name, "IPE 200");
    EXPECT_FALSE(rs.CanUpdate());
    EXPECT_EQ(DaoError([&] { rs.AddNew(); }), daoimpl::errNotUpdatable);
    rs.Close();
    EXPECT_TRUE(db.IsOpen()); // the caller's database stays open

    // A sorted query is not a whole table, so it can be read but not changed, even though this
    // database was not opened read-only.
    BeamSet q(m_path);
    q.Open(dbOpenDynaset, "SELECT * FROM [BasicBeams] ORDER BY [Name]");
    EXPECT_EQ(q.m_Name, "HEA 100");
    EXPECT_EQ(DaoError([&] { q.Edit(); }), daoimpl::errNotUpdatable);
    EXPECT_EQ(Query(m_path, "SELECT count(*) FROM BasicBeams"), "4");
}

// The access modes this process holds the file open with (from /proc).
std::vector<int> OpenModes(const std::string& path)
{
    std::vector<int> modes;
    // The links in /proc hold resolved paths, so the path is resolved too before comparing. The
    // file has to exist, or canonical throws.
    const auto target = std::filesystem::canonical(path);
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // A descriptor that has been closed in the meantime gives an empty path through ec instead
        // of an exception, and is passed over.
        if (std::filesystem::read_symlink(fd.path(), ec) != target)
            continue;
        std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
        std::string key;
        while (info >> key)
            if (key == "flags:") {
                std::string octal;
                info >> octal;
                // The flags are printed in octal and hold more than the access mode: 0100002
                // masked with O_ACCMODE leaves 2, which is O_RDWR.
                modes.push_back(static_cast<int>(std::stol(octal, nullptr, 8)) & O_ACCMODE);
            }
    }
    return modes;
}

TEST_F(RecordsetTest, FileIsOpenedForWritingOnlyWhenChanged)
{
    BeamSet rs(m_path);
    rs.Open();
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(OpenModes(m_path).empty());
    for (int m : OpenModes(m_path))
        EXPECT_EQ(m, O_RDONLY);
    rs.AddNew();
    // AddNew alone already switches the file to writing, before any Update. One descriptor with
    // O_RDWR is enough for the check, whatever else is open.
    const std::vector<int> writing = OpenModes(m_path);
    EXPECT_NE(std::count(writing.begin(), writing.end(), O_RDWR), 0);
    rs.CancelUpdate();
    rs.Close();
    // Closing the set also gives up the file, as the set had opened it itself.
    EXPECT_TRUE(OpenModes(m_path).empty());

    if (geteuid() != 0) { // file modes do not bind the superuser
        chmod(m_path.c_str(), 0444);
        BeamSet ro(m_path);
        ro.Open();
        EXPECT_EQ(Names(ro).size(), 4u);
        // The file mode shows only at the first change, so the error is errReadOnly; a database
        // opened read-only gives errNotUpdatable instead.
        EXPECT_EQ(DaoError([&] { ro.AddNew(); }), daoimpl::errReadOnly);
        // Write permission is given back, so that no protected file stays in the folder.
        chmod(m_path.c_str(), 0644);
    }
}

TEST(JetTranslation, DialectBecomesSqlite)
{
    struct Case {
        const char* jet;
        const char* table;
        const char* sql; // where for a whole table, else the statement
        int params;
    };
    // Declared parameters are numbered in the order of their declaration, not of their use: p2
    // comes first in the condition and still becomes ?2. Comparisons get the collation even with
    // numbers, where it has no effect, while IS NULL gets none. With an ORDER BY the table stays
    // empty and the full statement is expected.
    const Case cases[] = {
        {"[BasicBeams]", "BasicBeams", "", 0},
        {"  BasicBeams ", "BasicBeams", "", 0},
        {"SELECT * FROM [Basic Beams] WHERE [Name] = ?", "Basic Beams", "\"Name\" = ?1 COLLATE JETNOCASE", 1},
        {"PARAMETERS p1 Text, [p2] Double; SELECT * FROM T WHERE [A] >= p2 AND [Name] <> p1;", "T",
         "\"A\" >= ?2 COLLATE JETNOCASE AND \"Name\" <> ?1 COLLATE JETNOCASE", 2},
        {"SELECT * FROM T WHERE [HingeA] = True AND [Name] = \"it's\"", "T",
         "\"HingeA\" = -1 COLLATE JETNOCASE AND \"Name\" = 'it''s' COLLATE JETNOCASE", 0},
        {"SELECT [Na\"me] FROM T ORDER BY [A]", "", "SELECT \"Na\"\"me\" FROM T ORDER BY \"A\"", 0},
        {"SELECT * FROM T WHERE [A] IS NULL", "T", "\"A\" IS NULL", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jet);
        // A new translator for each case, because declared names and the next parameter number
        // stay in the object.
        daoimpl::JetTranslator tr;
        const daoimpl::JetQuery q = tr.Translate(c.jet);
        EXPECT_EQ(q.table, c.table);
        EXPECT_EQ(q.table.IsEmpty() ? q.sql : q.where, c.sql);
        EXPECT_EQ(q.parameters, c.params);
    }
}

} // namespace
