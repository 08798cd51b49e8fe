/*
 * Moves typed values through a buffer to or from a CFile and writes object graphs as tagged
 * records. While storing, m_nMax counts the bytes waiting to be written; while loading, the bytes
 * from m_nCur to m_nMax are still unread. Classes and objects get running indexes, kept in
 * m_storeMap on one side and m_loadArray on the other, so both sides must assign them at the same
 * points. The load array also tracks whether an object has a holder, which decides who frees it
 * when a read is undone.
 */
#include "afx/archive.h"

#include <bit>
#include <cstring>
#include <string>

static_assert(std::endian::native == std::endian::little, "the archive writes host byte order");

namespace {

// A 16-bit tag opens each object record. Zero is null, a smaller number than 0x7FFF refers to an
// earlier object, and the top bit marks an earlier class. 0xFFFF announces a new class with its
// name, and 0x7FFF says that a 32-bit index follows.
constexpr WORD wNullTag = 0;
constexpr WORD wNewClassTag = 0xFFFF;
constexpr WORD wClassTag = 0x8000;
constexpr WORD wBigObjectTag = 0x7FFF;
constexpr DWORD dwBigClassTag = 0x80000000u;
// Keeps indexes clear of bit 31, which marks classes in the 32-bit form.
constexpr DWORD nMaxMapCount = 0x3FFFFFFEu;
constexpr UINT kMinBuffer = 128;

} // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*)
    : m_pFile(pFile), m_nMode(nMode)
{
    if (!pFile)
        AfxThrowInvalidArgException();
    m_strFileName = pFile->GetFilePath();
    m_buf.resize(nBufSize > static_cast<int>(kMinBuffer) ? static_cast<size_t>(nBufSize) : kMinBuffer);
    // Slot 0 stands for null, so the first class read gets index 1 and its first object index 2.
    if (IsLoading())
        m_loadArray.push_back({nullptr, Entry::null});
}

// A destructor must not throw, so a failed flush is swallowed here. Callers who need to learn of a
// write error have to call Close themselves.
CArchive::~CArchive()
{
    if (!m_pFile)
        return;
    if (m_nMode & bNoFlushOnDelete) {
        Abort();
        return;
    }
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
        Abort();
    } catch (...) {
        Abort();
    }
}

void CArchive::Throw(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

void CArchive::CheckFile() const
{
    if (!m_pFile)
        Throw(CArchiveException::generic);
}

// Hands the schema out once: a second call returns -1 until another read sets it.
UINT CArchive::GetObjectSchema()
{
    const UINT n = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return n;
}

void CArchive::Flush()
{
    CheckFile();
    if (IsStoring()) {
        if (m_nMax > 0) {
            const size_t n = m_nMax;
            // Cleared before the write, so that a failing write is not repeated by a later Close
            // or the destructor.
            m_nMax = 0;
            m_pFile->Write(m_buf.data(), static_cast<UINT>(n));
        }
        return;
    }
    // The file was read ahead of the caller. With 128 bytes buffered and 100 used, it is moved
    // back by 28, so that whoever reads it next continues at the right byte.
    const size_t unread = m_nMax - m_nCur;
    m_nCur = m_nMax = 0;
    // The count of remaining bytes belonged to the old file position and is worked out again when
    // needed.
    m_fileLeftState = FileLeft::unknown;
    if (unread > 0) {
        try {
            m_pFile->Seek(-static_cast<LONGLONG>(unread), CFile::current);
        } catch (CException* e) {
            e->Delete(); // a stream cannot go back; the bytes are gone
        }
    }
}

void CArchive::Close()
{
    if (!m_pFile)
        return;
    // If the flush throws, m_pFile stays set and the archive still counts as open; Abort then
    // detaches it without writing.
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    m_pFile = nullptr;
    m_nCur = m_nMax = 0;
}

// ------------------------------------------------------------ raw bytes

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    CheckFile();
    if (!IsStoring())
        Throw(CArchiveException::readOnly);
    if (nMax == 0)
        return;
    const BYTE* p = static_cast<const BYTE*>(lpBuf);
    const size_t cap = m_buf.size();
    if (m_nMax + nMax <= cap) {
        std::memcpy(m_buf.data() + m_nMax, p, nMax);
        m_nMax += nMax;
        return;
    }
    // Pending bytes must go first to keep the order. With a buffer of 128 and 100 pending, 60 more
    // bytes cause a write of 100 and then wait in the buffer; a block of 128 or more is written
    // directly.
    Flush();
    if (nMax >= cap) {
        m_pFile->Write(p, nMax);
        return;
    }
    std::memcpy(m_buf.data(), p, nMax);
    m_nMax = nMax;
}

