// Command 32976 of the structure document: the general page alone in a
// sheet "Lastfall definieren"; OK makes a new old-style load case current.
#include "app/loads/cases/loadcasepages.h"
#include "app/tramodoc.h"

void CTramoDoc::OnOldLoadCase()
{
    CLoadCaseGenPage page;
    CPropertySheet sheet("Lastfall definieren");
    sheet.AddPage(&page);
    if (sheet.DoModal() == IDOK)
        DefineOldLoadCase();
}
