/*
 * Wraps SQLite for the database classes and translates Jet SQL into SQL that SQLite accepts. A
 * Connection opens read-only and swaps its handle for a writable one on demand; a Statement
 * prepares one query, takes bound values and is stepped row by row. JetTranslator splits a query
 * into tokens and writes them out again with quoted names, numbered parameters and a collation
 * that ignores case. SQLite's errors pass through ThrowLast, which picks a Jet error number and a
 * German text, and Throw raises the exception. The engine's state and the count of open handles
 * are shared by the whole process.
 */
#include "dao/daoimpl.h"

#include "afx/file.h"
#include "dao/dao.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace daoimpl {

namespace {

// Guards g_engineUp and the start and end of SQLite. The handle count is atomic because
// connections change it without this lock.
std::mutex g_engineMutex;
bool g_engineUp = false;
std::atomic<int> g_connections{0};

struct EngineEnd {
    ~EngineEnd() { EndEngine(); }
};
// Defined after the mutex and therefore destroyed before it, so EndEngine can still take the lock
// when the program ends.
EngineEnd g_engineEnd;

// Reads one code point; a byte that starts no valid sequence stands for itself.
char32_t NextCodePoint(std::string_view s, size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Tests the bounds before the byte, so a sequence cut off at the end of the text is not read
    // beyond it.
    auto cont = [&](size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    // Lead bytes 0xC0 and 0xC1 could only begin overlong forms and are left out. Example: C3 A4
    // gives (3 << 6) | 0x24 = 0xE4, the letter ä.
    if (b0 >= 0xC2 && b0 < 0xE0 && cont(1)) {
        char32_t c = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
        i += 2;
        return c;
    }
    if (b0 >= 0xE0 && b0 < 0xF0 && cont(1) && cont(2)) {
        char32_t c = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                     (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        i += 3;
        return c;
    }
    if (b0 >= 0xF0 && b0 < 0xF5 && cont(1) && cont(2) && cont(3)) {
        char32_t c = ((b0 & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                     ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) |
                     (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
        i += 4;
        return c;
    }
    // The index moves on by at least one byte in every case, so the callers' loops end. A lone
    // byte E4 yields 0xE4 and thus compares equal to a correctly encoded ä.
    ++i;
    return b0;
}

// Lower case of the letters of Western and Central European texts (and
// Greek and Cyrillic), as the engine compares them.
char32_t Fold(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c < 0x80)
        return c;
    // 0xD7 is the multiplication sign and 0x3A2 is unassigned; both lie inside the ranges of
    // capitals but have no small letter 32 places on.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    if (c == 0x178)
        return 0xFF;
    // In these blocks the capital is even and its small letter is the next odd number, so setting
    // the lowest bit folds both: 0x160 and 0x161 give 0x161.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c | 1u;
    // Here the pairs begin with an odd capital: 0x17D becomes 0x17E, while 0x17E stays as it is.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1u) ? c + 1 : c;
    return c;
}

// SQLite passes lengths and no terminating zero. An index built with this collation is stored in
// the order given here, so a change to Fold or CompareNoCase would make existing indexes of that
// kind disagree with their tables.
int JetCollate(void*, int n1, const void* p1, int n2, const void* p2)
{
    return CompareNoCase(std::string_view(static_cast<const char*>(p1), static_cast<size_t>(n1)),
                         std::string_view(static_cast<const char*>(p2), static_cast<size_t>(n2)));
}

CString Upper(const std::string& s)
{
    CString u(s);
    u.MakeUpper();
    return u;
}

} // namespace

// Compares folded code points, not bytes, so the two positions may advance by different amounts.
// The order is by number and not by dictionary: "z" (0x7A) comes before "ä" (0xE4). When one text
// is the beginning of the other, the shorter comes first, as "IPE" before "IPE 80".
int CompareNoCase(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = Fold(NextCodePoint(a, i));
        const char32_t y = Fold(NextCodePoint(b, j));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

void EnsureEngine()
{
    std::lock_guard<std::mutex> lock(g_engineMutex);
    if (g_engineUp)
        return;
    // On failure the flag stays false, so the next call tries again.
    if (sqlite3_initialize() != SQLITE_OK)
        AfxThrowDaoException(AFX_DAO_ERROR_ENGINE_INITIALIZATION);
    g_engineUp = true;
}

void EndEngine()
{
    std::lock_guard<std::mutex> lock(g_engineMutex);
    // SQLite must not be shut down while handles are open. With connections left the call does
    // nothing, and the engine stays up for a later call.
    if (!g_engineUp || g_connections.load() != 0)
        return;
    sqlite3_shutdown();
    g_engineUp = false;
}

void Throw(long jetError, const CString& description, long scode)
{
    // Thrown as a pointer in the manner of MFC, so whoever catches it must also release it.
    auto* e = new CDaoException;
    e->m_scode = scode;
    e->m_pErrorInfo->m_lErrorCode = jetError;
    e->m_pErrorInfo->m_strSource = "DAO.Database";
    e->m_pErrorInfo->m_strDescription = description;
    throw e;
}

// ---------------------------------------------------------------- connection

std::shared_ptr<Connection> Connection::Open(const CString& path, bool readOnly)
{
    if (path.IsEmpty())
        Throw(errFileNotFound, "Es ist keine Datenbankdatei angegeben.");
    EnsureEngine();
    std::shared_ptr<Connection> c(new Connection);
    c->m_path = path;
    c->m_readOnly = readOnly;
    // The first handle is read-only even if changes are allowed; MakeWritable replaces it at the
    // first change.
    c->OpenHandle(false);
    return c;
}

// The files of the old engine begin with its signature after four bytes.
static bool IsJetFile(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened is no Jet file here; SQLite's own attempt then reports the
    // error.
    if (!f)
        return false;
    char head[20] = {};
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // Four bytes plus the fifteen of the signature make 19, the least that must have been read.
    return n >= 19 && (std::memcmp(head + 4, "Standard Jet DB", 15) == 0 ||
                       std::memcmp(head + 4, "Standard ACE DB", 15) == 0);
}

// Builds and tests the new handle completely before it touches the members. When any step throws,
// the previous handle and m_writable remain as they were, so a failed change to writing leaves the
// connection readable.
void Connection::OpenHandle(bool writable)
{
    const std::string os = AfxOsPath(m_path);
    if (IsJetFile(os)) {
        CString text;
        text.Format("Die Datei '%s' ist eine Datenbank im alten Jet-Format (*.mdb) und kann nicht gelesen werden.",
                    m_path.GetString());
        Throw(errNotADatabase, text);
    }
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error and no empty database appears in its
    // place.
    const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_FULLMUTEX;
    int rc = sqlite3_open_v2(os.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails. The code has to be read from it
        // before it is closed, and closing a null handle does nothing.
        const int ext = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        CString text;
        if (writable)
            text.Format("Die Datenbank '%s' kann nicht zum Schreiben geöffnet werden.", m_path.GetString());
        else
            text.Format("Die Datenbankdatei '%s' wurde nicht gefunden oder kann nicht gelesen werden.",
                        m_path.GetString());
        Throw(writable ? errReadOnly : errFileNotFound, text, ext);
    }
    // SQLite may open a write-protected file read-only although writing was requested, and still
    // report success. Without this test the failure would only show at the first change.
    if (writable && sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close_v2(db);
        CString text;
        text.Format("Die Datenbank '%s' ist schreibgeschützt.", m_path.GetString());
        Throw(errReadOnly, text, SQLITE_READONLY);
    }
    sqlite3_extended_result_codes(db, 1);
    // Waits up to 2000 milliseconds for another user's lock before reporting that the database is
    // busy.
    sqlite3_busy_timeout(db, 2000);
    // A collation belongs to one handle, so it must be registered again on each reopening, before
    // a statement names it.
    sqlite3_create_collation(db, kJetCollation, SQLITE_UTF8, nullptr, JetCollate);
    // A file that is no database shows itself at the first read.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const int ext = sqlite3_extended_errcode(db);
        sqlite3_close_v2(db);
        CString text;
        // The low byte of an extended code is the primary one: 517 & 0xFF = 5, which is
        // SQLITE_BUSY.
        if ((ext & 0xFF) == SQLITE_BUSY || (ext & 0xFF) == SQLITE_LOCKED) {
            text.Format("Die Datenbank '%s' ist gesperrt.", m_path.GetString());
            Throw(errLocked, text, ext);
        }
        text.Format("Die Datei '%s' ist keine Datenbank oder ist beschädigt.", m_path.GetString());
        Throw(errNotADatabase, text, ext);
    }
    // sqlite3_close_v2 keeps the old handle alive inside SQLite until its statements are
    // finalized, so record sets still being read survive the change. The count drops by one here
    // and rises again below.
    if (m_db) {
        sqlite3_close_v2(m_db);
        --g_connections;
    }
    m_db = db;
    m_writable = writable;
    ++g_connections;
}

Connection::~Connection()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        --g_connections;
    }
}

// Must run before the first change. Further calls return at once, because m_writable tells what
// the handle can do, while m_readOnly keeps what was asked for at opening.
void Connection::MakeWritable()
{
    if (m_writable)
        return;
    if (m_readOnly) {
        CString text;
        text.Format("Die Datenbank '%s' ist schreibgeschützt geöffnet; es kann nichts geändert werden.",
                    m_path.GetString());
        Throw(errReadOnly, text);
    }
    OpenHandle(true);
}

CString Connection::FindTable(const CString& name) const
{
    // The underscore is a wildcard in LIKE and is escaped, so that only names beginning with
    // "sqlite_" are left out, not every name with some character in that place.
    Statement st(*this, std::string("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE ") +
                            kJetCollation + " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    Value v;
    v.kind = Value::Text;
    v.s = name.str();
    st.Bind(1, v);
    if (!st.Step())
        return CString();
    // Returns the name as stored, whatever case was asked for; an empty result means there is no
    // such table.
    return CString(st.Column(0).s);
}

std::vector<CString> Connection::Columns(const CString& table) const
{
    // The table name comes from the database's own list and is quoted.
    Statement st(*this, "PRAGMA table_info(" + QuoteIdentifier(table) + ")");
    std::vector<CString> out;
    // Column 1 of table_info holds the column's name. An unknown table gives no rows, hence an
    // empty list and no error.
    while (st.Step())
        out.push_back(CString(st.Column(1).s));
    return out;
}

std::vector<CString> Connection::TableNames() const
{
    Statement st(*this, std::string("SELECT name FROM sqlite_master WHERE type = 'table' "
                                    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE ") +
                            kJetCollation);
    std::vector<CString> out;
    while (st.Step())
        out.push_back(CString(st.Column(0).s));
    return out;
}

// Goes from the clearest evidence to the weakest: first the result code, then the message text,
// since a missing table or column arrives as a plain SQLITE_ERROR. What remains is reported with
// the context and SQLite's own message. No path returns.
void Connection::ThrowLast(int rc, const CString& context) const
{
    const int ext = m_db ? sqlite3_extended_errcode(m_db) : rc;
    // Copied at once, as later calls on the handle may overwrite SQLite's message buffer.
    const std::string msg = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
    const int primary = ext & 0xFF;
    CString text;
    // Gives what follows the prefix, or an empty text when the message begins differently: "no
    // such table: Beams" yields "Beams".
    auto after = [&](const char* prefix) -> CString {
        const size_t n = std::char_traits<char>::length(prefix);
        return msg.compare(0, n, prefix) == 0 ? CString(msg.substr(n)) : CString();
    };
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        text.Format("Die Datenbank '%s' ist gesperrt.", m_path.GetString());
        Throw(errLocked, text, ext);
    }
    if (primary == SQLITE_READONLY) {
        text.Format("Die Datenbank '%s' ist schreibgeschützt.", m_path.GetString());
        Throw(errReadOnly, text, ext);
    }
    if (primary == SQLITE_CONSTRAINT) {
        // Covers all constraints, so a missing required value is also reported under the number
        // for duplicates.
        Throw(errDuplicate,
              "Der Datensatz verletzt eine Regel der Tabelle (z.B. ein doppelter eindeutiger Wert) "
              "und wurde nicht gespeichert.",
              ext);
    }
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
        text.Format("Die Datei '%s' ist keine Datenbank oder ist beschädigt.", m_path.GetString());
        Throw(errNotADatabase, text, ext);
    }
    if (CString t = after("no such table: "); !t.IsEmpty()) {
        text.Format("Die Tabelle '%s' wurde in der Datenbank nicht gefunden.", t.GetString());
        Throw(errTableNotFound, text, ext);
    }
    if (CString f = after("no such column: "); !f.IsEmpty()) {
        text.Format("Das Feld '%s' ist in dieser Auflistung nicht vorhanden.", f.GetString());
        Throw(errFieldNotFound, text, ext);
    }
    text.Format("Datenbankfehler bei %s: %s", context.GetString(), msg.c_str());
    Throw(primary == SQLITE_ERROR ? errSyntax : errGeneric, text, ext);
}

// ---------------------------------------------------------------- statement

Statement::Statement(const Connection& conn, const std::string& sql) : m_conn(conn)
{
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(conn.Handle(), sql.c_str(), static_cast<int>(sql.size()) + 1, &m_stmt, &tail);
    if (rc != SQLITE_OK)
        conn.ThrowLast(rc, "der Abfrage");
    // Text of nothing but blanks or comments prepares without an error and leaves no statement.
    if (!m_stmt)
        Throw(errSyntax, "Die Abfrage ist leer.");
    // A second statement behind the first is never run.
    while (tail && *tail && std::isspace(static_cast<unsigned char>(*tail)))
        ++tail;
    if (tail && *tail) {
        // The destructor does not run when a constructor throws, so the statement has to be
        // finalized here.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        Throw(errSyntax, "Die Abfrage enthält Zeichen nach dem Ende der SQL-Anweisung.");
    }
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

int Statement::ParameterCount() const { return sqlite3_bind_parameter_count(m_stmt); }

// Indexes count from 1, and binding has to come before the first Step.
void Statement::Bind(int index, const Value& v)
{
    int rc = SQLITE_OK;
    switch (v.kind) {
    case Value::Null: rc = sqlite3_bind_null(m_stmt, index); break;
    case Value::Integer: rc = sqlite3_bind_int64(m_stmt, index, v.i); break;
    case Value::Real: rc = sqlite3_bind_double(m_stmt, index, v.d); break;
    case Value::Text:
        // SQLITE_TRANSIENT makes SQLite copy the text, so the value may be gone before the
        // statement runs.
        rc = sqlite3_bind_text(m_stmt, index, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
        break;
    }
    // An index without a placeholder is let through: a surplus value is dropped and the query runs
    // without it.
    if (rc != SQLITE_OK && rc != SQLITE_RANGE)
        m_conn.ThrowLast(rc, "der Übergabe eines Parameters");
}

// True means a row is ready for Column, false means the end. Callers stop at false, because a
// further step would run the query from the start.
bool Statement::Step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_conn.ThrowLast(rc, "der Ausführung der Abfrage");
}

int Statement::ColumnCount() const { return sqlite3_column_count(m_stmt); }

CString Statement::ColumnName(int i) const
{
    const char* n = sqlite3_column_name(m_stmt, i);
    return CString(n ? n : "");
}

Value Statement::Column(int i) const
{
    Value v;
    // SQLite types each value and not the column, so one column can give an integer in one row and
    // text in the next.
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_NULL: break;
    case SQLITE_INTEGER:
        v.kind = Value::Integer;
        v.i = sqlite3_column_int64(m_stmt, i);
        break;
    case SQLITE_FLOAT:
        v.kind = Value::Real;
        v.d = sqlite3_column_double(m_stmt, i);
        break;
    // Blobs are read as text as well.
    default: {
        v.kind = Value::Text;
        // The text must be fetched before its length, since the fetch may convert the value and
        // change the byte count. The pointer holds only until the next step, hence the copy.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
        const int n = sqlite3_column_bytes(m_stmt, i);
        if (p)
            v.s.assign(p, static_cast<size_t>(n));
        break;
    }
    }
    return v;
}

// ---------------------------------------------------------------- names

CString StripBrackets(const CString& name)
{
    CString n(name);
    n.Trim();
    // Takes off one outer pair and keeps blanks inside it: " [My Table] " gives "My Table", and
    // "[]" gives an empty name.
    if (n.GetLength() >= 2 && n[0] == '[' && n[n.GetLength() - 1] == ']')
        n = n.Mid(1, n.GetLength() - 2);
    return n;
}

bool IsPlainName(const CString& name)
{
    if (name.IsEmpty() || name.GetLength() > 256 || name[0] == ' ')
        return false;
    for (const char ch : name.str()) {
        const auto c = static_cast<unsigned char>(ch);
        // Double quotes are allowed because QuoteIdentifier doubles them, and bytes from 0x80 up
        // pass, so names may contain umlauts.
        if (c < 0x20 || c == 0x7F || c == '.' || c == '!' || c == '`' || c == '[' || c == ']')
            return false;
    }
    return true;
}

// Names cannot be bound as parameters, so they enter the query text through here. An inner quote
// is doubled: a"b becomes "a""b".
std::string QuoteIdentifier(const CString& name)
{
    if (!IsPlainName(name)) {
        CString text;
        text.Format("'%s' ist kein gültiger Tabellen- oder Feldname.", name.GetString());
        Throw(errInvalidName, text);
    }
    std::string out = "\"";
    for (const char ch : name.str()) {
        out += ch;
        if (ch == '"')
            out += '"';
    }
    out += '"';
    return out;
}

// ---------------------------------------------------------------- Jet SQL

namespace {

struct Token {
    enum Type { Space, String, Ident, Word, Number, Placeholder, Op, Semicolon, Other };
    Type type;
    std::string text; // Ident: the name; String: the value; else the raw text
};

[[noreturn]] void SyntaxError(const char* what)
{
    CString text;
    text.Format("Syntaxfehler in der Abfrage: %s.", what);
    Throw(errSyntax, text);
}

// Splits the query so that later steps never mistake the contents of a text or a bracketed name
// for keywords, semicolons or placeholders. Each branch moves the position forward or throws.
std::vector<Token> Tokenize(const std::string& s)
{
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        const auto uc = static_cast<unsigned char>(c);
        if (std::isspace(uc)) {
            size_t j = i;
            while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j])))
                ++j;
            out.push_back({Token::Space, " "});
            i = j;
        } else if (c == '\'' || c == '"') {
            // Jet accepts both kinds of quote for text, and a doubled one stands for itself:
            // 'it''s' yields it's. Literal writes the value in single quotes again, because double
            // quotes mark names in SQLite.
            std::string v;
            size_t j = i + 1;
            for (;;) {
                if (j >= s.size())
                    SyntaxError("Text ohne schließendes Anführungszeichen");
                if (s[j] == c) {
                    if (j + 1 < s.size() && s[j + 1] == c) {
                        v += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                v += s[j++];
            }
            out.push_back({Token::String, v});
            i = j + 1;
        } else if (c == '[') {
            const size_t j = s.find(']', i + 1);
            if (j == std::string::npos)
                SyntaxError("Name ohne schließende Klammer");
            out.push_back({Token::Ident, s.substr(i + 1, j - i - 1)});
            i = j + 1;
        } else if (std::isalpha(uc) || c == '_' || uc >= 0x80) {
            size_t j = i;
            // Bytes from 0x80 up count as letters, which keeps the UTF-8 sequences of a word
            // together.
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_' ||
                                    static_cast<unsigned char>(s[j]) >= 0x80))
                ++j;
            out.push_back({Token::Word, s.substr(i, j - i)});
            i = j;
        } else if (std::isdigit(uc) || (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            size_t j = i;
            // A sign belongs to the number only right after an e: "1.5e-3" is one token, "2-1" is
            // three. Malformed numbers are passed on for SQLite to refuse.
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '.' ||
                                    ((s[j] == '+' || s[j] == '-') && (s[j - 1] == 'e' || s[j - 1] == 'E'))))
                ++j;
            out.push_back({Token::Number, s.substr(i, j - i)});
            i = j;
        } else if (c == '?') {
            out.push_back({Token::Placeholder, "?"});
            ++i;
        } else if (c == ';') {
            out.push_back({Token::Semicolon, ";"});
            ++i;
        } else if (c == '<' || c == '>' || c == '=' || c == '!') {
            std::string op(1, c);
            // Takes the two-character operator when there is one, so "<=" is not split into "<"
            // and "=".
            if (i + 1 < s.size() && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>')))
                op += s[i + 1];
            out.push_back({Token::Op, op});
            i += op.size();
        } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            SyntaxError("Kommentare sind nicht erlaubt");
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            SyntaxError("Kommentare sind nicht erlaubt");
        } else {
            out.push_back({Token::Other, std::string(1, c)});
            ++i;
        }
    }
    return out;
}

