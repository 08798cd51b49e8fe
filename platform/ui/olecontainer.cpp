// Client items, their documents, data objects and sources, drop targets and
// the insert-object dialog.
#include "ui/olecontainer.h"

#include "afx/archive.h"
#include "afx/exceptions.h"
#include "afx/file.h"
#include "gdi/dc.h"
#include "ui/clipboard.h"
#include "ui/commdlg.h"
#include "ui/dialog.h"
#include "ui/tracker.h"
#include "ui/wndimpl.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QElapsedTimer>
#include <QDateTime>
#include <QDesktopServices>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

// Keeps pictures, embedded files and file links as items of a document, and moves them by archive,
// clipboard and drag. A single record, written by COleClientItem::Serialize, is both the stored
// form and the private clipboard format, so an item pasted or dropped elsewhere is rebuilt by the
// code that loads a document. COleDataSource collects bytes by format; COleDataObject reads them
// back from the live clipboard or from a snapshot. Drops reach a CDropSite through an event
// filter, or through AfxDropOnWindow without real mouse input. The insert dialog only collects
// choices; its CreateItem must be called after DoModal to fill an item.
IMPLEMENT_DYNAMIC(CDocItem, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDocument, CDocument)
IMPLEMENT_DYNAMIC(COleClientItem, CDocItem)

UINT AfxPictureClipboardFormat() { return RegisterClipboardFormat("PNG"); }
// Registering a name again returns the id it already has, so these functions can be called at
// every use and need no cached value.
UINT AfxItemClipboardFormat() { return RegisterClipboardFormat("Tramelo Item"); }
UINT AfxIconClipboardFormat() { return RegisterClipboardFormat("Tramelo Item Icon"); }
UINT AfxObjectDescriptorFormat() { return RegisterClipboardFormat("Paged Output"); }

// Fills a fixed block of 52 bytes: its own size at 0, the aspect at 20, the extent at 24 and 28,
// the offset at 32 and 36. The bytes not written here stay zero.
std::vector<BYTE> AfxMakeObjectDescriptor(DVASPECT aspect, SIZE size, POINT offset)
{
    std::vector<BYTE> d(52, 0);
    // Writes the low byte first on every machine. The size 52 becomes 34 00 00 00 in hex, and an
    // offset of -1 becomes FF FF FF FF through the cast to unsigned.
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d[at + i] = static_cast<BYTE>(v >> (8 * i));
    };
    put(0, static_cast<uint32_t>(d.size()));
    put(20, aspect);
    put(24, static_cast<uint32_t>(size.cx));
    put(28, static_cast<uint32_t>(size.cy));
    put(32, static_cast<uint32_t>(offset.x));
    put(36, static_cast<uint32_t>(offset.y));
    return d;
}

