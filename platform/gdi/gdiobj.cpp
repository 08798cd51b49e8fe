/*
 * Implements the objects that drawing is done with: pens, brushes, fonts, bitmaps and regions,
 * plus the shared stock set. An object holds a handle to a GdiData record whose type tag says what
 * it is and whose owner leads back from the handle to the object. The Create functions check their
 * input, build a fresh record and hand it to SetData or, for regions, to Assign. DeleteObject
 * tells device contexts before it frees a record that may still be selected, and leaves stock
 * records alone. Regions keep a list of paths that together form their area, and may put off
 * making them until first use.
 */
#include "gdi/gdiobj.h"

#include "gdi/dc.h"
#include "gdi/gdidata.h"

#include <QGuiApplication>
#include <QFontDatabase>
#include <QTransform>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

COLORREF GetSysColor(int index)
{
    // The position in the table is the COLOR_ value, so the order must follow that enum: 25
    // entries, from COLOR_SCROLLBAR (0) to COLOR_INFOBK (24). The stock system brushes are made
    // from the same table.
    static const COLORREF colours[] = {
        RGB(192, 192, 192), // scroll bar
        RGB(0, 128, 128),   // desktop
        RGB(0, 0, 128),     // active caption
        RGB(128, 128, 128), // inactive caption
        RGB(192, 192, 192), // menu
        RGB(255, 255, 255), // window
        RGB(0, 0, 0),       // window frame
        RGB(0, 0, 0),       // menu text
        RGB(0, 0, 0),       // window text
        RGB(255, 255, 255), // caption text
        RGB(192, 192, 192), // active border
        RGB(192, 192, 192), // inactive border
        RGB(128, 128, 128), // application workspace
        RGB(0, 0, 128),     // highlight
        RGB(255, 255, 255), // highlight text
        RGB(192, 192, 192), // button face
        RGB(128, 128, 128), // button shadow
        RGB(128, 128, 128), // grey text
        RGB(0, 0, 0),       // button text
        RGB(192, 192, 192), // inactive caption text
        RGB(255, 255, 255), // button highlight
        RGB(0, 0, 0),       // 3D dark shadow
        RGB(223, 223, 223), // 3D light
        RGB(0, 0, 0),       // tooltip text
        RGB(255, 255, 225), // tooltip background
    };
    if (index < 0 || index >= static_cast<int>(sizeof(colours) / sizeof(colours[0])))
        return 0;
    return colours[index];
}

// ---------------------------------------------------------------- CGdiObject

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

// Takes ownership of a newly made record. The old record goes first, so callers check their
// arguments before they get here; a refused Create call therefore leaves the object as it was.
void CGdiObject::SetData(GdiData* data)
{
    DeleteObject();
    data->owner = this;
    m_hObject = data;
}

// Returns FALSE for an object without a handle. A stock record is left in place and reported as
// success, so code that deletes whatever it selected can treat stock objects like its own.
BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    GdiData* d = GdiDataOf(m_hObject);
    if (d->stock)
        return TRUE;
    // Contexts take a copy of a selected region, so only the other kinds can
    // still be selected somewhere (and regions come and go with every drawing).
    if (d->type != OBJ_REGION)
        AfxGdiObjectGone(this);
    // Contexts have already dropped their pointers at this point; freeing the record before
    // telling them would leave them with a dead object.
    m_hObject = nullptr;
    delete d;
    return TRUE;
}

// Takes over a handle, usually one released by Detach. The ownership test comes before
// DeleteObject, so a refused handle leaves the current one untouched, and attaching the handle
// already held does nothing.
BOOL CGdiObject::Attach(HGDIOBJ h)
{
    if (!h)
        return FALSE;
    GdiData* d = GdiDataOf(h);
    // A handle another object owns would be freed twice.
    if (!d->stock && d->owner && d->owner != this)
        return FALSE;
    if (h == m_hObject)
        return TRUE;
    DeleteObject();
    // A stock record keeps its owner, the object in the stock set, so FromHandle still leads there
    // however many objects share the handle.
    if (!d->stock)
        d->owner = this;
    m_hObject = h;
    return TRUE;
}

// Gives the handle to the caller, who must attach it to another object to have it freed. Until
// then the record has no owner, so FromHandle returns nullptr for it and Attach accepts it.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (h) {
        AfxGdiObjectGone(this);
        GdiData* d = GdiDataOf(h);
        if (!d->stock)
            d->owner = nullptr;
    }
    m_hObject = nullptr;
    return h;
}

