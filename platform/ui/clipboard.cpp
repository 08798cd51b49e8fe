// Clipboard: in-process store mirrored to Qt's clipboard.
#include "ui/clipboard.h"
#include "ui/wnd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>
#include <unistd.h>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {
// A memory block behind a handle. The handle is the address of this struct, not of the bytes, so
// the bytes can be reached through GlobalLock alone.
struct Block {
    std::vector<BYTE> bytes;
    int locks = 0;
};
// Owns the blocks, those on the clipboard included; a handle is valid as long as it has an entry
// here. The static is built at first use, so the order of initialization between files doesn't
// matter.
std::unordered_map<HGLOBAL, std::unique_ptr<Block>>& blocks()
{
    static std::unordered_map<HGLOBAL, std::unique_ptr<Block>> b;
    return b;
}
Block* blockOf(HGLOBAL h)
{
    auto it = blocks().find(h);
    return it == blocks().end() ? nullptr : it->second.get();
}

struct Clip {
    // Handles by format, without ownership: whoever drops an entry must also erase its block from
    // blocks().
    std::map<UINT, HGLOBAL> data;
    std::map<CString, UINT> names;
    std::map<UINT, CString> byNumber;
    // Registered formats get 0xC000 to 0xFFFF, which is room for 16384 names.
    UINT next = 0xC000;
    HWND opener = nullptr;
    bool open = false;
    bool changed = false;
};
Clip& clip()
{
    static Clip c;
    return c;
}

// Larger than any clipboard content the program makes; protects against a bad size.
constexpr size_t kMaxBlock = size_t(1) << 31;

// Null in headless runs or without a GUI application; the clipboard then works within the process
// alone.
QClipboard* qtClipboard()
{
    if (AfxIsHeadless() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}
} // namespace

