#pragma once
// The framework's database classes on SQLite: a database file, record sets
// with field exchange, and the exception that carries the engine's error.
// Databases open read-only; the first change (AddNew, Edit, Delete) reopens
// the file for writing unless it was opened read-only. A file of the old Jet
// engine (*.mdb), known by its header, is refused with a message saying so.
#include "afx/cstring.h"
#include "afx/exceptions.h"
#include "afx/object.h"

#include <memory>
#include <string>
#include <vector>

namespace daoimpl {
class Connection;
struct Value;
} // namespace daoimpl

// ---- engine
// Started on the first use of any database; AfxDaoTerm ends it (also done
// when the program ends). Both may be called more than once.
void AfxDaoInit();
void AfxDaoTerm();

// ---- errors
class CDaoErrorInfo {
public:
    long m_lErrorCode = 0;     // the engine's error number (Jet numbering)
    CString m_strSource;
    CString m_strDescription;  // German text for the user
    CString m_strHelpFile;
    long m_lHelpContext = 0;
};

enum {
    NO_AFX_DAO_ERROR = 0,
    AFX_DAO_ERROR_MIN = 2000,
    AFX_DAO_ERROR_ENGINE_INITIALIZATION = AFX_DAO_ERROR_MIN,
    AFX_DAO_ERROR_DFX_BIND,
    AFX_DAO_ERROR_OBJECT_NOT_OPEN,
    AFX_DAO_ERROR_MAX = AFX_DAO_ERROR_OBJECT_NOT_OPEN
};

class CDaoException : public CException {
    DECLARE_DYNAMIC(CDaoException)
public:
    CDaoException();
    ~CDaoException() override;

    CString GetErrorText() const override;
    short GetErrorCount() const { return m_pErrorInfo ? 1 : 0; }

    long m_scode = 0;          // SQLite's result code, 0 when none
    int m_nAfxDaoError = NO_AFX_DAO_ERROR;
    CDaoErrorInfo* m_pErrorInfo; // never nullptr for thrown exceptions

private:
    CDaoErrorInfo m_info;
};

[[noreturn]] void AfxThrowDaoException(int nAfxDaoError = NO_AFX_DAO_ERROR, long scode = 0);

// ---- open types and options (the engine's values)
enum {
    dbOpenTable = 1,
    dbOpenDynaset = 2,
    dbOpenSnapshot = 4,
    dbOpenForwardOnly = 8,
};
enum {
    dbReadOnly = 4,
    dbAppendOnly = 8,
    dbForwardOnly = 256,
};
constexpr int AFX_DAO_USE_DEFAULT_TYPE = -1;

// ---- database
class CDaoDatabase : public CObject {
    DECLARE_DYNAMIC(CDaoDatabase)
public:
    CDaoDatabase();
    ~CDaoDatabase() override;

    // Opens an existing database file (never creates one). bExclusive and
    // the connect string are accepted and ignored. Throws CDaoException*.
    virtual void Open(const char* lpszName, BOOL bExclusive = FALSE, BOOL bReadOnly = FALSE,
                      const char* lpszConnect = "");
    virtual void Close();
    BOOL IsOpen() const { return m_conn != nullptr; }
    BOOL CanUpdate() const;
    CString GetName() const;

private:
    friend class CDaoRecordset;
    std::shared_ptr<daoimpl::Connection> m_conn;
};

// ---- field exchange
class CDaoRecordset;

class CDaoFieldExchange {
public:
    enum FieldType { none = 0, outputColumn = 1, param = 2 };
    void SetFieldType(UINT nFieldType) { m_nFieldType = nFieldType; }
    UINT m_nFieldType = none;

    // What a DFX_ call announces: one member of the record set.
    enum Kind { kText, kDouble, kBool, kLong, kLong32 };
    void Exchange(Kind kind, const char* name, void* value, int maxLength);

private:
    friend class CDaoRecordset;
    explicit CDaoFieldExchange(CDaoRecordset* rs) : m_prs(rs) {}
    CDaoRecordset* m_prs;
};

