/*
 * Runs DAO-style databases and record sets on SQLite: opening a set reads the whole result into
 * memory, and moving, editing and deleting then work on that array by index. DoFieldExchange is
 * called during Open to collect the addresses of the bound members; rows are later written to
 * these addresses and read back from them, so the members must stay in place while the set is in
 * use. Edit or AddNew takes a copy of the member values, and Update writes just the fields that
 * differ from it. The rowid fetched with a row ties it to its table record.
 */
#include "dao/dao.h"

#include "dao/daoimpl.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

using daoimpl::Value;

IMPLEMENT_DYNAMIC(CDaoException, CException)
IMPLEMENT_DYNAMIC(CDaoDatabase, CObject)
IMPLEMENT_DYNAMIC(CDaoRecordset, CObject)

// ---------------------------------------------------------------- engine

void AfxDaoInit() { daoimpl::EnsureEngine(); }

void AfxDaoTerm() { daoimpl::EndEngine(); }

// ---------------------------------------------------------------- exception

CDaoException::CDaoException() : m_pErrorInfo(&m_info) {}
CDaoException::~CDaoException() = default;

// A description already stored wins; the fixed texts by error code serve when there is none.
CString CDaoException::GetErrorText() const
{
    if (m_pErrorInfo && !m_pErrorInfo->m_strDescription.IsEmpty())
        return m_pErrorInfo->m_strDescription;
    switch (m_nAfxDaoError) {
    case AFX_DAO_ERROR_ENGINE_INITIALIZATION: return "Das Datenbanksystem konnte nicht gestartet werden.";
    case AFX_DAO_ERROR_DFX_BIND: return "Ein Feld des Datensatzes konnte nicht gebunden werden.";
    case AFX_DAO_ERROR_OBJECT_NOT_OPEN: return "Die Datenbank oder die Datensatzgruppe ist nicht geöffnet.";
    default: break;
    }
    return "Unbekannter Datenbankfehler.";
}

void AfxThrowDaoException(int nAfxDaoError, long scode)
{
    auto* e = new CDaoException;
    e->m_nAfxDaoError = nAfxDaoError;
    e->m_scode = scode;
    // The description is still empty here, so GetErrorText picks the text for the code set above.
    // The exception is thrown by pointer, and whoever catches it calls Delete, as ~CDaoRecordset
    // does.
    e->m_pErrorInfo->m_strDescription = e->GetErrorText();
    throw e;
}

// ---------------------------------------------------------------- database

CDaoDatabase::CDaoDatabase() = default;
CDaoDatabase::~CDaoDatabase() { Close(); }

// The second and fourth arguments are accepted and ignored. Closing first means that a failed open
// leaves the object closed, not on the previous database.
void CDaoDatabase::Open(const char* lpszName, BOOL, BOOL bReadOnly, const char*)
{
    Close();
    m_conn = daoimpl::Connection::Open(CString(lpszName), bReadOnly != FALSE);
}

// Gives up this object's hold on the connection; an open record set has its own copy of m_conn.
void CDaoDatabase::Close() { m_conn.reset(); }

BOOL CDaoDatabase::CanUpdate() const { return m_conn && !m_conn->ReadOnlyRequested(); }

CString CDaoDatabase::GetName() const { return m_conn ? m_conn->Path() : CString(); }

// ---------------------------------------------------------------- field exchange

void CDaoFieldExchange::Exchange(Kind kind, const char* name, void* value, int maxLength)
{
    // A DFX call made while the field type is none is dropped without an error.
    if (!m_prs || !value || m_nFieldType == none)
        return;
    // The order of the calls matters: field i is later read from result column i + 1, and
    // parameter i is bound as number i + 1.
    CDaoRecordset::Binding b{kind, CString(name ? name : ""), value, maxLength};
    if (m_nFieldType == param)
        m_prs->m_params.push_back(b);
    else
        m_prs->m_fields.push_back(b);
}

// nMaxLength is checked in Update, in characters; zero or less means no limit.
void DFX_Text(CDaoFieldExchange* pFX, const char* lpszName, CString& value, int nMaxLength)
{
    if (pFX)
        pFX->Exchange(CDaoFieldExchange::kText, lpszName, &value, nMaxLength);
}

void DFX_Double(CDaoFieldExchange* pFX, const char* lpszName, double& value)
{
    if (pFX)
        pFX->Exchange(CDaoFieldExchange::kDouble, lpszName, &value, 0);
}

