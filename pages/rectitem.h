#pragma once
// A picture or file of another program on the pages of a paged output
// document: a client item with a position and a size in page units (0.1 mm,
// y upward; the sizes' cy is negative, the item extends downward).
#include "afx/geometry.h"
#include "ui/olecontainer.h"

class CPageDoc;

class CRectItem : public COleClientItem {
    DECLARE_SERIAL(CRectItem)
public:
    // For loading from an archive.
    CRectItem();
    // Enters the item into the document's list.
    explicit CRectItem(CPageDoc* doc);
    ~CRectItem() override;

    CPageDoc* GetDocument() const;

    // The framework's part, the marker 0x5500, then position, icon size,
    // icon extent, content size and content extent. A wrong marker throws
    // the archive exception and leaves the item as it was.
    void Serialize(CArchive& ar) override;
    // The item's archive form under "QvPages", then the standard formats.
    COleDataSource* OnGetClipboardData(BOOL includeLink, LPPOINT offset, LPSIZE size) override;
    void OnChange(OLE_NOTIFICATION notification, DWORD param) override;
    void OnGetItemPosition(CRect& rect) override;
    void OnDeactivateUI(BOOL undoable) override;
    void OnActivate() override;
    BOOL OnChangeItemPosition(const CRect& rectPos) override;

    // The icon's or the content's pair, as the draw aspect says.
    CSize GetSize() const;
    void SetSize(CSize size);
    CSize GetBaseSize() const;
    void SetBaseSize(CSize size);
    CPoint GetPos() const { return m_ptPos; }
    void SetPos(CPoint p) { m_ptPos = p; }
    // Position to position + current size.
    CRect GetRect() const;
    void SetRect(const CRect& rect);
    // Hint 0 with this item to the document's views but the one given.
    void Invalidate(CView* notThisView = nullptr);
    void Move(CRect& rect);
    // Follows the object's cached extent; TRUE when the base size changed.
    BOOL UpdateExtent();

    CPoint m_ptPos{10, -10};
    CSize m_sizeIcon{0, 0};
    CSize m_sizeContent{0, 0};
    CSize m_sizeIconExtent{0, 0};
    CSize m_sizeContentExtent{0, 0};
};
