/*
 * Implements a byte string holding UTF-8 text in m_s, with conversions to and from Windows-1252
 * and UTF-16, searching, trimming, editing, printf-style formatting and lookup of texts by id.
 * Conversions and case mapping decode through nextCodePoint and write through appendUtf8, while
 * lengths, indexes and search results count bytes. Null text arguments are mostly read as empty
 * strings. Formatting and case-blind comparison use one shared "C" locale, so the user's locale
 * doesn't alter them. LoadString asks the resolvers registered beforehand, whose list is guarded
 * by a mutex.
 */
#include "afx/cstring.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <mutex>
#include <vector>

namespace {

// Windows-1252 code points for bytes 0x80-0x9F; 0 where the code page has no
// character (those bytes map to the C1 control of the same value).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The thresholds pick the shortest form, with six payload bits in each trailing byte. U+20AC takes
// the three-byte branch: 0xE0|2, 0x80|2, 0x80|0x2C, giving E2 82 AC. There is no range check, so
// cp must not exceed 0x10FFFF.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one code point; a malformed sequence yields its first byte as a
// Latin-1 character so that nothing is dropped.
char32_t nextCodePoint(const std::string& s, size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Gives the six payload bits of the k-th byte after the lead, or -1 if it is past the end or
    // not a continuation byte, so a truncated sequence is handled like a malformed one.
    auto cont = [&](size_t k) -> int {
        if (i + k >= s.size())
            return -1;
        const auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0) {
        int c1 = cont(1);
        // Leads C0 and C1 could only encode values below 0x80, which have a one-byte form, so they
        // count as malformed.
        if (c1 >= 0 && b0 >= 0xC2) {
            i += 2;
            return (static_cast<char32_t>(b0 & 0x1F) << 6) | static_cast<char32_t>(c1);
        }
    } else if ((b0 & 0xF0) == 0xE0) {
        int c1 = cont(1), c2 = cont(2);
        if (c1 >= 0 && c2 >= 0) {
            char32_t cp = (static_cast<char32_t>(b0 & 0x0F) << 12) | (static_cast<char32_t>(c1) << 6) |
                          static_cast<char32_t>(c2);
            // Rejects overlong forms such as E0 80 80, whose value fits in fewer bytes.
            if (cp >= 0x800) {
                i += 3;
                return cp;
            }
        }
    } else if ((b0 & 0xF8) == 0xF0) {
        int c1 = cont(1), c2 = cont(2), c3 = cont(3);
        if (c1 >= 0 && c2 >= 0 && c3 >= 0) {
            char32_t cp = (static_cast<char32_t>(b0 & 0x07) << 18) | (static_cast<char32_t>(c1) << 12) |
                          (static_cast<char32_t>(c2) << 6) | static_cast<char32_t>(c3);
            // Rejects overlong forms and values beyond the last Unicode code point, 0x10FFFF.
            if (cp >= 0x10000 && cp <= 0x10FFFF) {
                i += 4;
                return cp;
            }
        }
    }
    // Consumes only the lead byte, so valid text right behind it still decodes: E2 41 yields
    // U+00E2 and then 'A'.
    ++i;
    return b0;
}

// Created on first use and kept for the life of the process, so callers must not free it.
locale_t cLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

std::mutex& resolverMutex()
{
    static std::mutex m;
    return m;
}

// Callers hold resolverMutex() while touching the list. As a function-local static it is built on
// first call, so registering during another file's static initialisation works.
std::vector<AfxStringResolver>& resolvers()
{
    static std::vector<AfxStringResolver> list;
    return list;
}

} // namespace

CString CString::FromAnsi(std::string_view bytes)
{
    std::string out;
    // A lower bound only: a byte from 0x80 up becomes two or three bytes, for example 0x80 becomes
    // the three bytes of U+20AC.
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else if (b < 0xA0 && kCp1252High[b - 0x80])
            appendUtf8(out, kCp1252High[b - 0x80]);
        else
            appendUtf8(out, b);
    }
    return CString(std::move(out));
}

std::string CString::ToAnsi() const
{
    std::string out;
    out.reserve(m_s.size());
    size_t i = 0;
    while (i < m_s.size()) {
        const char32_t cp = nextCodePoint(m_s, i);
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        // Stays '?' for characters the code page lacks. The search also accepts the C1 controls
        // that FromAnsi produces for unassigned bytes, so every byte survives a trip through
        // FromAnsi and back.
        char mapped = '?';
        for (int k = 0; k < 32; ++k) {
            if (kCp1252High[k] == cp || (kCp1252High[k] == 0 && cp == static_cast<char32_t>(0x80 + k))) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        }
        out += mapped;
    }
    return out;
}