int CGdiObject::GetObjectType() const
{
    return m_hObject ? GdiDataOf(m_hObject)->type : 0;
}

bool CGdiObject::IsStock() const
{
    return m_hObject && GdiDataOf(m_hObject)->stock;
}

// Reads the record behind the handle, so h must be null or still alive. The result is the object
// that owns the record, not a new temporary one.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ h)
{
    return h ? GdiDataOf(h)->owner : nullptr;
}

// The one place where a record is cast to its real type. The tag is compared first, since the cast
// itself checks nothing; an empty object or one of another kind gives nullptr, which the getters
// turn into 0 or an empty result.
template <class T, class D>
static D* DataAs(const CGdiObject* o, int type)
{
    if (!o->m_hObject || GdiDataOf(o->m_hObject)->type != type)
        return nullptr;
    return static_cast<D*>(GdiDataOf(o->m_hObject));
}

// ---------------------------------------------------------------- pens

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    // Tested before the allocation, so an unknown style leaves the present pen in place.
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return FALSE;
    auto* d = new PenData;
    d->lp.lopnStyle = static_cast<UINT>(style);
    // A negative width becomes 0. The mask on the colour below keeps the three colour bytes and
    // drops the top one: 0x02FF8040 is stored as 0x00FF8040.
    d->lp.lopnWidth = POINT{width < 0 ? 0 : width, 0};
    d->lp.lopnColor = color & 0x00FFFFFFu;
    SetData(d);
    return TRUE;
}

BOOL CPen::CreatePenIndirect(const LOGPEN* lp)
{
    // The cast turns huge unsigned styles negative (0xFFFFFFFF becomes -1), and CreatePen then
    // refuses them.
    return lp ? CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : FALSE;
}

// Returns the number of bytes copied, or 0 when there is no pen or no place to copy to. The brush,
// font and bitmap getters follow the same rule.
int CPen::GetLogPen(LOGPEN* lp) const
{
    auto* d = DataAs<CPen, PenData>(this, OBJ_PEN);
    if (!d || !lp)
        return 0;
    *lp = d->lp;
    return static_cast<int>(sizeof(LOGPEN));
}

CPen* CPen::FromHandle(HPEN h)
{
    CGdiObject* o = CGdiObject::FromHandle(h);
    return o && o->GetObjectType() == OBJ_PEN ? static_cast<CPen*>(o) : nullptr;
}

// ---------------------------------------------------------------- brushes

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    LOGBRUSH lb{BS_SOLID, color, 0};
    return CreateBrushIndirect(&lb);
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color)
{
    // A negative hatch wraps to a very large unsigned value here, so the single upper bound in
    // CreateBrushIndirect refuses it too.
    LOGBRUSH lb{BS_HATCHED, color, static_cast<ULONG_PTR>(hatch)};
    return CreateBrushIndirect(&lb);
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (!lb || lb->lbStyle > BS_HATCHED)
        return FALSE;
    // The hatch is checked for hatched brushes alone; other styles store whatever the field holds.
    if (lb->lbStyle == BS_HATCHED && lb->lbHatch > HS_DIAGCROSS)
        return FALSE;
    auto* d = new BrushData;
    d->lb = *lb;
    d->lb.lbColor &= 0x00FFFFFFu;
    SetData(d);
    return TRUE;
}

int CBrush::GetLogBrush(LOGBRUSH* lb) const
{
    auto* d = DataAs<CBrush, BrushData>(this, OBJ_BRUSH);
    if (!d || !lb)
        return 0;
    *lb = d->lb;
    return static_cast<int>(sizeof(LOGBRUSH));
}

CBrush* CBrush::FromHandle(HBRUSH h)
{
    CGdiObject* o = CGdiObject::FromHandle(h);
    return o && o->GetObjectType() == OBJ_BRUSH ? static_cast<CBrush*>(o) : nullptr;
}

// ---------------------------------------------------------------- fonts

