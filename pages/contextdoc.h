#pragma once
// The context document: the paged output document with the dimension
// chains and the calculation object that the graphic input view works on.
#include "pages/inputview.h"
#include "pages/pagedoc.h"

class CCalcObject;
class COutputObject;

class CContextDoc : public CPageDoc, public CInputViewDoc {
    DECLARE_SERIAL(CContextDoc)
public:
    CContextDoc();
    ~CContextDoc() override;

    // The document's calculation object; none here.
    CCalcObject* GetContext() override { return nullptr; }
    // The dimension chains; the document owns them.
    CObList* GetMassKetten() override { return &m_massKetten; }
    void ReceiveAndUpdateObject() override { CPageDoc::ReceiveAndUpdateObject(); }
    // Takes a pasted object for the view's OnPastedItem; once that has seen
    // it the object is destroyed, unless a derived document took it with
    // TakePastedObject.
    void PasteObject(COutputObject* obj) override;
    void PastedItemDone(COutputObject* obj) override;
    BOOL TakePastedObject(COutputObject* obj);
    int GetPastedCount() const { return static_cast<int>(m_pasted.GetCount()); }

    BOOL OnNewDocument() override { return CPageDoc::OnNewDocument(); }
    // The chains are not part of this archive (the structure document
    // stores them after its own data).
    void Serialize(CArchive& ar) override { CPageDoc::Serialize(ar); }

protected:
    CObList m_massKetten;
    CObList m_pasted;
};
