// Any records of the classes registered below the model (platform, DXF,
// pages), one after the other until the bytes end. Every object the archive
// made and no holder took belongs to this reader and is freed here.
#include "fuzz/registry.h"

#include "dxf/dxf.h"
#include "pages/footer.h"
#include "pages/header.h"
#include "pages/outputobject.h"
#include "pages/page.h"
#include "pages/pagelayout.h"
#include "pages/textobject.h"

namespace {

bool Read(const uint8_t* data, size_t size)
{
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    CArchive ar(&file, CArchive::load, 4096);
    bool whole = true;
    try {
        while (ar.GetBytesLeft() > 0)
            ar.ReadObject(nullptr);
    } catch (CException* e) {
        e->Delete();
        whole = false;
    }
    const std::vector<CObject*> unheld = ar.GetUnheldObjects();
    for (auto it = unheld.rbegin(); it != unheld.rend(); ++it)
        delete *it;
    ar.Abort();
    return whole;
}

std::vector<std::string> Seeds()
{
    std::vector<std::string> out;
    {
        CObList list;
        auto* p1 = new CTextObject;
        auto* layout = new CPageLayout;
        list.AddTail(p1);
        list.AddTail(layout);
        list.AddTail(p1); // a second reference
        CStringList names;
        names.AddTail("Eigengewicht");
        out.push_back(FuzzStore([&](CArchive& ar) {
            ar << static_cast<const CObject*>(&list) << static_cast<const CObject*>(&names);
        }));
        delete p1;
        delete layout;
    }
    {
        CDxf drawing(1.0);
        CDxfLayer* layer = drawing.AddLayer(CString("Achsen"));
        layer->AddEntity(new CDxfLine(0, 0, 0, 100, 50, 0));
        out.push_back(FuzzStore([&](CArchive& ar) { ar << static_cast<const CObject*>(&drawing); }));
    }
    {
        CPageLayout layout;
        CPage page(1, &layout);
        out.push_back(FuzzStore([&](CArchive& ar) { ar << static_cast<const CObject*>(&page); }));
    }
    return out;
}

const FuzzRegistration reg("archive", Read, Seeds);

} // namespace