void CArchive::FillBuffer()
{
    // Called only when the buffer is empty.
    m_nCur = m_nMax = 0;
    const UINT n = m_pFile->Read(m_buf.data(), static_cast<UINT>(m_buf.size()));
    m_nMax = n;
    // m_nFileLeft counts only what is still in the file, not what is buffered. It stops at 0 if
    // the file delivers more than its length promised.
    if (m_fileLeftState == FileLeft::known)
        m_nFileLeft = n <= m_nFileLeft ? m_nFileLeft - n : 0;
}

// Returns fewer bytes than asked for at the end of the file and does not throw; ReadExact turns a
// short count into an exception.
UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    CheckFile();
    if (IsStoring())
        Throw(CArchiveException::writeOnly);
    BYTE* p = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nMax) {
        if (m_nCur == m_nMax) {
            const UINT want = nMax - done;
            if (want >= m_buf.size()) {
                // Large blocks go straight to the caller.
                const UINT n = m_pFile->Read(p + done, want);
                if (m_fileLeftState == FileLeft::known)
                    m_nFileLeft = n <= m_nFileLeft ? m_nFileLeft - n : 0;
                done += n;
                break;
            }
            FillBuffer();
            if (m_nMax == 0)
                break;
        }
        const size_t n = std::min<size_t>(nMax - done, m_nMax - m_nCur);
        std::memcpy(p + done, m_buf.data() + m_nCur, n);
        m_nCur += n;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CArchive::ReadExact(void* p, UINT n)
{
    if (Read(p, n) != n)
        Throw(CArchiveException::endOfFile);
}

// Looks at the next byte without using it up; the caller advances m_nCur. It returns false at the
// end of the file.
bool CArchive::PeekByte(BYTE& b)
{
    if (m_nCur == m_nMax) {
        FillBuffer();
        if (m_nMax == 0)
            return false;
    }
    b = m_buf[m_nCur];
    return true;
}

ULONGLONG CArchive::GetBytesLeft()
{
    CheckFile();
    if (IsStoring())
        return 0;
    if (m_fileLeftState == FileLeft::unknown) {
        try {
            const ULONGLONG pos = m_pFile->GetPosition();
            const ULONGLONG len = m_pFile->GetLength();
            m_nFileLeft = len > pos ? len - pos : 0;
            m_fileLeftState = FileLeft::known;
        } catch (CException* e) {
            e->Delete();
            // A file that cannot tell its position or length yields the largest value as its
            // count, so CheckAvailable lets any size through and a shortage is found only while
            // reading.
            m_fileLeftState = FileLeft::unavailable;
        }
    }
    if (m_fileLeftState == FileLeft::unavailable)
        return static_cast<ULONGLONG>(-1);
    return m_nFileLeft + (m_nMax - m_nCur);
}

// Called before memory is reserved for a length taken from the file, so a damaged length fails at
// once instead of causing a huge allocation.
void CArchive::CheckAvailable(ULONGLONG nBytes)
{
    if (nBytes > GetBytesLeft())
        Throw(CArchiveException::endOfFile);
}

CArchive& CArchive::operator>>(bool& v)
{
    BYTE b;
    ReadValue(b);
    v = b != 0;
    return *this;
}

// -------------------------------------------------------------- strings

CArchive& CArchive::operator<<(const CString& s)
{
    const std::string bytes = s.ToAnsi();
    const size_t n = bytes.size();
    // A length of 254 takes one byte, and 300 is written as FF 2C 01. The WORD form stops below
    // 0xFFFE because that value marks UTF-16 text and 0xFFFF announces a DWORD.
    if (n < 255) {
        *this << static_cast<BYTE>(n);
    } else if (n < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
    } else {
        if (n > 0xFFFFFFFFu)
            Throw(CArchiveException::generic);
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(n);
    }
    Write(bytes.data(), static_cast<UINT>(n));
    return *this;
}

CArchive& CArchive::operator>>(CString& s)
{
    // Length: BYTE, or 0xFF and a WORD, or 0xFF 0xFFFF and a DWORD; the WORD
    // 0xFFFE marks UTF-16 characters, followed by a length of that form.
    bool wide = false;
    ULONGLONG len;
    BYTE b;
    *this >> b;
    if (b < 0xFF) {
        len = b;
    } else {
        WORD w;
        *this >> w;
        bool done = false;
        if (w == 0xFFFE) {
            wide = true;
            *this >> b;
            // After the UTF-16 mark the length starts over with its own BYTE, and only 0xFF there
            // leads on to another WORD.
            if (b < 0xFF) {
                len = b;
                done = true;
            } else {
                *this >> w;
            }
        }
        if (!done) {
            if (w < 0xFFFF) {
                len = w;
            } else {
                DWORD d;
                *this >> d;
                len = d;
            }
        }
    }
    // A UTF-16 length counts characters of two bytes; the product is formed in 64 bits so that
    // doubling cannot overflow.
    const ULONGLONG bytes = wide ? len * 2 : len;
    CheckAvailable(bytes);
    if (wide) {
        std::u16string u(static_cast<size_t>(len), u'\0');
        ReadExact(u.data(), static_cast<UINT>(bytes));
        s = CString::FromUtf16(u);
    } else {
        std::string a(static_cast<size_t>(len), '\0');
        ReadExact(a.data(), static_cast<UINT>(bytes));
        s = CString::FromAnsi(a);
    }
    return *this;
}

// Writes the converted bytes alone, without length or terminator, so the caller adds any line end.
// Null writes nothing.
void CArchive::WriteString(const char* lpsz)
{
    if (!lpsz)
        return;
    const std::string bytes = CString(lpsz).ToAnsi();
    Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

// Reads the bytes of one line (without its line end) up to maxBytes; ended
// tells whether the line end was consumed.
std::string CArchive::ReadLineBytes(UINT maxBytes, bool& any, bool& ended)
{
    CheckFile();
    if (IsStoring())
        Throw(CArchiveException::writeOnly);
    std::string line;
    any = ended = false;
    BYTE b;
    while (line.size() < maxBytes && PeekByte(b)) {
        any = true;
        // The byte is used up before the next peek, because that peek may refill the buffer and
        // reset m_nCur.
        ++m_nCur;
        if (b == '\n') {
            ended = true;
            break;
        }
        // Only CR followed by LF ends the line; a lone CR is kept as text, also at the end of the
        // file.
        if (b == '\r') {
            BYTE next;
            if (PeekByte(next) && next == '\n') {
                ++m_nCur;
                ended = true;
                break;
            }
        }
        line += static_cast<char>(b);
    }
    return line;
}

// Fills at most nMax - 1 bytes and a terminator, and drops the line end. Null means that nothing
// was read, while an empty string is an empty line. A line longer than the buffer continues with
// the next call.
char* CArchive::ReadString(char* lpsz, UINT nMax)
{
    CheckFile();
    if (IsStoring())
        Throw(CArchiveException::writeOnly);
    if (!lpsz || nMax == 0)
        return nullptr;
    lpsz[0] = '\0';
    if (nMax == 1)
        return nullptr; // no room for a single byte: stop the caller's loop
    size_t n = 0;
    bool any = false;
    BYTE b;
    while (n + 1 < nMax && PeekByte(b)) {
        if (b == '\n') {
            ++m_nCur;
            any = true;
            break;
        }
        if (b == '\r') {
            ++m_nCur;
            any = true;
            BYTE next;
            if (PeekByte(next) && next == '\n') {
                ++m_nCur;
                break;
            }
            lpsz[n++] = '\r';
            continue;
        }
        // A byte from 0x80 upwards can become several bytes in the string's own encoding, so the
        // room needed is known only after conversion.
        const std::string u = b < 0x80 ? std::string(1, static_cast<char>(b))
                                       : CString::FromAnsi(std::string(1, static_cast<char>(b))).str();
        // The byte has not been used up yet, so it is not lost: with one place free, a two-byte
        // character waits for the next call.
        if (u.size() > nMax - 1 - n)
            break; // the rest of the line comes with the next call
        std::memcpy(lpsz + n, u.data(), u.size());
        n += u.size();
        ++m_nCur;
        any = true;
    }
    lpsz[n] = '\0';
    return any ? lpsz : nullptr;
}

BOOL CArchive::ReadString(CString& rString)
{
    bool any, ended;
    // The limit is the largest UINT, so the line is read whole. The result tells an empty line,
    // which returns TRUE, from the end of the file.
    const std::string line = ReadLineBytes(static_cast<UINT>(-1), any, ended);
    rString = CString::FromAnsi(line);
    return any ? TRUE : FALSE;
}

// --------------------------------------------------------------- counts

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    // 0xFFFF is the mark for the long form, so a count of exactly 65535 already needs it: FF FF,
    // then FF FF 00 00.
    if (dwCount < 0xFFFF) {
        *this << static_cast<WORD>(dwCount);
    } else {
        if (dwCount > 0xFFFFFFFFu)
            Throw(CArchiveException::generic);
        *this << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(dwCount);
    }
}

DWORD_PTR CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    DWORD_PTR n = w;
    if (w == 0xFFFF) {
        DWORD d;
        *this >> d;
        n = d;
    }
    // Every element takes at least one byte.
    CheckAvailable(n);
    return n;
}

