#pragma once
// An output page: a layout shared with other pages, its own header and
// footer, a page number and the output objects it owns. Page coordinates
// start at the paper's top-left corner, so the paper lies at negative y.
#include "afx/coll.h"
#include "afx/geometry.h"
#include "afx/object.h"

class CArchive;
class CDC;
class CFooter;
class CHeader;
class COutputObject;
class CPageLayout;

class CPage : public CObject {
    DECLARE_SERIAL(CPage)
public:
    CPage(); // for loading
    CPage(int number, CPageLayout* layout);
    // Deletes header, footer and objects, never the layout.
    ~CPage() override;

    // Places the object below those already there and takes it (null: nothing).
    virtual void AddObject(COutputObject* obj);
    // Whether the object still fits below the objects of the page.
    virtual BOOL IsSpaceLeft(COutputObject* obj);
    virtual BOOL Draw(CDC* dc, double factor, int mode);

    // Layout, header and footer as object references, the number, the objects.
    // Loading refuses a page without a layout, and a header, footer or
    // object that another page of the archive already owns.
    void Serialize(CArchive& ar) override;

    int GetPageNr() const { return m_nPageNr; }
    BOOL IsPageNr(int n) const { return n == m_nPageNr; }
    CSize GetPageSize() const;
    COutputObject* PickObject(int x, int y);
    COutputObject* PickObject(int x, int y, UINT);
    // Takes the object out without deleting it.
    BOOL RemoveObject(COutputObject* obj);
    BOOL RemoveObject(int x, int y);
    BOOL IsObjectOnPage(COutputObject* obj) const;
    BOOL DeleteAllGrips();

    CPageLayout* GetLayout() const { return m_pLayout; }
    CHeader* GetHeader() const { return m_pHeader; }
    CFooter* GetFooter() const { return m_pFooter; }
    const CObList& GetObjects() const { return m_objects; }

protected:
    struct Frame {
        long long W, H, Lm, Tm, Rm, Bm, hh, fh;
    };
    Frame GetFrame() const;
    // The largest of 0 and the bottoms of the objects (page units).
    int GetLowest() const;

    CPageLayout* m_pLayout;
    CHeader* m_pHeader;
    CFooter* m_pFooter;
    LONG m_nPageNr;
    CObList m_objects;
};
