/*
 * Registers the run-time class data of the named collections and holds the list loaders that need
 * their own handling. Object lists are read into a local list first and appended to the caller's
 * list after the last element, so the objects made on the way can be discarded through the archive
 * when a read fails. String lists append each string as it is read.
 */
#include "afx/coll.h"

IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)

void CObList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
        for (CNode* n = m_pNodeHead; n; n = n->pNext)
            ar << n->data;
        return;
    }
    DWORD_PTR nNewCount = ar.ReadCount();
    ar.CheckAvailable(static_cast<ULONGLONG>(nNewCount) * 2); // a reference takes at least a WORD
    // All or nothing: on failure the objects made for the list are freed and
    // the list is as it was.
    CObList read;
    // Holds just the objects created by this read. A reference back points to an object held
    // elsewhere, which must survive a failure here.
    std::vector<CObject*> made;
    try {
        while (nNewCount--) {
            bool created = false;
            CObject* newData = ar.ReadObject(nullptr, &created);
            if (created)
                made.push_back(newData);
            read.AddTail(newData);
        }
    } catch (...) {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            ar.DiscardObject(*it);
        throw;
    }
    // Copies the pointers; read then frees its nodes but not the objects.
    AddTail(&read);
}

void AfxReadOwnedList(CArchive& ar, CObList& list, const CRuntimeClass* pClass)
{
    DWORD_PTR n = ar.ReadCount();
    ar.CheckAvailable(static_cast<ULONGLONG>(n) * 2); // a reference takes at least a WORD
    CObList read;
    try {
        while (n--) {
            // References back are refused here, so whatever is in read was made by this call and
            // the cleanup needs no separate record.
            CObject* obj = ar.ReadOwnedObject(pClass);
            if (obj)
                read.AddTail(obj); // a null reference holds nothing
        }
    } catch (...) {
        while (!read.IsEmpty())
            ar.DiscardObject(read.RemoveTail());
        throw;
    }
    list.AddTail(&read);
}

CObList* AfxReadOwnedListObject(CArchive& ar, const CRuntimeClass* pClass)
{
    // The archive makes an exact CObList and passes it to the lambda to read its fields, which is
    // what makes the cast valid.
    return static_cast<CObList*>(ar.ReadOwnedObject(
        RUNTIME_CLASS(CObList), [&](CObject* list) { AfxReadOwnedList(ar, *static_cast<CObList*>(list), pClass); }));
}

void CStringList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
        for (CNode* n = m_pNodeHead; n; n = n->pNext)
            ar << n->data;
        return;
    }
    DWORD_PTR nNewCount = ar.ReadCount();
    while (nNewCount--) {
        CString newData;
        ar >> newData;
        AddTail(newData);
    }
}
