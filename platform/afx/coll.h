/*
 * Keeps elements in linked lists, growing arrays and hashed maps, and moves them to and from a
 * CArchive. In the templates, container growth passes through guardAlloc and stored elements
 * through SerializeElements, which picks the format from the element type. Loading reads a count,
 * checks it against the bytes left, then reads the elements. A POSITION is the address of a list
 * node or map entry, so it stays usable until that element is removed. The named classes fix the
 * element types, and the typed pointer templates add casts over them.
 */
#pragma once
// The framework's collections: lists with positions, arrays and hash maps,
// as templates and in their named forms. Lists and arrays of pointers own
// nothing: removing an element does not delete it.
//
// A position or index that names nothing raises CInvalidArgException;
// running out of memory raises CMemoryException.
#include "afx/archive.h"
#include "afx/cstring.h"
#include "afx/exceptions.h"
#include "afx/object.h"
#include "afx/types.h"

#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

namespace afx_detail {

// Runs f and passes its result on, turning the standard library's two size failures into the
// framework's memory exception: bad_alloc when memory runs out, length_error when a vector is
// asked for more than its maximum size.
template <class F>
auto guardAlloc(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    } catch (const std::length_error&) {
        AfxThrowMemoryException();
    }
}

// True for a pointer to CObject or a class derived from it, const or not. The class must be
// complete at this point, because is_base_of cannot look into a forward declaration.
template <class T>
constexpr bool isObjectPointer =
    std::is_pointer_v<T> && std::is_base_of_v<CObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

// The fewest bytes one stored element takes; checked against the bytes left
// before anything is allocated.
template <class T>
constexpr ULONGLONG minStoredSize()
{
    // Two bytes cover the shortest object reference and one byte the length of an empty string.
    // With DWORD elements a count of 1000 therefore demands 4000 bytes left.
    if constexpr (isObjectPointer<T>)
        return 2;
    else if constexpr (std::is_same_v<T, CString>)
        return 1;
    else if constexpr (std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>)
        return sizeof(T);
    else
        return 1;
}

} // namespace afx_detail

// Stores or loads nCount elements: object pointers as object references,
// strings as counted strings, plain values as their bytes.
template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount)
{
    // Returns before pElements is touched, as the data pointer of an empty array may be null.
    if (nCount <= 0)
        return;
    // The branches are chosen at compile time, and their order matters: object pointers must be
    // caught before the general pointer case, which refuses to store.
    if constexpr (afx_detail::isObjectPointer<TYPE>) {
        if (ar.IsStoring()) {
            for (INT_PTR i = 0; i < nCount; ++i)
                ar << static_cast<const CObject*>(pElements[i]);
            return;
        }
        // On failure the objects made here are freed and their slots null.
        std::vector<INT_PTR> made;
        try {
            for (INT_PTR i = 0; i < nCount; ++i) {
                // Cleared before the read, so the slot holds no old pointer if ReadObject throws.
                pElements[i] = nullptr;
                bool created = false;
                CObject* p = ar.ReadObject(nullptr, &created);
                if (created)
                    made.push_back(i);
                // Gives null both for a null reference and for an object of another class; the
                // next test tells the two apart by p.
                pElements[i] = dynamic_cast<TYPE>(p);
                if (p && !pElements[i]) {
                    if (created) {
                        // The slot is null after the failed cast, so the cleanup below could not
                        // reach the object through it. It is taken off the list and discarded
                        // through p instead. A reference back of the wrong class is refused too,
                        // but not discarded.
                        made.pop_back();
                        ar.DiscardObject(p);
                    }
                    AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
                }
            }
        } catch (...) {
            for (auto it = made.rbegin(); it != made.rend(); ++it) {
                // The const_cast is needed because TYPE may point to a const class.
                ar.DiscardObject(const_cast<CObject*>(static_cast<const CObject*>(pElements[*it])));
                pElements[*it] = nullptr;
            }
            throw;
        }
    } else if constexpr (std::is_pointer_v<TYPE>) {
        // Raised at run time rather than refused at compile time, because the virtual Serialize of
        // a container of void pointers instantiates this branch even where a derived class
        // overrides it.
        AfxThrowNotSupportedException(); // addresses mean nothing in a file
    } else if constexpr (std::is_trivially_copyable_v<TYPE>) {
        // In pieces, so that a byte count never overflows.
        constexpr INT_PTR chunk = static_cast<INT_PTR>(0x10000000 / sizeof(TYPE)) + 1;
        // For a 4-byte element a piece is 67108865 elements, or 268435460 bytes, which fits a
        // UINT. The 1 added to the piece size keeps it above zero for huge element types.
        for (INT_PTR i = 0; i < nCount; i += chunk) {
            const INT_PTR n = nCount - i < chunk ? nCount - i : chunk;
            const UINT bytes = static_cast<UINT>(static_cast<size_t>(n) * sizeof(TYPE));
            if (ar.IsStoring()) {
                // The memory image is the stored format, so changing the members or the padding of
                // a struct used as an element changes the files.
                ar.Write(pElements + i, bytes);
            } else if (ar.Read(pElements + i, bytes) != bytes) {
                AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
            }
        }
    } else {
        // Other types, CString among them, need their own archive operators.
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring())
                ar << pElements[i];
            else
                ar >> pElements[i];
        }
    }
}

