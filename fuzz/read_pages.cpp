// ".qvd" page files, clipboard output objects and the value curves of
// result tables, read as the page document reads them and then drawn.
#include "fuzz/pages_seed.h"
#include "fuzz/registry.h"

#include "gdi/recorddc.h"
#include "pages/page.h"
#include "pages/pagedoc.h"
#include "ui/wnd.h"

namespace {

// Puts one object through drawing at three scales, with the size fit in between, so the last Draw
// works on whatever size FitSizeToData left. The rectangle is computed and dropped, since only
// running the code matters here.
void Use(COutputObject* obj, CDC& dc)
{
    obj->Draw(&dc, 1.0, 0);
    obj->Draw(&dc, 0.25, 0);
    obj->GetBoundingRect(0.5);
    obj->FitSizeToData();
    obj->Draw(&dc, 2.0, 0);
}

bool ReadQvd(const uint8_t* data, size_t size)
{
    AfxSetHeadless(true);
    CPageDoc doc;
    // The result only tells whether the read ended without an exception. Pages that reached the
    // document before a refusal stay in it and are drawn below all the same.
    const bool whole = FuzzLoad(data, size, [&](CArchive& ar) {
        // Has to be set before Serialize runs, so that records can reach their document through
        // the archive.
        ar.m_pDocument = &doc;
        doc.Serialize(ar);
    });
    CRecordDC dc;
    for (POSITION pos = doc.GetPages().GetHeadPosition(); pos;) {
        auto* page = static_cast<CPage*>(doc.GetPages().GetNext(pos));
        page->Draw(&dc, 1.0, 0);
        page->Draw(&dc, 0.3, 1);
        for (POSITION op = page->GetObjects().GetHeadPosition(); op;)
            Use(static_cast<COutputObject*>(page->GetObjects().GetNext(op)), dc);
        dc.ClearCalls();
    }
    return whole;
}

bool ReadClipboard(const uint8_t* data, size_t size)
{
    AfxSetHeadless(true);
    CObjectWrapper wrapper;
    const bool whole = FuzzLoad(data, size, [&](CArchive& ar) { wrapper.Serialize(ar); });
    CRecordDC dc;
    for (int i = 0; i < wrapper.NumObjects(); ++i) {
        // The unique_ptr frees what GetObject hands out at the end of each round, before the next
        // object is fetched.
        std::unique_ptr<COutputObject> obj(wrapper.GetObject(i));
        Use(obj.get(), dc);
        dc.ClearCalls();
    }
    return whole;
}

bool ReadCurve(const uint8_t* data, size_t size)
{
    AfxSetHeadless(true);
    std::unique_ptr<CObject> obj;
    const bool whole = FuzzLoad(data, size, [&](CArchive& ar) { obj.reset(ar.ReadOwnedObject(RUNTIME_CLASS(CResultTable))); });
    // After a refused read obj is still null; the cast then gives null too and the drawing is
    // skipped.
    if (auto* table = dynamic_cast<CResultTable*>(obj.get())) {
        CRecordDC dc;
        Use(table, dc);
        if (WkXY* c = table->GetCurve()) {
            double x = 0, y = 0;
            c->Max(x, y, c->FirstX(), c->LastX());
            // Asks for a value halfway along the curve: with ends at 2 and 6 this is x = 4.
            c->ValueAt(0.5 * (c->FirstX() + c->LastX()));
        }
    }
    // A null object can be read without an exception, but it does not count as whole.
    return whole && obj;
}

std::vector<std::string> QvdSeeds()
{
    AfxSetHeadless(true);
    CPageDoc doc;
    doc.OnNewDocument();
    for (auto& obj : FuzzSampleObjects())
        doc.AddObject(obj.release());
    doc.InsertPage(TRUE);
    auto more = FuzzSampleObjects();
    // Only the first sample is used after InsertPage; the others are freed with the vector.
    doc.AddObject(more[0].release());
    return {FuzzStore([&](CArchive& ar) {
        ar.m_pDocument = &doc;
        doc.Serialize(ar);
    })};
}

std::vector<std::string> ClipboardSeeds()
{
    auto objects = FuzzSampleObjects();
    // Declared after objects and so destroyed before it: the wrapper gets plain pointers to
    // objects the vector still owns.
    CObjectWrapper wrapper;
    for (auto& obj : objects)
        wrapper.AddObject(obj.get());
    return {FuzzStore([&](CArchive& ar) { wrapper.Serialize(ar); })};
}

std::vector<std::string> CurveSeeds()
{
    std::vector<std::string> out;
    // Gives one seed per result table among the samples, written as an object pointer because
    // ReadCurve reads an object back.
    for (auto& obj : FuzzSampleObjects())
        if (dynamic_cast<CResultTable*>(obj.get()))
            out.push_back(FuzzStore([&](CArchive& ar) { ar << static_cast<const CObject*>(obj.get()); }));
    return out;
}

const FuzzRegistration qvd("qvd", ReadQvd, QvdSeeds);
const FuzzRegistration clipboard("clipboard", ReadClipboard, ClipboardSeeds);
const FuzzRegistration curve("curve", ReadCurve, CurveSeeds);

} // namespace
