#pragma once
// Helpers of the DXF tests: files in the run's temporary folder and captured
// messages.
#include "dxf/dxfmessage.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

inline std::string TestPath(const std::string& name)
{
    const char* dir = std::getenv("TRAMELO_CONFIG_DIR");
    return std::string(dir ? dir : "/tmp") + "/" + name;
}

inline std::string WriteTestFile(const std::string& name, const std::string& bytes)
{
    const std::string path = TestPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

inline std::string ReadTestFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lines joined with the given line end, one after the last line too.
inline std::string JoinLines(const std::vector<std::string>& lines, const char* end = "\r\n")
{
    std::string s;
    for (const std::string& l : lines)
        s += l + end;
    return s;
}

// Collects the library's messages while it lives.
class MessageCapture {
public:
    MessageCapture()
    {
        m_old = DxfSetMessageSink([this](const CString& m) { messages.push_back(m.str()); });
    }
    ~MessageCapture() { DxfSetMessageSink(m_old); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    std::vector<std::string> messages;

private:
    DxfMessageSink m_old;
};
