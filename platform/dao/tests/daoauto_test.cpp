/*
 * Runs the dao:: classes against a small SQLite file that SetUp builds anew for each test. A test
 * takes a Database from DBEngine::Get(), opens a Recordset on it and reads fields by name until
 * IsEOF. DaoError turns a thrown CDaoException into its number, which the tests compare with the
 * daoimpl error codes. The remaining checks concern lifetime: the file stays unchanged byte for
 * byte, a recordset outlives its database, and the engine ends and starts again.
 */
#include "dao/daoauto.h"
#include "dao/daoimpl.h"
#include "dbfixture.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace {

// Gives 0 when f throws nothing, so an expected code also proves that something was thrown.
// Exceptions of other types pass through and fail the test. text is written only when a
// CDaoException was caught.
long DaoError(const std::function<void()>& f, CString* text = nullptr)
{
    try {
        f();
    } catch (CDaoException* e) {
        // Number and text are copied out before Delete(), because e must not be touched after it.
        const long code = e->m_pErrorInfo->m_lErrorCode;
        if (text)
            *text = e->GetErrorText();
        e->Delete();
        return code;
    }
    return 0;
}

// Binary mode keeps the bytes as stored, so two results can be compared for a change. A file that
// cannot be opened gives an empty string.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class AutomationTest : public DbFixture {
protected:
    void SetUp() override
    {
        // The tables are created out of name order and in mixed case so that sorting shows. The
        // system table, the index and the view are there to be left out of the table list. HEA
        // holds a Null name, a Null number and a name with apostrophes for the reading and lookup
        // tests.
        m_path = MakeDb("profile.db",
                        "CREATE TABLE IPE (Name TEXT, A DOUBLE, Iy DOUBLE);"
                        "CREATE TABLE MSysObjects (Id INTEGER);"
                        "CREATE TABLE HEA (Name TEXT, A DOUBLE, Iy DOUBLE);"
                        "CREATE TABLE heb (Name TEXT, A DOUBLE, Iy DOUBLE);"
                        "CREATE TABLE \"Wei\"\"rd\" (Name TEXT, E DOUBLE);"
                        "CREATE INDEX ix ON IPE(Name);"
                        "CREATE VIEW Sicht AS SELECT * FROM IPE;"
                        "INSERT INTO HEA VALUES ('HEA 100', 21.2, 349);"
                        "INSERT INTO HEA VALUES (NULL, 1, 2);"
                        "INSERT INTO HEA VALUES ('HEA 120', NULL, 606);"
                        "INSERT INTO HEA VALUES ('Rohr ''Spezial''', 5, 6);"
                        "INSERT INTO \"Wei\"\"rd\" VALUES ('S235', 210000);");
    }
    std::string m_path;
};

TEST_F(AutomationTest, TableDefsInNameOrderWithoutSystemTables)
{
    dao::Database db = dao::DBEngine::Get().OpenDatabase(CString(m_path));
    std::vector<CString> names;
    for (const dao::TableDef& t : db.TableDefs())
        names.push_back(t.Name);
    // heb between HEA and IPE shows that case is ignored in the order: by byte values the small h
    // would come last, after the W.
    EXPECT_EQ(names, (std::vector<CString>{"HEA", "heb", "IPE", "Wei\"rd"}));
}