void DFX_Bool(CDaoFieldExchange* pFX, const char* lpszName, BOOL& value)
{
    if (pFX)
        pFX->Exchange(CDaoFieldExchange::kBool, lpszName, &value, 0);
}

void DFX_Long(CDaoFieldExchange* pFX, const char* lpszName, long& value)
{
    if (pFX)
        pFX->Exchange(CDaoFieldExchange::kLong, lpszName, &value, 0);
}

// The kind tells later code what type stands behind the untyped address, so the two integer widths
// need separate overloads and kinds.
void DFX_Long(CDaoFieldExchange* pFX, const char* lpszName, LONG& value)
{
    if (pFX)
        pFX->Exchange(CDaoFieldExchange::kLong32, lpszName, &value, 0);
}

// ---------------------------------------------------------------- record set

struct CDaoRecordset::Row {
    // Key for UPDATE and DELETE; 0 when the set comes from a query without a single table.
    std::int64_t rowid = 0;
    // One value per entry of m_fields, in the same order.
    std::vector<Value> values;
    // Deleted rows stay in the array, so the positions of the others don't shift; the Seek methods
    // step over them.
    bool deleted = false;
};

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives code points: "ö"
// is C3 B6 and counts as 1.
int Utf8Length(const std::string& s)
{
    int n = 0;
    for (const char ch : s)
        n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
}

// The kinds must match too, so Integer 1 and Real 1.0 differ. Two NaNs count as equal; otherwise
// an untouched NaN would look changed in Update.
bool SameValue(const Value& a, const Value& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case Value::Null: return true;
    case Value::Integer: return a.i == b.i;
    case Value::Real: return a.d == b.d || (std::isnan(a.d) && std::isnan(b.d));
    case Value::Text: return a.s == b.s;
    }
    return false;
}

// Numbers kept as text, read in the C locale; 0 when there is none.
double TextToDouble(const std::string& s)
{
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand. It
    // stops at the first character that doesn't fit: " +12 kg" gives 12, and "1,5" gives 1.
    size_t b = 0;
    while (b < s.size() && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    if (b < s.size() && s[b] == '+')
        ++b;
    double d = 0.0;
    const auto r = std::from_chars(s.data() + b, s.data() + s.size(), d);
    if (r.ec != std::errc() || !std::isfinite(d))
        return 0.0;
    return d;
}

} // namespace

CDaoRecordset::CDaoRecordset(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

// An exception must not leave a destructor, so one thrown by Close is deleted here.
CDaoRecordset::~CDaoRecordset()
{
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
    }
}

CString CDaoRecordset::GetDefaultDBName() { return CString(); }
CString CDaoRecordset::GetDefaultSQL() { return CString(); }
void CDaoRecordset::DoFieldExchange(CDaoFieldExchange*) {}