// The bytes start as zeros whatever the flags say. The handle stays fixed when the table grows,
// because the table holds pointers to the blocks.
HGLOBAL GlobalAlloc(UINT uFlags, size_t n)
{
    if (n > kMaxBlock)
        return nullptr;
    auto b = std::make_unique<Block>();
    try {
        b->bytes.assign(n, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    (void)uFlags;
    HGLOBAL h = b.get();
    blocks()[h] = std::move(b);
    return h;
}

LPVOID GlobalLock(HGLOBAL h)
{
    Block* b = blockOf(h);
    if (!b)
        return nullptr;
    ++b->locks;
    // An empty vector may give a null pointer, which callers would take for failure, so an empty
    // block lends the address of a shared dummy byte.
    static BYTE empty = 0;
    return b->bytes.empty() ? &empty : b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL h)
{
    Block* b = blockOf(h);
    if (!b || b->locks == 0)
        return FALSE;
    // TRUE means that locks remain: after two locks the first unlock gives TRUE and the second
    // FALSE. FALSE therefore doesn't tell a last unlock from a failure.
    return --b->locks > 0;
}

size_t GlobalSize(HGLOBAL h)
{
    Block* b = blockOf(h);
    return b ? b->bytes.size() : 0;
}

// Null means freed. A refused block, unknown or held by the clipboard, comes back as its own
// handle.
HGLOBAL GlobalFree(HGLOBAL h)
{
    if (!blockOf(h))
        return h;
    // A block on the clipboard belongs to it.
    for (auto& [f, d] : clip().data)
        if (d == h)
            return h;
    blocks().erase(h);
    return nullptr;
}

HGLOBAL GlobalReAlloc(HGLOBAL h, size_t n, UINT)
{
    // The handle survives a resize but the bytes may move, so a locked block is refused: its user
    // still holds a pointer to them. Added bytes are zero.
    Block* b = blockOf(h);
    if (!b || n > kMaxBlock || b->locks)
        return nullptr;
    try {
        b->bytes.resize(n, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return h;
}

UINT RegisterClipboardFormat(LPCTSTR name)
{
    if (!name || !*name)
        return 0;
    Clip& c = clip();
    // Names compare without regard to case, as the platform's did.
    for (auto& [n, id] : c.names)
        if (n.CompareNoCase(name) == 0)
            return id;
    // Checked after the search, so known names still resolve when the numbers have run out.
    if (c.next > 0xFFFF)
        return 0;
    UINT id = c.next++;
    c.names[CString(name)] = id;
    c.byNumber[id] = name;
    return id;
}

int GetClipboardFormatName(UINT format, LPTSTR out, int cch)
{
    auto it = clip().byNumber.find(format);
    if (it == clip().byNumber.end() || !out || cch <= 0)
        return 0;
    // Cuts the name to leave room for the terminator: with cch 4, "HTML Format" gives "HTM" and
    // the result 3.
    int n = std::min(it->second.GetLength(), cch - 1);
    std::memcpy(out, it->second.GetString(), static_cast<size_t>(n));
    out[n] = '\0';
    return n;
}

CString AfxClipboardMimeType(UINT format)
{
    if (format == CF_TEXT)
        return "text/plain";
    // File lists and pictures go as the desktop's own types.
    if (format == CF_HDROP)
        return "text/uri-list";
    auto it = clip().byNumber.find(format);
    if (it != clip().byNumber.end() && it->second == "PNG")
        return "image/png";
    // Spaces become hyphens, so "Rich Text Format" travels as the prefix plus "Rich-Text-Format".
    // A format without a registered name uses its number.
    CString s;
    if (it != clip().byNumber.end()) {
        CString name = it->second;
        name.Replace(' ', '-');
        s = "application/x-tramelo-" + name;
    } else {
        s.Format("application/x-tramelo-format-%u", format);
    }
    return s;
}

BOOL OpenClipboard(HWND hWnd)
{
    Clip& c = clip();
    if (c.open)
        return FALSE;
    c.open = true;
    c.opener = hWnd;
    c.changed = false;
    return TRUE;
}

// Copies the store into one new MIME object, which Qt owns after setMimeData, so it isn't deleted
// here.
static void publishToQt()
{
    QClipboard* qc = qtClipboard();
    if (!qc)
        return;
    auto* mime = new QMimeData;
    for (auto& [f, h] : clip().data) {
        Block* b = blockOf(h);
        if (!b)
            continue;
        QByteArray bytes(reinterpret_cast<const char*>(b->bytes.data()), static_cast<qsizetype>(b->bytes.size()));
        // Text goes out as Latin-1 up to the first zero byte; the terminator and anything behind
        // it stay out.
        if (f == CF_TEXT) {
            int n = bytes.indexOf('\0');
            mime->setText(QString::fromLatin1(n >= 0 ? bytes.left(n) : bytes));
        } else {
            mime->setData(QString::fromUtf8(AfxClipboardMimeType(f).GetString()), bytes);
        }
    }
    // The mark by which ownsQtClipboard recognizes this process's data where Qt can't name the
    // owner.
    mime->setData("application/x-tramelo-pid", QByteArray::number(static_cast<qlonglong>(getpid())));
    qc->setMimeData(mime);
}

BOOL CloseClipboard()
{
    Clip& c = clip();
    if (!c.open)
        return FALSE;
    c.open = false;
    // Sessions that only read leave the system clipboard alone. Data taken in by fromQt doesn't
    // set the flag, so it isn't published again.
    if (c.changed)
        publishToQt();
    c.changed = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    Clip& c = clip();
    if (!c.open)
        return FALSE;
    std::map<UINT, HGLOBAL> old;
    old.swap(c.data);
    for (auto& [f, h] : old)
        blocks().erase(h);
    // Closing after this publishes even an empty store, which replaces what the system clipboard
    // held.
    c.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem)
{
    Clip& c = clip();
    if (!c.open || !blockOf(hMem) || uFormat == 0)
        return nullptr;
    auto it = c.data.find(uFormat);
    // A new block for a format replaces and frees the old one. Setting the same handle again must
    // not free it, since it is the block being kept.
    if (it != c.data.end() && it->second != hMem) {
        HGLOBAL old = it->second;
        it->second = nullptr;
        blocks().erase(old);
    }
    c.data[uFormat] = hMem;
    c.changed = true;
    return hMem;
}

// Data another program put on the system clipboard, taken into the store.
static HGLOBAL fromQt(UINT format)
{
    QClipboard* qc = qtClipboard();
    if (!qc)
        return nullptr;
    const QMimeData* m = qc->mimeData();
    if (!m)
        return nullptr;
    QByteArray bytes;
    QString type = QString::fromUtf8(AfxClipboardMimeType(format).GetString());
    // The added zero byte gives readers of CF_TEXT their terminator: "abc" becomes a block of 4
    // bytes.
    if (format == CF_TEXT && m->hasText())
        bytes = m->text().toLatin1() + QByteArray(1, '\0');
    else if (m->hasFormat(type))
        bytes = m->data(type);
    else
        return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(bytes.size()));
    if (!h)
        return nullptr;
    std::memcpy(GlobalLock(h), bytes.constData(), static_cast<size_t>(bytes.size()));
    GlobalUnlock(h);
    // Once stored, the block belongs to the clipboard, as GetClipboardData promises its callers.
    clip().data[format] = h;
    return h;
}

// Without a Qt clipboard the answer is true, which sends callers to the in-process store.
static bool ownsQtClipboard()
{
    QClipboard* qc = qtClipboard();
    if (!qc || qc->ownsClipboard())
        return true;
    // Platforms that cannot tell the owner: our own data carries our process id.
    const QMimeData* m = qc->mimeData();
    return m && m->data("application/x-tramelo-pid") == QByteArray::number(static_cast<qlonglong>(getpid()));
}

HANDLE GetClipboardData(UINT uFormat)
{
    Clip& c = clip();
    if (!c.open)
        return nullptr;
    // While another program owns the clipboard, each call drops the stored blocks and fetches the
    // wanted format anew. A handle from an earlier call therefore ends with the next one.
    if (!ownsQtClipboard()) {
        // Someone else's data is newer than ours.
        for (auto& [f, h] : c.data)
            blocks().erase(h);
        c.data.clear();
        return fromQt(uFormat);
    }
    auto it = c.data.find(uFormat);
    return it == c.data.end() ? nullptr : it->second;
}

// Needs no open clipboard and imports nothing: foreign data is asked about at Qt directly.
BOOL IsClipboardFormatAvailable(UINT format)
{
    if (!ownsQtClipboard()) {
        QClipboard* qc = qtClipboard();
        const QMimeData* m = qc ? qc->mimeData() : nullptr;
        if (!m)
            return FALSE;
        if (format == CF_TEXT)
            return m->hasText();
        return m->hasFormat(QString::fromUtf8(AfxClipboardMimeType(format).GetString()));
    }
    return clip().data.count(format) != 0;
}

UINT EnumClipboardFormats(UINT format)
{
    Clip& c = clip();
    if (!c.open)
        return 0;
    // Formats come in rising order, 0 both starting and ending the walk: with 1 and 0xC000 stored,
    // the answers are 1, 0xC000, 0. The search for the next larger number works even if the given
    // format is no longer there.
    auto it = format == 0 ? c.data.begin() : c.data.upper_bound(format);
    return it == c.data.end() ? 0 : it->first;
}

// Works whether or not the clipboard is open. Registered names stay, so format numbers that
// callers keep remain valid.
void AfxResetClipboard()
{
    Clip& c = clip();
    for (auto& [f, h] : c.data)
        blocks().erase(h);
    c.data.clear();
    c.open = false;
    c.opener = nullptr;
}