BOOL CFont::CreateFontIndirect(const LOGFONT* lf)
{
    if (!lf)
        return FALSE;
    auto* d = new FontData;
    d->lf = *lf;
    // The caller's record may fill all 32 bytes of the name without a terminator, so the last byte
    // is forced to zero; a name keeps at most 31 characters.
    d->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    SetData(d);
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const char* faceName)
{
    // Zeroed first: strncpy copies at most 31 bytes and does not terminate a longer name, so the
    // last byte must already be 0.
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// pointSize is in tenths of a point. The height is worked out in pixels of the given context, or
// of a default one when dc is null, and then converted to that context's logical units, so the
// mapping mode must be set before the call.
BOOL CFont::CreatePointFont(int pointSize, const char* faceName, CDC* dc)
{
    CDC screen;
    CDC* target = dc ? dc : &screen;
    // Device pixels of the character height, then logical units.
    const long long px = (static_cast<long long>(pointSize) * target->GetDeviceCaps(LOGPIXELSY) + 360) / 720;
    // 720 is 72 points per inch times ten, and 360 rounds to the nearest pixel: 120 (12 pt) at 96
    // dpi gives (11520 + 360) / 720 = 16. The clamp stops at -2147483647 so that the height can be
    // negated without overflow.
    CSize sz(0, static_cast<int>(std::min<long long>(std::max(px, -2147483647LL), 2147483647LL)));
    target->DPtoLP(&sz);
    LOGFONT lf{};
    // Negative, because a LOGFONT reads a negative height as character height and a positive one
    // as cell height.
    lf.lfHeight = -sz.cy;
    lf.lfWeight = FW_NORMAL;
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* lf) const
{
    auto* d = DataAs<CFont, FontData>(this, OBJ_FONT);
    if (!d || !lf)
        return 0;
    *lf = d->lf;
    return static_cast<int>(sizeof(LOGFONT));
}

CFont* CFont::FromHandle(HFONT h)
{
    CGdiObject* o = CGdiObject::FromHandle(h);
    return o && o->GetObjectType() == OBJ_FONT ? static_cast<CFont*>(o) : nullptr;
}

QString AfxMapFaceName(const char* face, BYTE pitchAndFamily)
{
    // Names are compared without regard to case or surrounding blanks, so " Arial " finds its
    // entry. A null face counts as empty.
    QString f = QString::fromUtf8(face ? face : "").trimmed();
    const QString lower = f.toLower();
    if (lower == "arial" || lower == "helvetica" || lower == "ms sans serif" || lower == "ms shell dlg" ||
        lower == "ms shell dlg 2" || lower == "tahoma" || lower == "verdana" || lower == "system")
        return "Liberation Sans";
    if (lower == "wingdings")
        return "DejaVu Sans";
    if (lower == "arial narrow")
        return "Liberation Sans Narrow";
    if (lower == "times new roman" || lower == "times" || lower == "ms serif")
        return "Liberation Serif";
    if (lower == "courier new" || lower == "courier" || lower == "fixedsys" || lower == "terminal")
        return "Liberation Mono";
    // An unlisted name is passed on as written (trimmed), leaving the choice to Qt's font
    // matching. The family and pitch bits below count only when no name was given.
    if (!f.isEmpty())
        return f;
    // The high four bits hold the family and the low two the pitch: 0x31 is FF_MODERN with
    // FIXED_PITCH and gives the monospaced face. Other families than roman and modern are decided
    // by the pitch.
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN:
        return "Liberation Serif";
    case FF_MODERN:
        return "Liberation Mono";
    default:
        return (pitchAndFamily & 0x03) == FIXED_PITCH ? "Liberation Mono" : "Liberation Sans";
    }
}

// Atomic, so that setting the maker and reading it may happen on different threads.
static std::atomic<AfxAppMaker> g_appMaker{nullptr};

// Must be called before the first AfxEnsureGuiApp; that function does its work once, and a maker
// set later is not asked.
void AfxSetAppMaker(AfxAppMaker maker)
{
    g_appMaker = maker;
}

// Makes sure Qt has an application object, which its font database needs. An existing application
// is used as it is, then the registered maker gets its turn, and a plain one is made last. The
// maker must not call this function itself, as call_once would wait for its own completion.
void AfxEnsureGuiApp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!QGuiApplication::instance() && g_appMaker.load())
            g_appMaker.load()();
        if (!QGuiApplication::instance()) {
            // With no display to count on, the offscreen platform is chosen, unless the
            // environment already names one. This has to be set before the application is
            // constructed, because Qt reads it there.
            if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            // Static because QGuiApplication keeps references to argc and argv for as long as it
            // lives.
            static int argc = 1;
            static char name[] = "tramelo";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv); // lives for the process
        }
        // The metric-compatible faces ship with the program; add them when
        // the system's font configuration does not list them.
        if (!QFontDatabase::families().contains("Liberation Sans")) {
            // addApplicationFont reports a missing file by its return value, which is ignored, so
            // absent faces are simply skipped.
            for (const char* file : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                                     "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf",
                                     "LiberationSerif-Regular.ttf", "LiberationMono-Regular.ttf"})
                QFontDatabase::addApplicationFont(QString("/usr/share/fonts/truetype/liberation/") + file);
        }
    });
}

