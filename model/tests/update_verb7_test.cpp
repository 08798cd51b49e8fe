// The road of a received result table: another program puts a table on the
// clipboard, verb 7 of the document's server item takes it, and an update
// link carries one of its values into a load of the model.
#include "curves/wkxy.h"
#include "model/wgvlastpunkt.h"
#include "model/wgvupdate.h"
#include "pages/contextdoc.h"
#include "pages/resulttable.h"
#include "pages/serveritem.h"
#include "ui/clipboard.h"
#include "ui/script.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

WkXY* Curve(std::initializer_list<std::pair<double, double>> points)
{
    auto* c = new WkXY;
    for (auto [x, y] : points)
        c->put(x, y);
    return c;
}

// Support forces of three positions, as a result table keyed 4/-1/2.
CMultiResTable* Table(double v1, double v2, double v3)
{
    auto* t = new CMultiResTable("Auflagerkräfte");
    t->SetDiagramm(Curve({{1.0, 0.0}, {2.0, 0.0}, {3.0, 0.0}}));
    t->AddData(Curve({{1.0, v1}, {2.0, v2}, {3.0, v3}}));
    CWgvKey key(4, -1, 2);
    t->SetKey(&key);
    return t;
}

} // namespace

TEST(UpdateByVerb7, AReceivedTableWritesItsValueIntoTheLoad)
{
    AfxSetHeadless(true);
    AfxResetClipboard();

    // The other program's document with the new values.
    CPageDoc source;
    source.AddObject(Table(10.0, 25.0, 30.0));
    source.CopyAllOutput();

    // Ours: the same table with old values on a page, and a link from its
    // row 2, column 1 into a point load, at a factor of 2.
    CContextDoc doc;
    doc.AddObject(Table(1.0, 2.0, 3.0));
    CWgvEinzellast load("P", 0.0, 5.0, 0.5);
    CString key;
    {
        std::unique_ptr<CMultiResTable> probe(Table(0, 0, 0));
        key = probe->GetKey();
    }
    auto* link = new CWgvUpdate(key, &load, 1);
    link->SetTableIndex(2, 1);
    link->SetFaktor(2.0);
    doc.GetInputUpdates().AddTail(link);

    std::unique_ptr<CPageServerItem> item(doc.OnGetEmbeddedItem());
    EXPECT_TRUE(item->OnDoVerb(7));
    EXPECT_DOUBLE_EQ(load.LoadValue(0), 50.0) << "the received value, not the old one, times the factor";
    AfxResetClipboard();
}