// ------------------------------------------------------------------ lists

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
protected:
    // Each node is allocated by itself and does not move, so references to its data and positions
    // outlive insertions and removals of other elements.
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    // The block size is accepted for callers that pass one, but has no effect.
    explicit CList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // On an empty list the four end accessors raise through NonEmpty instead of following a null
    // node.
    TYPE& GetHead() { return NonEmpty(m_pNodeHead)->data; }
    const TYPE& GetHead() const { return NonEmpty(m_pNodeHead)->data; }
    TYPE& GetTail() { return NonEmpty(m_pNodeTail)->data; }
    const TYPE& GetTail() const { return NonEmpty(m_pNodeTail)->data; }

    TYPE RemoveHead()
    {
        CNode* n = NonEmpty(m_pNodeHead);
        // Copied out first, because FreeNode destroys the node that holds it.
        TYPE v = n->data;
        FreeNode(n);
        return v;
    }
    TYPE RemoveTail()
    {
        CNode* n = NonEmpty(m_pNodeTail);
        TYPE v = n->data;
        FreeNode(n);
        return v;
    }

    // A null neighbour tells InsertNode that the new node becomes that end of the list.
    POSITION AddHead(ARG_TYPE newElement) { return InsertNode(nullptr, m_pNodeHead, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertNode(m_pNodeTail, nullptr, newElement); }
    void AddHead(const CList* pNewList)
    {
        if (!pNewList)
            AfxThrowInvalidArgException();
        // Copy first: the list may be this one.
        std::vector<TYPE> items;
        for (CNode* n = pNewList->m_pNodeHead; n; n = n->pNext)
            items.push_back(n->data);
        // Backwards, so that the added elements keep their order: putting 1, 2 before 3 adds 2,
        // then 1, and gives 1, 2, 3.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            AddHead(*it);
    }
    void AddTail(const CList* pNewList)
    {
        if (!pNewList)
            AfxThrowInvalidArgException();
        // Copied first here too: appending a list to itself while walking it would lengthen the
        // chain with every step and not end.
        std::vector<TYPE> items;
        for (CNode* n = pNewList->m_pNodeHead; n; n = n->pNext)
            items.push_back(n->data);
        for (const TYPE& v : items)
            AddTail(v);
    }

    void RemoveAll()
    {
        CNode* n = m_pNodeHead;
        while (n) {
            // The link must be read before the node that holds it is deleted.
            CNode* next = n->pNext;
            delete n;
            n = next;
        }
        m_pNodeHead = m_pNodeTail = nullptr;
        m_nCount = 0;
    }

    // Null for an empty list, so a loop that runs while the position is not null does nothing.
    POSITION GetHeadPosition() const { return ToPos(m_pNodeHead); }
    POSITION GetTailPosition() const { return ToPos(m_pNodeTail); }
    TYPE& GetNext(POSITION& rPosition)
    {
        CNode* n = Node(rPosition);
        // Steps on before returning the element that was current. For a list A, B the calls return
        // A and B and leave the position null; a further call raises. A caller that kept the old
        // position may remove that element and go on.
        rPosition = ToPos(n->pNext);
        return n->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const
    {
        CNode* n = Node(rPosition);
        rPosition = ToPos(n->pNext);
        return n->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* n = Node(rPosition);
        // The mirror of GetNext: the position becomes null after the head was returned.
        rPosition = ToPos(n->pPrev);
        return n->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        CNode* n = Node(rPosition);
        rPosition = ToPos(n->pPrev);
        return n->data;
    }
    TYPE& GetAt(POSITION position) { return Node(position)->data; }
    const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }
    void RemoveAt(POSITION position) { FreeNode(Node(position)); }

    // A null position inserts at the head (before) or the tail (after).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        if (!position)
            return AddHead(newElement);
        CNode* n = Node(position);
        // Before the head pPrev is null, so InsertNode makes the new node the head.
        return InsertNode(n->pPrev, n, newElement);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        if (!position)
            return AddTail(newElement);
        CNode* n = Node(position);
        return InsertNode(n, n->pNext, newElement);
    }

    // The first element equal to the value after startAfter (from the head
    // when null); nullptr when there is none.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        // The search starts behind startAfter, so passing each result back in finds all duplicates
        // in turn without returning the same one twice.
        CNode* n = startAfter ? Node(startAfter)->pNext : m_pNodeHead;
        for (; n; n = n->pNext)
            if (n->data == searchValue)
                return ToPos(n);
        return nullptr;
    }
    // The position of the element at a 0-based index; nullptr out of range.
    POSITION FindIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        // Walks from the head, so the cost grows with the index; a loop over the whole list is
        // better done with GetNext.
        CNode* n = m_pNodeHead;
        while (nIndex-- > 0)
            n = n->pNext;
        return ToPos(n);
    }

    // Plain values as their bytes; loading appends.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
            for (CNode* n = m_pNodeHead; n; n = n->pNext)
                SerializeElements<TYPE>(ar, &n->data, 1);
        } else {
            DWORD_PTR nNewCount = ar.ReadCount();
            // Refuses an impossible count before the first node is allocated.
            ar.CheckAvailable(static_cast<ULONGLONG>(nNewCount) * afx_detail::minStoredSize<TYPE>());
            while (nNewCount--) {
                // Value-initialised, so that a plain value is defined before its bytes are read.
                TYPE newData{};
                SerializeElements<TYPE>(ar, &newData, 1);
                AddTail(newData);
            }
        }
    }

