#pragma once
// The database engine's automation objects as the table controls use them:
// one engine per process, databases opened read-only, the list of tables,
// and forward record sets over a whole table or over the records whose
// field equals a value (compared without regard to case, as the engine
// does). Every failure throws a CDaoException* with a German description.
#include "afx/cstring.h"
#include "dao/dao.h"

#include <memory>
#include <vector>

namespace dao {

// A field's value, possibly Null.
class Value {
public:
    Value() = default;
    BOOL IsNull() const { return m_kind == kNull; }
    // Null and text that is no number read as 0.
    double AsDouble() const;
    long AsLong() const;
    // Null reads as the empty text.
    CString AsString() const;

private:
    friend class Recordset;
    enum Kind { kNull, kInteger, kReal, kText } m_kind = kNull;
    long long m_i = 0;
    double m_d = 0.0;
    CString m_s;
};

struct TableDef {
    CString Name;
};

class Recordset {
public:
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    ~Recordset();

    // After the last record (also true for an empty set).
    BOOL IsEOF() const;
    void MoveNext();
    // The current record's field of that name (without regard to case).
    Value Field(const CString& name) const;
    int FieldCount() const;
    CString FieldName(int index) const;
    void Close();

private:
    friend class Database;
    struct Impl;
    explicit Recordset(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m;
};

class Database {
public:
    Database() = default;
    // The database file's name as opened.
    CString Name() const;
    BOOL IsOpen() const { return m_conn != nullptr; }
    // The tables in name order, without the engine's own and without those
    // whose names begin with "MSys".
    std::vector<TableDef> TableDefs() const;
    // All records of the table, in the order the database returns them.
    Recordset OpenRecordset(const CString& table) const;
    // The records of the table whose field equals value (a parameter, never
    // part of the query text).
    Recordset OpenRecordset(const CString& table, const CString& field, const CString& value) const;
    void Close() { m_conn.reset(); }

private:
    friend class DBEngine;
    std::shared_ptr<daoimpl::Connection> m_conn;
};

class DBEngine {
public:
    // The process's engine, started on first use.
    static DBEngine& Get();
    // Opens an existing database file read-only.
    Database OpenDatabase(const CString& path);

private:
    DBEngine() = default;
};

} // namespace dao