namespace {

// Bounds of the record's blocks: larger counts are damage, not data.
constexpr UINT kMaxBlock = 256u << 20;
// ReadRecord accepts this number alone, so a change in the order or width of the stored fields
// needs a new value here and a reader for the old one.
constexpr WORD kRecordVersion = 1;

// A null image gives an empty vector, which WriteBlock stores as a bare zero count and FromBytes
// turns back into a null image. "No picture" thus survives a round trip.
std::vector<BYTE> ToPng(const QImage& img)
{
    if (img.isNull())
        return {};
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

// Qt finds the image type from the bytes. Data that is no known picture gives a null image, and
// SetFileContent uses this to tell pictures from other files.
QImage FromBytes(const std::vector<BYTE>& bytes)
{
    QImage img;
    if (!bytes.empty())
        img.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
    return img;
}

QByteArray ToQt(const std::vector<BYTE>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

std::vector<BYTE> FromQt(const QByteArray& a) { return std::vector<BYTE>(a.begin(), a.end()); }

// A block is a four-byte count followed by that many bytes; an empty vector writes the count
// alone. ReadBlock expects exactly this layout.
void WriteBlock(CArchive& ar, const std::vector<BYTE>& v)
{
    ar << static_cast<DWORD>(v.size());
    if (!v.empty())
        ar.Write(v.data(), static_cast<UINT>(v.size()));
}

// Returns a block as WriteBlock stored it, or throws an archive exception when the count is over
// kMaxBlock or the data ends early. A count of 100000 is read in two rounds, 65536 and then 34464
// bytes.
std::vector<BYTE> ReadBlock(CArchive& ar)
{
    DWORD n = 0;
    ar >> n;
    if (n > kMaxBlock)
        AfxThrowArchiveException(CArchiveException::generic);
    std::vector<BYTE> v;
    // In steps, so that a damaged count never allocates more than the data holds.
    while (v.size() < n) {
        const size_t step = std::min<size_t>(n - v.size(), 65536);
        const size_t at = v.size();
        v.resize(at + step);
        if (ar.Read(v.data() + at, static_cast<UINT>(step)) != step)
            AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    return v;
}

// A plain document icon of our own (32 x 32).
QImage DocumentIcon()
{
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(235, 235, 235));
    const QPointF page[] = {{7, 2}, {20, 2}, {26, 8}, {26, 30}, {7, 30}};
    p.drawPolygon(page, 5);
    p.drawLine(QPointF(20, 2), QPointF(20, 8));
    p.drawLine(QPointF(20, 8), QPointF(26, 8));
    // Four text lines, at y = 13, 17, 21 and 25, all below the folded corner that ends at y = 8.
    for (int y = 13; y <= 25; y += 4)
        p.drawLine(11, y, 22, y);
    return img;
}

// The icon and the file's name, for a file that is not a picture.
QImage IconAndName(const CString& name, const QImage& icon)
{
    QImage img(200, 48, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::black);
    p.drawRect(0, 0, img.width() - 1, img.height() - 1);
    p.drawImage(QRect(8, 8, 32, 32), icon);
    QFont f = p.font();
    f.setPixelSize(12);
    p.setFont(f);
    // The text box starts at 46, right of the icon that ends at 40, and is 148 wide, so 6 pixels
    // stay free on the right. Cutting a long name in the middle keeps its extension readable.
    p.drawText(QRect(46, 0, img.width() - 52, img.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(f).elidedText(QString::fromUtf8(name.GetString()), Qt::ElideMiddle, img.width() - 52));
    return img;
}

// Converts pixels to units of 0.01 mm, of which a metre has 100000. An image without a resolution
// counts as 3780 dots per metre, about 96 dpi: 200 pixels then give 20000000 / 3780 = 5291.005,
// rounded to 5291.
SIZE ExtentOf(const QImage& img)
{
    if (img.isNull())
        return {0, 0};
    const double dpmX = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() : 3780.0;
    const double dpmY = img.dotsPerMeterY() > 0 ? img.dotsPerMeterY() : 3780.0;
    return {static_cast<LONG>(img.width() * 100000.0 / dpmX + 0.5),
            static_cast<LONG>(img.height() * 100000.0 / dpmY + 0.5)};
}

// Files over kMaxBlock are refused here because ReadBlock would reject them when the document is
// loaded again. On false, out is left as it was.
bool ReadWholeFile(const CString& path, std::vector<BYTE>& out)
{
    QFile f(QString::fromUtf8(path.GetString()));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = f.size();
    if (size < 0 || size > static_cast<qint64>(kMaxBlock))
        return false;
    QByteArray a = f.readAll();
    // A read error, or a file whose length changed between the two calls, shows up as a different
    // count; a partial file is never handed on.
    if (a.size() != size)
        return false;
    out = FromQt(a);
    return true;
}

// Joins the modification time in milliseconds and the size, so a change in either gives another
// stamp. A missing file gives an empty string, which Draw treats as "keep the picture we have".
CString StampOf(const CString& path)
{
    const QFileInfo info(QString::fromUtf8(path.GetString()));
    if (!info.exists())
        return CString();
    CString s;
    s.Format("%lld:%lld", static_cast<long long>(info.lastModified().toMSecsSinceEpoch()),
             static_cast<long long>(info.size()));
    return s;
}

CString FileNameOf(const CString& path)
{
    return CString(QFileInfo(QString::fromUtf8(path.GetString())).fileName().toUtf8().constData());
}

// Handlers waiting for headless drags. Each DoDragDrop without a display takes one from the front,
// in the order AfxScriptDragDrop added them.
std::deque<std::function<DROPEFFECT(COleDataSource&)>>& scriptedDrags()
{
    static std::deque<std::function<DROPEFFECT(COleDataSource&)>> d;
    return d;
}

// One drop target per window handle. AfxDropOnWindow looks targets up here, so a window without a
// widget can still receive drops.
std::map<HWND, COleDropTarget*>& dropTargets()
{
    static std::map<HWND, COleDropTarget*> t;
    return t;
}

CUrlOpener& urlOpener()
{
    static CUrlOpener o;
    return o;
}

} // namespace

// Multiplies in 64 bits, so the product of two ints cannot overflow, and rounds halves away from
// zero: 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 * 1 / 2 gives -3. A zero denominator or a result
// outside int gives -1, which a caller cannot tell from a true -1.
int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    long long p = static_cast<long long>(number) * numerator;
    long long d = denominator;
    // Moving the sign to the product leaves a positive divisor, so the rounding below has to look
    // only at the sign of p.
    if (d < 0) {
        p = -p;
        d = -d;
    }
    const long long q = p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d);
    if (q > INT_MAX || q < INT_MIN)
        return -1;
    return static_cast<int>(q);
}

// ---- documents

COleDocument::~COleDocument()
{
    while (!m_docItemList.IsEmpty()) {
        auto* item = static_cast<CDocItem*>(m_docItemList.RemoveHead());
        // The item is already off the list; clearing its document as well keeps its destructor
        // from calling RemoveItem on a document that is being destroyed.
        item->m_pDocument = nullptr;
        delete item;
    }
}

// Puts the item at the end and makes the document its owner. Null and an item already on the list
// are ignored, so adding twice cannot lead to a double delete.
void COleDocument::AddItem(CDocItem* item)
{
    if (!item || m_docItemList.Find(item))
        return;
    m_docItemList.AddTail(item);
    item->m_pDocument = this;
}

// Takes the item off the list without deleting it; whoever calls this is responsible for it from
// then on.
void COleDocument::RemoveItem(CDocItem* item)
{
    if (POSITION pos = m_docItemList.Find(item))
        m_docItemList.RemoveAt(pos);
    if (item && item->m_pDocument == this)
        item->m_pDocument = nullptr;
}

CDocItem* COleDocument::GetNextItem(POSITION& pos) const
{
    return pos ? static_cast<CDocItem*>(m_docItemList.GetNext(pos)) : nullptr;
}

// Skips items of other classes. pos already stands behind the returned item, so the caller may
// delete that item while walking. Loop on the result rather than on pos: when only other items
// remain, pos is still set but the answer is nullptr.
COleClientItem* COleDocument::GetNextClientItem(POSITION& pos) const
{
    while (pos) {
        CDocItem* item = GetNextItem(pos);
        if (item && item->IsKindOf(RUNTIME_CLASS(COleClientItem)))
            return static_cast<COleClientItem*>(item);
    }
    return nullptr;
}

// ---- data objects

BOOL COleDataObject::AttachClipboard()
{
    Release();
    m_bClipboard = true;
    return TRUE;
}

// Copies everything at once, because the QMimeData belongs to the drag while this object is read
// again during later moves.
void COleDataObject::Attach(const QMimeData* mime)
{
    Release();
    m_bSnapshot = true;
    if (!mime)
        return;
    // Every registered format the data may carry, by its type.
    for (const QString& type : mime->formats()) {
        for (UINT f = 0xC000; f <= 0xFFFF; ++f) {
            char name[256];
            // The search stops at the first id without a name, so it relies on registered ids
            // running without a gap from 0xC000.
            if (GetClipboardFormatName(f, name, sizeof name) == 0)
                break;
            if (QString::fromUtf8(AfxClipboardMimeType(f).GetString()) == type)
                m_data[f] = FromQt(mime->data(type));
        }
        if (type == QString::fromUtf8(AfxClipboardMimeType(CF_HDROP).GetString()))
            m_data[CF_HDROP] = FromQt(mime->data(type));
    }
    // The decoded image is kept beside the bytes and is only encoded as PNG when GetData is asked
    // for the picture format and no stored bytes answer first.
    if (mime->hasImage())
        m_image = qvariant_cast<QImage>(mime->imageData());
    // Rebuilds the list of links when the source offered urls but not the file type's own bytes.
    // Each url ends in CR LF, the form GetFiles splits again.
    if (!m_data.count(CF_HDROP) && mime->hasUrls()) {
        QByteArray list;
        for (const QUrl& u : mime->urls())
            list += u.toEncoded() + "\r\n";
        m_data[CF_HDROP] = FromQt(list);
    }
}

void COleDataObject::Attach(const COleDataSource& source)
{
    Release();
    m_bSnapshot = true;
    m_data = source.GetFormats();
}

void COleDataObject::Release()
{
    m_bClipboard = false;
    m_bSnapshot = false;
    m_data.clear();
    m_image = QImage();
}

// Answers for the same sources as GetData, but without encoding the image, so it is cheap enough
// to ask on every drag move.
BOOL COleDataObject::IsDataAvailable(UINT format) const
{
    if (m_bClipboard)
        return IsClipboardFormatAvailable(format);
    if (format == AfxPictureClipboardFormat() && !m_image.isNull())
        return TRUE;
    return m_data.count(format) != 0;
}

// Fills bytes from the clipboard or from the snapshot. In a snapshot the stored bytes come first,
// and a picture known only as an image is encoded on request.
BOOL COleDataObject::GetData(UINT format, std::vector<BYTE>& bytes) const
{
    if (m_bClipboard) {
        BOOL ok = FALSE;
        if (!OpenClipboard(nullptr))
            return FALSE;
        if (HANDLE h = IsClipboardFormatAvailable(format) ? GetClipboardData(format) : nullptr) {
            const size_t n = GlobalSize(h);
            if (const void* p = GlobalLock(h)) {
                // The block belongs to the clipboard, so its content is copied before the
                // clipboard is closed. The size is that of the block, which may be larger than
                // what its writer asked for.
                bytes.assign(static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
                GlobalUnlock(h);
                ok = TRUE;
            }
        }
        CloseClipboard();
        return ok;
    }
    auto it = m_data.find(format);
    if (it != m_data.end()) {
        bytes = it->second;
        return TRUE;
    }
    if (format == AfxPictureClipboardFormat() && !m_image.isNull()) {
        bytes = ToPng(m_image);
        return !bytes.empty();
    }
    return FALSE;
}

// Puts the bytes of a format into a new global block that the caller owns and must free; nullptr
// when the format is absent or memory runs out.
HGLOBAL COleDataObject::GetGlobalData(UINT format) const
{
    std::vector<BYTE> bytes;
    if (!GetData(format, bytes))
        return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!h)
        return nullptr;
    if (!bytes.empty())
        std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

// The bytes are copied into a memory file that the caller must delete. It is rewound, since
// writing leaves the position at the end.
CFile* COleDataObject::GetFileData(UINT format) const
{
    std::vector<BYTE> bytes;
    if (!GetData(format, bytes))
        return nullptr;
    auto file = std::make_unique<CMemFile>();
    if (!bytes.empty())
        file->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file->SeekToBegin();
    return file.release();
}

QImage COleDataObject::GetImage() const
{
    std::vector<BYTE> bytes;
    if (GetData(AfxPictureClipboardFormat(), bytes))
        return FromBytes(bytes);
    return QImage();
}

std::vector<CString> COleDataObject::GetFiles() const
{
    std::vector<CString> files;
    std::vector<BYTE> bytes;
    if (!GetData(CF_HDROP, bytes))
        return files;
    for (const QByteArray& line : ToQt(bytes).split('\n')) {
        QByteArray l = line.trimmed();
        if (l.isEmpty() || l.startsWith('#'))
            continue;
        QUrl url = QUrl::fromEncoded(l);
        if (url.isLocalFile())
            files.emplace_back(url.toLocalFile().toUtf8().constData());
    }
    return files;
}

// ---- data sources

COleDataSource::~COleDataSource() = default;

// Takes over the block: it is copied and freed here, so the caller must not use or free it
// afterwards. If it cannot be locked, the format is still entered, with no bytes.
void COleDataSource::CacheGlobalData(UINT format, HGLOBAL block)
{
    std::vector<BYTE> bytes;
    if (const void* p = GlobalLock(block)) {
        const size_t n = GlobalSize(block);
        bytes.assign(static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
        GlobalUnlock(block);
    }
    GlobalFree(block);
    m_data[format] = std::move(bytes);
}

// A second call for the same format replaces the earlier bytes.
void COleDataSource::CacheData(UINT format, const std::vector<BYTE>& bytes) { m_data[format] = bytes; }

// Replaces the clipboard's content with a copy of every cached format. One format that fails does
// not stop the others, but makes the result FALSE, so FALSE can also mean that part of the data is
// there.
BOOL COleDataSource::SetClipboard()
{
    if (!OpenClipboard(nullptr))
        return FALSE;
    EmptyClipboard();
    BOOL ok = TRUE;
    for (auto& [f, bytes] : m_data) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        if (!h) {
            ok = FALSE;
            continue;
        }
        if (!bytes.empty())
            std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
        // Once this succeeds the block belongs to the clipboard and must not be freed here; after
        // a failure it is still ours.
        if (!SetClipboardData(f, h)) {
            GlobalFree(h);
            ok = FALSE;
        }
    }
    CloseClipboard();
    return ok;
}

// Returns a new object for the caller to own. The picture goes in twice, as an image that other
// programs can take and as bytes under its own type, which COleDataObject::Attach looks for.
QMimeData* COleDataSource::CreateMimeData() const
{
    auto* mime = new QMimeData;
    for (auto& [f, bytes] : m_data) {
        if (f == AfxPictureClipboardFormat()) {
            QImage img = FromBytes(bytes);
            if (!img.isNull())
                mime->setImageData(img);
        }
        mime->setData(QString::fromUtf8(AfxClipboardMimeType(f).GetString()), ToQt(bytes));
    }
    return mime;
}

void AfxScriptDragDrop(std::function<DROPEFFECT(COleDataSource&)> drop) { scriptedDrags().push_back(std::move(drop)); }
void AfxClearScriptedDrags() { scriptedDrags().clear(); }

// Runs the drag to its end and returns the effect that took place, limited to the allowed ones.
// Without a display a queued handler plays the target, and an empty queue counts as no drop.
DROPEFFECT COleDataSource::DoDragDrop(DROPEFFECT allowed, CWnd* from)
{
    DROPEFFECT result = DROPEFFECT_NONE;
    if (AfxIsHeadless()) {
        if (scriptedDrags().empty())
            return DROPEFFECT_NONE;
        // The handler leaves the queue before it runs, so it can queue another drag itself without
        // disturbing the order.
        auto drop = std::move(scriptedDrags().front());
        scriptedDrags().pop_front();
        result = drop(*this);
    } else {
        WndData* d = from ? AfxWndData(from->m_hWnd) : nullptr;
        if (!d || !d->widget)
            return DROPEFFECT_NONE;
        // A click is no drag: it starts only when the mouse moves with the
        // button held; a release first (a double click's first press) ends it.
        const QPoint start = QCursor::pos();
        QElapsedTimer waited;
        waited.start();
        bool moved = false;
        // Three things end the wait: the button is released, the mouse has moved far enough, or 30
        // seconds have passed. Only the second starts a drag. Events are processed inside the loop
        // because the button state would otherwise not change.
        while ((QGuiApplication::mouseButtons() & Qt::LeftButton) && waited.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if ((QCursor::pos() - start).manhattanLength() >= QApplication::startDragDistance()) {
                moved = true;
                break;
            }
        }
        if (!moved)
            return DROPEFFECT_NONE;
        auto* drag = new QDrag(d->widget);
        // The drag object takes over the mime data, and Qt disposes of the drag object itself, so
        // neither is deleted here.
        drag->setMimeData(CreateMimeData());
        Qt::DropActions actions;
        if (allowed & DROPEFFECT_COPY)
            actions |= Qt::CopyAction;
        if (allowed & DROPEFFECT_MOVE)
            actions |= Qt::MoveAction;
        if (allowed & DROPEFFECT_LINK)
            actions |= Qt::LinkAction;
        const Qt::DropAction done = drag->exec(actions, Qt::MoveAction);
        result = done == Qt::MoveAction ? DROPEFFECT_MOVE
                 : done == Qt::CopyAction ? DROPEFFECT_COPY
                 : done == Qt::LinkAction ? DROPEFFECT_LINK
                                          : DROPEFFECT_NONE;
    }
    // A target may report an effect that was not offered; it is masked out, so a caller never
    // removes its original for a move it did not allow.
    return result & allowed;
}

// ---- drop targets

namespace {

DWORD KeyState(Qt::KeyboardModifiers mods)
{
    DWORD k = 0;
    if (mods & Qt::ControlModifier)
        k |= MK_CONTROL;
    if (mods & Qt::ShiftModifier)
        k |= MK_SHIFT;
    return k;
}

// Qt wants a single action where the effect may hold several bits. Move goes before copy and copy
// before link, so copy and move together give MoveAction.
Qt::DropAction ActionOf(DROPEFFECT e)
{
    if (e & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (e & DROPEFFECT_COPY)
        return Qt::CopyAction;
    if (e & DROPEFFECT_LINK)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// Sits on the widget of a registered window and turns Qt's drag events into calls of the
// CDropSite. It keeps the data from enter until leave or drop, and the last effect the site
// answered. Handled events return true, so the widget itself never sees them.
class DropFilter : public QObject {
public:
    explicit DropFilter(COleDropTarget* target) : m_target(target) {}

protected:
    bool eventFilter(QObject*, QEvent* ev) override
    {
        CDropSite* site = m_target->GetSite();
        if (!site)
            return false;
        switch (ev->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The enter event derives from the move event in Qt, so this one cast serves both
            // cases.
            auto* e = static_cast<QDragMoveEvent*>(ev);
            const QPoint p = e->position().toPoint();
            DROPEFFECT eff;
            if (ev->type() == QEvent::DragEnter) {
                m_data.Attach(e->mimeData());
                eff = site->OnDragEnter(&m_data, KeyState(e->modifiers()), CPoint(p.x(), p.y()));
            } else {
                eff = site->OnDragOver(&m_data, KeyState(e->modifiers()), CPoint(p.x(), p.y()));
            }
            // Remembered for the drop, which does not ask the site again which effect applies.
            m_effect = eff;
            if (eff != DROPEFFECT_NONE) {
                e->setDropAction(ActionOf(eff));
                e->accept();
            } else if (ev->type() == QEvent::DragEnter) {
                // Taken, so that the moves into the page area still come.
                e->accept();
                e->setDropAction(Qt::IgnoreAction);
            } else {
                e->ignore();
            }
            return true;
        }
        case QEvent::DragLeave:
            site->OnDragLeave();
            m_data.Release();
            return true;
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(ev);
            const QPoint p = e->position().toPoint();
            // The site refused at the last move, so a release here is reported to it as a leave;
            // this lets it remove any mark it drew while the mouse was over it.
            if (m_effect == DROPEFFECT_NONE) {
                site->OnDragLeave();
                e->ignore();
                m_data.Release();
                return true;
            }
            // The drop event brings its own mime data, so it is read anew instead of using the
            // copy taken on enter.
            COleDataObject data;
            data.Attach(e->mimeData());
            if (site->OnDrop(&data, m_effect, CPoint(p.x(), p.y()))) {
                e->setDropAction(ActionOf(m_effect));
                e->accept();
            } else {
                // Our own drag that moved inside the window counts as done.
                e->setDropAction(Qt::IgnoreAction);
                e->accept();
            }
            m_data.Release();
            return true;
        }
        default:
            return false;
        }
    }

private:
    COleDropTarget* m_target;
    COleDataObject m_data;
    DROPEFFECT m_effect = DROPEFFECT_NONE;
};

} // namespace

// The window must already exist, because its handle is the key. An earlier registration of this
// target is ended first. Without a widget there is no filter, yet the result is TRUE and
// AfxDropOnWindow still finds the target.
BOOL COleDropTarget::Register(CWnd* wnd, CDropSite* site)
{
    Revoke();
    if (!wnd || !wnd->m_hWnd || !site)
        return FALSE;
    m_pWnd = wnd;
    m_pSite = site;
    dropTargets()[wnd->m_hWnd] = this;
    WndData* d = AfxWndData(wnd->m_hWnd);
    if (d && d->widget) {
        d->widget->setAcceptDrops(true);
        m_filter = new DropFilter(this);
        d->widget->installEventFilter(m_filter);
    }
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (!m_pWnd)
        return;
    // Searches by target instead of asking m_pWnd for its handle, so it does not depend on the
    // window object still being usable. The loop must stop after the erase, which makes the
    // iterator invalid.
    for (auto it = dropTargets().begin(); it != dropTargets().end(); ++it)
        if (it->second == this) {
            WndData* d = AfxWndData(it->first);
            if (d && d->widget && m_filter)
                d->widget->removeEventFilter(m_filter);
            dropTargets().erase(it);
            break;
        }
    delete m_filter;
    m_filter = nullptr;
    m_pWnd = nullptr;
    m_pSite = nullptr;
}

// Plays a whole drag in one call: enter, over, then drop or leave. The effect comes from
// OnDragOver; what OnDragEnter answers is not used.
DROPEFFECT AfxDropOnWindow(CWnd* wnd, COleDataObject& data, CPoint client, DWORD keyState)
{
    auto it = wnd ? dropTargets().find(wnd->m_hWnd) : dropTargets().end();
    if (it == dropTargets().end() || !it->second->GetSite())
        return DROPEFFECT_NONE;
    CDropSite* site = it->second->GetSite();
    site->OnDragEnter(&data, keyState, client);
    const DROPEFFECT eff = site->OnDragOver(&data, keyState, client);
    if (eff == DROPEFFECT_NONE) {
        site->OnDragLeave();
        return DROPEFFECT_NONE;
    }
    // A drop the target declines (its own item moved) ends the drag with no effect.
    return site->OnDrop(&data, eff, client) ? eff : DROPEFFECT_NONE;
}

// ---- client items

void AfxSetUrlOpener(CUrlOpener opener) { urlOpener() = std::move(opener); }

// An opener that was set goes first, even in a headless run, and its answer is final. The desktop
// is asked only when there is none.
BOOL AfxOpenUrl(const CString& url)
{
    if (urlOpener())
        return urlOpener()(url);
    if (AfxIsHeadless())
        return FALSE; // a test run starts no desktop program
    return QDesktopServices::openUrl(QUrl(QString::fromUtf8(url.GetString()))) ? TRUE : FALSE;
}

// An item given a document is owned by it from here on; with a null document it stays on its own
// and its creator must delete it.
COleClientItem::COleClientItem(COleDocument* doc)
{
    if (doc)
        doc->AddItem(this);
}

COleClientItem::~COleClientItem()
{
    if (auto* doc = GetDocument())
        doc->RemoveItem(this);
}

OLE_OBJTYPE COleClientItem::GetType() const
{
    switch (m_kind) {
    case linkedFile: return OT_LINK;
    case embeddedFile: return OT_EMBEDDED;
    case staticPicture: return OT_STATIC;
    default: return OT_UNKNOWN;
    }
}

// Stores version, kind, aspect, link and file name, then three blocks: picture, icon and file
// bytes. ReadRecord must read the same types in the same order. The clipboard carries this record
// too, so a change here affects pasting as well as saved documents.
void COleClientItem::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kRecordVersion << static_cast<int>(m_kind) << static_cast<DWORD>(m_nDrawAspect);
        ar << m_strLink << m_strFileName;
        WriteBlock(ar, ToPng(m_picture));
        WriteBlock(ar, ToPng(m_icon));
        WriteBlock(ar, m_bytes);
        return;
    }
    // The record is read and checked completely before a member changes, so an exception from
    // damaged data leaves the item as it was.
    Record r = ReadRecord(ar);
    ApplyRecord(r);
}