// ------------------------------------------------------ object references

DWORD CArchive::NextMapIndex()
{
    // Used in both directions, since storing and loading must count classes and objects alike for
    // the references to match.
    if (m_nMapCount >= nMaxMapCount)
        Throw(CArchiveException::badIndex);
    return m_nMapCount++;
}

// Gives an index to an object that does not pass through WriteObject or ReadObject, so that others
// can refer to it. It has to be called at the same point when storing and when loading. A loaded
// one counts as held, so GetUnheldObjects does not list it.
void CArchive::MapObject(const CObject* pOb)
{
    if (!pOb)
        return;
    if (IsStoring()) {
        if (m_storeMap.find(pOb) == m_storeMap.end())
            m_storeMap.emplace(pOb, NextMapIndex());
    } else {
        NextMapIndex();
        m_loadIndex[pOb] = m_loadArray.size();
        m_loadArray.push_back({pOb, Entry::held});
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    CheckFile();
    if (!IsStoring())
        Throw(CArchiveException::readOnly);
    if (!pClassRef || !pClassRef->IsSerial())
        Throw(CArchiveException::badClass);
    const auto it = m_storeMap.find(pClassRef);
    // A class already written is named by its index: index 3 becomes the tag 0x8003. From 0x7FFF
    // upwards the 32-bit form is used.
    if (it != m_storeMap.end()) {
        const DWORD c = it->second;
        if (c < wBigObjectTag)
            *this << static_cast<WORD>(wClassTag | c);
        else
            *this << wBigObjectTag << static_cast<DWORD>(dwBigClassTag | c);
        return;
    }
    const size_t len = std::strlen(pClassRef->m_lpszClassName);
    if (len > 0xFFFF)
        Throw(CArchiveException::badClass);
    *this << wNewClassTag << static_cast<WORD>(pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA)
          << static_cast<WORD>(len);
    Write(pClassRef->m_lpszClassName, static_cast<UINT>(len));
    // The class takes its index after its name and before its first object gets one, the same
    // order in which ReadClass and ReadObjectImpl fill their slots.
    m_storeMap.emplace(pClassRef, NextMapIndex());
}

void CArchive::WriteObject(const CObject* pOb)
{
    CheckFile();
    if (!IsStoring())
        Throw(CArchiveException::readOnly);
    if (!pOb) {
        *this << wNullTag;
        return;
    }
    // An object met again is written as its index, so shared objects stay shared and cycles come
    // to an end.
    const auto it = m_storeMap.find(pOb);
    if (it != m_storeMap.end()) {
        const DWORD i = it->second;
        if (i < wBigObjectTag)
            *this << static_cast<WORD>(i);
        else
            *this << wBigObjectTag << i;
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    // Indexed before its fields, so that they may refer back to it.
    m_storeMap.emplace(pOb, NextMapIndex());
    // Serialize is not const because the same method also loads, hence the cast.
    const_cast<CObject*>(pOb)->Serialize(*this);
}

// Reads a tag and returns the class it names. If the tag refers to an earlier object, the result
// is null and the index goes to pObTag; a caller that passes no pObTag accepts classes only.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    CheckFile();
    if (IsStoring())
        Throw(CArchiveException::writeOnly);
    WORD wTag;
    *this >> wTag;
    DWORD obTag;
    // Brings both forms to 32 bits with the class mark in bit 31: 0x8003 becomes 0x80000003 and
    // 0x0005 stays 5.
    if (wTag == wBigObjectTag)
        *this >> obTag;
    else
        obTag = (static_cast<DWORD>(wTag & wClassTag) << 16) | (wTag & ~wClassTag);

    if (!(obTag & dwBigClassTag)) {
        if (!pObTag)
            Throw(CArchiveException::badIndex); // an object where a class belongs
        *pObTag = obTag;
        return nullptr;
    }

    CRuntimeClass* pClassRef;
    UINT nSchema;
    if (wTag == wNewClassTag) {
        WORD wSchema, nLen;
        *this >> wSchema >> nLen;
        CheckAvailable(nLen);
        std::string name(nLen, '\0');
        ReadExact(name.data(), nLen);
        // A name with a zero byte inside would be cut short by c_str and could match another
        // class, so it is refused.
        pClassRef = name.find('\0') == std::string::npos ? CRuntimeClass::FromName(name.c_str()) : nullptr;
        if (!pClassRef || !pClassRef->m_pfnCreateObject)
            Throw(CArchiveException::badClass);
        nSchema = wSchema;
        // Only a class marked as versionable may be read with a different schema. The number is
        // remembered per class, since later references to the class do not repeat it.
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema) {
            if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
                Throw(CArchiveException::badSchema);
            m_schemaMap[pClassRef] = nSchema;
        }
        NextMapIndex();
        m_loadArray.push_back({pClassRef, Entry::cls});
    } else {
        const DWORD nClassIndex = obTag & ~dwBigClassTag;
        // The index comes from the file, so the slot must be proved to hold a class before its
        // pointer is cast.
        if (nClassIndex == 0 || nClassIndex >= m_loadArray.size() || m_loadArray[nClassIndex].kind != Entry::cls)
            Throw(CArchiveException::badIndex);
        pClassRef = static_cast<CRuntimeClass*>(const_cast<void*>(m_loadArray[nClassIndex].p));
        const auto it = m_schemaMap.find(pClassRef);
        nSchema = it != m_schemaMap.end() ? it->second : (pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA);
    }

    if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested))
        Throw(CArchiveException::badClass);
    if (pSchema)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested, bool* pbCreated)
{
    return ReadObjectImpl(pClassRefRequested, pbCreated, false, nullptr);
}

