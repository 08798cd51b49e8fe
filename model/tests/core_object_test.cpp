/*
 * Checks what the model classes share through CWgvObject: the reference count with its delete, the
 * active and selected states with their pens, the pick region, and the runtime class data used for
 * storing. Probe reports Detach and destruction to variables outside itself, the pen tests read
 * recorded calls, and a table lists the stored class names with their schemas. Defaults of
 * material and section close the file.
 */
#include "core_fixture.h"
#include "test_names.h"

#include "model/bauteil.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvmaterial.h"
#include "model/wgvquerschnitt.h"
#include "model/wgvresult.h"
#include "model/wgvsystem.h"
#include "model/wgvverlauf.h"
#include "model/wgvvertex.h"
#include "qvbas/recordingmodel.h"

#include <gtest/gtest.h>

using namespace coretest;

namespace {

// Writes to the caller's variables, because the object itself cannot be asked once it is deleted.
// Those variables must outlive the probe, so the tests declare them first.
class Probe : public CWgvObject {
public:
    explicit Probe(int* detached, bool* deleted) : m_detached(detached), m_deleted(deleted) {}
    ~Probe() override { *m_deleted = true; }
    void Detach() override { ++*m_detached; }

private:
    int* m_detached;
    bool* m_deleted;
};

TEST(ModelObject, ReleaseBelowZeroAnswersMinusOneAndKeepsTheCount)
{
    CWgvObject o;
    EXPECT_EQ(o.GetRefCount(), 0);
    // A new object starts at 0, held by nobody. A release too many answers -1 and leaves the count
    // at 0, so the next AddRef still gives 1.
    EXPECT_EQ(o.Release(), -1);
    EXPECT_EQ(o.GetRefCount(), 0);
    EXPECT_EQ(o.AddRef(), 1);
    EXPECT_EQ(o.AddRef(), 2);
    EXPECT_EQ(o.Release(), 1);
    EXPECT_EQ(o.Release(), 0);
    EXPECT_EQ(o.Release(), -1);
    EXPECT_EQ(o.GetRefCount(), 0);
}

TEST(ModelObject, LastOfSharedHoldersDetachesAndDeletes)
{
    int detached = 0;
    bool deleted = false;
    auto* p = new Probe(&detached, &deleted);
    p->AddRef(); // a list
    p->AddRef(); // a beam
    // The first release takes the count from 2 to 1 and touches nothing else. The second reaches
    // 0, calls Detach once and deletes, after which p must not be used.
    EXPECT_FALSE(CWgvObject::ReleaseAndDelete(p));
    EXPECT_FALSE(deleted);
    EXPECT_EQ(detached, 0);
    EXPECT_TRUE(CWgvObject::ReleaseAndDelete(p));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(detached, 1);
    EXPECT_FALSE(CWgvObject::ReleaseAndDelete(nullptr));
}

TEST(ModelObject, ReleaseOfAnUnheldObjectDoesNotDeleteIt)
{
    int detached = 0;
    bool deleted = false;
    // This probe lives on the stack, so a delete would be undefined behaviour. Only a count that
    // arrives at exactly 0 may lead to one.
    Probe p(&detached, &deleted);
    EXPECT_FALSE(CWgvObject::ReleaseAndDelete(&p)); // count 0: -1, not 0
    EXPECT_FALSE(deleted);
    EXPECT_EQ(detached, 0);
}

TEST(ModelObject, BaseOperations)
{
    CWgvObject o;
    CString text = "x";
    EXPECT_EQ(o.GetText(text, ID_TEXT_INFO), 1);
    EXPECT_EQ(text, "keine");
    EXPECT_EQ(o.SetValue(3.0, 1), 0);
    EXPECT_EQ(o.Draw(nullptr, ID_DRAW_NODES), 1);
    o.SetType("Einzellast");
    o.SetName("LB 1");
    EXPECT_EQ(o.GetType(), "Einzellast");
    EXPECT_EQ(o.GetName(), "LB 1");
    EXPECT_TRUE(o.IsActive());
    // ToggleActive answers the new state, not the old one: 0 after switching off, 1 after
    // switching on again.
    EXPECT_EQ(o.ToggleActive(), 0);
    EXPECT_FALSE(o.IsActive());
    EXPECT_EQ(o.ToggleActive(), 1);
    o.Select();
    EXPECT_TRUE(o.IsSelected());
    o.Deselect();
    EXPECT_FALSE(o.IsSelected());
}

TEST(ModelObject, PickRegionAnswersHitTestAndCopies)
{
    CWgvObject o;
    EXPECT_FALSE(o.HitTest(0, 0)); // never drawn: the empty region
    CRgn r;
    r.CreateRectRgn(10, 10, 20, 20);
    o.SetPickRegion(r);
    EXPECT_TRUE(o.HitTest(15, 15));
    EXPECT_FALSE(o.HitTest(25, 15));
    CRgn copy; // no handle yet: made by the copy
    o.CopyRegionTo(copy);
    EXPECT_TRUE(copy.PtInRegion(12, 18));
    EXPECT_FALSE(copy.PtInRegion(9, 9));
}

// A state and the pen colour expected for it. Selection wins over activity: an inactive but
// selected node is drawn in the selected colour.
struct PenCase {
    bool active;
    bool selected;
    COLORREF colour;
};

class StatePen : public ::testing::TestWithParam<PenCase> {};

TEST_P(StatePen, NodeDrawsInThePenOfItsStateAndRestoresThePrevious)
{
    SetDocumentPens();
    const PenCase c = GetParam();
    CWgvVertex node(1.0, 2.0, 0.0, 1);
    if (!c.active)
        node.Deactivate();
    if (c.selected)
        node.Select();
    CRecordingModel model(100.0);
    CPen marker;
    SelectMarkerPen(model, marker);
    node.Draw(&model, ID_DRAW_NODES);
    const auto pens = model.GetCalls("SelectPen");
    ASSERT_EQ(pens.size(), 2u);
    char want[32];
    // A COLORREF keeps red in its lowest byte, so the parts are taken out one by one to get the
    // order red, green, blue. The text has 22 characters and fits the buffer.
    std::snprintf(want, sizeof want, "SelectPen(0,1,#%02x%02x%02x)", GetRValue(c.colour), GetGValue(c.colour),
                  GetBValue(c.colour));
    EXPECT_EQ(pens[0], want);
    EXPECT_EQ(pens[1], kMarkerPen); // the previous pen goes back
}

INSTANTIATE_TEST_SUITE_P(States, StatePen,
                         ::testing::Values(PenCase{true, false, RGB(0, 0, 0)}, PenCase{false, false, RGB(192, 192, 192)},
                                           PenCase{true, true, RGB(0, 255, 0)},
                                           PenCase{false, true, RGB(0, 255, 0)}),
                         [](const ::testing::TestParamInfo<PenCase>& info) {
                             // The two parts together give four different names, as GoogleTest
                             // requires.
                             return std::string(info.param.selected ? "Selected" : "") +
                                    (info.param.active ? "Active" : "Inactive");
                         });

struct SerialCase {
    CRuntimeClass* rc;
    const char* name;
    UINT schema;
};

TEST(ModelObject, ClassesAreSerialWithTheirStoredNamesAndSchemas)
{
    // MFC archives store the class name and schema number with the objects, so changing either can
    // make stored files unreadable. The versionable flag lets a class read other schema numbers
    // itself; without it, as for material and section, a different number is refused.
    const UINT v6 = VERSIONABLE_SCHEMA | 6;
    const SerialCase cases[] = {
        {RUNTIME_CLASS(CWgvObject), "CWgvObject", v6},       {RUNTIME_CLASS(CWgvVertex), "CWgvVertex", v6},
        {RUNTIME_CLASS(CWgvDof), "CWgvDof", v6},             {RUNTIME_CLASS(CWgvBalken), "CWgvBalken", v6},
        {RUNTIME_CLASS(CWgvResult), "CWgvResult", v6},       {RUNTIME_CLASS(CWgvVerlauf), "CWgvVerlauf", v6},
        {RUNTIME_CLASS(CWgvVerlauf2), "CWgvVerlauf2", v6},   {RUNTIME_CLASS(CWgvSystem), "CWgvSystem", v6},
        {RUNTIME_CLASS(CBauteil), "CBauteil", v6},           {RUNTIME_CLASS(CWgvMaterial), "CWgvMaterial", 1},
        {RUNTIME_CLASS(CWgvQuerschnitt), "CWgvQuerschnitt", 1},
    };
    for (const SerialCase& c : cases) {
        EXPECT_STREQ(c.rc->m_lpszClassName, c.name);
        EXPECT_EQ(c.rc->m_wSchema, c.schema) << c.name;
        // CreateObject uses the default constructor, as loading from an archive does, so each
        // class in the table needs one. The caller owns the result and deletes it.
        CObject* made = c.rc->CreateObject();
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_TRUE(made->IsKindOf(c.rc));
        delete made;
    }
    EXPECT_TRUE(RUNTIME_CLASS(CWgvSystem)->IsDerivedFrom(RUNTIME_CLASS(CCalcObject)));
    EXPECT_TRUE(RUNTIME_CLASS(CWgvVerlauf2)->IsDerivedFrom(RUNTIME_CLASS(CWgvVerlauf)));
}

TEST(ModelObject, MaterialAndSectionDefaults)
{
    CWgvMaterial m;
    EXPECT_EQ(m.GetMaterialName(), "ohne Namen");
    EXPECT_EQ(m.GetE(), 210000.0);
    CWgvQuerschnitt q;
    EXPECT_EQ(q.GetSectionName(), "ohne Namen");
    EXPECT_EQ(q.GetA(), 60.0);
    EXPECT_EQ(q.GetIy(), 40000.0);
    EXPECT_EQ(q.GetIz(), 20000.0);
    // The last two arguments are Iy and then Iz, so 142 must come back as Iz; swapped, it would be
    // 1943.
    CWgvQuerschnitt ipe("IPE 200", 28.5, 1943.0, 142.0);
    EXPECT_EQ(ipe.GetSectionName(), "IPE 200");
    EXPECT_EQ(ipe.GetIz(), 142.0);
}

} // namespace
