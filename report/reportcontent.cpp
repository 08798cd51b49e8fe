/*
 * Writes a report's contents page from texts collected beforehand. AddPosition appends to a list,
 * and CreateFile turns it into one paragraph per text, in the order added, so the positions have
 * to be added first.
 */
#include "report/reportcontent.h"

#include "report/htmlfile.h"

IMPLEMENT_SERIAL(CReportContent, CReportFile, 1)

CReportContent::CReportContent() : m_Texts(10) {}

// The 10 is the list's allocation block size, not a number of texts; the list starts empty.
CReportContent::CReportContent(const CString& path, const CString& name) : CReportFile(path, name), m_Texts(10) {}

void CReportContent::AddPosition(const CString& text) { m_Texts.AddTail(text); }

BOOL CReportContent::CreateFile()
{
    WritePage([this](CHtmlFile& file) {
        WritePageStart(file, "Inhaltsverzeichnis statischer Bericht");
        WriteStyleLink(file, "test.css");
        file.StartTag("BODY", "", "");
        file.WriteH1("Inhalt");
        for (POSITION pos = m_Texts.GetHeadPosition(); pos;)
            file.WriteParagraph(m_Texts.GetNext(pos));
        file.EndTag("BODY");
        file.EndTag("HTML");
    });
    return TRUE;
}