protected:
    static POSITION ToPos(CNode* n) { return reinterpret_cast<POSITION>(n); }
    // Null is the one bad position that is detected. The caller must pass a position of this list
    // whose element has not been removed.
    static CNode* Node(POSITION p)
    {
        if (!p)
            AfxThrowInvalidArgException();
        return reinterpret_cast<CNode*>(p);
    }
    static CNode* NonEmpty(CNode* n)
    {
        if (!n)
            AfxThrowInvalidArgException();
        return n;
    }
    POSITION InsertNode(CNode* prev, CNode* next, ARG_TYPE value)
    {
        // Allocating and copying the value come before any link changes, so an exception leaves
        // the list as it was. It also makes it fine for value to refer to an element of this list.
        CNode* n = afx_detail::guardAlloc([&] { return new CNode{next, prev, value}; });
        (prev ? prev->pNext : m_pNodeHead) = n;
        (next ? next->pPrev : m_pNodeTail) = n;
        ++m_nCount;
        return ToPos(n);
    }
    // Both neighbours, or the head and tail in their place, are joined around the node before it
    // is deleted. The node must belong to this list, or the ends and the count of the wrong list
    // change.
    void FreeNode(CNode* n)
    {
        (n->pPrev ? n->pPrev->pNext : m_pNodeHead) = n->pNext;
        (n->pNext ? n->pNext->pPrev : m_pNodeTail) = n->pPrev;
        --m_nCount;
        delete n;
    }

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    // Kept in step by InsertNode, FreeNode and RemoveAll; new code that links nodes must go
    // through them, as FindIndex trusts the count to bound its walk.
    INT_PTR m_nCount = 0;
};

// Replaces the template's Serialize so that a failed load frees the objects it made and leaves the
// list unchanged.
class CObList : public CList<CObject*, CObject*> {
    DECLARE_SERIAL(CObList)
public:
    explicit CObList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
    // The count, then each element as an object reference; loading appends.
    void Serialize(CArchive& ar) override;
};

