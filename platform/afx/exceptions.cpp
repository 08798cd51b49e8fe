/*
 * Turns causes of failure into German messages and throws the exception objects that carry them.
 * File code maps an errno value to a cause with OsErrorToException and passes it to an AfxThrow
 * function, which allocates the object. The catcher then asks the virtual GetErrorText, directly
 * or through GetErrorMessage, which copies the same text into a plain buffer. The message tables
 * are indexed by cause, so their order is tied to the enums in the header.
 */
#include "afx/exceptions.h"

#include <cerrno>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)

namespace {

// Appends the name as " (Datei: x.dat)"; an empty name leaves the sentence as it is.
CString withFileName(const char* text, const CString& fileName)
{
    CString s(text);
    if (!fileName.IsEmpty())
        s += CString(" (Datei: ") + fileName + ")";
    return s;
}

} // namespace

// The empty default makes GetErrorMessage return FALSE. CUserException relies on it by not
// overriding this method.
CString CException::GetErrorText() const { return CString(); }

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    // The help context is set to 0 whatever the text, so a caller never reads an uninitialised
    // value.
    if (pnHelpContext)
        *pnHelpContext = 0;
    const CString text = GetErrorText();
    if (lpszError && nMaxError > 0) {
        size_t n = static_cast<size_t>(text.GetLength());
        // One byte is kept for the terminating NUL. With "für" (66 C3 BC 72) and nMaxError 3, n
        // starts at 2, where BC is a continuation byte, so n drops to 1 and only "f" is copied.
        if (n > nMaxError - 1)
            n = nMaxError - 1;
        // Never cut a UTF-8 sequence in half.
        while (n > 0 && n < static_cast<size_t>(text.GetLength()) &&
               (static_cast<unsigned char>(text.str()[n]) & 0xC0) == 0x80)
            --n;
        std::memcpy(lpszError, text.GetString(), n);
        lpszError[n] = '\0';
    }
    return text.IsEmpty() ? FALSE : TRUE;
}

CString CArchiveException::GetErrorText() const
{
    // The position in the table is the enum value: a new cause needs its text at the same index.
    static const char* const texts[] = {
        "Kein Fehler.",
        "Unerwarteter Fehler beim Lesen oder Schreiben der Daten.",
        "Es wurde versucht, in ein zum Lesen geöffnetes Archiv zu schreiben.",
        "Unerwartetes Dateiende: die Daten sind unvollständig.",
        "Es wurde versucht, aus einem zum Schreiben geöffneten Archiv zu lesen.",
        "Die Daten haben ein ungültiges Format (ungültiger Verweis).",
        "Die Daten enthalten ein Objekt einer unbekannten oder unerwarteten Klasse.",
        "Die Daten enthalten ein Objekt einer nicht unterstützten Version.",
    };
    const int n = static_cast<int>(sizeof(texts) / sizeof(texts[0]));
    // m_cause is a public int and may hold anything, so a value outside the table gets the generic
    // text instead of reading past its end.
    return withFileName(m_cause >= 0 && m_cause < n ? texts[m_cause] : texts[generic], m_strFileName);
}

CString CFileException::GetErrorText() const
{
    // Same rule as for the archive texts: entry 2 belongs to fileNotFound, entry 14 to endOfFile.
    static const char* const texts[] = {
        "Kein Fehler.",
        "Unbekannter Fehler beim Zugriff auf die Datei.",
        "Die Datei wurde nicht gefunden.",
        "Der Pfad ist ungültig oder existiert nicht.",
        "Es sind zu viele Dateien geöffnet.",
        "Der Zugriff auf die Datei wurde verweigert.",
        "Die Datei ist ungültig oder nicht geöffnet.",
        "Das aktuelle Verzeichnis kann nicht entfernt werden.",
        "Das Verzeichnis ist voll.",
        "Fehler beim Positionieren in der Datei.",
        "Hardwarefehler beim Zugriff auf die Datei.",
        "Die Datei wird von einem anderen Programm verwendet.",
        "Ein Bereich der Datei ist gesperrt.",
        "Der Datenträger ist voll.",
        "Das Dateiende wurde erreicht.",
    };
    const int n = static_cast<int>(sizeof(texts) / sizeof(texts[0]));
    return withFileName(m_cause >= 0 && m_cause < n ? texts[m_cause] : texts[generic], m_strFileName);
}

// Many errno values share one cause, so the original number is worth keeping in m_lOsError. EINVAL
// counts as a bad path and EBADF as an invalid file, which fits opening by name; callers working
// on an open descriptor replace these values first where they mean something else.
int CFileException::OsErrorToException(LONG e)
{
    switch (e) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return diskFull;
    case EIO: return hardIO;
    case ESPIPE:
    case EOVERFLOW: return badSeek;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    case EAGAIN:
    case EDEADLK: return lockViolation;
    default: return generic;
    }
}

CString CMemoryException::GetErrorText() const { return CString("Nicht genügend Arbeitsspeicher."); }

CString CNotSupportedException::GetErrorText() const { return CString("Der Vorgang wird nicht unterstützt."); }

CString CInvalidArgException::GetErrorText() const
{
    return CString("Ein ungültiges Argument wurde übergeben.");
}

void AfxThrowArchiveException(int cause, const char* name) { throw new CArchiveException(cause, name); }

void AfxThrowFileException(int cause, LONG lOsError, const char* fileName)
{
    throw new CFileException(cause, lOsError, fileName);
}

void AfxThrowMemoryException() { throw new CMemoryException; }

void AfxThrowNotSupportedException() { throw new CNotSupportedException; }

void AfxThrowInvalidArgException() { throw new CInvalidArgException; }

void AfxThrowUserException() { throw new CUserException; }