// Text of up to nMaxLength characters (a longer value is refused on Update).
void DFX_Text(CDaoFieldExchange* pFX, const char* lpszName, CString& value, int nMaxLength = 255);
void DFX_Double(CDaoFieldExchange* pFX, const char* lpszName, double& value);
// Stored as the engine's Yes/No: -1 for TRUE, 0 for FALSE.
void DFX_Bool(CDaoFieldExchange* pFX, const char* lpszName, BOOL& value);
void DFX_Long(CDaoFieldExchange* pFX, const char* lpszName, long& value);
void DFX_Long(CDaoFieldExchange* pFX, const char* lpszName, LONG& value);

// Values a member holds after AddNew until it is given one; a field that
// still holds it on Update is left to the table's default.
constexpr double AFX_DAO_DOUBLE_PSEUDO_NULL = -1.123e19;
constexpr BOOL AFX_DAO_BOOL_PSEUDO_NULL = 2;
constexpr long AFX_DAO_LONG_PSEUDO_NULL = 0x4a4d4120L;

// ---- record set
// A derived class names its database (GetDefaultDBName), its table or query
// (GetDefaultSQL, e.g. "[BasicBeams]"), and its members (DoFieldExchange).
// Parameters are members exchanged with the field type param, in the order
// of the placeholders: "?" or the names of a PARAMETERS clause. They are
// bound as values, never put into the query text. A filter (m_strFilter) is
// Jet SQL and may use placeholders too.
class CDaoRecordset : public CObject {
    DECLARE_DYNAMIC(CDaoRecordset)
public:
    explicit CDaoRecordset(CDaoDatabase* pDatabase = nullptr);
    ~CDaoRecordset() override;

    // lpszSQL: a table name ("[T]" or T), or a SELECT statement; nullptr for
    // GetDefaultSQL(). Throws CDaoException*.
    virtual void Open(int nOpenType = AFX_DAO_USE_DEFAULT_TYPE, const char* lpszSQL = nullptr, int nOptions = 0);
    virtual void Close();
    BOOL IsOpen() const { return m_open; }

    BOOL IsBOF() const;
    BOOL IsEOF() const;
    BOOL IsDeleted() const;
    void MoveNext();
    void MovePrev();
    void MoveFirst();
    void MoveLast();
    long GetRecordCount() const;

    BOOL CanUpdate() const;
    BOOL CanAppend() const { return CanUpdate(); }
    virtual void AddNew();
    virtual void Edit();
    virtual void Update();
    virtual void CancelUpdate();
    virtual void Delete();

    // Whether the member (a field member's address) holds Null.
    BOOL IsFieldNull(void* pv) const;

    virtual CString GetDefaultDBName();
    virtual CString GetDefaultSQL();
    virtual void DoFieldExchange(CDaoFieldExchange* pFX);

    CDaoDatabase* m_pDatabase;
    CString m_strFilter;
    int m_nFields = 0;
    int m_nParams = 0;
    int m_nDefaultType = dbOpenDynaset;

private:
    friend class CDaoFieldExchange;
    struct Binding {
        CDaoFieldExchange::Kind kind;
        CString name;
        void* address;
        int maxLength;
    };
    struct Row;
    enum EditMode { noEdit, editing, adding };

    void RequireOpen() const;
    void RequireCurrent() const;
    void LoadCurrent();
    void SeekForward(long from);
    void SeekBackward(long from);
    void Fetch(const std::string& sql, const std::vector<daoimpl::Value>& params, bool withRowid);
    daoimpl::Value MemberValue(const Binding& b) const;
    void SetPseudoNull(const Binding& b);

    std::vector<Binding> m_fields;
    std::vector<Binding> m_params;
    std::vector<Row> m_rows;
    std::vector<daoimpl::Value> m_cache; // member values at AddNew / Edit
    std::vector<bool> m_null;            // of the current record's fields
    long m_pos = -1;
    bool m_open = false;
    bool m_updatable = false;
    bool m_ownDatabase = false;
    EditMode m_editMode = noEdit;
    CString m_table;
    std::shared_ptr<daoimpl::Connection> m_conn;
};
