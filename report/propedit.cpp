// Entry points of the property sheets of elements and positions.
#include "report/reportelement.h"
#include "report/reportpos.h"

void CReportText::EditProperties(ITramo*) {}
void CReportChart::EditProperties(ITramo*) {}
void CReportTable::EditProperties(ITramo*) {}
void CReportPosTramelo::Edit() {}