class CPtrList : public CList<void*, void*> {
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
    void Serialize(CArchive& ar) override { CObject::Serialize(ar); } // addresses are not stored
};

class CStringList : public CList<CString, const CString&> {
    DECLARE_SERIAL(CStringList)
public:
    explicit CStringList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
    // The count, then each string; loading appends.
    void Serialize(CArchive& ar) override;
};

// Reads a list whose holder holds its elements: each a new object of class
// pClass (or derived) that nothing else holds; null elements are dropped.
// Loading appends; on failure the objects read are freed and list is left
// as it was.
void AfxReadOwnedList(CArchive& ar, CObList& list, const CRuntimeClass* pClass);
// The same list stored as an object reference: a new CObList (held by the
// caller) or null.
CObList* AfxReadOwnedListObject(CArchive& ar, const CRuntimeClass* pClass);

// A list of pointers of one type over CObList or CPtrList.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
public:
    // The template adds no data of its own. Its methods cast what the base stores.
    explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    // The cast is not checked at run time, so each pointer placed in the list through the base
    // class must really point to a TYPE.
    TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
    TYPE GetNext(POSITION& rPosition) const
    {
        return static_cast<TYPE>(static_cast<const BASE_CLASS*>(this)->GetNext(rPosition));
    }
    TYPE GetPrev(POSITION& rPosition) const
    {
        return static_cast<TYPE>(static_cast<const BASE_CLASS*>(this)->GetPrev(rPosition));
    }
    TYPE GetAt(POSITION position) const
    {
        return static_cast<TYPE>(static_cast<const BASE_CLASS*>(this)->GetAt(position));
    }
    void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
    POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
    // The base has overloads for a list and for an element. A list pointer picks the first, since
    // CList is a nearer base than CObject and any base wins over void, so the elements are added
    // and not the list itself.
    void AddHead(const CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
    void AddTail(const CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
    POSITION InsertBefore(POSITION position, TYPE newElement) { return BASE_CLASS::InsertBefore(position, newElement); }
    POSITION InsertAfter(POSITION position, TYPE newElement) { return BASE_CLASS::InsertAfter(position, newElement); }
    POSITION Find(TYPE searchValue, POSITION startAfter = nullptr) const
    {
        return BASE_CLASS::Find(searchValue, startAfter);
    }
};

// ----------------------------------------------------------------- arrays

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
    // The standard vector packs bool into bits, so there would be no TYPE& to return from GetAt
    // and no plain array behind GetData.
    static_assert(!std::is_same_v<TYPE, bool>, "use BYTE or BOOL elements");

public:
    CArray() = default;
    ~CArray() override = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    // -1 for an empty array, so a loop from 0 up to and including the bound does not run.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }

    // New elements are value-initialised (zero for plain values).
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1)
    {
        (void)nGrowBy;
        // Tested before the cast to size_t, which would turn a negative size into a huge one.
        if (nNewSize < 0)
            AfxThrowInvalidArgException();
        // Growing may move the elements, which ends the validity of references and GetData
        // pointers; shrinking drops the elements at the end.
        afx_detail::guardAlloc([&] { m_data.resize(static_cast<size_t>(nNewSize)); });
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    // The elements go but the memory stays reserved; FreeExtra asks for it to be given back.
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(INT_PTR nIndex) const { return m_data[Checked(nIndex)]; }
    TYPE& GetAt(INT_PTR nIndex) { return m_data[Checked(nIndex)]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data[Checked(nIndex)] = newElement; }
    TYPE& ElementAt(INT_PTR nIndex) { return m_data[Checked(nIndex)]; }
    const TYPE& ElementAt(INT_PTR nIndex) const { return m_data[Checked(nIndex)]; }
    // Valid until the array next grows or gives back memory, and possibly null when it is empty.
    const TYPE* GetData() const { return m_data.data(); }
    TYPE* GetData() { return m_data.data(); }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }

    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
    {
        if (nIndex < 0)
            AfxThrowInvalidArgException();
        TYPE copy(newElement); // may be an element that moves
        // With 3 elements, setting index 5 resizes to 6 and leaves elements 3 and 4
        // value-initialised.
        if (nIndex >= GetSize())
            SetSize(nIndex + 1);
        m_data[static_cast<size_t>(nIndex)] = copy;
    }
    INT_PTR Add(ARG_TYPE newElement)
    {
        TYPE copy(newElement);
        afx_detail::guardAlloc([&] { m_data.push_back(copy); });
        // The new element is the last one, so its index is one less than the new size.
        return GetSize() - 1;
    }
    // Returns the index of the first appended element.
    INT_PTR Append(const CArray& src)
    {
        const INT_PTR old = GetSize();
        const std::vector<TYPE> items(src.m_data); // src may be this array
        afx_detail::guardAlloc([&] { m_data.insert(m_data.end(), items.begin(), items.end()); });
        return old;
    }
    void Copy(const CArray& src)
    {
        // Copying an array to itself changes nothing, so it is skipped.
        if (&src != this)
            afx_detail::guardAlloc([&] { m_data = src.m_data; });
    }

    // An index past the end grows the array first.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount < 0)
            AfxThrowInvalidArgException();
        // Inserting nothing leaves the array as it is, even with an index past the end.
        if (nCount == 0)
            return;
        // Taken before the array grows, since newElement may refer to an element that SetSize
        // moves.
        TYPE copy(newElement);
        if (nIndex >= GetSize())
            SetSize(nIndex);
        afx_detail::guardAlloc([&] {
            m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), copy);
        });
    }
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
    {
        if (!pNewArray || nStartIndex < 0)
            AfxThrowInvalidArgException();
        // A copy, because pNewArray may be this array and a vector cannot insert a range of
        // itself.
        const std::vector<TYPE> items(pNewArray->m_data);
        // This runs for an empty pNewArray as well, so a start index past the end still lengthens
        // the array.
        if (nStartIndex > GetSize())
            SetSize(nStartIndex);
        afx_detail::guardAlloc([&] { m_data.insert(m_data.begin() + nStartIndex, items.begin(), items.end()); });
    }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        // Subtracting from the size avoids the overflow that adding index and count could bring.
        // With 5 elements, index 3 and count 2 pass (3 > 3 is false), while count 3 raises (3 >
        // 2).
        if (nIndex < 0 || nCount < 0 || nIndex > GetSize() - nCount)
            AfxThrowInvalidArgException();
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }

    // The count, then the elements; loading replaces the contents.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_data.size()));
        } else {
            const DWORD_PTR n = ar.ReadCount();
            // Comes before RemoveAll, so a count that cannot be true leaves the old contents in
            // place.
            ar.CheckAvailable(static_cast<ULONGLONG>(n) * afx_detail::minStoredSize<TYPE>());
            // Emptied before resizing, so that every slot starts value-initialised and none keeps
            // an old element.
            RemoveAll();
            SetSize(static_cast<INT_PTR>(n));
        }
        // Serves both directions; when loading, the slots made above are filled in place.
        SerializeElements<TYPE>(ar, m_data.data(), GetSize());
    }