// ---------------------------------------------------------------- bitmaps

static QImage WhiteImage(int w, int h)
{
    // The image is null when its memory cannot be had; callers test for that before they build a
    // record.
    QImage img(w, h, QImage::Format_RGB32);
    if (!img.isNull())
        img.fill(0xFFFFFFFFu);
    return img;
}

// Keeps bitmaps within what a picture of the program needs (and what memory
// can hold): 32768 pixels a side, 256 megapixels in all.
static bool SizeOk(int w, int h)
{
    // The product is taken in 64 bits. 32768 x 8192 is exactly 2^28 and passes; 32768 x 8193 does
    // not, though each side is within its limit.
    return w > 0 && h > 0 && w <= 32768 && h <= 32768 && static_cast<long long>(w) * h <= (1LL << 28);
}

// The context is not consulted: bitmaps are stored as 32-bit RGB whatever the device, and start
// out white.
BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height)
{
    if (!SizeOk(width, height))
        return FALSE;
    QImage img = WhiteImage(width, height);
    if (img.isNull())
        return FALSE;
    auto* d = new BitmapData;
    d->image = img;
    SetData(d);
    return TRUE;
}

// Copies packed rows, top row first, into a 32-bit image. One plane of 1, 24 or 32 bits per pixel
// is accepted; with null bits the bitmap stays white.
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (!SizeOk(width, height) || planes != 1 || (bitsPerPixel != 24 && bitsPerPixel != 32 && bitsPerPixel != 1))
        return FALSE;
    QImage img = WhiteImage(width, height);
    if (img.isNull())
        return FALSE;
    if (bits) {
        const auto* src = static_cast<const BYTE*>(bits);
        // Source rows are padded to whole 16-bit words: 3 pixels of 24 bits are 72 bits, (72 + 15)
        // / 16 = 5 words, so 10 bytes a row. The caller's buffer must hold height times this many
        // bytes.
        const long long stride = ((static_cast<long long>(width) * bitsPerPixel + 15) / 16) * 2;
        for (int y = 0; y < height; ++y) {
            const BYTE* row = src + stride * y;
            auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < width; ++x) {
                if (bitsPerPixel == 1) {
                    // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1,
                    // shifted right by 5. A set bit is white, a clear one black.
                    const bool on = (row[x / 8] >> (7 - x % 8)) & 1;
                    out[x] = on ? 0xFFFFFFFFu : 0xFF000000u;
                } else {
                    const BYTE* p = row + static_cast<long long>(x) * (bitsPerPixel / 8);
                    // Source pixels lie in blue, green, red order. In the 32-bit form the fourth
                    // byte is skipped.
                    out[x] = qRgb(p[2], p[1], p[0]);
                }
            }
        }
    }
    auto* d = new BitmapData;
    d->image = img;
    SetData(d);
    return TRUE;
}

BOOL CBitmap::LoadFromFile(const char* path)
{
    if (!path)
        return FALSE;
    QImage img;
    // The size is known only after decoding, so it is checked here. A file that fails to load or
    // is too large leaves the current bitmap unchanged.
    if (!img.load(QString::fromUtf8(path)) || !SizeOk(img.width(), img.height()))
        return FALSE;
    return CreateFromImage(img);
}

BOOL CBitmap::CreateFromImage(const QImage& image)
{
    if (image.isNull() || !SizeOk(image.width(), image.height()))
        return FALSE;
    auto* d = new BitmapData;
    d->image = image.convertToFormat(QImage::Format_RGB32);
    SetData(d);
    return TRUE;
}

int CBitmap::GetBitmap(BITMAP* bm) const
{
    auto* d = DataAs<CBitmap, BitmapData>(this, OBJ_BITMAP);
    if (!d || !bm)
        return 0;
    bm->bmType = 0;
    bm->bmWidth = d->image.width();
    bm->bmHeight = d->image.height();
    bm->bmWidthBytes = static_cast<LONG>(d->image.bytesPerLine());
    bm->bmPlanes = 1;
    bm->bmBitsPixel = 32;
    // No pointer to the pixels is given out here; GetImage is the way to reach them.
    bm->bmBits = nullptr;
    return static_cast<int>(sizeof(BITMAP));
}

CSize CBitmap::GetBitmapDimension() const
{
    auto* d = DataAs<CBitmap, BitmapData>(this, OBJ_BITMAP);
    return d ? CSize(d->image.width(), d->image.height()) : CSize();
}