// Binds the members, translates the SQL and the filter, then takes one of two ways: a plain table
// is read with its rowid and may be updated, any other query is wrapped as a subquery and is
// read-only. On success the first row is current and loaded; an empty result leaves the members as
// they were.
void CDaoRecordset::Open(int nOpenType, const char* lpszSQL, int nOptions)
{
    Close();
    if (nOpenType == AFX_DAO_USE_DEFAULT_TYPE)
        nOpenType = m_nDefaultType;
    if (!m_pDatabase) {
        // A database created here belongs to the set and is deleted in Close.
        m_pDatabase = new CDaoDatabase;
        m_ownDatabase = true;
    }
    try {
        if (!m_pDatabase->IsOpen())
            m_pDatabase->Open(GetDefaultDBName());
        m_conn = m_pDatabase->m_conn;

        // Exchange appends, so without this a reopened set would hold its bindings twice.
        m_fields.clear();
        m_params.clear();
        CDaoFieldExchange fx(this);
        DoFieldExchange(&fx);

        const CString sql = lpszSQL ? CString(lpszSQL) : GetDefaultSQL();
        daoimpl::JetTranslator tr;
        daoimpl::JetQuery q = tr.Translate(sql);
        std::string where = q.where;
        CString filter(m_strFilter);
        filter.Trim();
        if (!filter.IsEmpty()) {
            // The parentheses keep an OR inside either part from breaking the AND: "A=1 OR B=2"
            // with the filter "C=3" becomes "(A=1 OR B=2) AND (C=3)".
            const std::string cond = tr.TranslateCondition(filter);
            where = where.empty() ? cond : "(" + where + ") AND (" + cond + ")";
        }
        // Asked only after query and filter have both gone through the translator. Surplus bound
        // parameters are no error; Fetch leaves them out.
        if (tr.Parameters() > static_cast<int>(m_params.size())) {
            CString text;
            text.Format("Zu wenige Parameter: die Abfrage erwartet %d, übergeben wurden %d.", tr.Parameters(),
                        static_cast<int>(m_params.size()));
            daoimpl::Throw(daoimpl::errTooFewParameters, text);
        }
        std::vector<Value> params;
        // Parameter members are read at this moment, so they must be set before Open; a later
        // change takes effect only when the set is opened again.
        for (const Binding& b : m_params)
            params.push_back(MemberValue(b));

        std::string cols;
        for (const Binding& b : m_fields)
            cols += ", " + daoimpl::QuoteIdentifier(daoimpl::StripBrackets(b.name));

        if (!q.table.IsEmpty()) {
            const CString name = daoimpl::StripBrackets(q.table);
            daoimpl::QuoteIdentifier(name); // refuses names that are not plain
            m_table = m_conn->FindTable(name);
            if (m_table.IsEmpty()) {
                CString text;
                text.Format("Die Tabelle '%s' wurde in der Datenbank nicht gefunden.", name.GetString());
                daoimpl::Throw(daoimpl::errTableNotFound, text);
            }
            // Checking the names first, without regard to case, lets the error name the missing
            // field and its table.
            const std::vector<CString> have = m_conn->Columns(m_table);
            for (const Binding& b : m_fields) {
                const CString f = daoimpl::StripBrackets(b.name);
                bool found = false;
                for (const CString& c : have)
                    found = found || daoimpl::CompareNoCase(c.str(), f.str()) == 0;
                if (!found) {
                    CString text;
                    text.Format("Das Feld '%s' ist in der Tabelle '%s' nicht vorhanden.", f.GetString(),
                                m_table.GetString());
                    daoimpl::Throw(daoimpl::errFieldNotFound, text);
                }
            }
            std::string s = "SELECT rowid" + cols + " FROM " + daoimpl::QuoteIdentifier(m_table);
            if (!where.empty())
                s += " WHERE " + where;
            Fetch(s, params, true);
            m_updatable = nOpenType != dbOpenSnapshot && nOpenType != dbOpenForwardOnly &&
                          !(nOptions & dbReadOnly) && !m_conn->ReadOnlyRequested();
        } else {
            // The constant 0 takes the place of the rowid, so fields start at column 1 in both
            // forms. With no rowid there is no way to address a record, hence no updating.
            std::string s = "SELECT 0" + cols + " FROM (" + q.sql + ")";
            if (!where.empty())
                s += " WHERE " + where;
            Fetch(s, params, false);
            m_updatable = false;
        }
        m_open = true;
        // With no rows SeekForward(0) stops at 0, which equals the size, so nothing is loaded and
        // both IsBOF and IsEOF hold.
        m_pos = -1;
        SeekForward(0);
        if (m_pos < static_cast<long>(m_rows.size()))
            LoadCurrent();
    } catch (...) {
        m_open = true; // lets Close release what was taken
        Close();
        throw;
    }
}

void CDaoRecordset::Fetch(const std::string& sql, const std::vector<Value>& params, bool withRowid)
{
    daoimpl::Statement st(*m_conn, sql);
    const int n = st.ParameterCount();
    // SQLite numbers parameters from 1, the vector from 0; binding stops at the smaller of the two
    // counts.
    for (int i = 1; i <= n && i <= static_cast<int>(params.size()); ++i)
        st.Bind(i, params[static_cast<size_t>(i - 1)]);
    m_rows.clear();
    while (st.Step()) {
        Row r;
        r.rowid = withRowid ? st.Column(0).i : 0;
        for (size_t i = 0; i < m_fields.size(); ++i)
            r.values.push_back(st.Column(static_cast<int>(i) + 1));
        m_rows.push_back(std::move(r));
    }
}

// May be called repeatedly. The bindings remain until the next Open, and the bound members keep
// their last values.
void CDaoRecordset::Close()
{
    if (!m_open && !m_ownDatabase)
        return;
    m_open = false;
    m_rows.clear();
    m_cache.clear();
    m_null.clear();
    m_pos = -1;
    m_editMode = noEdit;
    m_updatable = false;
    m_table.Empty();
    // The set's own reference goes before the database object it came from.
    m_conn.reset();
    if (m_ownDatabase) {
        delete m_pDatabase;
        m_pDatabase = nullptr;
        m_ownDatabase = false;
    }
}