protected:
    size_t Checked(INT_PTR nIndex) const
    {
        // The one bounds test behind GetAt, SetAt, ElementAt and the index operators. It also
        // makes the cast to an unsigned index valid.
        if (nIndex < 0 || nIndex >= GetSize())
            AfxThrowInvalidArgException();
        return static_cast<size_t>(nIndex);
    }

    std::vector<TYPE> m_data;
};

// Loads through the array template, so it replaces its contents where CObList appends.
class CObArray : public CArray<CObject*, CObject*> {
    DECLARE_SERIAL(CObArray)
};

class CPtrArray : public CArray<void*, void*> {
    DECLARE_DYNAMIC(CPtrArray)
public:
    // Passes over the array template's Serialize, which would write the count and then raise at
    // the first pointer.
    void Serialize(CArchive& ar) override { CObject::Serialize(ar); } // addresses are not stored
};

class CStringArray : public CArray<CString, const CString&> {
    DECLARE_SERIAL(CStringArray)
};

class CByteArray : public CArray<BYTE, BYTE> {
    DECLARE_SERIAL(CByteArray)
};

class CWordArray : public CArray<WORD, WORD> {
    DECLARE_SERIAL(CWordArray)
};

class CDWordArray : public CArray<DWORD, DWORD> {
    DECLARE_SERIAL(CDWordArray)
};

