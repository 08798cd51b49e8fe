/*
 * Stores a curve as points in a sorted list, where the point predicates treat x values within the
 * tolerance as one place and then order by side. AddPoint, InsertPoint and put go through
 * InsertSorted; ValueAt, ExactValueAt and Find send a probe through Locate. The cursor is shared
 * state: successful insertions and lookups set it, while creating or destroying an owned point
 * other than a probe clears it, so code that wants to keep it must save it first. Heap points come
 * from one locked pool of slots, which returns its blocks once no slot is in use.
 */
#include "curves/wkxy.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Sort rank at one place: left value, plain point, right value.
int SideRank(uint16_t flags)
{
    switch (flags & 3) {
    case WKXY_LEFT:
        return 0;
    case WKXY_RIGHT:
        return 2;
    default:
        return 1;
    }
}

const WkXYPoint& AsPoint(const WkSortElem& e)
{
    return static_cast<const WkXYPoint&>(e);
}

// A caller's point format is used only if it holds exactly two floating
// conversions for the two doubles and nothing that would read other arguments.
bool IsPointFormat(const char* format)
{
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && std::strchr("-+ #0'", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        if (*p == 'l')
            ++p;
        // strchr also finds the terminating zero, so the end of the text is tested first. "%8.3f
        // %lf" passes, while a star width, "%s" or "%Lf" ends here with false.
        if (!*p || !std::strchr("fFeEgGaA", *p))
            return false;
        ++conversions;
    }
    return conversions == 2;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void PrintTwo(FILE* out, const char* checkedFormat, double x, double y)
{
    std::fprintf(out, checkedFormat, x, y);
}
#pragma GCC diagnostic pop

// Slots for points, carved from blocks taken from the heap. Freed slots are
// handed out again last in, first out; the blocks go back when no point of
// this module is left. Trivially destructible, so that points deleted during
// the program's exit still find it.
class PointPool {
public:
    static constexpr std::size_t kSlot = sizeof(WkXYPoint);

    void* Allocate()
    {
        Lock lock(m_busy);
        if (Slot* s = m_free) {
            m_free = s->next;
            ++m_live;
            return s;
        }
        // Both pointers are null before the first block and after Release, so the difference is 0
        // and Grow runs. If Grow throws, nothing has been counted yet and the lock is let go by
        // its destructor.
        if (m_end - m_bump < static_cast<std::ptrdiff_t>(kSlot))
            Grow();
        void* p = m_bump;
        m_bump += kSlot;
        ++m_live;
        return p;
    }

    void Free(void* p)
    {
        Lock lock(m_busy);
        auto* s = static_cast<Slot*>(p);
        s->next = m_free;
        m_free = s;
        if (--m_live == 0)
            Release();
    }

private:
    struct Slot {
        Slot* next;
    };
    struct Block {
        Block* next;
    };
    // Just under 64 KiB with the heap's own header, so that a block stays
    // on the heap instead of being mapped on its own.
    static constexpr std::size_t kBlockBytes = 64 * 1024 - 32;
    static constexpr std::size_t kHeader = 16;
    static_assert(sizeof(Block) <= kHeader && kHeader % alignof(WkXYPoint) == 0);
    static_assert(kSlot >= sizeof(Slot) && kSlot % alignof(WkXYPoint) == 0);

    class Lock {
    public:
        explicit Lock(std::atomic_flag& flag) : m_flag(flag)
        {
            // Waiting threads spin on plain reads and retry the write once the flag looks clear.
            // Acquire here and release in the destructor make one holder's changes to the pool
            // visible to the next.
            while (m_flag.test_and_set(std::memory_order_acquire))
                while (m_flag.test(std::memory_order_relaxed)) {
                }
        }
        ~Lock() { m_flag.clear(std::memory_order_release); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        std::atomic_flag& m_flag;
    };

    void Grow()
    {
        auto* block = static_cast<Block*>(std::malloc(kBlockBytes));
        if (!block)
            throw std::bad_alloc();
#ifdef MADV_POPULATE_WRITE
        // Its pages are all written soon: at once rather than one fault each.
        const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGE_SIZE));
        // Rounded inwards to whole pages, so that no neighbouring heap memory is touched. With
        // 4096-byte pages and a block at 0x10010, begin is 0x11000 and end 0x1F000, 14 pages. The
        // result of madvise is not needed: pages it leaves out fault in on their first write.
        const auto begin = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(block) + kBlockBytes) & ~(page - 1);
        if (end > begin)
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
        block->next = m_blocks;
        m_blocks = block;
        m_bump = reinterpret_cast<char*>(block) + kHeader;
        m_end = reinterpret_cast<char*>(block) + kBlockBytes;
    }

    void Release()
    {
        while (Block* block = m_blocks) {
            m_blocks = block->next;
            std::free(block);
        }
        // The free slots lay in the blocks just returned, so their list must be dropped too.
        m_free = nullptr;
        m_bump = m_end = nullptr;
    }

    std::atomic_flag m_busy;
    Slot* m_free = nullptr;
    Block* m_blocks = nullptr;
    char* m_bump = nullptr;
    char* m_end = nullptr;
    std::size_t m_live = 0;
};