// Reads what Serialize stored and throws an archive exception on a value it does not know, leaving
// members untouched.
COleClientItem::Record COleClientItem::ReadRecord(CArchive& ar)
{
    WORD version = 0;
    int kind = 0;
    DWORD aspect = 0;
    Record r;
    ar >> version >> kind >> aspect >> r.link >> r.fileName;
    // The kind is checked as a plain number before it is cast to the enum; the test relies on
    // noKind being the lowest value and linkedFile the highest.
    if (version != kRecordVersion || kind < noKind || kind > linkedFile ||
        (aspect != DVASPECT_CONTENT && aspect != DVASPECT_ICON))
        AfxThrowArchiveException(CArchiveException::generic);
    std::vector<BYTE> picture = ReadBlock(ar);
    std::vector<BYTE> icon = ReadBlock(ar);
    r.bytes = ReadBlock(ar);
    r.picture = FromBytes(picture);
    r.icon = FromBytes(icon);
    // An empty block means that no image was stored. Bytes that are present but give no image are
    // damage, and the record is refused.
    if ((!picture.empty() && r.picture.isNull()) || (!icon.empty() && r.icon.isNull()))
        AfxThrowArchiveException(CArchiveException::generic);
    r.kind = static_cast<Kind>(kind);
    r.aspect = aspect;
    return r;
}