// Without serial class data an archive cannot create one by class name, but a holder can still
// call Serialize on its own member.
class CUIntArray : public CArray<UINT, UINT> {
    DECLARE_DYNAMIC(CUIntArray)
};

// An array of pointers of one type over CObArray or CPtrArray. The element
// references assume the pointer's object base sits at its start, as in
// every class of this program.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
public:
    // Returns a converted copy of the pointer, whereas ElementAt gives access to the slot itself.
    TYPE GetAt(INT_PTR nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
    // A static_cast would yield a temporary that cannot be assigned through, so the stored pointer
    // itself is viewed as a TYPE.
    TYPE& ElementAt(INT_PTR nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex)); }
    void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
    void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
    INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
    INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
    void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
    void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1)
    {
        BASE_CLASS::InsertAt(nIndex, newElement, nCount);
    }
    void InsertAt(INT_PTR nStartIndex, const CTypedPtrArray* pNewArray) { BASE_CLASS::InsertAt(nStartIndex, pNewArray); }
    TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    // On a non-const array this is the slot, so assigning to an indexed element stores into the
    // base array.
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
};

// ------------------------------------------------------------------- maps

namespace afx_detail {

// Multiplies by 33 and adds each byte, wrapping at 32 bits. For "ab" this gives 97, then 97 * 33 +
// 98 = 3299, which is bucket 1 of 17. The cast to unsigned char makes the result the same whether
// char is signed or not.
inline UINT hashString(std::string_view s)
{
    UINT h = 0;
    for (char c : s)
        h = (h << 5) + h + static_cast<unsigned char>(c);
    return h;
}

// Keys that keysEqual treats as equal must hash alike. A CString and a char pointer with the same
// text do, and a null char pointer counts as the empty string in both functions. Pointers lose
// their low 4 bits, which alignment tends to make equal; integers fold the upper 32 bits into the
// lower.
template <class K>
UINT hashKey(const K& key)
{
    if constexpr (std::is_same_v<std::decay_t<K>, CString>)
        return hashString(key.str());
    else if constexpr (std::is_same_v<std::decay_t<K>, const char*> || std::is_same_v<std::decay_t<K>, char*>)
        return hashString(key ? std::string_view(key) : std::string_view());
    else if constexpr (std::is_pointer_v<K>)
        return static_cast<UINT>(reinterpret_cast<UINT_PTR>(key) >> 4);
    else if constexpr (std::is_enum_v<K>)
        return static_cast<UINT>(key);
    else if constexpr (std::is_integral_v<K>)
        return static_cast<UINT>(static_cast<ULONGLONG>(key) ^ (static_cast<ULONGLONG>(key) >> 32));
    else
        return static_cast<UINT>(std::hash<K>()(key));
}

template <class K, class A>
bool keysEqual(const K& stored, const A& key)
{
    // Compares text, with the null pointer standing for the empty string as in hashKey.
    if constexpr (std::is_same_v<std::decay_t<A>, const char*> || std::is_same_v<std::decay_t<A>, char*>)
        return stored == (key ? key : "");
    else
        return stored == key;
}

} // namespace afx_detail

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
protected:
    // One entry in the chain of its bucket. The full hash is kept so that growing the table and
    // stepping through it need not hash the key again; the key must therefore not change while it
    // is stored.
    struct CAssoc {
        CAssoc* pNext;
        UINT nHashValue;
        KEY key;
        VALUE value;
    };

