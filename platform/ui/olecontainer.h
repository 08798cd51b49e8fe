#pragma once
// A container for pictures and files of other programs. Items are loaded
// (or open), never active in place: a static picture, an embedded file (its
// bytes kept as they came; drawn as its picture when it is an image, else
// as an icon with its name) or a linked file (its picture taken from the
// file again on every update). Data travels through data sources and data
// objects over the clipboard and Qt's drag and drop: registered formats,
// pictures ("PNG", offered as image/png) and file lists (CF_HDROP, offered
// as text/uri-list).
#include "afx/coll.h"
#include "ui/docview.h"

#include <QImage>

#include <functional>
#include <map>
#include <vector>

class COleClientItem;
class COleDataSource;
class QMimeData;

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;

using DVASPECT = DWORD;
constexpr DVASPECT DVASPECT_CONTENT = 1;
constexpr DVASPECT DVASPECT_ICON = 4;

constexpr LONG OLEIVERB_PRIMARY = 0;
constexpr LONG OLEIVERB_SHOW = -1;
constexpr LONG OLEIVERB_OPEN = -2;
constexpr LONG OLEIVERB_HIDE = -3;

enum OLE_NOTIFICATION {
    OLE_CHANGED = 0, OLE_SAVED = 1, OLE_CLOSED = 2, OLE_RENAMED = 3, OLE_CHANGED_STATE = 4, OLE_CHANGED_ASPECT = 5
};
enum OLE_OBJTYPE { OT_UNKNOWN = 0, OT_LINK = 1, OT_EMBEDDED = 2, OT_STATIC = 3 };
enum OLERENDER { OLERENDER_NONE = 0, OLERENDER_DRAW = 1, OLERENDER_FORMAT = 2 };
constexpr DWORD OLEMISC_INSIDEOUT = 0x80;

constexpr UINT ID_OLE_INSERT_NEW = 57856;
// The insert-object dialog and its controls.
constexpr UINT AFX_IDD_INSERTOBJECT = 0x7F20;
constexpr UINT AFX_IDC_IO_CREATENEW = 0x7F21;
constexpr UINT AFX_IDC_IO_CREATEFROMFILE = 0x7F22;
constexpr UINT AFX_IDC_IO_OBJECTTYPE = 0x7F23;
constexpr UINT AFX_IDC_IO_FILE = 0x7F24;
constexpr UINT AFX_IDC_IO_FILETEXT = 0x7F25;
constexpr UINT AFX_IDC_IO_BROWSE = 0x7F26;
constexpr UINT AFX_IDC_IO_LINK = 0x7F27;
constexpr UINT AFX_IDC_IO_TYPETEXT = 0x7F28;

// "PNG": picture bytes in PNG. CF_HDROP holds a text/uri-list of file URLs.
UINT AfxPictureClipboardFormat();
// The item's own record (copying an item and taking it in again embeds it anew).
UINT AfxItemClipboardFormat();
// An item's picture for the icon aspect (PNG bytes).
UINT AfxIconClipboardFormat();
// The object descriptor of an item's data, named "Paged Output": 52 bytes,
// little-endian; the draw aspect at byte 20, the size at 24 and 28 and the
// cursor's offset inside the object at 32 and 36, all in 0.01 mm.
UINT AfxObjectDescriptorFormat();
std::vector<BYTE> AfxMakeObjectDescriptor(DVASPECT aspect, SIZE size, POINT offset);

// The product in 64 bits, divided and rounded to the nearest integer (halves
// away from zero); -1 for a zero divisor or a result outside int.
int MulDiv(int number, int numerator, int denominator);

// ---- documents holding items

// Anything a container document lists besides its own data.
class CDocItem : public CCmdTarget {
    DECLARE_DYNAMIC(CDocItem)
public:
    CDocument* m_pDocument = nullptr;
};

class COleDocument : public CDocument {
    DECLARE_DYNAMIC(COleDocument)
public:
    COleDocument() = default;
    // Destroys the items that are still there.
    ~COleDocument() override;

    void AddItem(CDocItem* item);
    void RemoveItem(CDocItem* item);
    POSITION GetStartPosition() const { return m_docItemList.GetHeadPosition(); }
    CDocItem* GetNextItem(POSITION& pos) const;
    // The next client item, skipping other items; nullptr at the end.
    COleClientItem* GetNextClientItem(POSITION& pos) const;
    int GetItemCount() const { return static_cast<int>(m_docItemList.GetCount()); }
    // Items are never active in place here.
    COleClientItem* GetInPlaceActiveItem(CWnd*) const { return nullptr; }

protected:
    CPtrList m_docItemList;
};

// ---- data objects and sources

// Data coming in: from the clipboard or from a drop.
class COleDataObject {
public:
    COleDataObject() = default;
    ~COleDataObject() { Release(); }
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    BOOL AttachClipboard();
    // A copy of the data (the drop's data lives only during the event).
    void Attach(const QMimeData* mime);
    void Attach(const COleDataSource& source);
    void Release();
    BOOL IsAttached() const { return m_bClipboard || m_bSnapshot; }

