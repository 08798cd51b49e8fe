#pragma once
// Inside the database layer: one SQLite connection, statements, values and
// the translation of the Jet dialect the program writes. Not for callers.
#include "afx/cstring.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace daoimpl {

// A field value as the engine hands it out.
struct Value {
    enum Kind { Null, Integer, Real, Text };
    Kind kind = Null;
    std::int64_t i = 0;
    double d = 0.0;
    std::string s;
};

// The engine is started on first use and ended with the program.
void EnsureEngine();
// Ends it once no connection is open any more.
void EndEngine();

class Connection {
public:
    // Opens read-only; the file is never created. readOnly forbids any later
    // switch to writing. Throws CDaoException*.
    static std::shared_ptr<Connection> Open(const CString& path, bool readOnly);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* Handle() const { return m_db; }
    const CString& Path() const { return m_path; }
    bool ReadOnlyRequested() const { return m_readOnly; }
    bool IsWritable() const { return m_writable; }
    // Reopens the file for writing before the first change. Throws when the
    // database was opened read-only or the file cannot be written.
    void MakeWritable();

    // The table's own name, looked up without regard to case; empty when
    // there is none.
    CString FindTable(const CString& name) const;
    std::vector<CString> Columns(const CString& table) const;
    // The tables in name order, without the engine's own.
    std::vector<CString> TableNames() const;

    [[noreturn]] void ThrowLast(int rc, const CString& context) const;

private:
    Connection() = default;
    void OpenHandle(bool writable);
    sqlite3* m_db = nullptr;
    CString m_path;
    bool m_readOnly = false;
    bool m_writable = false;
};

class Statement {
public:
    Statement(const Connection& conn, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int ParameterCount() const;
    void Bind(int index, const Value& v);
    // true while there is a row.
    bool Step();
    int ColumnCount() const;
    CString ColumnName(int i) const;
    Value Column(int i) const;

private:
    const Connection& m_conn;
    sqlite3_stmt* m_stmt = nullptr;
};

// Error numbers of the original engine, kept for callers that test them.
enum JetError : long {
    errGeneric = 3000,
    errNoCurrentRecord = 3021,
    errDuplicate = 3022,
    errFileNotFound = 3024,
    errReadOnly = 3027,
    errTooFewParameters = 3061,
    errTableNotFound = 3078,
    errSyntax = 3075,
    errNoEditOrAdd = 3020,
    errInvalidName = 3125,
    errValueTooLong = 3163,
    errRecordDeleted = 3167,
    errLocked = 3260,
    errFieldNotFound = 3265,
    errNotUpdatable = 3326,
    errNotADatabase = 3343,
    errNotOpen = 3420,
};

[[noreturn]] void Throw(long jetError, const CString& description, long scode = 0);

// A table or field name as the program writes it, with or without its
// brackets; plain names only (no control characters, none of . ! ` [ ]).
CString StripBrackets(const CString& name);
bool IsPlainName(const CString& name);
// The name quoted for SQLite; throws errInvalidName when it is not plain.
std::string QuoteIdentifier(const CString& name);

// Jet SQL as the program writes it, turned into SQLite's: [names] become
// quoted identifiers, "texts" become 'texts', True/False -1/0, parameters
// (declared by a PARAMETERS clause, or ?) numbered placeholders, and text
// comparisons fold case as Jet's do.
struct JetQuery {
    std::string sql;          // translated text
    CString table;            // set when the query reads one whole table ...
    std::string where;        // ... with this translated condition (may be empty)
    int parameters = 0;       // placeholders used
};
class JetTranslator {
public:
    // Translates one statement; throws errSyntax on text that is not one.
    JetQuery Translate(const CString& jetSql);
    // Translates a condition (a filter) in the same numbering of parameters.
    std::string TranslateCondition(const CString& jetCondition);
    int Parameters() const { return m_next - 1; }

private:
    std::vector<std::string> m_declared; // upper case
    int m_next = 1;
};

// Collation name that folds case as Jet does (registered on every connection).
inline constexpr const char* kJetCollation = "JETNOCASE";
int CompareNoCase(std::string_view a, std::string_view b);

} // namespace daoimpl