void CDaoRecordset::RequireOpen() const
{
    if (!m_open)
        daoimpl::Throw(daoimpl::errNotOpen, "Die Datensatzgruppe ist nicht geöffnet.");
}

// Guards Edit and Delete. A position before the first or after the last row and a position on a
// deleted row give different errors.
void CDaoRecordset::RequireCurrent() const
{
    RequireOpen();
    if (m_pos < 0 || m_pos >= static_cast<long>(m_rows.size()))
        daoimpl::Throw(daoimpl::errNoCurrentRecord, "Kein aktueller Datensatz.");
    if (m_rows[static_cast<size_t>(m_pos)].deleted)
        daoimpl::Throw(daoimpl::errRecordDeleted, "Der Datensatz ist gelöscht.");
}

BOOL CDaoRecordset::IsBOF() const
{
    RequireOpen();
    return m_pos < 0 || m_rows.empty();
}

BOOL CDaoRecordset::IsEOF() const
{
    RequireOpen();
    return m_pos >= static_cast<long>(m_rows.size()) || m_rows.empty();
}

BOOL CDaoRecordset::IsDeleted() const
{
    RequireOpen();
    return m_pos >= 0 && m_pos < static_cast<long>(m_rows.size()) && m_rows[static_cast<size_t>(m_pos)].deleted;
}

// Exact from the start, since all rows are already in memory; deleted ones are not counted.
long CDaoRecordset::GetRecordCount() const
{
    RequireOpen();
    long n = 0;
    for (const Row& r : m_rows)
        n += !r.deleted;
    return n;
}

// Stops at the first row not deleted at or after from, or at the size, which is the end position.
// With row 1 of 4 deleted, from 1 gives 2.
void CDaoRecordset::SeekForward(long from)
{
    long p = from;
    while (p < static_cast<long>(m_rows.size()) && m_rows[static_cast<size_t>(p)].deleted)
        ++p;
    m_pos = p;
}

// The mirror of SeekForward; -1 is the position before the first row.
void CDaoRecordset::SeekBackward(long from)
{
    long p = from;
    while (p >= 0 && m_rows[static_cast<size_t>(p)].deleted)
        --p;
    m_pos = p;
}

// Stepping off the last row is allowed and leaves the members unchanged; only a further call
// throws. A pending edit or new record is dropped without being written.
void CDaoRecordset::MoveNext()
{
    RequireOpen();
    if (IsEOF())
        daoimpl::Throw(daoimpl::errNoCurrentRecord, "Kein aktueller Datensatz.");
    m_editMode = noEdit;
    SeekForward(m_pos + 1);
    if (!IsEOF())
        LoadCurrent();
}

void CDaoRecordset::MovePrev()
{
    RequireOpen();
    if (IsBOF())
        daoimpl::Throw(daoimpl::errNoCurrentRecord, "Kein aktueller Datensatz.");
    m_editMode = noEdit;
    // From the end position of a 3-row set this searches from 2, so the last row becomes current.
    SeekBackward(std::min<long>(m_pos, static_cast<long>(m_rows.size())) - 1);
    if (!IsBOF())
        LoadCurrent();
}

void CDaoRecordset::MoveFirst()
{
    RequireOpen();
    m_editMode = noEdit;
    SeekForward(0);
    if (IsEOF())
        daoimpl::Throw(daoimpl::errNoCurrentRecord, "Kein aktueller Datensatz.");
    LoadCurrent();
}

void CDaoRecordset::MoveLast()
{
    RequireOpen();
    m_editMode = noEdit;
    SeekBackward(static_cast<long>(m_rows.size()) - 1);
    // No row is left. The position goes to the end instead of -1, the same place where a failing
    // MoveFirst leaves it.
    if (IsBOF()) {
        m_pos = static_cast<long>(m_rows.size());
        daoimpl::Throw(daoimpl::errNoCurrentRecord, "Kein aktueller Datensatz.");
    }
    LoadCurrent();
}