// Points into the record itself, so drawing through it changes the bitmap. The pointer is good
// until the bitmap is deleted, detached and freed, or created anew.
QImage* CBitmap::GetImage() const
{
    auto* d = DataAs<CBitmap, BitmapData>(this, OBJ_BITMAP);
    return d ? &d->image : nullptr;
}

CBitmap* CBitmap::FromHandle(HBITMAP h)
{
    CGdiObject* o = CGdiObject::FromHandle(h);
    return o && o->GetObjectType() == OBJ_BITMAP ? static_cast<CBitmap*>(o) : nullptr;
}

// ---------------------------------------------------------------- regions

static bool PathEmpty(const QPainterPath& p);

// The region's data as it is (deferred shapes not made).
static RgnData* Rgn0(const CRgn* r)
{
    return DataAs<CRgn, RgnData>(r, OBJ_REGION);
}

// The region's data with its shapes made.
static RgnData* Rgn(const CRgn* r)
{
    RgnData* d = Rgn0(r);
    if (d && d->deferred) {
        // Moving the pointer out marks the shapes as made, and the local copy keeps the shared
        // maker alive during the loop. Other regions sharing it get the same stored result without
        // running it again. This changes the record even though the region is const; the area it
        // stands for stays the same.
        const std::shared_ptr<RgnDeferred> deferred = std::move(d->deferred);
        d->shapes.clear();
        for (const QPainterPath& p : deferred->Get())
            if (!PathEmpty(p))
                d->shapes.push_back(p);
    }
    return d;
}

// Corners may come in either order: (10, 5) and (2, 9) give x 2, y 5, width 8, height 4. Widths
// are computed in 64 bits because r - l can exceed an int. A rectangle without area gives an empty
// path.
static QPainterPath RectPath(int x1, int y1, int x2, int y2)
{
    QPainterPath p;
    const long long l = x1 < x2 ? x1 : x2, r = x1 < x2 ? x2 : x1;
    const long long t = y1 < y2 ? y1 : y2, b = y1 < y2 ? y2 : y1;
    if (l < r && t < b)
        p.addRect(QRectF(static_cast<double>(l), static_cast<double>(t), static_cast<double>(r - l),
                         static_cast<double>(b - t)));
    return p;
}

// The shapes as one path (for the set operations other than union), merged
// pairwise so that many shapes cost little more than a few.
static QPainterPath Flatten(const std::vector<QPainterPath>& shapes)
{
    std::vector<QPainterPath> level;
    for (const QPainterPath& p : shapes)
        if (!p.isEmpty())
            level.push_back(p);
    if (level.empty()) {
        QPainterPath none;
        none.setFillRule(Qt::WindingFill);
        return none;
    }
    // A single shape is returned as it is, with its own fill rule and without a set operation.
    if (level.size() == 1)
        return level.front();
    // Each round halves the list: 5 shapes become 3, then 2, then 1. An odd one at the end is
    // carried over to the next round.
    while (level.size() > 1) {
        std::vector<QPainterPath> next;
        for (size_t i = 0; i + 1 < level.size(); i += 2)
            next.push_back(level[i].united(level[i + 1]));
        if (level.size() % 2)
            next.push_back(level.back());
        level.swap(next);
    }
    return level.front();
}

// A path can have points and still cover nothing, such as a polygon squashed onto a horizontal
// line, so the box is tested as well. The test looks at the box alone; a slanted line counts as
// not empty.
static bool PathEmpty(const QPainterPath& p)
{
    if (p.isEmpty())
        return true;
    const QRectF b = p.boundingRect();
    return b.width() <= 0.0 || b.height() <= 0.0;
}

// Tells whether the shapes together cover nothing, exactly their bounding box, or something else.
// Two rectangles side by side that fill their common box count as SIMPLEREGION, however many
// shapes are stored.
static int RegionKind(const std::vector<QPainterPath>& shapes)
{
    bool any = false;
    QRectF box;
    for (const QPainterPath& p : shapes) {
        if (PathEmpty(p))
            continue;
        box = any ? box.united(p.boundingRect()) : p.boundingRect();
        any = true;
    }
    if (!any)
        return NULLREGION;
    // A region that misses a point near a corner of its box is no rectangle:
    // most pick regions (bands along lines) end here, without the costly union.
    const double e = std::min(0.5, 0.25 * std::min(box.width(), box.height()));
    // For a box of 10 x 6 the inset e is 0.5, the centre of each corner pixel; for one 1 unit wide
    // it shrinks to 0.25, so the points stay inside. An ellipse of ordinary size fails here at its
    // first corner.
    for (const QPointF& corner : {QPointF(box.left() + e, box.top() + e), QPointF(box.right() - e, box.top() + e),
                                  QPointF(box.left() + e, box.bottom() - e),
                                  QPointF(box.right() - e, box.bottom() - e)}) {
        bool covered = false;
        for (const QPainterPath& p : shapes)
            if (!PathEmpty(p) && p.contains(corner)) {
                covered = true;
                break;
            }
        if (!covered)
            return COMPLEXREGION;
    }
    // A single rectangle when nothing of the bounding box is missing.
    QPainterPath boxPath;
    boxPath.addRect(box);
    const QPainterPath rest = boxPath.subtracted(Flatten(shapes));
    return PathEmpty(rest) ? SIMPLEREGION : COMPLEXREGION;
}

