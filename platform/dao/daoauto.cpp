/*
 * Reads SQLite tables as forward-only record sets and turns the column values into numbers or text
 * on request. DBEngine::Get starts the engine, OpenDatabase hands out a Database on a read-only
 * connection, and OpenRecordset prepares a query and steps once, so a new set already stands on
 * its first record or at its end. From there Field copies values out of the current row and
 * MoveNext steps on. A record set holds its own share of the connection and goes on working after
 * Database::Close.
 */
#include "dao/daoauto.h"

#include "dao/daoimpl.h"

#include <charconv>
#include <cmath>

namespace dao {

double Value::AsDouble() const
{
    switch (m_kind) {
    case kInteger: return static_cast<double>(m_i);
    case kReal: return m_d;
    case kText: {
        const std::string& s = m_s.str();
        size_t b = 0;
        while (b < s.size() && s[b] == ' ')
            ++b;
        double d = 0.0;
        // from_chars ignores the locale and stops at the first character that does not fit: "12.5
        // kN" gives 12.5. It skips no leading blanks, hence the loop above. Words such as "inf"
        // parse too and are turned into 0 by the finite check.
        const auto r = std::from_chars(s.data() + b, s.data() + s.size(), d);
        return r.ec == std::errc() && std::isfinite(d) ? d : 0.0;
    }
    default: return 0.0;
    }
}

long Value::AsLong() const
{
    if (m_kind == kInteger)
        return static_cast<long>(m_i);
    const double d = AsDouble();
    // The bound lies just below 2^63 (about 9.223e18), since casting a double outside a 64-bit
    // range is undefined. The fraction is cut toward zero: -2.9 gives -2.
    return std::isfinite(d) && std::fabs(d) < 9.2e18 ? static_cast<long>(d) : 0;
}

CString Value::AsString() const
{
    switch (m_kind) {
    case kInteger: return CString(std::to_string(m_i));
    case kReal: {
        CString s;
        // Fifteen digits hide the binary rounding: 0.1 prints as "0.1", where seventeen would give
        // "0.10000000000000001".
        s.Format("%.15g", m_d);
        return s;
    }
    case kText: return m_s;
    default: return CString();
    }
}

// Members are destroyed in reverse order, so the statement is finalized before this share of the
// connection is released.
struct Recordset::Impl {
    std::shared_ptr<daoimpl::Connection> conn;
    std::unique_ptr<daoimpl::Statement> st;
    bool eof = true;
};

Recordset::Recordset(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::~Recordset() = default;

// A closed or moved-from set counts as being at its end, which spares the callers a separate null
// check.
BOOL Recordset::IsEOF() const { return !m || !m->st || m->eof; }

void Recordset::MoveNext()
{
    // SQLite would start a finished statement again from its first row, so stepping past the end
    // must be refused here.
    if (IsEOF())
        daoimpl::Throw(daoimpl::errNoCurrentRecord, "Kein aktueller Datensatz.");
    m->eof = !m->st->Step();
}

int Recordset::FieldCount() const { return m && m->st ? m->st->ColumnCount() : 0; }

CString Recordset::FieldName(int index) const
{
    if (index < 0 || index >= FieldCount())
        daoimpl::Throw(daoimpl::errFieldNotFound, "Das Feld ist in dieser Auflistung nicht vorhanden.");
    return m->st->ColumnName(index);
}

Value Recordset::Field(const CString& name) const
{
    if (IsEOF())
        daoimpl::Throw(daoimpl::errNoCurrentRecord, "Kein aktueller Datensatz.");
    const CString want = daoimpl::StripBrackets(name);
    for (int i = 0; i < m->st->ColumnCount(); ++i) {
        if (daoimpl::CompareNoCase(m->st->ColumnName(i).str(), want.str()) != 0)
            continue;
        // The value is copied, so it stays valid after MoveNext or Close.
        const daoimpl::Value v = m->st->Column(i);
        Value out;
        switch (v.kind) {
        case daoimpl::Value::Null: break;
        case daoimpl::Value::Integer: out.m_kind = Value::kInteger; out.m_i = v.i; break;
        case daoimpl::Value::Real: out.m_kind = Value::kReal; out.m_d = v.d; break;
        case daoimpl::Value::Text: out.m_kind = Value::kText; out.m_s = CString(v.s); break;
        }
        return out;
    }
    CString text;
    text.Format("Das Feld '%s' ist in dieser Auflistung nicht vorhanden.", want.GetString());
    daoimpl::Throw(daoimpl::errFieldNotFound, text);
}

void Recordset::Close() { m.reset(); }

// ---------------------------------------------------------------- database

namespace {

void RequireOpen(const std::shared_ptr<daoimpl::Connection>& c)
{
    if (!c)
        daoimpl::Throw(daoimpl::errNotOpen, "Die Datenbank ist nicht geöffnet.");
}

// The table's own name; the name must be one of the database's tables.
CString ExistingTable(const daoimpl::Connection& c, const CString& table)
{
    const CString name = daoimpl::StripBrackets(table);
    // A name that QuoteIdentifier would refuse is reported as a missing table instead. FindTable
    // returns the spelling stored in the database.
    const CString found = daoimpl::IsPlainName(name) ? c.FindTable(name) : CString();
    if (found.IsEmpty()) {
        CString text;
        text.Format("Die Tabelle '%s' wurde in der Datenbank nicht gefunden.", name.GetString());
        daoimpl::Throw(daoimpl::errTableNotFound, text);
    }
    return found;
}

} // namespace

CString Database::Name() const { return m_conn ? m_conn->Path() : CString(); }

std::vector<TableDef> Database::TableDefs() const
{
    RequireOpen(m_conn);
    std::vector<TableDef> out;
    for (const CString& n : m_conn->TableNames())
        if (n.Left(4) != "MSys")
            out.push_back({n});
    return out;
}

Recordset Database::OpenRecordset(const CString& table) const
{
    RequireOpen(m_conn);
    const CString t = ExistingTable(*m_conn, table);
    auto impl = std::make_unique<Recordset::Impl>();
    impl->conn = m_conn;
    impl->st = std::make_unique<daoimpl::Statement>(*m_conn, "SELECT * FROM " + daoimpl::QuoteIdentifier(t));
    impl->eof = !impl->st->Step();
    return Recordset(std::move(impl));
}

Recordset Database::OpenRecordset(const CString& table, const CString& field, const CString& value) const
{
    RequireOpen(m_conn);
    const CString t = ExistingTable(*m_conn, table);
    const CString f = daoimpl::StripBrackets(field);
    bool known = false;
    // The field must be checked first: SQLite may take a double-quoted name that matches no column
    // for a text literal, and the query would then compare constants without any error.
    for (const CString& c : m_conn->Columns(t))
        known = known || daoimpl::CompareNoCase(c.str(), f.str()) == 0;
    if (!known) {
        CString text;
        text.Format("Das Feld '%s' ist in der Tabelle '%s' nicht vorhanden.", f.GetString(), t.GetString());
        daoimpl::Throw(daoimpl::errFieldNotFound, text);
    }
    auto impl = std::make_unique<Recordset::Impl>();
    impl->conn = m_conn;
    impl->st = std::make_unique<daoimpl::Statement>(
        *m_conn, "SELECT * FROM " + daoimpl::QuoteIdentifier(t) + " WHERE " + daoimpl::QuoteIdentifier(f) +
                     " = ?1 COLLATE " + daoimpl::kJetCollation);
    daoimpl::Value v;
    v.kind = daoimpl::Value::Text;
    v.s = value.str();
    impl->st->Bind(1, v);
    impl->eof = !impl->st->Step();
    return Recordset(std::move(impl));
}

// ---------------------------------------------------------------- engine

DBEngine& DBEngine::Get()
{
    static DBEngine engine;
    // Stands outside the static's initialization so that an engine ended by EndEngine is started
    // again on the next call.
    daoimpl::EnsureEngine();
    return engine;
}

Database DBEngine::OpenDatabase(const CString& path)
{
    Database db;
    db.m_conn = daoimpl::Connection::Open(path, true);
    return db;
}

} // namespace dao
