/*
 * Puts the two table controls into windows of the editor and turns each wrapper call into one
 * Invoke by DISPID. The classes differ only in CLSID and property IDs; the helpers do the typed
 * reads for both, and nothing is cached. Create has to come first, since each property call goes
 * to the hosted control. TableControlChosenItem takes another way and reads the control's own
 * child windows.
 */
#include "app/databases/tablectl.h"

#include "controls/crossids.h"

#include "com/dispdriver.h"
#include "ui/controls.h"

IMPLEMENT_DYNCREATE(C_CrossTab, CWnd)
IMPLEMENT_DYNCREATE(C_MatTab, CWnd)

namespace {
// Tells InvokeHelper how to read its variadic argument: exactly one string must follow.
const BYTE kStringArg[] = VTS_BSTR;

double DoubleProperty(CWnd* w, DISPID id)
{
    double v = 0.0;
    // VT_R8 has to match the type of v, because the result is written through an untyped pointer.
    w->InvokeHelper(id, DISPATCH_PROPERTYGET, VT_R8, &v, nullptr);
    return v;
}

CString StringProperty(CWnd* w, DISPID id)
{
    CString v;
    w->InvokeHelper(id, DISPATCH_PROPERTYGET, VT_BSTR, &v, nullptr);
    return v;
}
} // namespace

const CLSID& C_CrossTab::GetClsid() { return CLSID_CrossTab; }

BOOL C_CrossTab::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                        CCreateContext*)
{
    return CreateControl(GetClsid(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

CString C_CrossTab::GetProfileName() { return StringProperty(this, kCrossProfileName); }
CString C_CrossTab::GetProfileType() { return StringProperty(this, kCrossProfileType); }
double C_CrossTab::GetIy() { return DoubleProperty(this, kCrossIy); }
double C_CrossTab::GetA() { return DoubleProperty(this, kCrossA); }
CString C_CrossTab::GetPath() { return StringProperty(this, kCrossPath); }
void C_CrossTab::SetPath(LPCTSTR lpszNewValue)
{
    // A null pointer is sent as an empty string, so the control always gets a text.
    InvokeHelper(kCrossPath, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, kStringArg, lpszNewValue ? lpszNewValue : "");
}

const CLSID& C_MatTab::GetClsid() { return CLSID_MatTab; }

BOOL C_MatTab::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                      CCreateContext*)
{
    return CreateControl(GetClsid(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

double C_MatTab::GetE() { return DoubleProperty(this, kMatE); }
CString C_MatTab::GetPath() { return StringProperty(this, kMatPath); }
void C_MatTab::SetPath(LPCTSTR lpszNewValue)
{
    InvokeHelper(kMatPath, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, kStringArg, lpszNewValue ? lpszNewValue : "");
}

CString TableControlChosenItem(CWnd* pControl)
{
    CString text;
    // The lists are not children of the host window but of the control's surface, its first child.
    CWnd* surface = pControl && pControl->m_hWnd ? pControl->GetWindow(GW_CHILD) : nullptr;
    auto* items = surface ? dynamic_cast<CComboBox*>(surface->GetDlgItem(static_cast<int>(kTableItemList))) : nullptr;
    if (items && items->GetCurSel() >= 0)
        items->GetLBText(items->GetCurSel(), text);
    return text;
}