// Gives a region new shapes, dropping those without area. An existing record is refilled in place,
// so its handle stays valid; otherwise a new one is attached.
static void Assign(CRgn* r, std::vector<QPainterPath> shapes)
{
    auto* d = new RgnData;
    for (QPainterPath& p : shapes)
        if (!PathEmpty(p))
            d->shapes.push_back(std::move(p));
    // SetData would free the old data first, which may be one of the inputs.
    RgnData* old = Rgn0(r);
    if (old) {
        // A maker still waiting would overwrite the new shapes at the next use.
        old->deferred.reset();
        old->shapes = std::move(d->shapes);
        delete d;
    } else {
        r->Attach(d);
    }
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    // Deleting first makes Assign attach a new record, so the region gets a new handle. An empty
    // rectangle still succeeds and gives an empty region.
    DeleteObject();
    Assign(this, {RectPath(x1, y1, x2, y2)});
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    QPainterPath p;
    // RectPath puts the corners in order and leaves the path empty when there is no area, in which
    // case the region is empty too.
    const QPainterPath box = RectPath(x1, y1, x2, y2);
    if (!box.isEmpty())
        p.addEllipse(box.boundingRect());
    DeleteObject();
    Assign(this, {p});
    return TRUE;
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT rect)
{
    return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    if (!points || count < 2 || count > 1000000 || (fillMode != ALTERNATE && fillMode != WINDING))
        return FALSE;
    QPolygonF poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i)
        poly << QPointF(points[i].x, points[i].y);
    QPainterPath p;
    p.addPolygon(poly);
    p.closeSubpath();
    // The rule matters where outlines cross: the middle of a five-pointed star is a hole with
    // ALTERNATE and filled with WINDING.
    p.setFillRule(fillMode == ALTERNATE ? Qt::OddEvenFill : Qt::WindingFill);
    DeleteObject();
    Assign(this, {p});
    return TRUE;
}

BOOL CRgn::CreateFromPath(const QPainterPath& path)
{
    return CreateFromPaths(&path, 1);
}

BOOL CRgn::CreateFromPaths(const QPainterPath* paths, int count)
{
    if (count < 0 || (count > 0 && !paths))
        return FALSE;
    // Copied before DeleteObject, so the paths may be this region's own, as returned by GetPaths.
    // A count of 0 makes an empty region.
    std::vector<QPainterPath> v(paths, paths + count);
    DeleteObject();
    Assign(this, std::move(v));
    return TRUE;
}

// Stores a function that makes the shapes when they are first needed. Whatever it captures must
// stay valid until then, and the first use may come through a copy made by AssignRgn.
BOOL CRgn::CreateDeferred(std::function<std::vector<QPainterPath>()> make)
{
    if (!make)
        return FALSE;
    DeleteObject();
    // Must come before the maker is set, since it creates the empty record that holds it.
    Assign(this, {});
    Rgn0(this)->deferred = std::make_shared<RgnDeferred>(std::move(make));
    return TRUE;
}

// Copies the area into a region that already has a record. Shapes still to be made are not made
// here; both regions share the maker, which runs once for them.
BOOL CRgn::AssignRgn(const CRgn* src)
{
    RgnData* to = Rgn0(this);
    RgnData* from = src ? Rgn0(src) : nullptr;
    if (!to || !from)
        return FALSE;
    if (to == from)
        return TRUE;
    to->shapes = from->shapes;
    to->deferred = from->deferred;
    return TRUE;
}