public:
    // The block size has no effect, and no table is allocated until the first insertion or
    // InitHashTable.
    explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        if (const CAssoc* a = Find(key)) {
            // On a miss rValue keeps what the caller put there.
            rValue = a->value;
            return TRUE;
        }
        return FALSE;
    }
    // The value of the key, a new value-initialised one when it is missing.
    VALUE& operator[](ARG_KEY key)
    {
        if (CAssoc* a = Find(key))
            return a->value;
        // Even a plain read through this operator inserts a missing key; Lookup tests without
        // inserting. The reference stays valid when the table grows, as entries are relinked and
        // not copied.
        return NewAssoc(key)->value;
    }
    // For a key already present the value is replaced and the count stays the same.
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key)
    {
        // Nothing was stored yet, and the modulo below would divide by zero.
        if (m_table.empty())
            return FALSE;
        const UINT h = afx_detail::hashKey(key);
        // Points at the pointer that leads to the current entry, either the bucket head or the
        // previous entry's pNext, so both cases unlink with the same assignment.
        CAssoc** link = &m_table[h % m_table.size()];
        for (CAssoc* a = *link; a; link = &a->pNext, a = a->pNext) {
            if (a->nHashValue == h && afx_detail::keysEqual(a->key, key)) {
                *link = a->pNext;
                delete a;
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll()
    {
        // A reference to the bucket, so each one ends up null and the table can be used again at
        // its present size.
        for (CAssoc*& head : m_table) {
            while (head) {
                CAssoc* next = head->pNext;
                delete head;
                head = next;
            }
        }
        m_nCount = 0;
    }

    POSITION GetStartPosition() const
    {
        // Entries come in bucket order, which has no relation to the order of insertion and can
        // change when the table grows.
        for (CAssoc* head : m_table)
            if (head)
                return reinterpret_cast<POSITION>(head);
        return nullptr;
    }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        if (!rNextPosition)
            AfxThrowInvalidArgException();
        const CAssoc* a = reinterpret_cast<const CAssoc*>(rNextPosition);
        rKey = a->key;
        rValue = a->value;
        // The successor is found now, so the caller may remove the entry just returned and go on.
        // Adding keys during the walk may regroup the buckets, and entries could then be skipped
        // or met twice.
        const CAssoc* next = a->pNext;
        // At the end of a chain the search goes on in the next bucket: after an entry with hash
        // 3299 in a table of 17 (bucket 1) it starts at bucket 2. Null means the walk is over.
        for (size_t b = a->nHashValue % m_table.size() + 1; !next && b < m_table.size(); ++b)
            next = m_table[b];
        rNextPosition = reinterpret_cast<POSITION>(const_cast<CAssoc*>(next));
    }

    // The size asked for, 17 unless set; the table itself may have grown beyond it.
    UINT GetHashTableSize() const { return m_nHashTableSize; }
    void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE)
    {
        // Zero is replaced because it would become the divisor that selects a bucket.
        m_nHashTableSize = nHashSize > 0 ? nHashSize : 17;
        // Entries already stored are kept and spread over the new table. Without bAllocNow an
        // unused map just remembers the size.
        if (bAllocNow || !m_table.empty())
            Rehash(m_nHashTableSize);
    }

    // The count, then each key and its value; loading adds to the map.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
            for (CAssoc* head : m_table)
                for (CAssoc* a = head; a; a = a->pNext) {
                    SerializeElements<KEY>(ar, &a->key, 1);
                    SerializeElements<VALUE>(ar, &a->value, 1);
                }
        } else {
            DWORD_PTR n = ar.ReadCount();
            // A string key needs at least 1 byte and an object value 2, so 100 such entries demand
            // 300 bytes.
            ar.CheckAvailable(static_cast<ULONGLONG>(n) *
                              (afx_detail::minStoredSize<KEY>() + afx_detail::minStoredSize<VALUE>()));
            if constexpr (afx_detail::isObjectPointer<VALUE>) {
                // All or nothing, as for the lists: values made here are freed
                // on failure.
                std::vector<std::pair<KEY, VALUE>> read;
                std::vector<CObject*> made;
                try {
                    while (n--) {
                        KEY key{};
                        VALUE value{};
                        SerializeElements<KEY>(ar, &key, 1);
                        bool created = false;
                        // Read directly rather than through SerializeElements, as the created flag
                        // is needed here to free the objects of earlier entries when a later one
                        // fails.
                        CObject* p = ar.ReadObject(nullptr, &created);
                        value = dynamic_cast<VALUE>(p);
                        // Recorded before the class test, so that an object of the wrong class is
                        // freed by the handler as well.
                        if (created)
                            made.push_back(p);
                        if (p && !value)
                            AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
                        read.emplace_back(key, value);
                    }
                } catch (...) {
                    for (auto it = made.rbegin(); it != made.rend(); ++it)
                        ar.DiscardObject(*it);
                    throw;
                }
                // The map is first touched here, after all entries were read. A key that is
                // already present takes the loaded value.
                for (auto& kv : read)
                    SetAt(kv.first, kv.second);
            } else {
                while (n--) {
                    KEY key{};
                    VALUE value{};
                    SerializeElements<KEY>(ar, &key, 1);
                    SerializeElements<VALUE>(ar, &value, 1);
                    // Without objects to free, entries go straight into the map, and a repeated
                    // key keeps its last value.
                    SetAt(key, value);
                }
            }
        }
    }

