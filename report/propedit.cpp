// Entry points of the property sheets of elements and positions.
#include "report/propsheets.h"
#include "report/reportelement.h"
#include "report/reportpos.h"

void CReportText::EditProperties(ITramo*)
{
    ReportRegisterSheetResources();
    CPropertySheet sheet("");
    CPropElText text(m_strText);
    sheet.AddPage(&text);
    // The page edits its own copy, so Cancel leaves the element's text alone.
    if (sheet.DoModal() == IDOK)
        m_strText = text.m_strText;
}

void CReportChart::EditProperties(ITramo* pTramo)
{
    ReportRegisterSheetResources();
    CPropertySheet sheet("Eigenschaften Systemskizze");
    // The pages hold the chart itself and write into it, some already when they are left, so the
    // result of DoModal is not needed here. They are locals that must outlive the modal call.
    CPropChartGen general(this);
    CPropChartLC content(this, pTramo);
    CPropChartDetail details(this);
    sheet.AddPage(&general);
    sheet.AddPage(&content);
    sheet.AddPage(&details);
    sheet.DoModal();
}

void CReportTable::EditProperties(ITramo* pTramo)
{
    ReportRegisterSheetResources();
    CPropertySheet sheet("Eigenschaften Ergebnistabelle");
    // As with the chart, the pages store into the table themselves.
    CPropTabGen general(this, pTramo);
    CPropTabLC content(this, pTramo);
    CPropTabDetail details(this);
    sheet.AddPage(&general);
    sheet.AddPage(&content);
    sheet.AddPage(&details);
    sheet.DoModal();
}

void CReportPosTramelo::Edit()
{
    ReportRegisterSheetResources();
    CPropertySheet sheet("Eigenschaften");
    CPropTmPosStyle layout(m_strStyle);
    sheet.AddPage(&layout);
    // The style goes through SetStyle rather than straight into the member.
    if (sheet.DoModal() == IDOK)
        SetStyle(layout.m_strStyle);
}