// Initialised at compile time, so points made by constructors of other global objects find it
// ready.
constinit PointPool g_points;

}  // namespace

// ---- points -------------------------------------------------------------

WkXYPoint::WkXYPoint(double x, double y, uint16_t flags)
    : owner(nullptr), x(x), y(y), flags(flags)
{
}

WkXYPoint::WkXYPoint(WkXY* owner, double x, double y, uint16_t flags)
    : owner(owner), x(x), y(y), flags(flags)
{
    if (owner)
        owner->cursor = nullptr;
}

WkXYPoint::WkXYPoint(Silent, WkXY* owner, double x, double y, uint16_t flags)
    : owner(owner), x(x), y(y), flags(flags), silent(true)
{
}

WkXYPoint::WkXYPoint(const WkXYPoint& other)
    : WkSortElem(other), owner(other.owner), x(other.x), y(other.y), flags(other.flags)
{
    if (owner)
        owner->cursor = nullptr;
}

WkXYPoint::~WkXYPoint()
{
    // Reads the owner, so the curve has to outlive its points.
    if (owner && !silent)
        owner->cursor = nullptr;
}

// A class derived from the point with fields of its own does not fit a slot.
void* WkXYPoint::operator new(std::size_t size)
{
    return size == PointPool::kSlot ? g_points.Allocate() : ::operator new(size);
}

void WkXYPoint::operator delete(void* p, std::size_t size) noexcept
{
    if (!p)
        return;
    // The virtual destructor passes the size of the real type, so this takes the same branch as
    // operator new did.
    if (size == PointPool::kSlot)
        g_points.Free(p);
    else
        ::operator delete(p);  // the unsized form: not every compiler offers the sized one by default
}

double WkXYPoint::Tolerance() const
{
    return owner ? owner->tolerance : WkXY::DefaultTolerance;
}

bool WkXYPoint::Less(const WkSortElem& other) const
{
    const WkXYPoint& o = AsPoint(other);
    const double t = Tolerance();
    // Within t the side decides. With t = 0.0001, x values 1.00000 and 1.00005 are one place, and
    // a left value there is Less than a plain or right one.
    if (x + t < o.x)
        return true;
    if (x - t > o.x)
        return false;
    return SideRank(flags) < SideRank(o.flags);
}

bool WkXYPoint::Greater(const WkSortElem& other) const
{
    const WkXYPoint& o = AsPoint(other);
    const double t = Tolerance();
    if (x - t > o.x)
        return true;
    if (x + t < o.x)
        return false;
    return SideRank(flags) > SideRank(o.flags);
}

bool WkXYPoint::Equal(const WkSortElem& other) const
{
    const WkXYPoint& o = AsPoint(other);
    const double t = Tolerance();
    // Points with different sides are not Equal, which lets a jump keep two points at one x.
    return std::fabs(x - o.x) < t && std::fabs(o.x - x) < t && (flags & 3) == (o.flags & 3);
}

// ---- curve --------------------------------------------------------------

WkXY::WkXY(const char* name, double tolerance)
    : name(name ? name : "-"), tolerance(tolerance)
{
}

WkXY::~WkXY()
{
    // The points clear this curve's cursor as they go, so they must go first.
    Clear();
}

void WkXY::SetComment(const char* text)
{
    if (!text) {
        format.reset();
        return;
    }
    const std::size_t n = std::strlen(text) + 1;
    // Copied before the old text is freed, so the text may be the one GetComment returned.
    auto copy = std::make_unique<char[]>(n);
    std::memcpy(copy.get(), text, n);
    format = std::move(copy);
}

void WkXY::Print(FILE* out) const
{
    if (!out)
        return;
    std::fprintf(out, "%s:\n---------------\n", name.c_str());
    const bool own = format && IsPointFormat(format.get());
    for (WkXYPoint* p = static_cast<WkXYPoint*>(WkList::First()); p; p = p->Next()) {
        if (own) {
            PrintTwo(out, format.get(), p->x, p->y);
        } else {
            std::fprintf(out, "x= %f, y= %f", p->x, p->y);
            if ((p->flags & 3) == WKXY_LEFT)
                std::fputs(", L", out);
            else if ((p->flags & 3) == WKXY_RIGHT)
                std::fputs(", R", out);
        }
        std::fputc('\n', out);
    }
}

