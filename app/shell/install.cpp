/*
 * Registers the server libraries in the given order, then looks up the default solver's class and
 * writes its chooser entry. Each failure ends the run with FALSE and a reason, and steps already
 * done stay in place.
 */
#include "app/shell/install.h"

#include "app/tramodoc.h"
#include "com/client.h"
#include "reg/registrykey.h"

BOOL ShellInstallServers(const std::vector<std::string>& libraries, CString* message)
{
    for (const std::string& lib : libraries) {
        CString why;
        if (FAILED(ComRegisterServerLibrary(lib.c_str(), false, &why))) {
            if (message)
                *message = why;
            return FALSE;
        }
    }
    // The lookup follows the loop because the class id comes from the registration.
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(kDefaultSolverProgId, &clsid))) {
        if (message)
            message->Format("Das Berechnungsprogramm %s ist nicht registriert.", kDefaultSolverProgId);
        return FALSE;
    }
    try {
        CRegistryKey solvers(HKEY_LOCAL_MACHINE, kSolverKeyPath, true);
        CRegistryKey entry = solvers.CreateKey(GuidToString(clsid));
        entry.SetValue("Name", kSolverChooserName);
        entry.SetValue("Category", kSolverChooserCategory);
    } catch (const CRegistryKey::Exception& e) {
        // An exception without text gets a general reason, so the caller has something to show.
        if (message)
            *message = e.GetMessage().IsEmpty() ? CString("Der Eintrag des Berechnungsprogrammes ist nicht schreibbar.")
                                                : e.GetMessage();
        return FALSE;
    }
    return TRUE;
}