bool IsComparison(const Token& t)
{
    return t.type == Token::Op && t.text != "!";
}

std::string Literal(const std::string& v)
{
    std::string out = "'";
    for (const char ch : v) {
        out += ch;
        if (ch == '\'')
            out += '\'';
    }
    out += '\'';
    return out;
}

// The word to compare with must be given in capitals. A bracketed name is an Ident and never
// matches, so [Order] can be a field.
bool IsWord(const Token& t, const char* w)
{
    return t.type == Token::Word && Upper(t.text) == w;
}

} // namespace

// Gives either a table with an optional condition or a complete statement in q.sql. The declared
// names and the next placeholder number stay in the translator, so a filter translated afterwards
// with the same object continues the numbering: if the next number is 3, its first "?" becomes ?3.
JetQuery JetTranslator::Translate(const CString& jetSql)
{
    std::vector<Token> toks = Tokenize(jetSql.str());
    size_t k = 0;
    auto skipSpace = [&](size_t& p) {
        while (p < toks.size() && toks[p].type == Token::Space)
            ++p;
    };
    skipSpace(k);
    // PARAMETERS a Text, b Double; SELECT ...
    if (k < toks.size() && IsWord(toks[k], "PARAMETERS")) {
        ++k;
        for (;;) {
            skipSpace(k);
            if (k >= toks.size())
                SyntaxError("PARAMETERS ohne Semikolon");
            if (toks[k].type != Token::Word && toks[k].type != Token::Ident)
                SyntaxError("Parametername erwartet");
            // Kept in capitals so that the words of the query match in any case.
            m_declared.push_back(Upper(toks[k].text).str());
            ++k;
            // The type after the name is skipped unread.
            while (k < toks.size() && toks[k].type != Token::Semicolon &&
                   !(toks[k].type == Token::Other && toks[k].text == ","))
                ++k;
            if (k >= toks.size())
                SyntaxError("PARAMETERS ohne Semikolon");
            const bool last = toks[k].type == Token::Semicolon;
            ++k;
            if (last)
                break;
        }
        // Declared names take the first numbers. With two of them, a and b are ?1 and ?2, and the
        // first plain "?" becomes ?3.
        m_next = static_cast<int>(m_declared.size()) + 1;
    }
    std::vector<Token> body(toks.begin() + static_cast<long>(k), toks.end());
    // Semicolons at the end are dropped; one found after this separates two statements and is
    // refused. A semicolon inside a text is part of its String token and does not count.
    while (!body.empty() && (body.back().type == Token::Space || body.back().type == Token::Semicolon))
        body.pop_back();
    for (const Token& t : body)
        if (t.type == Token::Semicolon)
            SyntaxError("mehr als eine Anweisung");

    JetQuery q;
    // A bare table name: "[T]" or T.
    std::vector<const Token*> solid;
    // The pointers refer to the elements of body, which must not change from here on.
    for (const Token& t : body)
        if (t.type != Token::Space)
            solid.push_back(&t);
    if (solid.size() == 1 && (solid[0]->type == Token::Ident || solid[0]->type == Token::Word) &&
        !IsWord(*solid[0], "SELECT")) {
        q.table = CString(solid[0]->text);
        q.parameters = Parameters();
        return q;
    }
    if (solid.empty() || !IsWord(*solid[0], "SELECT"))
        SyntaxError("SELECT erwartet");

    std::string whole;
    std::string where;
    // SELECT * FROM T [WHERE ...]: one whole table, updatable.
    bool simple = solid.size() >= 4 && solid[1]->type == Token::Other && solid[1]->text == "*" &&
                  IsWord(*solid[2], "FROM") && (solid[3]->type == Token::Ident || solid[3]->type == Token::Word);
    // Zero can stand for "no condition", because index 0 lies before any possible condition.
    size_t condStart = 0;
    if (simple) {
        if (solid.size() > 4) {
            // A WHERE with nothing behind it is not simple; the whole statement then goes to
            // SQLite, which reports the error.
            simple = IsWord(*solid[4], "WHERE") && solid.size() > 5;
            // Sorted, grouped or combined queries cannot be given as a table and a condition, so
            // they stay whole.
            for (size_t n = 5; simple && n < solid.size(); ++n)
                if (IsWord(*solid[n], "ORDER") || IsWord(*solid[n], "GROUP") || IsWord(*solid[n], "UNION"))
                    simple = false;
            if (simple)
                condStart = static_cast<size_t>(solid[5] - body.data());
        }
    }
    // Writes tokens as SQLite text and adds the collation behind the operand that follows a
    // comparison: [Name] = 'ipe' becomes "Name" = 'ipe' with COLLATE after it. Blanks and
    // operators leave through continue, so the flag lasts until the next real token. A minus sign
    // clears it, so x = -5 gets no collation.
    auto emit = [&](const std::vector<Token>& ts, size_t from, size_t to) {
        std::string out;
        bool collate = false;
        for (size_t n = from; n < to; ++n) {
            const Token& t = ts[n];
            bool operand = true;
            switch (t.type) {
            case Token::Space: out += ' '; continue;
            case Token::String: out += Literal(t.text); break;
            case Token::Ident: out += QuoteIdentifier(CString(t.text)); break;
            case Token::Number: out += t.text; break;
            case Token::Placeholder: out += "?" + std::to_string(m_next++); break;
            case Token::Word: {
                const std::string up = Upper(t.text).str();
                // Declared names are looked up first, so a parameter called Yes is not read as a
                // truth value. The same name used twice gets the same number and thus one bound
                // value.
                const auto it = std::find(m_declared.begin(), m_declared.end(), up);
                if (it != m_declared.end())
                    out += "?" + std::to_string(it - m_declared.begin() + 1);
                else if (up == "TRUE" || up == "YES")
                    out += "-1";
                else if (up == "FALSE" || up == "NO")
                    out += "0";
                else {
                    out += t.text;
                    // NOT and NULL are no values to compare, so no collation may follow them.
                    operand = up != "NOT" && up != "NULL";
                }
                break;
            }
            case Token::Op:
                out += t.text == "!=" ? std::string("<>") : t.text;
                collate = IsComparison(t);
                continue;
            default: out += t.text; operand = false; break;
            }
            if (collate && operand) {
                out += " COLLATE ";
                out += kJetCollation;
            }
            collate = false;
        }
        return out;
    };
    if (simple) {
        // Table and condition are handed over separately and q.sql stays empty, so the caller can
        // build its own SELECT and keep the set updatable.
        q.table = CString(solid[3]->text);
        if (condStart)
            q.where = emit(body, condStart, body.size());
    } else {
        q.sql = emit(body, 0, body.size());
    }
    q.parameters = Parameters();
    return q;
}

std::string JetTranslator::TranslateCondition(const CString& jetCondition)
{
    // The same rules as a statement's condition.
    const CString probe = CString("SELECT * FROM [x] WHERE ") + jetCondition;
    // The table name x is never looked up; it only completes the statement so that the filter
    // passes through the same steps as a query's own condition.
    JetQuery q = Translate(probe);
    // No table means the probe was not simple. That happens with an empty filter or one containing
    // ORDER, GROUP or UNION, so callers must leave out an empty filter.
    if (q.table.IsEmpty())
        SyntaxError("ungültige Filterbedingung");
    return q.where;
}

} // namespace daoimpl
