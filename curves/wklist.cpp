/*
 * Chains elements in double links between two end elements, head with a null prev and tail with a
 * null next, while an unlinked element points at itself. InsertAfter and InsertBefore splice: they
 * measure the moving run with GatherRun, refuse one that holds the target, close the gap it leaves
 * and link it in. InsertSorted and Locate compare with the two outer elements first and then call
 * Bisect, which relies on a nonempty list. Destroying an element joins its neighbours, so Clear
 * can delete along the list without repairing the ends.
 */
#include "curves/wklist.h"

WkListElem::WkListElem() : next(this), prev(this) {}

WkListElem::WkListElem(const WkListElem&) : next(this), prev(this) {}

WkListElem::~WkListElem()
{
    // The guards serve the end elements, which have a null link on one side. An unlinked element
    // merely writes to itself here.
    if (prev)
        prev->next = next;
    if (next)
        next->prev = prev;
}

bool WkListElem::IsLoose() const
{
    // Two null links count as loose too: the WkList constructor needs this when it puts the still
    // unlinked tail behind the head.
    return (next == this && prev == this) || (!next && !prev);
}

void WkListElem::Detach()
{
    prev->next = next;
    next->prev = prev;
    next = prev = this;
}

// The run that moves with this element: up to the element before the tail of
// its list (tail set), or the whole ring (tail null). False for an end element
// or damaged links.
bool WkListElem::GatherRun(WkListElem*& last, WkListElem*& tail) const
{
    if (!next || !prev)
        return false;
    tail = nullptr;
    const WkListElem* e = this;
    for (;;) {
        WkListElem* n = e->next;
        if (!n)
            return false;
        // Back at the start: a ring, so the run ends with the element before this one. In a ring
        // a, b, c started at b, last is a.
        if (n == this) {
            last = prev;
            return true;
        }
        if (!n->next) {
            tail = n;
            last = tail->prev;
            return last != nullptr;
        }
        e = n;
    }
}

static bool RunHolds(const WkListElem* first, const WkListElem* last, const WkListElem* e)
{
    for (const WkListElem* p = first;; p = p->next) {
        if (p == e)
            return true;
        if (p == last)
            return false;
    }
}

WkListElem* WkListElem::InsertAfter(WkListElem* elem)
{
    if (!elem || elem == this)
        return nullptr;
    // Nothing may follow the tail of a list.
    if (!next && prev)
        return nullptr;
    WkListElem* former = Next();
    WkListElem* last = elem;
    if (!elem->IsLoose()) {
        WkListElem* tail = nullptr;
        // A run holding this element would be spliced into itself. The refusal comes before the
        // first write, so the links stay as they were.
        if (!elem->GatherRun(last, tail) || RunHolds(elem, last, this))
            return nullptr;
        // A ring moves whole and leaves no gap. In a list A B C, moving B takes B and C along, and
        // A is joined to the tail.
        if (tail) {
            WkListElem* before = elem->prev;
            before->next = tail;
            tail->prev = before;
        }
    }
    // For an unlinked element, after is the element itself: the two form a ring.
    WkListElem* after = next;
    // next had to be read after the gap was closed: for A.InsertAfter(B) within a list A B C it is
    // then the tail, and the same list comes out again.
    next = elem;
    elem->prev = this;
    last->next = after;
    if (after)
        after->prev = last;
    return former;
}

WkListElem* WkListElem::InsertBefore(WkListElem* elem)
{
    if (!elem || elem == this)
        return nullptr;
    // Nothing may precede the head of a list.
    if (!prev && next)
        return nullptr;
    WkListElem* former = Prev();
    WkListElem* last = elem;
    if (!elem->IsLoose()) {
        WkListElem* tail = nullptr;
        if (!elem->GatherRun(last, tail) || RunHolds(elem, last, this))
            return nullptr;
        if (tail) {
            WkListElem* before = elem->prev;
            before->next = tail;
            tail->prev = before;
        }
    }
    // Read after the gap is closed, since closing it may have changed prev. For an unlinked
    // element this is the element itself, and the last write below completes the ring.
    WkListElem* before = prev;
    prev = last;
    last->next = this;
    elem->prev = before;
    if (before)
        before->next = elem;
    return former;
}

bool WkSortElem::Less(const WkSortElem&) const { return true; }
bool WkSortElem::Greater(const WkSortElem&) const { return true; }
bool WkSortElem::Equal(const WkSortElem&) const { return true; }

WkList::WkList() : head(WkListElem::EndTag{}), tail(WkListElem::EndTag{})
{
    head.InsertAfter(&tail);
}

WkList::~WkList()
{
    Clear();
}

void WkList::Append(WkListElem* elem)
{
    if (!elem)
        return;
    WkListElem* last = Last();
    if (last)
        last->InsertAfter(elem);
    else
        const_cast<WkListElem&>(head).InsertAfter(elem);
}

void WkList::Clear()
{
    WkListElem* e = First();
    while (e) {
        // Read before the delete, which takes the links with it.
        WkListElem* following = e->Next();
        delete e;
        e = following;
    }
}

int WkList::Count() const
{
    int n = 0;
    for (WkListElem* e = First(); e; e = e->Next())
        ++n;
    return n;
}