// Copies the row at m_pos into the bound members, converting to each member's type. The caller
// must have checked m_pos. Null arrives as 0, FALSE or empty text, and m_null alone keeps the
// difference.
void CDaoRecordset::LoadCurrent()
{
    const Row& r = m_rows[static_cast<size_t>(m_pos)];
    m_null.assign(m_fields.size(), false);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const Binding& b = m_fields[i];
        const Value& v = r.values[i];
        m_null[i] = v.kind == Value::Null;
        double d = v.kind == Value::Real ? v.d : v.kind == Value::Integer ? static_cast<double>(v.i)
                                               : v.kind == Value::Text     ? TextToDouble(v.s)
                                                                           : 0.0;
        // Reals are cut toward zero, so 2.9 gives 2. Converting a double beyond the 64-bit range
        // is undefined in C++, so reals of 9.2e18 or more in size, and NaN, give 0.
        std::int64_t i64 = v.kind == Value::Integer ? v.i
                           : v.kind == Value::Real  ? (std::isfinite(v.d) && std::fabs(v.d) < 9.2e18
                                                          ? static_cast<std::int64_t>(v.d) : 0)
                           : v.kind == Value::Text  ? static_cast<std::int64_t>(TextToDouble(v.s))
                                                    : 0;
        switch (b.kind) {
        // Fifteen significant digits hide the binary rounding of a real: 0.1 is shown as 0.1, not
        // 0.10000000000000001.
        case CDaoFieldExchange::kText: {
            CString& s = *static_cast<CString*>(b.address);
            if (v.kind == Value::Text)
                s = CString(v.s);
            else if (v.kind == Value::Integer)
                s = CString(std::to_string(v.i));
            else if (v.kind == Value::Real)
                s.Format("%.15g", v.d);
            else
                s.Empty();
            break;
        }
        case CDaoFieldExchange::kDouble: *static_cast<double*>(b.address) = d; break;
        // A real is tested directly, because 0.5 cut to an integer would read as FALSE.
        case CDaoFieldExchange::kBool:
            *static_cast<BOOL*>(b.address) = (v.kind == Value::Real ? v.d != 0.0 : i64 != 0) ? TRUE : FALSE;
            break;
        case CDaoFieldExchange::kLong: *static_cast<long*>(b.address) = static_cast<long>(i64); break;
        // Held to the 32-bit range instead of wrapping: 3000000000 becomes 2147483647.
        case CDaoFieldExchange::kLong32:
            *static_cast<LONG*>(b.address) =
                static_cast<LONG>(std::clamp<std::int64_t>(i64, INT32_MIN, INT32_MAX));
            break;
        }
    }
}

// The kind follows the binding, not the column, so two readings of one member can be compared with
// SameValue. None of the kinds yields Null; an empty string is Text.
Value CDaoRecordset::MemberValue(const Binding& b) const
{
    Value v;
    switch (b.kind) {
    case CDaoFieldExchange::kText:
        v.kind = Value::Text;
        v.s = static_cast<const CString*>(b.address)->str();
        break;
    case CDaoFieldExchange::kDouble:
        v.kind = Value::Real;
        v.d = *static_cast<const double*>(b.address);
        break;
    case CDaoFieldExchange::kBool:
        v.kind = Value::Integer;
        // True is stored as -1. The pseudo-null marker passes through unchanged, so that a BOOL
        // untouched since AddNew still matches the cache.
        v.i = *static_cast<const BOOL*>(b.address) == AFX_DAO_BOOL_PSEUDO_NULL ? AFX_DAO_BOOL_PSEUDO_NULL
              : *static_cast<const BOOL*>(b.address)                          ? -1
                                                                               : 0;
        break;
    case CDaoFieldExchange::kLong:
        v.kind = Value::Integer;
        v.i = *static_cast<const long*>(b.address);
        break;
    case CDaoFieldExchange::kLong32:
        v.kind = Value::Integer;
        v.i = *static_cast<const LONG*>(b.address);
        break;
    }
    return v;
}

// Sets the marker for "no value given". Since Update compares with it, assigning the marker itself
// during AddNew, such as an empty text, counts as not given.
void CDaoRecordset::SetPseudoNull(const Binding& b)
{
    switch (b.kind) {
    case CDaoFieldExchange::kText: static_cast<CString*>(b.address)->Empty(); break;
    case CDaoFieldExchange::kDouble: *static_cast<double*>(b.address) = AFX_DAO_DOUBLE_PSEUDO_NULL; break;
    case CDaoFieldExchange::kBool: *static_cast<BOOL*>(b.address) = AFX_DAO_BOOL_PSEUDO_NULL; break;
    case CDaoFieldExchange::kLong: *static_cast<long*>(b.address) = AFX_DAO_LONG_PSEUDO_NULL; break;
    case CDaoFieldExchange::kLong32: *static_cast<LONG*>(b.address) = AFX_DAO_LONG_PSEUDO_NULL; break;
    }
}

