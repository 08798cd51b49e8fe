#pragma once
// The text file a report page is written into: tags, headings, paragraphs
// and cells in fixed forms. Text goes out as Windows-1252 bytes (characters
// outside it as numeric character references) with every "\n" as CR LF.
// Markup in texts is written as it is: escape model and user text with
// HtmlEscape first.
#include "afx/afx.h"

#include <string>

// &, <, >, " and ' as entities, for text and attribute values alike.
CString HtmlEscape(const CString& text);
// The bytes written for a text (Windows-1252, references for the rest; no
// line-end change).
std::string HtmlEncode(const CString& text);

class CHtmlFile : public CStdioFile {
public:
    CHtmlFile();
    ~CHtmlFile() override;

    // Opens a temporary file beside the page; Commit puts it in the page's
    // place, Abort (or the destructor) removes it, leaving the old page.
    BOOL OpenPage(const char* path, CFileException* pError = nullptr);
    void Commit();
    void Abort() override;
    // The page being written (the target of OpenPage, else the file's path).
    CString GetPagePath() const { return m_strTarget.IsEmpty() ? GetFilePath() : m_strTarget; }

    void StartTag(const CString& tag, const CString& cls, const CString& attributes);
    void EndTag(const CString& tag);
    void WriteH1(const CString& text);
    void WriteH2(const CString& text);
    void WriteParagraph(const CString& text);
    void WriteCell(const CString& text, int width);
    void WriteString(const char* text) override;

    // Each tag is formatted here before it is written.
    static CString m_strBuffer;

private:
    void Discard();
    CString m_strTemp;   // the temporary file of OpenPage
    CString m_strTarget; // the page
};
