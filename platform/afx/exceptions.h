#pragma once
// The framework's exception objects. They are thrown by pointer and the
// catcher deletes them:  catch (CException* e) { ...; e->Delete(); }
#include "afx/cstring.h"
#include "afx/object.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    CException() = default;
    ~CException() override = default;

    void Delete() { delete this; }

    // The German text for the user; empty when there is nothing to tell.
    virtual CString GetErrorText() const;
    // Copies the text into a caller buffer (cut to nMaxError - 1 bytes);
    // FALSE when there is no text.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
};

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none,
        generic,
        readOnly,  // write to an archive opened for loading
        endOfFile,
        writeOnly, // read from an archive opened for storing
        badIndex,
        badClass,
        badSchema
    };

    explicit CArchiveException(int cause = none, const char* archiveName = nullptr)
        : m_cause(cause), m_strFileName(archiveName ? archiveName : "")
    {
    }

    CString GetErrorText() const override;

    int m_cause;
    CString m_strFileName;
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, const char* fileName = nullptr)
        : m_cause(cause), m_lOsError(lOsError), m_strFileName(fileName ? fileName : "")
    {
    }

    CString GetErrorText() const override;

    // The cause that fits a POSIX errno value.
    static int OsErrorToException(LONG lOsError);

    int m_cause;
    LONG m_lOsError; // errno, or -1 when none
    CString m_strFileName;
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CString GetErrorText() const override;
};

class CNotSupportedException : public CException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    CString GetErrorText() const override;
};

// A call with an argument out of range (an index or position naming nothing).
class CInvalidArgException : public CException {
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    CString GetErrorText() const override;
};

// Thrown after the user has already been told; it carries no text.
class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
};

[[noreturn]] void AfxThrowArchiveException(int cause, const char* name = nullptr);
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, const char* fileName = nullptr);
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowUserException();