BOOL CDaoRecordset::CanUpdate() const { return m_open && m_updatable; }

// The field is found by the address of its member; an address that isn't bound gives FALSE.
BOOL CDaoRecordset::IsFieldNull(void* pv) const
{
    RequireOpen();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].address != pv)
            continue;
        // While adding, m_null still describes the record that was current before, so it is not
        // consulted.
        const bool storedNull = m_editMode != adding && i < m_null.size() && m_null[i] && m_pos >= 0 &&
                                m_pos < static_cast<long>(m_rows.size());
        if (m_editMode == noEdit)
            return storedNull;
        // While editing, a member given a value is no longer Null.
        if (!SameValue(MemberValue(m_fields[i]), m_cache[i]))
            return FALSE;
        // An unchanged member of a new record is Null; in an edited one it is as Null as the
        // stored value.
        return m_editMode == adding || storedNull;
    }
    return FALSE;
}

void CDaoRecordset::AddNew()
{
    RequireOpen();
    if (!m_updatable)
        daoimpl::Throw(daoimpl::errNotUpdatable, "Die Datensatzgruppe kann nicht aktualisiert werden.");
    // Comes before the members are touched, so an exception here leaves them and the edit mode
    // alone.
    m_conn->MakeWritable();
    m_cache.clear();
    for (const Binding& b : m_fields) {
        SetPseudoNull(b);
        // Read back through MemberValue, so the cache holds the same form that Update will
        // compare.
        m_cache.push_back(MemberValue(b));
    }
    // m_pos is not moved: the former record stays current, and CancelUpdate can load it again.
    m_editMode = adding;
}

void CDaoRecordset::Edit()
{
    RequireCurrent();
    if (!m_updatable)
        daoimpl::Throw(daoimpl::errNotUpdatable, "Die Datensatzgruppe kann nicht aktualisiert werden.");
    m_conn->MakeWritable();
    // Reloading discards anything assigned to the members before Edit; changes must be made after
    // it.
    LoadCurrent();
    m_cache.clear();
    for (const Binding& b : m_fields)
        m_cache.push_back(MemberValue(b));
    m_editMode = editing;
}

// Reloads the members from the current row only if an edit or add was under way.
void CDaoRecordset::CancelUpdate()
{
    RequireOpen();
    const bool was = m_editMode != noEdit;
    m_editMode = noEdit;
    m_cache.clear();
    if (was && m_pos >= 0 && m_pos < static_cast<long>(m_rows.size()) && !m_rows[static_cast<size_t>(m_pos)].deleted)
        LoadCurrent();
}

