#pragma once
// A contents page of a report: a heading and one paragraph per text added.
#include "report/reportpos.h"

class CReportContent : public CReportFile {
    DECLARE_SERIAL(CReportContent)
public:
    CReportContent();
    CReportContent(const CString& path, const CString& name);

    // The text is written as it is (it may be a link to a position's page).
    void AddPosition(const CString& text);
    BOOL CreateFile() override;

    CStringList m_Texts; // not stored
};