CString CString::FromUtf16(std::u16string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra increment below skips the low half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            // A surrogate without its partner becomes the replacement character.
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
    return CString(std::move(out));
}

std::u16string CString::ToUtf16() const
{
    std::u16string out;
    size_t i = 0;
    while (i < m_s.size()) {
        char32_t cp = nextCodePoint(m_s, i);
        if (cp >= 0x10000) {
            // Splits the value into two ten-bit halves: 0x1F600 leaves 0xF600, hence D83D and
            // DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

// Reduces the result to -1, 0 or 1, since strcmp promises only a sign. Comparison ends at the
// first NUL in either text.
int CString::Compare(const char* s) const
{
    const int r = std::strcmp(m_s.c_str(), s ? s : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// In the "C" locale only A-Z and a-z are folded, so accented letters must match byte for byte.
int CString::CompareNoCase(const char* s) const
{
    const int r = strcasecmp_l(m_s.c_str(), s ? s : "", cLocale());
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

CString CString::Left(int n) const
{
    n = std::clamp(n, 0, GetLength());
    return CString(m_s.substr(0, static_cast<size_t>(n)));
}

CString CString::Right(int n) const
{
    n = std::clamp(n, 0, GetLength());
    return CString(m_s.substr(m_s.size() - static_cast<size_t>(n)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int n) const
{
    first = std::clamp(first, 0, GetLength());
    // Must follow the clamp of first, which keeps this upper bound from going negative. With
    // length 5, Mid(3, 10) gets n = 2; the one-argument overload relies on this by passing the
    // full length.
    n = std::clamp(n, 0, GetLength() - first);
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(n)));
}

CString CString::SpanIncluding(const char* set) const
{
    // If every byte is in the set, n is npos and substr returns the whole string. An empty set
    // gives an empty result here, but the whole string in SpanExcluding.
    const size_t n = m_s.find_first_not_of(set ? set : "");
    return CString(m_s.substr(0, n));
}

CString CString::SpanExcluding(const char* set) const
{
    const size_t n = m_s.find_first_of(set ? set : "");
    return CString(m_s.substr(0, n));
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    const size_t p = m_s.find(ch, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char* sub, int start) const
{
    // Unlike the char overload, start may equal the length, where an empty sub is still found.
    if (!sub || start < 0 || start > GetLength())
        return -1;
    const size_t p = m_s.find(sub, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char ch) const
{
    const size_t p = m_s.rfind(ch);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char* set) const
{
    const size_t p = m_s.find_first_of(set ? set : "");
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

// Case mapping of ASCII and of the German letters, which is what the
// program's texts need.
void CString::MakeUpper()
{
    size_t i = 0;
    std::string r;
    while (i < m_s.size()) {
        char32_t cp = nextCodePoint(m_s, i);
        if (cp >= 'a' && cp <= 'z')
            cp -= 32;
        else if ((cp >= 0xE0 && cp <= 0xFE && cp != 0xF7))
            cp -= 32;
        appendUtf8(r, cp);
    }
    m_s = std::move(r);
}

void CString::MakeLower()
{
    size_t i = 0;
    std::string r;
    while (i < m_s.size()) {
        char32_t cp = nextCodePoint(m_s, i);
        if (cp >= 'A' && cp <= 'Z')
            cp += 32;
        else if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7))
            cp += 32;
        appendUtf8(r, cp);
    }
    m_s = std::move(r);
}

void CString::MakeReverse() { std::reverse(m_s.begin(), m_s.end()); }

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
} // namespace

CString& CString::TrimLeft()
{
    size_t n = 0;
    while (n < m_s.size() && isSpace(m_s[n]))
        ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimRight()
{
    size_t n = m_s.size();
    while (n > 0 && isSpace(m_s[n - 1]))
        --n;
    m_s.erase(n);
    return *this;
}

CString& CString::TrimLeft(char ch)
{
    size_t n = 0;
    while (n < m_s.size() && m_s[n] == ch)
        ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimRight(char ch)
{
    size_t n = m_s.size();
    while (n > 0 && m_s[n - 1] == ch)
        --n;
    m_s.erase(n);
    return *this;
}

CString& CString::TrimLeft(const char* set)
{
    // With an empty set the first byte already fails to match, so nothing is trimmed; npos means
    // every byte is in the set and the string becomes empty.
    const size_t n = m_s.find_first_not_of(set ? set : "");
    m_s.erase(0, n == std::string::npos ? m_s.size() : n);
    return *this;
}

CString& CString::TrimRight(const char* set)
{
    const size_t n = m_s.find_last_not_of(set ? set : "");
    m_s.erase(n == std::string::npos ? 0 : n + 1);
    return *this;
}

int CString::Replace(char from, char to)
{
    int n = 0;
    for (char& c : m_s)
        if (c == from) {
            c = to;
            ++n;
        }
    return n;
}

int CString::Replace(const char* from, const char* to)
{
    if (!from || !*from)
        return 0;
    // Copies keep both texts intact even if the arguments point into this string, which the loop
    // modifies.
    const std::string f(from), t(to ? to : "");
    int n = 0;
    size_t p = 0;
    while ((p = m_s.find(f, p)) != std::string::npos) {
        m_s.replace(p, f.size(), t);
        // Steps past the inserted text so it isn't searched again: replacing "a" with "aa" in "aa"
        // ends with "aaaa" and returns 2.
        p += t.size();
        ++n;
    }
    return n;
}

int CString::Remove(char ch)
{
    const auto old = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return static_cast<int>(old - m_s.size());
}

int CString::Insert(int index, char ch)
{
    index = std::clamp(index, 0, GetLength());
    m_s.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* s)
{
    // Out-of-range positions are pulled to the nearest end, so -3 inserts at the front.
    index = std::clamp(index, 0, GetLength());
    m_s.insert(static_cast<size_t>(index), s ? s : "");
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // An index outside the string changes nothing, while a count reaching past the end removes
    // just what is there.
    if (index >= 0 && index < GetLength() && count > 0)
        m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

std::string AfxFormatC(const char* fmt, va_list args)
{
    if (!fmt)
        return {};
    // Switches the locale of the calling thread alone, keeping '.' as the decimal point; it must
    // be restored before returning.
    const locale_t old = uselocale(cLocale());
    va_list copy;
    // The first vsnprintf uses up its argument list, so it works on a copy and leaves args for a
    // possible second pass.
    va_copy(copy, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    std::string out;
    if (n < 0) {
        out.clear();
    } else if (static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else {
        // n excludes the terminator: 255 characters still fit the small buffer, while 256 need a
        // second pass into 257 bytes. The final resize drops the NUL.
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, args);
        out.resize(static_cast<size_t>(n));
    }
    uselocale(old);
    return out;
}

void CString::FormatV(const char* fmt, va_list args) { m_s = AfxFormatC(fmt, args); }

void CString::Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    // The text is complete before m_s is assigned, so an argument may point into this string's own
    // buffer.
    m_s = AfxFormatC(fmt, args);
    va_end(args);
}

void CString::AppendFormat(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    m_s += AfxFormatC(fmt, args);
    va_end(args);
}

bool CString::LoadString(UINT id)
{
    std::vector<AfxStringResolver> list;
    {
        std::lock_guard<std::mutex> lock(resolverMutex());
        // Works on a copy so that resolvers run without the lock and may themselves register or
        // load strings without deadlock.
        list = resolvers();
    }
    for (auto r : list) {
        // A fresh string for each attempt keeps text from a resolver that returns false out of the
        // result. The first to return true wins, in registration order.
        CString s;
        if (r(id, s)) {
            *this = s;
            return true;
        }
    }
    Empty();
    return false;
}

void AfxRegisterStringResolver(AfxStringResolver resolver)
{
    std::lock_guard<std::mutex> lock(resolverMutex());
    resolvers().push_back(resolver);
}

// Growing pads with NULs that count towards the length until ReleaseBuffer trims them. The pointer
// is valid only until the string is next modified.
char* CString::GetBuffer(int minLength)
{
    if (minLength > GetLength())
        m_s.resize(static_cast<size_t>(minLength));
    return m_s.data();
}

char* CString::GetBufferSetLength(int length)
{
    m_s.resize(static_cast<size_t>(std::max(length, 0)));
    return m_s.data();
}

// A negative length cuts at the first NUL, so the caller must have terminated its text; a length
// beyond the current size is ignored.
void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        m_s.resize(std::strlen(m_s.c_str()));
    else if (static_cast<size_t>(newLength) <= m_s.size())
        m_s.resize(static_cast<size_t>(newLength));
}
