/*
 * Creates and registers the report's resource module on the first call and returns the same
 * pointer afterwards.
 */
#include "report/reportres.h"

#include "ui/resources.h"

CResourceModule* ReportRegisterResources()
{
    static CResourceModule* module = [] {
        auto* m = new CResourceModule;
        m->name = "report";
        m->strings[IDS_REPORT_GENERATE] = "Generiere Bericht";
        AfxRegisterResourceModule(m);
        return m;
    }();
    return module;
}
