/*
 * Gives objects on a page their default behaviour and reads lists of them from an archive. One
 * rectangle, with top above bottom, serves moving, scaling, hit testing and the default frame;
 * three key strings let a later result find its older counterpart. The context menu leads through
 * the message map and OnProperties to the virtual EditProperties. AfxReadObjectList is the shared
 * loader, used here by the clipboard wrapper, and appends to the caller's list only after the last
 * element was read.
 */
#include "pages/outputobject.h"

#include "afx/archive.h"
#include "pages/updatekey.h"
#include "qvbas/outputmodel.h"
#include "ui/clipboard.h"
#include "ui/docview.h"
#include "ui/menu.h"

#include <cmath>
#include <unordered_set>

IMPLEMENT_SERIAL(COutputObject, CCmdTarget, 1)

BEGIN_MESSAGE_MAP(COutputObject, CCmdTarget)
    ON_COMMAND(ID_OUTPUT_PROPERTIES, OnProperties)
END_MESSAGE_MAP()

COutputObject::COutputObject()
    : m_nConAnfang(0),
      m_nConEnde(0),
      m_cfFormat(static_cast<WORD>(RegisterClipboardFormat("QV Output Object"))),
      m_rect(0, 0, 100, -100)
{
}

COutputObject::~COutputObject() = default;

void COutputObject::InitMenu(CMenu& menu) { menu.AppendMenu(MF_STRING, ID_OUTPUT_PROPERTIES, "Eigenschaften"); }

void COutputObject::EditProperties() {}

void COutputObject::Move(CPoint& offset)
{
    // Summed in 64 bits and clamped, so far-off coordinates stop at the int limit instead of
    // wrapping: 2147483600 + 100 becomes 2147483647. The sides are clamped one by one, so the
    // rectangle may shrink there.
    m_rect.left = AfxClampInt(static_cast<long long>(m_rect.left) + offset.x);
    m_rect.right = AfxClampInt(static_cast<long long>(m_rect.right) + offset.x);
    m_rect.top = AfxClampInt(static_cast<long long>(m_rect.top) + offset.y);
    m_rect.bottom = AfxClampInt(static_cast<long long>(m_rect.bottom) + offset.y);
}

void COutputObject::Move(CRect& rect) { m_rect = rect; }

void COutputObject::FitSizeToData() {}

void COutputObject::Draw(CDC* dc, double factor, UINT /*flags*/)
{
    ::MoveTo(dc, factor, m_rect.left, m_rect.top);
    ::DrawTo(dc, factor, m_rect.right, m_rect.top);
    ::DrawTo(dc, factor, m_rect.right, m_rect.bottom);
    ::DrawTo(dc, factor, m_rect.left, m_rect.bottom);
    ::DrawTo(dc, factor, m_rect.left, m_rect.top);
}

void COutputObject::UpdateData(COutputObject* /*newer*/) {}

BOOL COutputObject::OnDraw(CDC* dc, CSize& /*size*/)
{
    if (!dc)
        return FALSE;
    dc->MoveTo(0, 0);
    dc->LineTo(40, 40);
    return TRUE;
}

// The clipboard format isn't stored: registered format numbers hold only for the running session,
// so the constructor asks for it anew.
void COutputObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<const RECT&>(m_rect);
        ar << m_strKey << m_strFileKey << m_strObjectKey;
        ar << static_cast<int>(m_nConAnfang) << static_cast<int>(m_nConEnde);
    } else {
        ar >> static_cast<RECT&>(m_rect);
        ar >> m_strKey >> m_strFileKey >> m_strObjectKey;
        ar >> m_nConAnfang >> m_nConEnde;
    }
}

void COutputObject::SetKey(CUpdateKey* key)
{
    if (!key)
        return;
    m_strKey = key->GetFullKey();
    m_strObjectKey = key->GetKey();
    m_strFileKey = key->GetFileKey();
}

BOOL COutputObject::IsUpdateKey(COutputObject* other) const
{
    // Another class would be handed to UpdateData and cast wrongly; and
    // objects that never got a key are not one and the same object.
    if (!other || m_strKey.IsEmpty() || other->GetRuntimeClass() != GetRuntimeClass())
        return FALSE;
    return m_strKey == other->GetKey();
}