int WkXY::AddPoint(double x, double y, uint16_t flags)
{
    auto* p = new WkXYPoint(this, x, y, flags);
    // The constructor of p and, on a duplicate, its destructor clear the cursor. It is therefore
    // set last on success and is null after a result of 1.
    if (!InsertSorted(p)) {
        delete p;
        return 1;
    }
    cursor = p;
    return 0;
}

int WkXY::InsertPoint(WkXYPoint* point)
{
    if (!point)
        return 1;
    WkXY* formerOwner = point->owner;
    // A point taken from another curve must not stay that curve's cursor.
    if (formerOwner && formerOwner != this)
        formerOwner->cursor = nullptr;
    // Set before InsertSorted, because the point compares with its owner's tolerance.
    point->owner = this;
    cursor = nullptr;
    if (!InsertSorted(point)) {
        // The point stays the caller's and must not keep pointing at a curve
        // that may be deleted before it.
        point->owner = formerOwner;
        return 1;
    }
    cursor = point;
    return 0;
}

int WkXY::put(double x, double y)
{
    // Saved because making and deleting p clears the cursor.
    WkXYPoint* remembered = cursor;
    const double t = tolerance;
    auto* p = new WkXYPoint(this, x, y, WKXY_PLAIN);

    if (InsertSorted(p)) {
        auto close = [&](WkXYPoint* n) {
            return n && std::fabs(n->x - p->x) < t && std::fabs(n->y - p->y) < t;
        };
        // A plain point can fit beside a left or right value at one place. If its y matches that
        // neighbour it adds nothing and is dropped.
        if (close(p->Prev()) || close(p->Next())) {
            delete p;
            cursor = remembered;
            return 1;
        }
        cursor = p;
        return 0;
    }

    auto* e = static_cast<WkXYPoint*>(Locate(p));
    if (!e) {
        delete p;
        cursor = remembered;
        return 1;
    }
    if (std::fabs(e->y - y) <= t) {
        delete p;
        cursor = e;
        return 0;
    }

    WkXYPoint* l = e;
    WkXYPoint* r = e;
    if (WkXYPoint* before = e->Prev(); before && e->x - before->x < t)
        l = before;
    if (WkXYPoint* after = e->Next(); after && after->x - e->x < t)
        r = after;

    if (l == e && r == e) {
        // The second value makes a jump: put(2, 5) and then put(2, 8) leave (2, 5) as left and (2,
        // 8) as right. The sides now differ, so p is no longer Equal to e. Changing e in place
        // keeps the order, as neither neighbour is within the tolerance.
        e->flags = WKXY_LEFT;
        p->flags = WKXY_RIGHT;
        if (!InsertSorted(p)) {
            delete p;
            cursor = remembered;
            return 1;
        }
        cursor = p;
        return 0;
    }

    delete p;
    const bool upward = r->y > l->y;
    const int lf = l->flags & 3;
    const int rf = r->flags & 3;
    WkXYPoint* took = nullptr;
    if (lf == WKXY_LEFT && rf == WKXY_RIGHT) {
        // A jump is widened, not narrowed: from 5 to 8, y = 9 replaces the right value, 4 the left
        // one, and 6 changes nothing.
        if (upward ? y <= l->y : y >= l->y)
            took = l;
        else if (upward ? y >= r->y : y <= r->y)
            took = r;
    } else if ((lf == WKXY_PLAIN && rf == WKXY_RIGHT) || (lf == WKXY_LEFT && rf == WKXY_PLAIN)) {
        WkXYPoint* upper = upward ? r : l;
        WkXYPoint* lower = upward ? l : r;
        if (y > upper->y)
            took = upper;
        else if (y < lower->y)
            took = lower;
    } else {
        std::fputs("WkXY::put: Unbekannter Einfuege-Fall\n", stderr);
        cursor = nullptr;
        return 0;
    }
    // The sort predicates read x and flags, not y, so y can change in place.
    if (took)
        took->y = y;
    cursor = took ? took : l;
    return 0;
}

// The point at or before (x, side), and whether it is Equal to the probe.
WkXYPoint* WkXY::LocateProbe(double x, uint16_t side, bool& equal)
{
    // Owned by this curve to compare with its tolerance, and silent so that a failed lookup leaves
    // the cursor where it was.
    WkXYPoint probe(WkXYPoint::Silent{}, this, x, 0.0, side);
    auto* r = static_cast<WkXYPoint*>(Locate(&probe));
    equal = r && r->Equal(probe);
    return r;
}

