#pragma once
// What lies on an output page: a rectangle in page units (0.1 mm, y upward,
// top above bottom), the keys by which later calculations find the object
// again, the link flags of the object broker, and the operations that pages,
// documents and the clipboard call.
#include "afx/coll.h"
#include "afx/cstring.h"
#include "afx/geometry.h"
#include "ui/cmdtarget.h"

#include <cstdint>

#include <functional>
#include <initializer_list>

class CArchive;
class CDC;

// Sums of page coordinates from stored files may leave the int range.
inline int AfxClampInt(long long v)
{
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int>(v));
}
class CDocument;
class CMenu;
class CUpdateKey;
class CView;

constexpr UINT ID_OUTPUT_PROPERTIES = 42046;

class COutputObject : public CCmdTarget {
    DECLARE_SERIAL(COutputObject)
public:
    COutputObject();
    ~COutputObject() override;

    virtual void InitMenu(CMenu& menu);
    virtual void EditProperties();
    // By an offset, not to a position.
    virtual void Move(CPoint& offset);
    // Taken as given, not normalised.
    virtual void Move(CRect& rect);
    virtual void FitSizeToData();
    virtual void Draw(CDC* dc, double factor, UINT flags);
    // Subclasses exchange their data with the newer object, so that deleting
    // it afterwards deletes the replaced data.
    virtual void UpdateData(COutputObject* newer);
    virtual BOOL OnDraw(CDC* dc, CSize& size);

    void Serialize(CArchive& ar) override;

    CString GetKey() const { return m_strKey; }
    CString GetFileKey() const { return m_strFileKey; }
    CString GetObjectKey() const { return m_strObjectKey; }
    void SetKey(CUpdateKey* key);
    // Same key byte for byte and the same class; an object without a key is
    // never taken for another one.
    BOOL IsUpdateKey(COutputObject* other) const;
    BOOL IsUpdateKey(const CString& fileKey, const CString& objectKey) const;

    void ConAnfang();
    void ConEnde();
    BOOL IsConAnfang() const { return m_nConAnfang == 1; }
    BOOL IsConEnde() const { return m_nConEnde == 1; }

    // Each side times the factor, truncated toward zero.
    CRect GetBoundingRect(double factor) const;
    // Inclusive bounds, unscaled.
    BOOL IsPicked(CPoint p) const;
    // The context menu at p (client coordinates of view), routed through it.
    void PerformMenu(CView* view, CPoint p);

    WORD GetClipboardFormat() const { return m_cfFormat; }
    const CRect& GetRect() const { return m_rect; }

    // The document item's back pointer; kept for the framework, not used here.
    CDocument* m_pDocument = nullptr;

protected:
    void OnProperties();

    CString m_strKey;
    CString m_strFileKey;
    CString m_strObjectKey;
    LONG m_nConAnfang;
    LONG m_nConEnde;
    WORD m_cfFormat;
    CRect m_rect;

    DECLARE_MESSAGE_MAP()
};

// Reads an object list (count, then each object) whose holder holds the
// elements, appending: every element must be a new object of cls or derive
// from it (a reference back to one read before has a holder already), the
// count must fit the bytes left; nulls are dropped. accept, when given, may
// refuse an element before it joins the list. On failure the objects read
// are freed and the list is as it was.
void AfxReadObjectList(CArchive& ar, CObList& list, const CRuntimeClass* cls,
                       const std::function<bool(CObject*)>& accept = {});

// Page coordinates (0.1 mm) and sizes beyond this are damaged data; below
// it, sums and differences of stored coordinates and their scaled values
// stay far inside int.
constexpr long PAGES_MAX_COORD = 10000000;
// Refuses (CArchiveException::generic) a stored value outside
// +-PAGES_MAX_COORD.
void PagesCheckCoord(const CArchive& ar, std::initializer_list<long> values);

// The objects a clipboard transfer carries; it owns none of them.
class CObjectWrapper : public CObject {
    DECLARE_SERIAL(CObjectWrapper)
public:
    CObjectWrapper();
    ~CObjectWrapper() override;

    void AddObject(COutputObject* obj);
    int NumObjects() const;
    // 0-based; null outside the list.
    COutputObject* GetObject(int i) const;

    // Loading takes only output objects; on failure the objects read so far
    // are deleted and the list is left empty.
    void Serialize(CArchive& ar) override;

protected:
    CObList m_objects;
};