protected:
    CAssoc* Find(ARG_KEY key) const
    {
        if (m_table.empty())
            return nullptr;
        const UINT h = afx_detail::hashKey(key);
        // Comparing the stored hash first skips most of the key comparisons within a chain.
        for (CAssoc* a = m_table[h % m_table.size()]; a; a = a->pNext)
            if (a->nHashValue == h && afx_detail::keysEqual(a->key, key))
                return a;
        return nullptr;
    }
    // The caller must have found the key missing; a second entry for it would be counted and would
    // hide the first.
    CAssoc* NewAssoc(ARG_KEY key)
    {
        // Grows when the average chain reaches two entries: 17 buckets become 35 at the 35th
        // insertion, and 35 become 71 at the 71st. This has to happen before the bucket is chosen,
        // as it replaces the table.
        if (m_table.empty())
            Rehash(m_nHashTableSize);
        else if (static_cast<size_t>(m_nCount) >= 2 * m_table.size())
            Rehash(static_cast<UINT>(m_table.size() * 2 + 1));
        const UINT h = afx_detail::hashKey(key);
        CAssoc*& head = m_table[h % m_table.size()];
        // Links to the present head while it is built, so if the allocation or a copy throws, the
        // chain and the count are unchanged.
        CAssoc* a = afx_detail::guardAlloc([&] { return new CAssoc{head, h, KEY(key), VALUE{}}; });
        head = a;
        ++m_nCount;
        return a;
    }
    // Moves the entries themselves, so positions and value references remain valid. nSize must not
    // be zero.
    void Rehash(UINT nSize)
    {
        std::vector<CAssoc*> table;
        // The step that can fail comes first; what follows just changes links, so running out of
        // memory leaves the old table whole.
        afx_detail::guardAlloc([&] { table.assign(nSize, nullptr); });
        for (CAssoc* head : m_table) {
            while (head) {
                CAssoc* next = head->pNext;
                CAssoc*& slot = table[head->nHashValue % nSize];
                // Each entry goes to the front of its new chain, placed by its stored hash.
                head->pNext = slot;
                slot = head;
                head = next;
            }
        }
        // The old table now has only null heads and is freed on return.
        m_table.swap(table);
    }

    // Bucket heads; empty until first use, which Find and RemoveKey test before taking the modulo.
    std::vector<CAssoc*> m_table;
    INT_PTR m_nCount = 0;
    UINT m_nHashTableSize = 17;
};

// Keys are compared by address, not by what they point to.
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
    // Skips the template's Serialize, which would raise on the first pointer key after writing the
    // count.
    void Serialize(CArchive& ar) override { CObject::Serialize(ar); }
};

class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
    DECLARE_DYNAMIC(CMapPtrToWord)
public:
    explicit CMapPtrToWord(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
    void Serialize(CArchive& ar) override { CObject::Serialize(ar); }
};

class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
    DECLARE_DYNAMIC(CMapWordToPtr)
public:
    explicit CMapWordToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
    // The keys could be stored but the values are addresses, so the template's Serialize is
    // skipped here as well.
    void Serialize(CArchive& ar) override { CObject::Serialize(ar); }
};

// Lookups take a char pointer and need no temporary CString; the text is copied into a CString
// when a new key is stored.
class CMapStringToPtr : public CMap<CString, const char*, void*, void*> {
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
    void Serialize(CArchive& ar) override { CObject::Serialize(ar); }
};

// Uses the object branch of the template's Serialize. The map does not delete its values, neither
// on removal nor when SetAt replaces one.
class CMapStringToOb : public CMap<CString, const char*, CObject*, CObject*> {
    DECLARE_SERIAL(CMapStringToOb)
public:
    explicit CMapStringToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

// Both texts are copied into the map, so the caller's buffers may go away after SetAt.
class CMapStringToString : public CMap<CString, const char*, CString, const char*> {
    DECLARE_SERIAL(CMapStringToString)
public:
    explicit CMapStringToString(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