// The target must already be a region and may also be a or b: the result is built in a separate
// list and stored at the end. An unknown mode returns RGN_ERROR and changes nothing in the target.
// RGN_COPY ignores b.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    if (!m_hObject || !Rgn0(this) || !a || !Rgn(a))
        return RGN_ERROR;
    if (mode != RGN_COPY && (!b || !Rgn(b)))
        return RGN_ERROR;
    const std::vector<QPainterPath>& pa = Rgn(a)->shapes;
    std::vector<QPainterPath> result;
    switch (mode) {
    case RGN_COPY:
        result = pa;
        break;
    case RGN_OR:
        // A union just joins the two lists, without any geometry, which keeps repeated gathering
        // cheap. With 40 and 30 shapes the list passes 64 and is merged into one path.
        result = pa;
        result.insert(result.end(), Rgn(b)->shapes.begin(), Rgn(b)->shapes.end());
        // A region gathered again and again (on every redraw) merges its
        // shapes now and then instead of growing without end.
        if (result.size() > 64)
            result = {Flatten(result)};
        break;
    case RGN_AND:
        result.push_back(Flatten(pa).intersected(Flatten(Rgn(b)->shapes)));
        break;
    case RGN_DIFF:
        result.push_back(Flatten(pa).subtracted(Flatten(Rgn(b)->shapes)));
        break;
    case RGN_XOR: {
        // The parts of each that the other lacks; they do not overlap, so storing both as separate
        // shapes gives the exclusive area.
        const QPainterPath fa = Flatten(pa), fb = Flatten(Rgn(b)->shapes);
        result.push_back(fa.subtracted(fb));
        result.push_back(fb.subtracted(fa));
        break;
    }
    default:
        return RGN_ERROR;
    }
    Assign(this, std::move(result));
    return RegionKind(Rgn(this)->shapes);
}

void CRgn::SetRectRgn(int x1, int y1, int x2, int y2)
{
    // Unlike CreateRectRgn, an existing region keeps its handle.
    if (!Rgn0(this))
        CreateRectRgn(x1, y1, x2, y2);
    else
        Assign(this, {RectPath(x1, y1, x2, y2)});
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    RgnData* d = Rgn(this);
    if (!d)
        return FALSE;
    // A point stands for a pixel and is tested at its centre. A region from 0 to 10 therefore
    // contains x = 9 (9.5) but not x = 10 (10.5).
    const QPointF c(x + 0.5, y + 0.5);
    for (const QPainterPath& p : d->shapes)
        if (p.contains(c))
            return TRUE;
    return FALSE;
}

BOOL CRgn::RectInRegion(LPCRECT rect) const
{
    RgnData* d = Rgn(this);
    if (!d || !rect)
        return FALSE;
    // Swapped corners are put in order before the test for emptiness. With the shrinking below, a
    // rectangle from 10 to 20 is tested as 10.25 to 19.75 and does not touch a region that starts
    // at 20.
    CRect r(*rect);
    r.NormalizeRect();
    if (r.IsRectEmpty())
        return FALSE;
    // Cells of the rectangle, shrunk a little so that touching edges do not count.
    const QRectF inner(r.left + 0.25, r.top + 0.25, r.Width() - 0.5, r.Height() - 0.5);
    for (const QPainterPath& p : d->shapes)
        if (p.intersects(inner) || p.contains(inner.center()))
            return TRUE;
    return FALSE;
}

// Gives the smallest box in whole units around the shapes, and the region kind. Edges round
// outward: 2.3 to 7.2 becomes 2 to 8. The 1e-9 absorbs the rounding noise of path operations, so a
// right edge of 20.0000000001 stays 20 instead of growing to 21.
int CRgn::GetRgnBox(LPRECT rect) const
{
    RgnData* d = Rgn(this);
    if (!d || !rect)
        return RGN_ERROR;
    bool any = false;
    QRectF box;
    for (const QPainterPath& p : d->shapes) {
        box = any ? box.united(p.boundingRect()) : p.boundingRect();
        any = true;
    }
    if (!any) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    *rect = RECT{AfxTruncToInt(std::floor(box.left() + 1e-9)), AfxTruncToInt(std::floor(box.top() + 1e-9)),
                 AfxTruncToInt(std::ceil(box.right() - 1e-9)), AfxTruncToInt(std::ceil(box.bottom() - 1e-9))};
    return RegionKind(d->shapes);
}

int CRgn::OffsetRgn(int dx, int dy)
{
    // Shapes still to come are made first, so the shift applies to them. Copies that share the
    // maker are not moved.
    RgnData* d = Rgn(this);
    if (!d)
        return RGN_ERROR;
    for (QPainterPath& p : d->shapes)
        p.translate(dx, dy);
    return RegionKind(d->shapes);
}

