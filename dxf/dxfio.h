#pragma once
// Line-level reading and writing of ASCII DXF: group-code and value lines,
// numbers in the C notation, names and texts in Windows-1252.
#include "afx/cstring.h"
#include "gdi/gdidefs.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>


// Decimal text as the C library reads it (leading blanks, a sign, the longest
// number prefix), but range-checked: false for no number, an overflowing one
// or one that is not finite.
bool DxfParseDouble(std::string_view text, double& value);
bool DxfParseInt(std::string_view text, int& value);
// The same with 0 for anything unreadable, as DXF values are taken.
double DxfToDouble(std::string_view text);
int DxfToInt(std::string_view text);

// Reads a DXF file line by line. Lines may be of any length; CR and LF are
// stripped. Messages of one file are reported once: a damaged file would
// otherwise repeat its message for every line.
class CDxfReader {
public:
    // Delivers up to max bytes into buf; 0 at the end of the input.
    using ByteSource = std::function<std::size_t(char* buf, std::size_t max)>;

    explicit CDxfReader(ByteSource source);

    // The next line; false (and an empty line) at the end of the input.
    bool Next();
    bool AtEnd() const { return m_atEnd; }

    const std::string& Line() const { return m_line; }
    // The group code 0 is only the right-aligned "  0".
    bool IsCode0() const { return m_line == "  0"; }
    bool Is(const char* keyword) const { return m_line == keyword; }
    int Int() const { return DxfToInt(m_line); }
    double Double() const { return DxfToDouble(m_line); }
    // A name or text value, converted from Windows-1252.
    CString Text() const { return CString::FromAnsi(m_line); }

    void Report(const CString& message);
    bool HasReported() const { return m_reported; }

private:
    bool Fill();

    ByteSource m_source;
    std::string m_buffer;
    std::size_t m_pos = 0;
    std::string m_line;
    bool m_sourceDone = false;
    bool m_atEnd = false;
    bool m_reported = false;
};

// Collects the lines of a DXF file in Windows-1252, with CR LF line ends
// unless a text file that makes them itself is written.
class CDxfWriter {
public:
    explicit CDxfWriter(const char* lineEnd = "\r\n") : m_lineEnd(lineEnd) {}

    void Line(std::string_view ansi);
    // A name or text: cut at its first CR or LF so that it stays one line.
    void Text(const CString& text);
    void Pair(const char* code, double value);   // "%f"
    void PairInt(const char* code, int value);   // "%d"
    void PairText(const char* code, const CString& text);

    const std::string& Bytes() const { return m_out; }

private:
    std::string m_out;
    const char* m_lineEnd;
};
