/*
 * Adds ownership of dimension chains and pasted objects to the paged document. A pasted object
 * waits in m_pasted until PastedItemDone deletes it or TakePastedObject hands it over.
 */
#include "pages/contextdoc.h"

#include "pages/outputobject.h"

IMPLEMENT_SERIAL(CContextDoc, CPageDoc, 1)

CContextDoc::CContextDoc() = default;

CContextDoc::~CContextDoc()
{
    while (!m_massKetten.IsEmpty())
        delete m_massKetten.RemoveHead();
    while (!m_pasted.IsEmpty())
        delete m_pasted.RemoveHead();
}

void CContextDoc::PasteObject(COutputObject* obj)
{
    if (!obj)
        return;
    CPageDoc::PasteObject(obj);
    // The view still hands the object to its OnPastedItem after this.
    m_pasted.AddTail(obj);
}

void CContextDoc::PastedItemDone(COutputObject* obj)
{
    // An object already taken is no longer in the list and is therefore not deleted here.
    if (TakePastedObject(obj))
        delete obj;
}

BOOL CContextDoc::TakePastedObject(COutputObject* obj)
{
    POSITION pos = obj ? m_pasted.Find(obj) : nullptr;
    if (!pos)
        return FALSE;
    m_pasted.RemoveAt(pos);
    return TRUE;
}