    BOOL IsDataAvailable(UINT format) const;
    // The bytes of a format; FALSE without them.
    BOOL GetData(UINT format, std::vector<BYTE>& bytes) const;
    // A new block the caller frees; nullptr without the format.
    HGLOBAL GetGlobalData(UINT format) const;
    // A memory file over a copy of the data (the caller deletes it).
    CFile* GetFileData(UINT format) const;
    // A picture in the data (any image the data holds); null image without one.
    QImage GetImage() const;
    // The local files the data names (file URLs), in order.
    std::vector<CString> GetFiles() const;

private:
    bool m_bClipboard = false;
    bool m_bSnapshot = false;
    std::map<UINT, std::vector<BYTE>> m_data;
    QImage m_image;
};

// Data going out: to the clipboard or as a drag.
class COleDataSource {
public:
    COleDataSource() = default;
    ~COleDataSource();
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    // The source takes the block.
    void CacheGlobalData(UINT format, HGLOBAL block);
    void CacheData(UINT format, const std::vector<BYTE>& bytes);
    BOOL HasFormat(UINT format) const { return m_data.count(format) != 0; }
    const std::map<UINT, std::vector<BYTE>>& GetFormats() const { return m_data; }
    void Empty() { m_data.clear(); }

    // Replaces the clipboard's content by the source's formats.
    BOOL SetClipboard();
    // Qt's form of the data (the caller owns it).
    QMimeData* CreateMimeData() const;
    // A drag of the data from the window (FALSE: none started).
    // Answers the effect the target chose, DROPEFFECT_NONE when cancelled.
    DROPEFFECT DoDragDrop(DROPEFFECT allowed, CWnd* from);

private:
    std::map<UINT, std::vector<BYTE>> m_data;
};

// Headless runs: the next drag started takes the next of these (the test
// drops it somewhere or answers an effect). Without one a drag is cancelled.
void AfxScriptDragDrop(std::function<DROPEFFECT(COleDataSource&)> drop);
void AfxClearScriptedDrags();

// ---- drop targets

// What a window that accepts drops answers.
class CDropSite {
public:
    virtual DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) = 0;
    virtual DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) = 0;
    virtual void OnDragLeave() = 0;
    virtual BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) = 0;

protected:
    ~CDropSite() = default;
};

// Registers a window for drops: Qt's drag events (points in client pixels,
// key state MK_CONTROL / MK_SHIFT) go to the site.
class COleDropTarget {
public:
    COleDropTarget() = default;
    ~COleDropTarget() { Revoke(); }
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    BOOL Register(CWnd* wnd, CDropSite* site);
    void Revoke();
    CWnd* GetWindow() const { return m_pWnd; }
    CDropSite* GetSite() const { return m_pSite; }

private:
    CWnd* m_pWnd = nullptr;
    CDropSite* m_pSite = nullptr;
    class QObject* m_filter = nullptr;
};

// Runs a drop on the window's registered target as a drag would: enter,
// over at the point, then the drop with the effect the target offered.
// Answers the effect of a drop that took place, DROPEFFECT_NONE otherwise.
DROPEFFECT AfxDropOnWindow(CWnd* wnd, COleDataObject& data, CPoint client, DWORD keyState = 0);

// ---- client items

// Hands a file's URL to the desktop's default program; replaceable for tests.
using CUrlOpener = std::function<BOOL(const CString& url)>;
void AfxSetUrlOpener(CUrlOpener opener);
BOOL AfxOpenUrl(const CString& url);

class COleClientItem : public CDocItem {
    DECLARE_DYNAMIC(COleClientItem)
public:
    enum ItemState { emptyState, loadedState, openState, activeState, activeUIState };
    enum Kind { noKind = 0, staticPicture = 1, embeddedFile = 2, linkedFile = 3 };
    enum OLECLOSE { OLECLOSE_SAVEIFDIRTY = 0, OLECLOSE_NOSAVE = 1 };

    explicit COleClientItem(COleDocument* doc = nullptr);
    ~COleClientItem() override;

    COleDocument* GetDocument() const { return static_cast<COleDocument*>(m_pDocument); }
    // The item's own record: kind, aspect, link, picture (PNG), icon (PNG),
    // file name and embedded bytes.
    void Serialize(CArchive& ar) override;

    // ---- creation (FALSE when the data or the file does not make an item)
    BOOL CreateFromData(COleDataObject* data, OLERENDER render = OLERENDER_DRAW, UINT format = 0);
    BOOL CreateStaticFromData(COleDataObject* data, OLERENDER render = OLERENDER_DRAW, UINT format = 0);
    BOOL CreateLinkFromData(COleDataObject* data, OLERENDER render = OLERENDER_DRAW, UINT format = 0);
    BOOL CreateFromFile(LPCTSTR path);
    BOOL CreateLinkFromFile(LPCTSTR path);
    // A linked item takes its picture from the file again (FALSE when the
    // file cannot be read; the old picture stays). Drawing does so by itself
    // once the file has changed.
    BOOL UpdateLink();