TEST_F(AutomationTest, AllRecordsWithNullValues)
{
    dao::Database db = dao::DBEngine::Get().OpenDatabase(CString(m_path));
    dao::Recordset rs = db.OpenRecordset("HEA");
    std::vector<CString> names;
    std::vector<bool> nulls;
    std::vector<double> areas;
    // The three fields are asked for as written in the table, in other case and in brackets; each
    // spelling has to reach its column.
    for (; !rs.IsEOF(); rs.MoveNext()) {
        nulls.push_back(rs.Field("Name").IsNull());
        names.push_back(rs.Field("name").AsString());
        areas.push_back(rs.Field("[A]").AsDouble());
    }
    // A Null text reads as empty and a Null number as 0, so IsNull is what tells the second row
    // from one with an empty name.
    EXPECT_EQ(nulls, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(names, (std::vector<CString>{"HEA 100", "", "HEA 120", "Rohr 'Spezial'"}));
    EXPECT_EQ(areas, (std::vector<double>{21.2, 1, 0.0, 5}));
    // The loop has left rs at its end. Moving on or reading a field from there is an error, not a
    // silent no-op.
    EXPECT_EQ(DaoError([&] { rs.MoveNext(); }), daoimpl::errNoCurrentRecord);
    EXPECT_EQ(DaoError([&] { rs.Field("Name"); }), daoimpl::errNoCurrentRecord);

    // A table without rows opens without error and is at its end at once.
    dao::Recordset empty = db.OpenRecordset("[IPE]");
    EXPECT_TRUE(empty.IsEOF());

    dao::Recordset odd = db.OpenRecordset("Wei\"rd");
    ASSERT_FALSE(odd.IsEOF());
    EXPECT_DOUBLE_EQ(odd.Field("E").AsDouble(), 210000);
}

TEST_F(AutomationTest, RecordsByNameAsParameter)
{
    dao::Database db = dao::DBEngine::Get().OpenDatabase(CString(m_path));
    struct Case {
        const char* name;
        int count;
        double iy;
    };
    // The value is compared as a whole and as plain text: "HEA" is no prefix search, and the
    // entries with quotes and OR must match nothing instead of changing the condition. Where no
    // row is expected, iy keeps its starting 0.
    const Case cases[] = {
        {"HEA 120", 1, 606},         {"hea 120", 1, 606},  {"Rohr 'Spezial'", 1, 6},
        {"x' OR '1'='1", 0, 0},      {"' OR 1=1 --", 0, 0}, {"HEA", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dao::Recordset rs = db.OpenRecordset("HEA", "Name", c.name);
        int n = 0;
        double iy = 0;
        for (; !rs.IsEOF(); rs.MoveNext(), ++n)
            iy = rs.Field("Iy").AsDouble();
        EXPECT_EQ(n, c.count);
        EXPECT_DOUBLE_EQ(iy, c.iy);
    }
}

TEST_F(AutomationTest, ErrorsCarryAGermanDescription)
{
    // Read before the first open, so that the comparison at the end covers every call in between,
    // the failing ones included.
    const std::string before = Bytes(m_path);
    const std::string missing = Folder() + "/keine.mdb";
    // The old engine's file: its signature after four bytes, then pages.
    const std::string jet = Folder() + "/alt.mdb";
    {
        std::ofstream out(jet, std::ios::binary);
        // The explicit length 4 is needed because the literal begins with a zero byte and would
        // otherwise count as empty. Four bytes and the 15 of the signature make 19, so the padding
        // brings the file to exactly 2048.
        out << std::string("\x00\x01\x00\x00", 4) << "Standard Jet DB" << std::string(2048 - 19, '\0');
    }
    const std::string text = Folder() + "/notiz.db";
    std::ofstream(text) << "Name;A;Iy\nIPE 200;28.5;1943\n";
    dao::Database db = dao::DBEngine::Get().OpenDatabase(CString(m_path));
    struct Case {
        const char* what;
        std::function<void()> call;
        long code;
        const char* words;
    };
    // The lambdas hold references and run in the loop below, so db has to stay open until then.
    // Names that contain SQL are looked up as names and reported as not found, not as syntax
    // errors.
    const Case cases[] = {
        {"missing file", [&] { dao::DBEngine::Get().OpenDatabase(CString(missing)); }, daoimpl::errFileNotFound,
         "nicht gefunden"},
        {"missing table", [&] { db.OpenRecordset("HEB 2"); }, daoimpl::errTableNotFound, "Tabelle 'HEB 2'"},
        {"a view is no table", [&] { db.OpenRecordset("Sicht"); }, daoimpl::errTableNotFound, "Tabelle"},
        {"table name with SQL", [&] { db.OpenRecordset("HEA; DROP TABLE HEA"); }, daoimpl::errTableNotFound,
         "nicht gefunden"},
        {"missing field", [&] { db.OpenRecordset("HEA", "Bezeichnung", "x"); }, daoimpl::errFieldNotFound,
         "Feld 'Bezeichnung'"},
        {"field name with SQL", [&] { db.OpenRecordset("HEA", "Name = Name OR 1", "x"); },
         daoimpl::errFieldNotFound, "nicht vorhanden"},
        {"unknown field of a record", [&] { db.OpenRecordset("HEA").Field("E"); }, daoimpl::errFieldNotFound,
         "Feld 'E'"},
        {"old engine's file", [&] { dao::DBEngine::Get().OpenDatabase(CString(jet)); }, daoimpl::errNotADatabase,
         "im alten Jet-Format (*.mdb) und kann nicht gelesen werden"},
        {"text file", [&] { dao::DBEngine::Get().OpenDatabase(CString(text)); }, daoimpl::errNotADatabase,
         "keine Datenbank"},
        {"closed database", [&] { dao::Database().TableDefs(); }, daoimpl::errNotOpen, "nicht geöffnet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CString text;
        EXPECT_EQ(DaoError(c.call, &text), c.code);
        EXPECT_NE(text.Find(c.words), -1) << text.GetString();
    }
    // SQLite's plain open would create an empty file here; a failed open must leave none behind.
    EXPECT_FALSE(std::filesystem::exists(missing));
    db.Close();
    EXPECT_EQ(Bytes(m_path), before); // opened read-only: not a byte changed
}

TEST_F(AutomationTest, RecordsetOutlivesItsDatabase)
{
    // db is local to the lambda and gone when it returns, so the recordset itself has to keep
    // alive what it reads from.
    dao::Recordset rs = [&] {
        dao::Database db = dao::DBEngine::Get().OpenDatabase(CString(m_path));
        return db.OpenRecordset("HEA", "Name", "HEA 100");
    }();
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_DOUBLE_EQ(rs.Field("A").AsDouble(), 21.2);
    rs.Close();
    // A closed recordset reports its end instead of throwing.
    EXPECT_TRUE(rs.IsEOF());
}

} // namespace

namespace {

TEST_F(AutomationTest, EngineEndsOnlyWhenNothingIsOpenAndStartsAgain)
{
    dao::Database db = dao::DBEngine::Get().OpenDatabase(CString(m_path));
    AfxDaoTerm(); // a database is still open: the engine stays
    EXPECT_EQ(db.TableDefs().size(), 4u);
    db.Close();
    // With nothing open the first call can end the engine; the second must cope with one that has
    // already ended. The open after them needs no separate start.
    AfxDaoTerm();
    AfxDaoTerm();
    dao::Database again = dao::DBEngine::Get().OpenDatabase(CString(m_path));
    EXPECT_EQ(again.TableDefs().size(), 4u);
}

} // namespace
