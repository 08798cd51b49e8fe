/*
 * Turns raw bytes into DXF lines and text into numbers, and writes values back as code and value
 * lines. Next takes one line at a time from a buffer that Fill tops up from the byte source, and
 * the parse functions work on the line it leaves. A parse function changes its output only on
 * success, which lets DxfToDouble and DxfToInt fall back to 0.
 */
#include "dxf/dxfio.h"

#include "dxf/dxfmessage.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

// Leading blanks and a plus sign, which from_chars does not take.
std::string_view numberStart(std::string_view t)
{
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\n' || t[i] == '\v' ||
                            t[i] == '\f'))
        ++i;
    t.remove_prefix(i);
    // "+5" becomes "5", but "+-5" keeps its plus so that from_chars rejects it instead of reading
    // -5.
    if (!t.empty() && t[0] == '+' && (t.size() < 2 || t[1] != '-'))
        t.remove_prefix(1);
    return t;
}

} // namespace

bool DxfParseDouble(std::string_view text, double& value)
{
    const std::string_view t = numberStart(text);
    double v = 0.0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    // from_chars accepts "inf" and "nan" as numbers, so the finite test is needed as well.
    // Trailing text does no harm: "2.5abc" gives 2.5.
    if (r.ec != std::errc() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool DxfParseInt(std::string_view text, int& value)
{
    const std::string_view t = numberStart(text);
    long long v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v, 10);
    // Parsing into long long lets 3000000000 be read and then refused, not cut down to a wrong
    // int.
    if (r.ec != std::errc() || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(v);
    return true;
}

double DxfToDouble(std::string_view text)
{
    double v = 0.0;
    return DxfParseDouble(text, v) ? v : 0.0;
}

int DxfToInt(std::string_view text)
{
    int v = 0;
    return DxfParseInt(text, v) ? v : 0;
}

CDxfReader::CDxfReader(ByteSource source) : m_source(std::move(source)) {}

bool CDxfReader::Fill()
{
    if (m_sourceDone)
        return false;
    // Dropping the consumed part first keeps the buffer from growing with the file; it also moves
    // the unread rest to offset 0.
    if (m_pos > 0) {
        m_buffer.erase(0, m_pos);
        m_pos = 0;
    }
    constexpr std::size_t chunk = 64 * 1024;
    const std::size_t old = m_buffer.size();
    m_buffer.resize(old + chunk);
    const std::size_t got = m_source ? m_source(m_buffer.data() + old, chunk) : 0;
    m_buffer.resize(old + (got > chunk ? chunk : got));
    if (got == 0)
        m_sourceDone = true;
    return got > 0;
}

bool CDxfReader::Next()
{
    m_line.clear();
    if (m_atEnd)
        return false;
    std::size_t scanFrom = m_pos;
    for (;;) {
        const std::size_t lf = m_buffer.find('\n', scanFrom);
        if (lf != std::string::npos) {
            m_line.assign(m_buffer, m_pos, lf - m_pos);
            m_pos = lf + 1;
            break;
        }
        // With 100 bytes buffered and m_pos at 90, the 10 unread bytes hold no LF, so the search
        // resumes at 10 after the refill.
        scanFrom = m_buffer.size() - m_pos; // offset after the refill moves the rest to the front
        if (!Fill()) {
            if (m_pos >= m_buffer.size()) {
                m_atEnd = true;
                return false;
            }
            // A last line without LF still counts; the end is reported by the following call.
            m_line.assign(m_buffer, m_pos, std::string::npos);
            m_pos = m_buffer.size();
            break;
        }
    }
    while (!m_line.empty() && (m_line.back() == '\r' || m_line.back() == '\n'))
        m_line.pop_back();
    return true;
}

void CDxfReader::Report(const CString& message)
{
    if (m_reported)
        return;
    m_reported = true;
    DxfMessage(message);
}

void CDxfWriter::Line(std::string_view ansi)
{
    m_out.append(ansi);
    m_out.append(m_lineEnd);
}

void CDxfWriter::Text(const CString& text)
{
    std::string a = text.ToAnsi();
    // A line break inside a value would shift the pairing of codes and values for the rest of the
    // file.
    const std::size_t cut = a.find_first_of("\r\n");
    if (cut != std::string::npos)
        a.erase(cut);
    Line(a);
}

void CDxfWriter::Pair(const char* code, double value)
{
    Line(code);
    CString s;
    s.Format("%f", value);
    Line(s.str());
}

void CDxfWriter::PairInt(const char* code, int value)
{
    Line(code);
    CString s;
    s.Format("%d", value);
    Line(s.str());
}

void CDxfWriter::PairText(const char* code, const CString& text)
{
    Line(code);
    Text(text);
}