// Compares the covered area, not the lists: two halves equal the whole rectangle, and two empty
// regions are equal. Neither may have area outside the other.
BOOL CRgn::EqualRgn(const CRgn* other) const
{
    RgnData* a = Rgn(this);
    RgnData* b = other ? Rgn(other) : nullptr;
    if (!a || !b)
        return FALSE;
    const QPainterPath fa = Flatten(a->shapes), fb = Flatten(b->shapes);
    return PathEmpty(fa.subtracted(fb)) && PathEmpty(fb.subtracted(fa));
}

// Makes the shapes if needed and returns the region's own array, valid until the region is changed
// or deleted. For an empty region go by the count, not the pointer.
const QPainterPath* CRgn::GetPaths(int* count) const
{
    RgnData* d = Rgn(this);
    if (count)
        *count = d ? static_cast<int>(d->shapes.size()) : 0;
    return d ? d->shapes.data() : nullptr;
}

CRgn* CRgn::FromHandle(HRGN h)
{
    CGdiObject* o = CGdiObject::FromHandle(h);
    return o && o->GetObjectType() == OBJ_REGION ? static_cast<CRgn*>(o) : nullptr;
}

// ---------------------------------------------------------------- stock objects

namespace {
struct StockSet {
    CPen pens[3];
    CBrush brushes[6];
    CFont fonts[3];
    CBrush sysBrushes[25];
    // Indexes that the constructor does not fill, such as OEM_FIXED_FONT, stay null and are
    // reported as nullptr.
    CGdiObject* byIndex[18] = {};

    // The object must already have its record. From then on DeleteObject no longer frees it and
    // Attach lets several objects share it.
    static void MakeStock(CGdiObject& o) { GdiDataOf(o.m_hObject)->stock = true; }

    StockSet()
    {
        // In the order of WHITE_BRUSH (0) to BLACK_BRUSH (4), so the loop counter serves as both
        // the brush number and the stock index.
        const COLORREF greys[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64),
                                  RGB(0, 0, 0)};
        for (int i = 0; i < 5; ++i) {
            brushes[i].CreateSolidBrush(greys[i]);
            byIndex[i] = &brushes[i];
        }
        LOGBRUSH nullBrush{BS_NULL, 0, 0};
        brushes[5].CreateBrushIndirect(&nullBrush);
        byIndex[NULL_BRUSH] = &brushes[5];
        pens[0].CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
        pens[1].CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
        pens[2].CreatePen(PS_NULL, 0, 0);
        byIndex[WHITE_PEN] = &pens[0];
        byIndex[BLACK_PEN] = &pens[1];
        byIndex[NULL_PEN] = &pens[2];
        // Screen text: the system font is bold; the dialog font is 8 pt.
        fonts[0].CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                            "Liberation Sans");
        fonts[1].CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                            "Liberation Sans");
        // 8 pt at 96 dpi is 10.67 pixels, rounded to 11.
        fonts[2].CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                            "Liberation Sans");
        byIndex[SYSTEM_FONT] = &fonts[0];
        byIndex[DEVICE_DEFAULT_FONT] = &fonts[0];
        byIndex[ANSI_VAR_FONT] = &fonts[1];
        byIndex[DEFAULT_GUI_FONT] = &fonts[2];
        for (int i = 0; i < 25; ++i) {
            sysBrushes[i].CreateSolidBrush(GetSysColor(i));
            MakeStock(sysBrushes[i]);
        }
        for (CGdiObject* o : byIndex)
            if (o && !o->IsStock())
                MakeStock(*o);
    }
    // Stock data is never freed, so objects may be used until the very end.
    ~StockSet()
    {
        for (CGdiObject* o : byIndex)
            if (o)
                o->m_hObject = nullptr;
        for (CBrush& b : sysBrushes)
            b.m_hObject = nullptr;
    }
};

StockSet& Stock()
{
    // Built at first use; the language makes this initialisation happen once even when several
    // threads arrive together.
    static StockSet* set = new StockSet; // never destroyed: lives as long as the process
    return *set;
}
} // namespace

// The bound is the size of byIndex. The object returned belongs to the stock set and must not be
// deleted by the caller.
CGdiObject* AfxGetStockObject(int index)
{
    if (index < 0 || index >= 18)
        return nullptr;
    return Stock().byIndex[index];
}

HGDIOBJ GetStockObject(int index)
{
    CGdiObject* o = AfxGetStockObject(index);
    return o ? o->m_hObject : nullptr;
}

// One brush for each entry of the GetSysColor table. An unknown index gives nullptr here, where
// GetSysColor gives black.
HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index >= 25)
        return nullptr;
    return Stock().sysBrushes[index].m_hObject;
}