void WkList::Dump(FILE* out) const
{
    if (!out)
        return;
    std::fprintf(out, "Adresse Listenkopf: %p\n", static_cast<const void*>(&head));
    for (WkListElem* e = First(); e; e = e->Next())
        std::fprintf(out, "Adresse Listenelement: %p\n", static_cast<const void*>(e));
    std::fprintf(out, "Adresse Listenende: %p\n", static_cast<const void*>(&tail));
}

// Bisection over positions 1..Count, asking only Less; the element at the
// lower bound. The caller has ruled out an empty list.
WkSortElem* WkList::Bisect(const WkSortElem& elem) const
{
    // The elements of a short list are noted while they are counted, so
    // that the bisection goes straight to them: the same elements asked in
    // the same order, without the walks between them.
    constexpr int kNoted = 64;
    WkListElem* noted[kNoted + 1];
    int lo = 1;
    int hi = 0;
    for (WkListElem* e = First(); e; e = e->Next())
        if (++hi <= kNoted)
            noted[hi] = e;
    if (hi <= kNoted) {
        // A tried lo is a place where elem is not Less, a tried hi one where it is. With 10 20 30
        // 40 50 and 35, mid 3 raises lo to 3, mid 4 lowers hi to 4, and the result is 30. For 50
        // the result is 40, as the last position is not asked; callers therefore look at the
        // following element too.
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (elem.Less(*static_cast<WkSortElem*>(noted[mid])))
                hi = mid;
            else
                lo = mid;
        }
        return static_cast<WkSortElem*>(noted[lo]);
    }
    int pos = 1;
    WkListElem* at = First();
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        // at and pos move together from the previous mid, so the walks shorten as the range
        // halves.
        while (pos < mid) {
            at = at->Next();
            ++pos;
        }
        while (pos > mid) {
            at = at->Prev();
            --pos;
        }
        if (elem.Less(*static_cast<WkSortElem*>(at)))
            hi = mid;
        else
            lo = mid;
    }
    while (pos > lo) {
        at = at->Prev();
        --pos;
    }
    while (pos < lo) {
        at = at->Next();
        ++pos;
    }
    return static_cast<WkSortElem*>(at);
}

bool WkList::InsertSorted(WkSortElem* elem)
{
    if (!elem)
        return false;
    // Moving its whole run would put unsorted elements into this list.
    if (!elem->IsLoose()) {
        if (!elem->next || !elem->prev)
            return false;
        // Done before the comparisons, so the element has left its old list even when the result
        // is false.
        elem->Detach();
    }
    WkListElem* first = First();
    if (!first) {
        Append(elem);
        return true;
    }
    WkListElem* last = Last();
    if (elem->Greater(*static_cast<WkSortElem*>(last))) {
        last->InsertAfter(elem);
        return true;
    }
    if (elem->Less(*static_cast<WkSortElem*>(first))) {
        first->InsertBefore(elem);
        return true;
    }
    WkSortElem* p = Bisect(*elem);
    if (elem->Equal(*p))
        return false;
    // Bisect may stop just before an equal element, hence the second check. For 20 into 10 30 it
    // gives 10, 30 is not equal, and 20 goes between.
    WkListElem* q = p->Next();
    if (q && elem->Equal(*static_cast<WkSortElem*>(q)))
        return false;
    p->InsertAfter(elem);
    return true;
}

WkSortElem* WkList::Locate(const WkSortElem* elem) const
{
    if (!elem)
        return nullptr;
    WkListElem* first = First();
    if (!first)
        return nullptr;
    if (elem->Less(*static_cast<WkSortElem*>(first)))
        return nullptr;
    WkListElem* last = Last();
    // Needed before Bisect, which can stop one short of the last element.
    if (elem->Greater(*static_cast<WkSortElem*>(last)))
        return static_cast<WkSortElem*>(last);
    WkSortElem* p = Bisect(*elem);
    WkListElem* q = p->Next();
    if (q && elem->Equal(*static_cast<WkSortElem*>(q)))
        return static_cast<WkSortElem*>(q);
    return p;
}

bool WkList::Contains(const WkSortElem* elem) const
{
    WkSortElem* found = Locate(elem);
    // Locate may give the element sorting before, so equality is asked again.
    return found && found->Equal(*elem);
}

static const NumberedItem& AsNumbered(const WkSortElem& e)
{
    return static_cast<const NumberedItem&>(e);
}

bool NumberedItem::Less(const WkSortElem& other) const { return number < AsNumbered(other).number; }
bool NumberedItem::Greater(const WkSortElem& other) const { return number > AsNumbered(other).number; }
bool NumberedItem::Equal(const WkSortElem& other) const { return number == AsNumbered(other).number; }

PtrListItem* PtrList::Append(void* pointer)
{
    // A fresh item per call, so one pointer may be listed twice; Find then gives the earlier item.
    auto* item = new PtrListItem(pointer);
    WkList::Append(item);
    return item;
}

PtrListItem* PtrList::Find(const void* pointer) const
{
    for (PtrListItem* item = First(); item; item = item->Next())
        if (item->pointer == pointer)
            return item;
    return nullptr;
}
