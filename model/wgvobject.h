#pragma once
// The common base of every model object: reference count, active and
// selected state, the pick region of the last drawing, type and name, and
// the three process-wide pens every model drawing uses.
#include "afx/cstring.h"
#include "afx/object.h"
#include "gdi/gdidefs.h"
#include "gdi/gdiobj.h"
#include "model/drawids.h"
#include "ui/cmdtarget.h"

class COutputModel;
class CPen;

// The dispatch object handed out for a model object. It is told when the
// object goes, so that a client still holding it keeps an empty shell.
class CWgvAutomationLink {
public:
    virtual void ModelObjectGone() = 0;

protected:
    ~CWgvAutomationLink() = default;
};

class CWgvObject : public CCmdTarget {
    DECLARE_SERIAL(CWgvObject)
public:
    void Serialize(CArchive& ar) override;
    CWgvObject();
    CWgvObject(const CWgvObject&) = delete;
    CWgvObject& operator=(const CWgvObject&) = delete;
    ~CWgvObject() override;

    virtual void Deselect();
    virtual void Select();
    virtual BOOL HitTest(int x, int y);
    // Lets go of the model objects this one holds, before its owner deletes it.
    virtual void Detach();
    virtual int Draw(COutputModel* model, UINT id);
    virtual int GetText(CString& text, UINT id);
    virtual int SetValue(double value, int which);
    virtual void SetType(const CString& type);
    virtual void SetName(const CString& name);
    virtual CString GetType();
    virtual CString GetName();

    // Holders: AddRef when taking, Release when letting go; the holder that
    // sees 0 calls Detach and deletes. Release on 0 answers -1.
    int AddRef();
    int Release();
    int GetRefCount() const { return m_nRefCount; }
    // Release and, at 0, Detach and delete; null is allowed. True when deleted.
    static bool ReleaseAndDelete(CWgvObject* object);

    BOOL IsActive() const { return m_nActive == 1; }
    int ToggleActive();
    void Activate() { m_nActive = 1; }
    void Deactivate() { m_nActive = 0; }
    BOOL IsSelected() const { return m_nSelected == 1; }

    // A pen of the object's state (selected, active, inactive); the caller
    // gives it back with DeletePen.
    CPen* CreatePen() const;
    static void DeletePen(CPen* pen);

    void CopyRegionTo(CRgn& target) const;
    CRgn& GetPickRegion() { return m_rgn; }
    void SetPickRegion(const CRgn& rgn);

    static void SetActivePen(const LOGPEN& pen);
    static void SetInactivePen(const LOGPEN& pen);
    static void SetSelectedPen(const LOGPEN& pen);
    static LOGPEN GetActivePen();
    static LOGPEN GetInactivePen();
    static LOGPEN GetSelectedPen();

    CWgvAutomationLink* GetAutomationLink() const { return m_pAutomation; }
    void SetAutomationLink(CWgvAutomationLink* link) { m_pAutomation = link; }

protected:
    int m_nRefCount;
    int m_nActive;
    int m_nSelected;
    CRgn m_rgn;
    CString m_strType;
    CString m_strName;
    CWgvAutomationLink* m_pAutomation = nullptr;
};

// Messages of the model ("wrong result type", ...). A hook lets the
// application show them as message boxes and tests record them.
using WgvMessageHook = void (*)(const CString& text);
void WgvSetMessageHook(WgvMessageHook hook);
void WgvMessage(const CString& text);
