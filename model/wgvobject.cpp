/*
 * Implements the state that model objects share: a count of holders that starts at 0, active and
 * selected flags, and the region HitTest asks. CreatePen turns the flags into one of three pens
 * kept per process, so a pen setter affects the pens created afterwards for all objects.
 * WgvMessage passes model messages to the hook if one is set and otherwise shows a message box.
 */
#include "model/wgvobject.h"

#include "gdi/gdiobj.h"
#include "ui/commdlg.h"

IMPLEMENT_SERIAL(CWgvObject, CCmdTarget, VERSIONABLE_SCHEMA | 6)

namespace {
LOGPEN g_activePen{};
LOGPEN g_inactivePen{};
LOGPEN g_selectedPen{};
WgvMessageHook g_messageHook = nullptr;
} // namespace

void WgvSetMessageHook(WgvMessageHook hook) { g_messageHook = hook; }

void WgvMessage(const CString& text)
{
    if (g_messageHook)
        g_messageHook(text);
    else
        AfxMessageBox(text, MB_OK);
}

CWgvObject::CWgvObject() : m_nRefCount(0), m_nActive(1), m_nSelected(0)
{
    // An empty rectangle contains no point, so HitTest answers FALSE until SetPickRegion or
    // GetPickRegion has been used to fill the region.
    m_rgn.CreateRectRgn(0, 0, 0, 0);
}

CWgvObject::~CWgvObject()
{
    if (m_pAutomation)
        m_pAutomation->ModelObjectGone();
}

void CWgvObject::Deselect() { m_nSelected = 0; }
void CWgvObject::Select() { m_nSelected = 1; }

BOOL CWgvObject::HitTest(int x, int y)
{
    if (!m_rgn.GetSafeHandle())
        return FALSE;
    return m_rgn.PtInRegion(x, y);
}

void CWgvObject::Detach() {}
int CWgvObject::Draw(COutputModel*, UINT) { return 1; }

int CWgvObject::GetText(CString& text, UINT)
{
    text = "keine";
    return 1;
}

int CWgvObject::SetValue(double, int) { return 0; }
void CWgvObject::SetType(const CString& type) { m_strType = type; }
void CWgvObject::SetName(const CString& name) { m_strName = name; }
CString CWgvObject::GetType() { return m_strType; }
CString CWgvObject::GetName() { return m_strName; }

int CWgvObject::AddRef() { return ++m_nRefCount; }

int CWgvObject::Release()
{
    if (m_nRefCount <= 0)
        return -1;
    return --m_nRefCount;
}

bool CWgvObject::ReleaseAndDelete(CWgvObject* object)
{
    // A count of 2 drops to 1 and the object stays; 1 drops to 0 and it is deleted. An object with
    // count 0 makes Release answer -1, so it stays too.
    if (!object || object->Release() != 0)
        return false;
    object->Detach();
    delete object;
    return true;
}

int CWgvObject::ToggleActive()
{
    m_nActive = m_nActive ? 0 : 1;
    return m_nActive;
}

CPen* CWgvObject::CreatePen() const
{
    // Selection wins over the active state: a selected object that is inactive still gets the
    // selected pen.
    const LOGPEN& lp = m_nSelected == 1 ? g_selectedPen : (m_nActive == 1 ? g_activePen : g_inactivePen);
    auto* pen = new CPen;
    pen->CreatePenIndirect(&lp);
    return pen;
}

void CWgvObject::DeletePen(CPen* pen) { delete pen; }

void CWgvObject::CopyRegionTo(CRgn& target) const
{
    if (!target.GetSafeHandle())
        target.CreateRectRgn(0, 0, 0, 0);
    if (m_rgn.GetSafeHandle())
        target.AssignRgn(&m_rgn);
}

void CWgvObject::SetPickRegion(const CRgn& rgn)
{
    if (rgn.GetSafeHandle())
        m_rgn.AssignRgn(&rgn);
}

void CWgvObject::SetActivePen(const LOGPEN& pen) { g_activePen = pen; }
void CWgvObject::SetInactivePen(const LOGPEN& pen) { g_inactivePen = pen; }
void CWgvObject::SetSelectedPen(const LOGPEN& pen) { g_selectedPen = pen; }
LOGPEN CWgvObject::GetActivePen() { return g_activePen; }
LOGPEN CWgvObject::GetInactivePen() { return g_inactivePen; }
LOGPEN CWgvObject::GetSelectedPen() { return g_selectedPen; }