// Compares the two stored parts alone; unlike the overload above, it considers neither the class
// nor the full key.
BOOL COutputObject::IsUpdateKey(const CString& fileKey, const CString& objectKey) const
{
    return m_strObjectKey == objectKey && m_strFileKey == fileKey;
}

// The two flags exclude each other; a freshly constructed object has neither.
void COutputObject::ConAnfang()
{
    m_nConAnfang = 1;
    m_nConEnde = 0;
}

void COutputObject::ConEnde()
{
    m_nConAnfang = 0;
    m_nConEnde = 1;
}

CRect COutputObject::GetBoundingRect(double factor) const
{
    auto scale = [factor](LONG v) { return AfxTruncToInt(static_cast<double>(v) * factor); };
    return CRect(scale(m_rect.left), scale(m_rect.top), scale(m_rect.right), scale(m_rect.bottom));
}

BOOL COutputObject::IsPicked(CPoint p) const
{
    // Needs left <= right and bottom <= top. The default rectangle (0, 0, 100, -100) is hit at
    // (50, -20) but not at (50, 20).
    return m_rect.left <= p.x && p.x <= m_rect.right && m_rect.bottom <= p.y && p.y <= m_rect.top;
}

void COutputObject::PerformMenu(CView* view, CPoint p)
{
    if (!view)
        return;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    InitMenu(menu);
    CRect screen;
    view->GetWindowRect(&screen);
    menu.TrackPopupMenu(TPM_CENTERALIGN, screen.left + p.x, screen.top + p.y, view);
    menu.DestroyMenu();
}

void COutputObject::OnProperties() { EditProperties(); }

void AfxReadObjectList(CArchive& ar, CObList& list, const CRuntimeClass* cls,
                       const std::function<bool(CObject*)>& accept)
{
    DWORD_PTR n = ar.ReadCount();
    // Stops a damaged count before the loop: 1000 entries need at least 2000 bytes left.
    ar.CheckAvailable(static_cast<ULONGLONG>(n) * 2); // each reference takes at least a WORD
    CObList read;
    try {
        while (n--) {
            CObject* obj = ar.ReadOwnedObject(cls);
            if (!obj)
                continue; // a null reference holds nothing
            // Joined to read before accept is asked, so a refused object is freed with the others.
            read.AddTail(obj);
            if (accept && !accept(obj))
                AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        }
    } catch (...) {
        while (!read.IsEmpty())
            ar.DiscardObject(read.RemoveTail());
        throw;
    }
    // Copies the pointers; read then goes out of scope without deleting the objects.
    list.AddTail(&read);
}

void PagesCheckCoord(const CArchive& ar, std::initializer_list<long> values)
{
    // The limits themselves pass: 10000000 is accepted, 10000001 throws.
    for (long v : values)
        if (v < -PAGES_MAX_COORD || v > PAGES_MAX_COORD)
            AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
}

// ------------------------------------------------------------------ wrapper

IMPLEMENT_SERIAL(CObjectWrapper, CObject, 1)

CObjectWrapper::CObjectWrapper() = default;

// Empties the list without deleting. Added objects stay with whoever added them, and loaded ones
// have to be taken over by the receiver.
CObjectWrapper::~CObjectWrapper() { m_objects.RemoveAll(); }

void CObjectWrapper::AddObject(COutputObject* obj) { m_objects.AddTail(obj); }

int CObjectWrapper::NumObjects() const { return static_cast<int>(m_objects.GetCount()); }

COutputObject* CObjectWrapper::GetObject(int i) const
{
    POSITION pos = m_objects.FindIndex(i);
    return pos ? static_cast<COutputObject*>(m_objects.GetAt(pos)) : nullptr;
}

void CObjectWrapper::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        m_objects.Serialize(ar);
        return;
    }
    CObList read;
    try {
        AfxReadObjectList(ar, read, RUNTIME_CLASS(COutputObject));
    } catch (...) {
        while (!read.IsEmpty())
            delete read.RemoveHead();
        throw;
    }
    m_objects.AddTail(&read);
}
