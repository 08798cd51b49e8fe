// Intrusive doubly linked lists with end sentinels, and the sorted operations
// built on three virtual predicates. Base of the value curve and of the
// solver's numbered lists.
#pragma once

#include <cstdint>
#include <cstdio>

// An element unlinks itself when destroyed, so deleting an element that sits
// in a list removes it from that list without the list being told.
class WkListElem {
public:
    WkListElem();
    // A copy is a fresh, unlinked element: links are never shared.
    WkListElem(const WkListElem&);
    WkListElem& operator=(const WkListElem&) { return *this; }
    virtual ~WkListElem();

    // Null at either end of a list and for an unlinked element. Inline:
    // every walk along a list goes through them.
    WkListElem* Next() const { return !next || next == this || !next->next ? nullptr : next; }
    WkListElem* Prev() const { return !prev || prev == this || !prev->prev ? nullptr : prev; }

    // Both return the former neighbour on that side (null if none). An
    // element still in a ring moves with its whole ring, one still in a list
    // moves with everything behind it; that list is closed again.
    WkListElem* InsertAfter(WkListElem* elem);
    WkListElem* InsertBefore(WkListElem* elem);

    WkListElem* next;
    WkListElem* prev;

protected:
    struct EndTag {};
    // End elements start with null links; the null links mark the list ends.
    explicit WkListElem(EndTag) : next(nullptr), prev(nullptr) {}

private:
    friend class WkList;
    bool IsLoose() const;
    void Detach();
    bool GatherRun(WkListElem*& last, WkListElem*& tail) const;
};

// Comparable element. The base predicates all answer true; every kind that
// goes into a sorted list overrides them.
class WkSortElem : public WkListElem {
public:
    virtual bool Less(const WkSortElem& other) const;
    virtual bool Greater(const WkSortElem& other) const;
    virtual bool Equal(const WkSortElem& other) const;
};

// The list owns its elements and deletes them on Clear and destruction.
class WkList {
public:
    WkList();
    WkList(const WkList&) = delete;
    WkList& operator=(const WkList&) = delete;
    virtual ~WkList();

    WkListElem* First() const { return head.Next(); }
    WkListElem* Last() const { return tail.Prev(); }
    void Append(WkListElem* elem);
    void Clear();
    int Count() const;
    void Dump(FILE* out) const;

    // The sorted operations expect every element to be a WkSortElem.
    // On false the element was not inserted and still belongs to the caller.
    // An element still linked elsewhere is taken out there first, alone.
    bool InsertSorted(WkSortElem* elem);
    // The element equal to elem, else the last one sorting before it; null
    // when the list is empty or elem sorts before the first element.
    WkSortElem* Locate(const WkSortElem* elem) const;
    bool Contains(const WkSortElem* elem) const;

protected:
    WkListElem head;
    WkListElem tail;

private:
    WkSortElem* Bisect(const WkSortElem& elem) const;
};

// Sorted by a signed number; base of knodes, beams, supports and load slots.
class NumberedItem : public WkSortElem {
public:
    explicit NumberedItem(int32_t number = 0) : number(number) {}
    bool Less(const WkSortElem& other) const override;
    bool Greater(const WkSortElem& other) const override;
    bool Equal(const WkSortElem& other) const override;

    int32_t number;
};

// Refers to an object owned elsewhere; deleting the item leaves it alone.
class PtrListItem : public WkListElem {
public:
    explicit PtrListItem(void* pointer = nullptr) : pointer(pointer) {}
    PtrListItem* Next() const { return static_cast<PtrListItem*>(WkListElem::Next()); }
    PtrListItem* Prev() const { return static_cast<PtrListItem*>(WkListElem::Prev()); }

    void* pointer;
};

// Append takes any pointer, list elements included (the solver lists its
// knodes here): they are referred to, never linked in.
class PtrList : public WkList {
public:
    PtrListItem* First() const { return static_cast<PtrListItem*>(WkList::First()); }
    PtrListItem* Last() const { return static_cast<PtrListItem*>(WkList::Last()); }
    PtrListItem* Append(void* pointer);
    PtrListItem* Find(const void* pointer) const;
};