// The caller becomes the only holder of the new object. A reference to an object read earlier is
// refused, as two owners would both delete it.
CObject* CArchive::ReadOwnedObject(const CRuntimeClass* pClassRefRequested)
{
    return ReadObjectImpl(pClassRefRequested, nullptr, true, nullptr);
}

// The function given reads the fields in place of Serialize, and the record must be of exactly
// this class, not a derived one.
CObject* CArchive::ReadOwnedObject(const CRuntimeClass* pClass, const std::function<void(CObject*)>& read)
{
    return ReadObjectImpl(pClass, nullptr, true, &read);
}

CObject* CArchive::ReadObjectImpl(const CRuntimeClass* pClassRefRequested, bool* pbCreated, bool bOwned,
                                  const std::function<void(CObject*)>* pRead)
{
    if (pbCreated)
        *pbCreated = false;
    UINT nSchema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
    if (!pClassRef) {
        if (obTag >= m_loadArray.size())
            Throw(CArchiveException::badIndex);
        const LoadEntry& e = m_loadArray[obTag];
        if (e.kind == Entry::null)
            return nullptr;
        // An object still being read is accepted, since its own fields may refer back to it.
        if (e.kind != Entry::reading && e.kind != Entry::object && e.kind != Entry::held)
            Throw(CArchiveException::badIndex); // a class, or an object that failed
        if (bOwned)
            Throw(CArchiveException::badIndex); // it has a holder already
        CObject* pOb = static_cast<CObject*>(const_cast<void*>(e.p));
        if (pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
            Throw(CArchiveException::badClass);
        return pOb;
    }
    if (pRead && pClassRef != pClassRefRequested)
        Throw(CArchiveException::badClass);
    // Far above any stored file; deeper records would exhaust the stack.
    if (m_nDepth >= kMaxDepth)
        Throw(CArchiveException::generic);

    NextMapIndex();
    CObject* pOb = pClassRef->CreateObject();
    if (!pOb)
        AfxThrowMemoryException();
    const size_t index = m_loadArray.size();
    try {
        // The slot is filled before the fields are read, so it gets the lower index, as in
        // WriteObject, and back references find it.
        m_loadArray.push_back({pOb, Entry::reading});
        m_loadIndex[pOb] = index;
    } catch (...) {
        // The slot may exist although the map entry failed; it must not keep a pointer to the
        // object deleted here.
        if (m_loadArray.size() > index)
            m_loadArray[index].kind = Entry::dead;
        delete pOb;
        AfxThrowMemoryException();
    }
    // Objects nested in this one overwrite the schema, so the outer value is put back on success
    // and on failure.
    const UINT nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = pRead ? static_cast<UINT>(-1) : nSchema;
    ++m_nDepth;
    try {
        if (pRead)
            (*pRead)(pOb);
        else
            pOb->Serialize(*this);
    } catch (...) {
        --m_nDepth;
        m_nObjectSchema = nSchemaSave;
        // The object and whatever was read into it are gone: no later
        // reference may reach them.
        for (size_t i = index; i < m_loadArray.size(); ++i)
            if (m_loadArray[i].kind != Entry::cls && m_loadArray[i].kind != Entry::null)
                m_loadArray[i].kind = Entry::dead;
        delete pOb;
        throw;
    }
    --m_nDepth;
    m_nObjectSchema = nSchemaSave;
    // Entry::object means that nobody has claimed the object yet; HoldObject changes that later.
    m_loadArray[index].kind = bOwned ? Entry::held : Entry::object;
    // Slots from index + 1 up to end were made while this object was read. DiscardObject uses the
    // range to find what belongs to it.
    m_loadArray[index].end = m_loadArray.size();
    if (pbCreated)
        *pbCreated = true;
    return pOb;
}

// Undoes a finished read: deletes the object together with the unclaimed ones made during its
// read, and kills their slots so that later references to them throw. Held objects in the range
// are not deleted here, as that is their holder's task.
void CArchive::DiscardObject(CObject* pOb)
{
    if (!pOb)
        return;
    const auto it = m_loadIndex.find(pOb);
    if (it == m_loadIndex.end() ||
        (m_loadArray[it->second].kind != Entry::object && m_loadArray[it->second].kind != Entry::held) ||
        m_loadArray[it->second].end == 0)
        return; // not made here, or gone already
    const size_t index = it->second;
    const size_t end = m_loadArray[index].end;
    // What its read made and no holder took (elements of a plain list) has
    // no one else to free it.
    std::vector<CObject*> unheld;
    for (size_t i = index + 1; i < end; ++i)
        if (m_loadArray[i].kind == Entry::object)
            unheld.push_back(static_cast<CObject*>(const_cast<void*>(m_loadArray[i].p)));
    // Slots of classes stay valid, because later records may still name the class by its index.
    for (size_t i = index; i < end; ++i)
        if (m_loadArray[i].kind != Entry::cls && m_loadArray[i].kind != Entry::null)
            m_loadArray[i].kind = Entry::dead;
    // The outer object goes first, so the unclaimed ones still exist while its destructor runs;
    // they follow in reverse order of creation.
    delete pOb;
    for (auto u = unheld.rbegin(); u != unheld.rend(); ++u)
        delete *u;
}

// Tells the archive that someone has taken the object over. From then on DiscardObject on an
// enclosing object and GetUnheldObjects leave it alone. Null and objects not read here are
// ignored.
void CArchive::HoldObject(const CObject* pOb)
{
    const auto it = pOb ? m_loadIndex.find(pOb) : m_loadIndex.end();
    if (it != m_loadIndex.end() && m_loadArray[it->second].kind == Entry::object)
        m_loadArray[it->second].kind = Entry::held;
}

// Lists, in the order of reading, the objects that no holder has claimed; the archive does not
// delete them itself.
std::vector<CObject*> CArchive::GetUnheldObjects() const
{
    std::vector<CObject*> out;
    for (const LoadEntry& e : m_loadArray)
        if (e.kind == Entry::object)
            out.push_back(static_cast<CObject*>(const_cast<void*>(e.p)));
    return out;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb)
{
    // Null as the requested class accepts an object of any class, so the caller has to check the
    // type.
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CObject* AfxReadObject(CArchive& ar, const CRuntimeClass* cls) { return ar.ReadObject(cls); }