// Collects the changed fields, then inserts or updates with just these. An exception before the
// end leaves the edit mode set, so the caller can correct the members and call again.
void CDaoRecordset::Update()
{
    RequireOpen();
    if (m_editMode == noEdit)
        daoimpl::Throw(daoimpl::errNoEditOrAdd, "Aktualisieren ohne vorheriges AddNew oder Edit.");
    std::vector<size_t> dirty;
    std::vector<Value> values;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        Value v = MemberValue(m_fields[i]);
        if (SameValue(v, m_cache[i]))
            continue;
        const Binding& b = m_fields[i];
        // The length is checked before any SQL runs, so a text that is too long writes nothing.
        if (b.kind == CDaoFieldExchange::kText && b.maxLength > 0 && Utf8Length(v.s) > b.maxLength) {
            CString text;
            text.Format("Der Text für das Feld '%s' ist länger als %d Zeichen.",
                        daoimpl::StripBrackets(b.name).GetString(), b.maxLength);
            daoimpl::Throw(daoimpl::errValueTooLong, text);
        }
        dirty.push_back(i);
        values.push_back(std::move(v));
    }
    const std::string table = daoimpl::QuoteIdentifier(m_table);
    if (m_editMode == adding) {
        std::string sql;
        // An INSERT can't have an empty column list, so a record with no field set needs this
        // form.
        if (dirty.empty()) {
            sql = "INSERT INTO " + table + " DEFAULT VALUES";
        } else {
            std::string names, marks;
            // For changed fields A and C this builds the names A and C and the marks "?1, ?2",
            // matching the order of values.
            for (size_t k = 0; k < dirty.size(); ++k) {
                names += (k ? ", " : "") + daoimpl::QuoteIdentifier(daoimpl::StripBrackets(m_fields[dirty[k]].name));
                marks += (k ? ", ?" : "?") + std::to_string(k + 1);
            }
            sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
        }
        {
            daoimpl::Statement st(*m_conn, sql);
            for (size_t k = 0; k < values.size(); ++k)
                st.Bind(static_cast<int>(k) + 1, values[k]);
            st.Step();
        }
        // SQLite keeps this number per connection, so it has to be read before another insert runs
        // there.
        const std::int64_t rowid = sqlite3_last_insert_rowid(m_conn->Handle());
        // The new record joins the set at its end, read back as stored.
        std::string cols;
        for (const Binding& b : m_fields)
            cols += ", " + daoimpl::QuoteIdentifier(daoimpl::StripBrackets(b.name));
        // Reading back picks up column defaults and any conversion the column type made.
        daoimpl::Statement back(*m_conn, "SELECT rowid" + cols + " FROM " + table + " WHERE rowid = ?1");
        Value id;
        id.kind = Value::Integer;
        id.i = rowid;
        back.Bind(1, id);
        Row r;
        r.rowid = rowid;
        // If the record can't be found again, Nulls fill the row, because LoadCurrent expects a
        // value for each field.
        if (back.Step())
            for (size_t i = 0; i < m_fields.size(); ++i)
                r.values.push_back(back.Column(static_cast<int>(i) + 1));
        else
            r.values.assign(m_fields.size(), Value());
        // Must be noted before push_back, or the old end position would suddenly point at the new
        // record. In an empty set the position goes from 0 to 1, so the new record still isn't
        // current.
        const bool atEnd = m_pos >= static_cast<long>(m_rows.size());
        m_rows.push_back(std::move(r));
        if (atEnd)
            m_pos = static_cast<long>(m_rows.size()); // stays after the last record
    } else {
        Row& r = m_rows[static_cast<size_t>(m_pos)];
        // With nothing changed no statement is run.
        if (!dirty.empty()) {
            std::string sets;
            // With two changed fields the markers are ?1 and ?2, and the rowid takes ?3.
            for (size_t k = 0; k < dirty.size(); ++k)
                sets += (k ? ", " : "") + daoimpl::QuoteIdentifier(daoimpl::StripBrackets(m_fields[dirty[k]].name)) +
                        " = ?" + std::to_string(k + 1);
            daoimpl::Statement st(*m_conn, "UPDATE " + table + " SET " + sets + " WHERE rowid = ?" +
                                               std::to_string(dirty.size() + 1));
            for (size_t k = 0; k < values.size(); ++k)
                st.Bind(static_cast<int>(k) + 1, values[k]);
            Value id;
            id.kind = Value::Integer;
            id.i = r.rowid;
            st.Bind(static_cast<int>(dirty.size()) + 1, id);
            st.Step();
            // The row in memory takes the values as sent, without reading back, and only after the
            // statement has run.
            for (size_t k = 0; k < dirty.size(); ++k)
                r.values[dirty[k]] = values[k];
        }
    }
    m_editMode = noEdit;
    m_cache.clear();
    // After AddNew this brings back the record that was current before, not the new one; MoveLast
    // reaches the new one.
    if (m_pos >= 0 && m_pos < static_cast<long>(m_rows.size()) && !m_rows[static_cast<size_t>(m_pos)].deleted)
        LoadCurrent();
}

void CDaoRecordset::Delete()
{
    RequireCurrent();
    if (!m_updatable)
        daoimpl::Throw(daoimpl::errNotUpdatable, "Die Datensatzgruppe kann nicht aktualisiert werden.");
    m_conn->MakeWritable();
    Row& r = m_rows[static_cast<size_t>(m_pos)];
    daoimpl::Statement st(*m_conn, "DELETE FROM " + daoimpl::QuoteIdentifier(m_table) + " WHERE rowid = ?1");
    Value id;
    id.kind = Value::Integer;
    id.i = r.rowid;
    st.Bind(1, id);
    st.Step();
    // Marked only once the statement has run. The position stays on the deleted row and the
    // members keep their values, but Edit and Delete are refused until the caller moves.
    r.deleted = true;
    m_editMode = noEdit;
}
