#pragma once
// Automation on the document/view side: a command target served through a
// dispatch table, the template server that makes a new document for every
// creation request of a client, and the application lock that keeps a
// hidden server alive while clients hold objects.
#include "com/client.h"
#include "com/dispimpl.h"
#include "ui/docview.h"

#include <functional>

class CTargetDispatch;

// Mix-in of a command target that clients reach through a dispatch table.
// The dispatch object is made on first use and outlives the target when a
// client still holds it: its members then answer E_UNEXPECTED.
class CAutomationTarget {
public:
    CAutomationTarget() = default;
    virtual ~CAutomationTarget();
    CAutomationTarget(const CAutomationTarget&) = delete;
    CAutomationTarget& operator=(const CAutomationTarget&) = delete;

    // self: the object as the class the table's thunks name.
    void EnableAutomation(void* self, const CDispTable& table);
    BOOL IsAutomationEnabled() const { return m_pTable != nullptr; }
    // With one reference for the caller when addRef; nullptr before EnableAutomation.
    IDispatch* GetIDispatch(BOOL addRef);
    // References clients hold on the dispatch object.
    ULONG GetExternalRefCount() const;
    // The last client reference went; nothing here.
    virtual void OnFinalRelease() {}

private:
    friend class CTargetDispatch;
    void* m_pSelf = nullptr;
    const CDispTable* m_pTable = nullptr;
    CTargetDispatch* m_pDispatch = nullptr;
};

// The application lock: documents and client objects of a server hold it.
// When it drops to zero while no user controls the program, the handler
// runs (the program ends itself there).
void AfxOleLockApp();
void AfxOleUnlockApp();
LONG AfxOleGetLockCount();
void AfxOleSetUserCtrl(BOOL userCtrl);
BOOL AfxOleGetUserCtrl();
void AfxOleSetLastUnlockHandler(std::function<void()> handler);

// Connects a document template to a class factory: each creation request
// makes a new document of the template (without a visible frame) and hands
// out its dispatch object.
class COleTemplateServer {
public:
    COleTemplateServer();
    ~COleTemplateServer();
    COleTemplateServer(const COleTemplateServer&) = delete;
    COleTemplateServer& operator=(const COleTemplateServer&) = delete;

    void ConnectTemplate(REFCLSID clsid, CDocTemplate* docTemplate, BOOL multiInstance);
    // Registers the class object with the component layer (in-process and
    // local-server use).
    HRESULT Register();
    void Revoke();
    // Class id, ProgID, LocalServer32 ("<program> /Automation") and the bus
    // service of a local server (programPath absolute).
    BOOL UpdateRegistry(const char* progId, const char* description, const char* programPath);

    CDocTemplate* GetTemplate() const { return m_pTemplate; }
    // The document a creation makes; the template's new-document step by
    // default (tests put their own here).
    std::function<CDocument*(CDocTemplate*)> m_createDocument;

private:
    class CFactory;
    CFactory* m_pFactory;
    CLSID m_clsid{};
    CDocTemplate* m_pTemplate = nullptr;
    BOOL m_bMultiInstance = TRUE;
    DWORD m_dwCookie = 0;
    friend class CFactory;
};
