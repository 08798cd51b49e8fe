/*
 * Turns report text into Windows-1252 bytes and writes pages so that the old page stays until the
 * new one is complete. OpenPage creates a hidden temporary file beside the target and opens it;
 * the tag writers send their output through WriteString, which encodes it with HtmlEncode. Commit
 * closes the file and renames it over the target, while Abort, the destructor and a new OpenPage
 * drop it through Discard. A non-empty m_strTemp marks a page that is still pending.
 */
#include "report/htmlfile.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Shared by all instances: each StartTag or EndTag overwrites it, so its value must be written out
// before the next tag.
CString CHtmlFile::m_strBuffer;

namespace {

// Windows-1252 at 0x80-0x9F; 0 where the code page has no character.
constexpr char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// The next code point of UTF-8 text; a byte that starts no valid sequence
// stands for itself as a Latin-1 character.
char32_t NextCodePoint(const std::string& s, size_t& i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the sequence length; 0 marks a continuation byte or an
    // impossible lead. The bytes E2 82 AC have length 3 and build up 0x2, 0x82 and then 0x20AC.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return b;
    }
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        // A broken sequence uses up just its first byte, so the bytes after it are decoded afresh.
        if ((c & 0xC0) != 0x80) {
            ++i;
            return b;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<size_t>(len);
    return cp;
}

} // namespace

// Works in a single pass, so the ampersands it inserts are not escaped again. Bytes of multi-byte
// UTF-8 characters match no case and pass through.
CString HtmlEscape(const CString& text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.GetLength()));
    for (char c : text.str()) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return CString(std::move(out));
}

std::string HtmlEncode(const CString& text)
{
    const std::string& s = text.str();
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const char32_t cp = NextCodePoint(s, i);
        // In these ranges the code point and the Windows-1252 byte are equal.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        // U+20AC matches kHigh[0] and becomes byte 0x80; U+03B1 has no match and becomes the
        // decimal reference 945.
        int byte = -1;
        for (int k = 0; k < 32; ++k)
            if (kHigh[k] != 0 && kHigh[k] == cp)
                byte = 0x80 + k;
        if (byte >= 0)
            out += static_cast<char>(byte);
        else
            out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
    }
    return out;
}

CHtmlFile::CHtmlFile() = default;

CHtmlFile::~CHtmlFile() { Discard(); }

BOOL CHtmlFile::OpenPage(const char* path, CFileException* pError)
{
    Discard();
    const std::string target = AfxOsPath(path ? path : "");
    const size_t slash = target.rfind('/');
    // The directory keeps its slash: "out/a.htm" gives "out/.a.htm.XXXXXX". Staying in the same
    // directory lets Commit replace the page by a plain rename.
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string tmpl = (slash == std::string::npos ? std::string() : dir) + "." + base + ".XXXXXX";
    // mkstemp overwrites the X characters in place, so it needs a writable, terminated buffer.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = base.empty() ? -1 : ::mkstemp(name.data());
    if (fd < 0) {
        if (pError) {
            pError->m_cause = CFileException::badPath;
            pError->m_lOsError = errno;
            pError->m_strFileName = path ? path : "";
        }
        return FALSE;
    }
    // A page for every reader, as a plainly created file would be.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    if (!Open(name.data(), modeCreate | modeWrite | typeText, pError)) {
        ::unlink(name.data());
        return FALSE;
    }
    m_strTemp = name.data();
    m_strTarget = target.c_str();
    return TRUE;
}

void CHtmlFile::Commit()
{
    if (m_strTemp.IsEmpty()) {
        Close();
        return;
    }
    try {
        // Close must come before the rename: if it throws, the old page is still untouched and the
        // temporary file is removed.
        Close();
        CFile::Rename(m_strTemp, m_strTarget);
    } catch (...) {
        Discard();
        throw;
    }
    m_strTemp.Empty();
}

void CHtmlFile::Abort()
{
    CStdioFile::Abort();
    Discard();
}

void CHtmlFile::Discard()
{
    if (m_strTemp.IsEmpty())
        return;
    // The qualified call bypasses this class's Abort, which would call Discard again.
    if (IsOpen())
        CStdioFile::Abort();
    ::unlink(m_strTemp);
    m_strTemp.Empty();
}

void CHtmlFile::WriteString(const char* text)
{
    const std::string bytes = HtmlEncode(CString(text ? text : ""));
    CStdioFile::Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

void CHtmlFile::StartTag(const CString& tag, const CString& cls, const CString& attributes)
{
    // The class value is written without quotes, so it has to be a single word.
    if (cls.IsEmpty())
        m_strBuffer.Format("<%s %s>", tag.GetString(), attributes.GetString());
    else
        m_strBuffer.Format("<%s class=%s %s>", tag.GetString(), cls.GetString(), attributes.GetString());
    WriteString(m_strBuffer);
}

void CHtmlFile::EndTag(const CString& tag)
{
    m_strBuffer.Format("</%s>\n", tag.GetString());
    WriteString(m_strBuffer);
}

void CHtmlFile::WriteH1(const CString& text)
{
    StartTag("h1", "", "");
    WriteString(text);
    EndTag("h1");
}

void CHtmlFile::WriteH2(const CString& text)
{
    StartTag("h2", "", "");
    WriteString(text);
    EndTag("h2");
}

void CHtmlFile::WriteParagraph(const CString& text)
{
    StartTag("p", "", "");
    WriteString(text);
    EndTag("p");
}

void CHtmlFile::WriteCell(const CString& text, int width)
{
    CString attributes;
    attributes.Format("width = \"%dpt\"", width);
    StartTag("td", "", attributes);
    WriteString(text);
    EndTag("td");
}