// Moves the file bytes out of r, so the record is used up afterwards. The link stamp is not part
// of it: a link just loaded into a new item has none, and its first Draw reads the file again if
// it exists.
void COleClientItem::ApplyRecord(Record& r)
{
    m_kind = r.kind;
    m_nDrawAspect = r.aspect;
    m_strLink = r.link;
    m_strFileName = r.fileName;
    m_picture = r.picture;
    m_icon = r.icon;
    m_bytes = std::move(r.bytes);
    m_nItemState = m_kind == noKind ? emptyState : loadedState;
}

// Turns archive exceptions into FALSE, since foreign clipboard data may be damaged. A well-formed
// record of an item without content also gives FALSE.
BOOL COleClientItem::FromItemRecord(const std::vector<BYTE>& record)
{
    try {
        // The memory file wants a writable pointer, but a loading archive only reads from it, so
        // the constant record is not changed.
        CMemFile file(const_cast<BYTE*>(record.data()), static_cast<UINT>(record.size()));
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return m_kind != noKind;
}

// A file that decodes as an image becomes the picture; for others a panel with icon and name is
// drawn. An icon set earlier is kept, and only a missing one is replaced by the default.
void COleClientItem::SetFileContent(const CString& name, const std::vector<BYTE>& bytes)
{
    m_strFileName = name;
    QImage img = FromBytes(bytes);
    if (m_icon.isNull())
        m_icon = DocumentIcon();
    m_picture = img.isNull() ? IconAndName(name, m_icon) : img;
}

// Tries our own item record first, because it keeps aspect, icon and name, and turns to the first
// file of a file list only when no usable record is there. Further files are ignored.
BOOL COleClientItem::CreateFromData(COleDataObject* data, OLERENDER, UINT)
{
    if (!data)
        return FALSE;
    std::vector<BYTE> record;
    if (data->GetData(AfxItemClipboardFormat(), record) && FromItemRecord(record)) {
        // A link copied as an embedding keeps the file's bytes.
        if (m_kind == linkedFile) {
            std::vector<BYTE> bytes;
            if (!ReadWholeFile(m_strLink, bytes))
                return FALSE;
            m_kind = embeddedFile;
            m_bytes = std::move(bytes);
            m_strLink.Empty();
        }
        return TRUE;
    }
    const std::vector<CString> files = data->GetFiles();
    if (!files.empty())
        return CreateFromFile(files.front());
    return FALSE;
}

// Format 0 means the usual picture format. Any other format is tried as image bytes, so it works
// for types Qt can decode. The item is not touched unless an image results.
BOOL COleClientItem::CreateStaticFromData(COleDataObject* data, OLERENDER, UINT format)
{
    if (!data)
        return FALSE;
    QImage img;
    if (format != 0 && format != AfxPictureClipboardFormat()) {
        std::vector<BYTE> bytes;
        if (data->GetData(format, bytes))
            img = FromBytes(bytes);
    } else {
        img = data->GetImage();
    }
    if (img.isNull())
        return FALSE;
    m_kind = staticPicture;
    m_picture = img;
    m_nItemState = loadedState;
    return TRUE;
}

BOOL COleClientItem::CreateLinkFromData(COleDataObject* data, OLERENDER, UINT)
{
    if (!data)
        return FALSE;
    std::vector<BYTE> record;
    // A separate item parses the record, so this one stays unchanged when the source turns out not
    // to be a link.
    COleClientItem probe;
    if (data->GetData(AfxItemClipboardFormat(), record) && probe.FromItemRecord(record) &&
        probe.m_kind == linkedFile)
        return CreateLinkFromFile(probe.m_strLink);
    const std::vector<CString> files = data->GetFiles();
    return files.empty() ? FALSE : CreateLinkFromFile(files.front());
}

// Reads the file before changing a member, so a missing, unreadable or oversized file leaves the
// item as it was. The path is not kept: later changes to the file do not reach the item.
BOOL COleClientItem::CreateFromFile(LPCTSTR path)
{
    std::vector<BYTE> bytes;
    if (!path || !ReadWholeFile(path, bytes))
        return FALSE;
    m_kind = embeddedFile;
    m_bytes = std::move(bytes);
    m_strLink.Empty();
    SetFileContent(FileNameOf(path), m_bytes);
    m_nItemState = loadedState;
    return TRUE;
}

BOOL COleClientItem::CreateLinkFromFile(LPCTSTR path)
{
    if (!path || !*path || !QFileInfo(QString::fromUtf8(path)).isFile())
        return FALSE;
    m_kind = linkedFile;
    // Stored as an absolute path, so the link still works after the program's current directory
    // changes.
    m_strLink = QFileInfo(QString::fromUtf8(path)).absoluteFilePath().toUtf8().constData();
    m_bytes.clear();
    m_nItemState = loadedState;
    return UpdateLink();
}

// Rereads the linked file and rebuilds name and picture; other kinds have nothing to refresh and
// give TRUE. When reading fails, the old picture and stamp stay, so Draw tries again next time.
BOOL COleClientItem::UpdateLink()
{
    if (m_kind != linkedFile)
        return TRUE;
    std::vector<BYTE> bytes;
    // Taken before the read: if the file changes in between, the stored stamp is the older one and
    // the next Draw sees the difference. Taken afterwards, it would hide that change.
    const CString stamp = StampOf(m_strLink);
    if (!ReadWholeFile(m_strLink, bytes))
        return FALSE;
    m_strLinkStamp = stamp;
    const SIZE before = ExtentOf(m_picture);
    SetFileContent(FileNameOf(m_strLink), bytes);
    const SIZE after = ExtentOf(m_picture);
    // Reports only a change of size, which matters for layout. A new picture with the same extent
    // raises no notification.
    if (before.cx != after.cx || before.cy != after.cy)
        OnChange(OLE_CHANGED, m_nDrawAspect);
    return TRUE;
}

void COleClientItem::SetDrawAspect(DVASPECT aspect)
{
    if (aspect == m_nDrawAspect)
        return;
    m_nDrawAspect = aspect;
    OnChange(OLE_CHANGED_ASPECT, aspect);
}

// Gives the size in 0.01 mm of the picture or icon; aspect 0 means the one the item now shows. An
// item without an icon is measured with the default one, as Draw does, so size and drawing agree.
BOOL COleClientItem::GetCachedExtent(LPSIZE size, DVASPECT aspect) const
{
    if (!size || m_kind == noKind)
        return FALSE;
    if (aspect == 0)
        aspect = m_nDrawAspect;
    // The expression yields a temporary image, and binding it to the const reference keeps it
    // alive to the end of the function.
    const QImage& img = aspect == DVASPECT_ICON ? (m_icon.isNull() ? DocumentIcon() : m_icon) : m_picture;
    if (img.isNull())
        return FALSE;
    *size = ExtentOf(img);
    return TRUE;
}

// A null image brings back the default icon on drawing. The change is reported only while the item
// is shown as an icon.
void COleClientItem::SetIconicPicture(const QImage& icon)
{
    m_icon = icon;
    if (m_nDrawAspect == DVASPECT_ICON)
        OnChange(OLE_CHANGED, DVASPECT_ICON);
}

void COleClientItem::OnChange(OLE_NOTIFICATION, DWORD) {}

// Returns an open or active item to the loaded state and reports it. Items in other states are
// left alone, so closing twice notifies once.
void COleClientItem::Close(OLECLOSE)
{
    if (m_nItemState == openState || m_nItemState == activeState || m_nItemState == activeUIState) {
        m_nItemState = loadedState;
        OnChange(OLE_CHANGED_STATE, loadedState);
    }
}

// Hiding, and any verb on an empty item, counts as done. A link is opened by the desktop whatever
// the verb, while embedded files and pictures only bring up the message.
BOOL COleClientItem::DoVerb(LONG verb, CView*, LPMSG)
{
    if (verb == OLEIVERB_HIDE || m_kind == noKind)
        return TRUE;
    if (m_kind == linkedFile) {
        // The desktop's program is not followed, so the item stays loaded.
        return AfxOpenUrl(QUrl::fromLocalFile(QString::fromUtf8(m_strLink.GetString())).toString().toUtf8().constData());
    }
    AfxMessageBox("Dieses Objekt wird hier nur angezeigt; es kann hier nicht bearbeitet werden.",
                  MB_OK | MB_ICONINFORMATION);
    return TRUE;
}

// Scales the picture or icon to the rectangle. Aspect 0 means the item's own.
BOOL COleClientItem::Draw(CDC* dc, LPCRECT rect, DVASPECT aspect)
{
    if (!dc || !rect || m_kind == noKind)
        return FALSE;
    if (aspect == 0)
        aspect = m_nDrawAspect;
    // Refreshes a link whose file has changed since the last read. The last test keeps the old
    // picture when the file is gone. UpdateLink may call OnChange, so an override has to expect
    // that call in the middle of drawing.
    if (m_kind == linkedFile && StampOf(m_strLink) != m_strLinkStamp && !StampOf(m_strLink).IsEmpty())
        UpdateLink();
    const QImage img = aspect == DVASPECT_ICON ? (m_icon.isNull() ? DocumentIcon() : m_icon) : m_picture;
    if (img.isNull())
        return FALSE;
    return dc->DrawImage(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, img);
}

// Caches the item record, its descriptor and the picture, plus the icon if one is set. The file
// list is added only for a link and on request, so that other programs can take the file itself.
// Without a size, the descriptor carries the cached extent.
void COleClientItem::GetClipboardData(COleDataSource* source, BOOL includeLink, LPPOINT offset, LPSIZE size)
{
    if (!source)
        return;
    CMemFile file(4096);
    CArchive ar(&file, CArchive::store);
    Serialize(ar);
    // Closing flushes what the archive still buffers; before that the length of the file could be
    // too short.
    ar.Close();
    const auto n = static_cast<size_t>(file.GetLength());
    std::vector<BYTE> record(n);
    file.SeekToBegin();
    if (n)
        file.Read(record.data(), static_cast<UINT>(n));
    source->CacheData(AfxItemClipboardFormat(), record);
    SIZE extent{0, 0};
    if (size)
        extent = *size;
    else
        GetCachedExtent(&extent);
    source->CacheData(AfxObjectDescriptorFormat(),
                      AfxMakeObjectDescriptor(m_nDrawAspect, extent, offset ? *offset : POINT{0, 0}));
    source->CacheData(AfxPictureClipboardFormat(), ToPng(m_picture));
    if (!m_icon.isNull())
        source->CacheData(AfxIconClipboardFormat(), ToPng(m_icon));
    if (includeLink && m_kind == linkedFile) {
        QByteArray url = QUrl::fromLocalFile(QString::fromUtf8(m_strLink.GetString())).toEncoded() + "\r\n";
        source->CacheData(CF_HDROP, FromQt(url));
    }
}

COleDataSource* COleClientItem::OnGetClipboardData(BOOL includeLink, LPPOINT offset, LPSIZE size)
{
    auto source = std::make_unique<COleDataSource>();
    GetClipboardData(source.get(), includeLink, offset, size);
    return source.release();
}

// The source can be freed right away because SetClipboard hands over copies. Any failure, even of
// a single format, ends in a memory exception.
void COleClientItem::CopyToClipboard(BOOL includeLink)
{
    std::unique_ptr<COleDataSource> source(OnGetClipboardData(includeLink, nullptr, nullptr));
    if (!source || !source->SetClipboard())
        AfxThrowMemoryException();
}

DROPEFFECT COleClientItem::DoDragDrop(LPCRECT itemRect, CPoint offset, BOOL includeLink, DWORD effects, LPCRECT)
{
    // The descriptor carries the size and the cursor's offset in 0.01 mm.
    CDC screen;
    // Absolute values accept a rectangle given with its corners swapped; no rectangle gives the
    // size 0, 0.
    CSize size = itemRect ? CSize(std::abs(itemRect->right - itemRect->left), std::abs(itemRect->bottom - itemRect->top))
                          : CSize(0, 0);
    CSize at(offset.x, offset.y);
    screen.DPtoHIMETRIC(&size);
    screen.DPtoHIMETRIC(&at);
    POINT pt{at.cx, at.cy};
    std::unique_ptr<COleDataSource> source(OnGetClipboardData(includeLink, &pt, &size));
    if (!source)
        return DROPEFFECT_NONE;
    CWnd* from = nullptr;
    // The drag starts from the document's first view. Without a document or a view, from stays
    // null, and a drag with a real mouse then ends with no effect.
    if (auto* doc = GetDocument()) {
        POSITION pos = doc->GetFirstViewPosition();
        from = doc->GetNextView(pos);
    }
    return source->DoDragDrop(effects, from);
}

// Takes the item off its document. With autoDelete the object is gone on return and must not be
// touched; without it, the caller now owns the item.
void COleClientItem::Delete(BOOL autoDelete)
{
    // Removal clears the item's document, so the destructor run by the delete below does not
    // remove it a second time.
    if (auto* doc = GetDocument())
        doc->RemoveItem(this);
    if (autoDelete)
        delete this;
}

// ---- insert-object dialog

namespace {

class CInsertObjectDlg : public CDialog {
public:
    CInsertObjectDlg(CWnd* parent)
    {
        DialogTemplate t;
        t.id = AFX_IDD_INSERTOBJECT;
        t.caption = "Objekt einfügen";
        t.rc = CRect(0, 0, 294, 100);
        // Both modes share the right-hand area; only one set is shown.
        t.items = {
            rc::AutoRadioButton("&Neu erstellen", AFX_IDC_IO_CREATENEW, 6, 18, 84, 10, WS_GROUP | WS_TABSTOP),
            rc::AutoRadioButton("Aus &Datei erstellen", AFX_IDC_IO_CREATEFROMFILE, 6, 36, 84, 10),
            rc::LText("Objekt&typ:", AFX_IDC_IO_TYPETEXT, 94, 6, 136, 8),
            rc::ListBox(AFX_IDC_IO_OBJECTTYPE, 94, 18, 136, 74),
            rc::LText("Da&tei:", AFX_IDC_IO_FILETEXT, 94, 6, 136, 8),
            rc::EditText(AFX_IDC_IO_FILE, 94, 18, 136, 12),
            rc::PushButton("Du&rchsuchen...", AFX_IDC_IO_BROWSE, 94, 36, 64, 14),
            rc::AutoCheckBox("&Verknüpfen", AFX_IDC_IO_LINK, 166, 38, 64, 10),
            rc::DefPushButton("OK", IDOK, 238, 6, 50, 14),
            rc::PushButton("Abbrechen", IDCANCEL, 238, 24, 50, 14),
        };
        InitModalIndirect(t, parent);
        m_nIDTemplate = AFX_IDD_INSERTOBJECT;
    }

    COleInsertDialog::Selection m_selection = COleInsertDialog::createNewItem;
    CString m_strPath;
    BOOL m_bLink = FALSE;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The button is checked before ShowMode, which reads it to decide which controls are
        // visible.
        CheckRadioButton(AFX_IDC_IO_CREATENEW, AFX_IDC_IO_CREATEFROMFILE, AFX_IDC_IO_CREATENEW);
        ShowMode();
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const UINT id = LOWORD(wParam);
        if (id == AFX_IDC_IO_CREATENEW || id == AFX_IDC_IO_CREATEFROMFILE) {
            ShowMode();
            return TRUE;
        }
        if (id == AFX_IDC_IO_BROWSE) {
            // The chosen path only goes into the edit field, where the user can still change it;
            // OnOK reads it from there.
            CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "Alle Dateien (*.*)|*.*||",
                            this);
            if (dlg.DoModal() == IDOK)
                SetDlgItemText(AFX_IDC_IO_FILE, dlg.GetPathName());
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
    void OnOK() override
    {
        m_selection = IsDlgButtonChecked(AFX_IDC_IO_CREATEFROMFILE) ? COleInsertDialog::insertFromFile
                                                                    : COleInsertDialog::createNewItem;
        // The controls are read into members before the base class ends the dialog, since they
        // cannot be asked once DoModal has returned.
        GetDlgItemText(AFX_IDC_IO_FILE, m_strPath);
        m_strPath.Trim();
        m_bLink = IsDlgButtonChecked(AFX_IDC_IO_LINK) ? TRUE : FALSE;
        CDialog::OnOK();
    }

private:
    // Shows the controls of the checked mode and hides those of the other. Both groups must be
    // switched together because they lie on the same area.
    void ShowMode()
    {
        const bool file = IsDlgButtonChecked(AFX_IDC_IO_CREATEFROMFILE) != 0;
        for (UINT id : {AFX_IDC_IO_TYPETEXT, AFX_IDC_IO_OBJECTTYPE})
            if (CWnd* w = GetDlgItem(id))
                w->ShowWindow(file ? SW_HIDE : SW_SHOW);
        for (UINT id : {AFX_IDC_IO_FILETEXT, AFX_IDC_IO_FILE, AFX_IDC_IO_BROWSE, AFX_IDC_IO_LINK})
            if (CWnd* w = GetDlgItem(id))
                w->ShowWindow(file ? SW_SHOW : SW_HIDE);
    }
};

} // namespace

COleInsertDialog::COleInsertDialog(DWORD, CWnd* parent) : m_pParent(parent) {}

// Copies the choices only on OK, so after a cancel the object still holds its earlier values.
INT_PTR COleInsertDialog::DoModal()
{
    CInsertObjectDlg dlg(m_pParent);
    const INT_PTR r = dlg.DoModal();
    if (r == IDOK) {
        m_selection = dlg.m_selection;
        m_strPath = dlg.m_strPath;
        m_bLink = dlg.m_bLink;
    }
    return r;
}

// Fills the item by the choices of the last DoModal, as a link or with a copy of the file. FALSE
// comes back for a null item, the create-new mode, an empty path or a file that cannot be read, so
// the caller must be ready to discard the item even after OK.
BOOL COleInsertDialog::CreateItem(COleClientItem* item)
{
    if (!item)
        return FALSE;
    // No object types can be made new here.
    if (m_selection == createNewItem || m_strPath.IsEmpty())
        return FALSE;
    return m_bLink ? item->CreateLinkFromFile(m_strPath) : item->CreateFromFile(m_strPath);
}