    // ---- state
    Kind GetKind() const { return m_kind; }
    OLE_OBJTYPE GetType() const;
    UINT GetItemState() const { return m_nItemState; }
    BOOL IsInPlaceActive() const { return FALSE; }
    CView* GetActiveView() const { return nullptr; }
    DVASPECT GetDrawAspect() const { return m_nDrawAspect; }
    virtual void SetDrawAspect(DVASPECT aspect);
    // Extent in 0.01 mm of the aspect (the draw aspect for 0); FALSE for an empty item.
    virtual BOOL GetCachedExtent(LPSIZE size, DVASPECT aspect = 0) const;
    void SetIconicPicture(const QImage& icon);
    DWORD GetMiscStatus(DVASPECT) const { return 0; }
    const CString& GetLinkPath() const { return m_strLink; }
    const CString& GetFileName() const { return m_strFileName; }
    const std::vector<BYTE>& GetEmbeddedBytes() const { return m_bytes; }
    const QImage& GetPicture() const { return m_picture; }

    // ---- events
    virtual void OnChange(OLE_NOTIFICATION notification, DWORD param);
    virtual void OnGetItemPosition(CRect&) {}
    virtual BOOL OnChangeItemPosition(const CRect&) { return TRUE; }
    virtual void OnActivate() {}
    virtual void OnDeactivateUI(BOOL) {}
    void SetItemRects(LPCRECT = nullptr, LPCRECT = nullptr) {}
    void Close(OLECLOSE = OLECLOSE_SAVEIFDIRTY);

    // Verbs: a linked file opens with the desktop's program (primary, show,
    // open); the others say that they are only shown here. Hide does nothing.
    virtual BOOL DoVerb(LONG verb, CView* view, LPMSG msg = nullptr);

    // Into the rectangle (logical units, y may run upward), in the aspect
    // (the draw aspect for 0).
    BOOL Draw(CDC* dc, LPCRECT rect, DVASPECT aspect = 0);

    // ---- transfer
    void CopyToClipboard(BOOL includeLink = FALSE);
    // The item's data for the clipboard or a drag (the caller owns it);
    // exceptions pass on.
    virtual COleDataSource* OnGetClipboardData(BOOL includeLink, LPPOINT offset, LPSIZE size);
    // The standard formats: the item's record, the object descriptor (size
    // and offset in 0.01 mm; the extent and no offset when not given), its
    // picture, and with includeLink a linked item's file.
    void GetClipboardData(COleDataSource* source, BOOL includeLink, LPPOINT offset = nullptr, LPSIZE size = nullptr);
    DROPEFFECT DoDragDrop(LPCRECT itemRect, CPoint offset, BOOL includeLink = TRUE,
                          DWORD effects = DROPEFFECT_COPY | DROPEFFECT_MOVE, LPCRECT startRect = nullptr);

    // Leaves the document and destroys the item.
    virtual void Delete(BOOL autoDelete = TRUE);

protected:
    // The record's fields, read whole before any of them is taken over.
    struct Record {
        Kind kind = noKind;
        DVASPECT aspect = DVASPECT_CONTENT;
        CString link, fileName;
        QImage picture, icon;
        std::vector<BYTE> bytes;
    };
    // Throws the archive exception for a damaged record; the item is unchanged.
    static Record ReadRecord(CArchive& ar);
    void ApplyRecord(Record& record);
    // The picture for the content: the file's image, or an icon with the name.
    void SetFileContent(const CString& name, const std::vector<BYTE>& bytes);
    BOOL FromItemRecord(const std::vector<BYTE>& record);

    Kind m_kind = noKind;
    UINT m_nItemState = emptyState;
    DVASPECT m_nDrawAspect = DVASPECT_CONTENT;
    CString m_strLink;
    CString m_strFileName;
    std::vector<BYTE> m_bytes;
    QImage m_picture;
    QImage m_icon;
    // When and how large the linked file was when its picture was taken.
    CString m_strLinkStamp;
};

// The German insert-object dialog. "Neu erstellen" lists no object types
// here; "Aus Datei erstellen" takes a file, embedded or, with "Verknüpfen",
// linked.
class COleInsertDialog {
public:
    enum Selection { createNewItem = 0, insertFromFile = 1 };

    explicit COleInsertDialog(DWORD flags = 0, CWnd* parent = nullptr);
    INT_PTR DoModal();
    // Fills the item from the choice; FALSE when that fails.
    BOOL CreateItem(COleClientItem* item);
    Selection GetSelectionType() const { return m_selection; }
    const CString& GetPathName() const { return m_strPath; }
    BOOL GetLink() const { return m_bLink; }

private:
    CWnd* m_pParent;
    Selection m_selection = createNewItem;
    CString m_strPath;
    BOOL m_bLink = FALSE;
};