double WkXY::ValueAt(double x, uint16_t side)
{
    bool equal = false;
    WkXYPoint* r = LocateProbe(x, side, equal);
    if (!r)
        return DBL_MIN;
    if (equal) {
        cursor = r;
        return r->y;
    }
    WkXYPoint* n = r->Next();
    if (!n)
        return DBL_MIN;
    cursor = r;
    const double d = n->x - r->x;
    // Two points at one place, such as left 5 and right 8 asked for plain, give the mean 6.5. This
    // also keeps a tiny d out of the division below.
    if (std::fabs(d) < tolerance)
        return (r->y + n->y) / 2.0;
    // From (0, 0) to (10, 20), x = 2.5 gives 0 + 2.5 * 20 / 10 = 5.
    return r->y + (x - r->x) * (n->y - r->y) / d;
}

double WkXY::ExactValueAt(double x, uint16_t side)
{
    bool equal = false;
    WkXYPoint* r = LocateProbe(x, side, equal);
    if (!equal)
        return DBL_MIN;
    cursor = r;
    return r->y;
}

int WkXY::Find(double x, uint16_t side)
{
    bool equal = false;
    WkXYPoint* r = LocateProbe(x, side, equal);
    if (!equal)
        return 0;
    cursor = r;
    return 1;
}

WkXYPoint* WkXY::First()
{
    cursor = static_cast<WkXYPoint*>(WkList::First());
    return cursor;
}

WkXYPoint* WkXY::Last()
{
    cursor = static_cast<WkXYPoint*>(WkList::Last());
    return cursor;
}

double WkXY::FirstX()
{
    // An empty curve gives 0.0 as well; Current() is null then.
    return First() ? cursor->x : 0.0;
}

double WkXY::LastX()
{
    return Last() ? cursor->x : 0.0;
}

double WkXY::NextX()
{
    // Stepping past the last point clears the cursor, so a further call starts again at the first
    // point.
    cursor = cursor ? cursor->Next() : static_cast<WkXYPoint*>(WkList::First());
    return cursor ? cursor->x : 0.0;
}

double WkXY::PrevX()
{
    cursor = cursor ? cursor->Prev() : static_cast<WkXYPoint*>(WkList::Last());
    return cursor ? cursor->x : 0.0;
}

int WkXY::Max(double& x, double& y, double x1, double x2)
{
    return Extreme(x, y, x1, x2, true);
}

int WkXY::Min(double& x, double& y, double x1, double x2)
{
    return Extreme(x, y, x1, x2, false);
}

int WkXY::Extreme(double& ox, double& oy, double x1, double x2, bool wantMax)
{
    ox = 0.0;
    oy = 0.0;
    const double t = tolerance;
    auto* p = static_cast<WkXYPoint*>(WkList::First());
    if (!p || x2 < x1)
        return 0;
    int skipped = 0;
    while (p && p->x + t < x1) {
        p = p->Next();
        ++skipped;
    }
    if (!p)
        return 0;

    double bestX, bestY;
    if (std::fabs(p->x - x1) < t) {
        bestX = p->x;
        bestY = p->y;
    } else if (skipped) {
        // x1 lies between the last skipped point and p, so the search starts from the interpolated
        // value there. ValueAt also moves the cursor.
        bestX = x1;
        bestY = ValueAt(x1, WKXY_PLAIN);
    } else {
        if (p->x - t > x2)
            return 0;
        bestX = p->x;
        bestY = p->y;
    }

    int count = 1;
    for (WkXYPoint* q = p; q; q = q->Next()) {
        const bool last = q->x - t > x2;
        const double cx = last ? x2 : q->x;
        // The first point past x2 is replaced by the curve's value at x2. For (0, 0), (10, 20) and
        // the range 2.5 to 5, Max starts at (2.5, 5), then takes (5, 10) and stops.
        const double cy = last ? ValueAt(x2, WKXY_PLAIN) : q->y;
        if (cy == DBL_MIN)
            break;
        const bool beats = wantMax ? cy - t > bestY : cy + t < bestY;
        if (beats) {
            bestX = cx;
            bestY = cy;
            count = 1;
        } else if (std::fabs(cy - bestY) < t) {
            // The same height again. A start point meets itself in the first round, and the points
            // of a jump share one place; neither raises the count. Points at x = 0, 1 and 2 with y
            // = 5 give x = 2 and a count of 3.
            if (std::fabs(bestX - cx) > t)
                ++count;
            bestX = cx;
        }
        if (last)
            break;
    }
    ox = bestX;
    oy = bestY;
    return count;
}
