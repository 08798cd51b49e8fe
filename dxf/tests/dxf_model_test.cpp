// The drawing model: extents, factors, layers, pools, copy, cut and melt.
#include "dxf/dxf.h"
#include "dxf_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Counts destroyed TrackedLine objects; it is shared, so a test that uses it sets it to 0 first.
int g_deleted = 0;

// Makes ownership visible: a line given to a drawing or layer is deleted by it, and the count
// tells when.
struct TrackedLine : CDxfLine {
    TrackedLine(double x0, double y0, double x1, double y1) : CDxfLine(x0, y0, 0, x1, y1, 0) {}
    ~TrackedLine() override { ++g_deleted; }
};

struct ExtentCase {
    const char* name;
    std::shared_ptr<CDxfEntity> entity;
    double minX, minY, maxX, maxY;
};

} // namespace

TEST(DxfEntity, ExtentsOfEveryKind)
{
    // The circle spans its centre minus and plus the radius: 1 - 3 = -2 to 1 + 3 = 4. The text is
    // as wide as its character count times its height, 3 * 2 = 6, so from 1 to 7, which needs ß to
    // count as one character.
    const ExtentCase cases[] = {
        {"line", std::make_shared<CDxfLine>(3, -1, 0, -2, 4, 0), -2, -1, 3, 4},
        {"circle", std::make_shared<CDxfCircle>(1, 2, 0, 3), -2, -1, 4, 5},
        // An arc's box is that of its two end points only.
        {"arc", std::make_shared<CDxfArc>(0, 0, 0, 2, 0, 90), 0, 0, 2, 2},
        {"point", std::make_shared<CDxfPoint>(5, 6, 7), 5, 6, 5, 6},
        {"vertex", std::make_shared<CDxfVertex>(-5, 6, 0, 0), -5, 6, -5, 6},
        {"rectangle", std::make_shared<CDxfRectangle>(0, 10, 20, 0, 0), 0, 0, 20, 10},
        {"text", std::make_shared<CDxfText>(1, 2, 0, 2, 0, CString("Maß")), 1, 2, 7, 4},
        {"dimension", std::make_shared<CDxfDimension>(), 0, 0, 0, 0},
    };
    for (const ExtentCase& c : cases) {
        // The arc's end at 90 degrees comes from cos and sin, which can miss 0 by about 1e-16,
        // hence the tolerance.
        EXPECT_NEAR(c.entity->GetMinX(), c.minX, 1e-12) << c.name;
        EXPECT_NEAR(c.entity->GetMinY(), c.minY, 1e-12) << c.name;
        EXPECT_NEAR(c.entity->GetMaxX(), c.maxX, 1e-12) << c.name;
        EXPECT_NEAR(c.entity->GetMaxY(), c.maxY, 1e-12) << c.name;
    }
}

TEST(DxfEntity, TypeNamesAndCopies)
{
    const std::pair<std::shared_ptr<CDxfEntity>, const char*> cases[] = {
        {std::make_shared<CDxfLine>(1, 2, 3, 4, 5, 6), "Line"},   {std::make_shared<CDxfCircle>(1, 2, 3, 4), "Circle"},
        {std::make_shared<CDxfArc>(1, 2, 3, 4, 5, 6), "Arc"},     {std::make_shared<CDxfPoint>(1, 2, 3), "Point"},
        {std::make_shared<CDxfVertex>(1, 2, 3, 4), "Vertex"},     {std::make_shared<CDxfRectangle>(1, 2, 3, 4, 1), "keines"},
        {std::make_shared<CDxfText>(1, 2, 3, 4, 5, CString("t")), "Text"},
        {std::make_shared<CDxfPolyline>(1), "Polyline"},          {std::make_shared<CDxfDimension>(), "Dimension"},
        {std::make_shared<CDxfEntity>(), "keines"},
    };
    for (const auto& [e, type] : cases) {
        EXPECT_EQ(e->GetTyp(), type);
        e->SetLayer(CString("Lage"));
        std::unique_ptr<CDxfEntity> copy(e->Copy());
        // Polylines, dimensions and the base class return null from Copy, so whoever copies
        // entities must test for it. The type name does not suffice here, since the rectangle,
        // which has a copy, answers "keines" like the base class.
        const bool copies = std::string(type) != "Polyline" && std::string(type) != "Dimension" &&
                            e->GetRuntimeClass() != RUNTIME_CLASS(CDxfEntity);
        ASSERT_EQ(copy != nullptr, copies) << type;
        if (!copy)
            continue;
        EXPECT_EQ(copy->GetRuntimeClass(), e->GetRuntimeClass());
        EXPECT_EQ(copy->GetLayer(), "Lage");
        EXPECT_EQ(copy->GetMinX(), e->GetMinX());
        EXPECT_EQ(copy->GetMaxY(), e->GetMaxY());
    }
}

TEST(DxfEntity, RecordsNameTheEntityBase)
{
    // An archive record holds a class's name and schema, and reading looks the class up by that
    // name, so changing either would shut out drawings already stored.
    for (CRuntimeClass* cls : {RUNTIME_CLASS(CDxfLine), RUNTIME_CLASS(CDxfCircle), RUNTIME_CLASS(CDxfArc),
                               RUNTIME_CLASS(CDxfPoint), RUNTIME_CLASS(CDxfVertex), RUNTIME_CLASS(CDxfRectangle),
                               RUNTIME_CLASS(CDxfText), RUNTIME_CLASS(CDxfPolyline), RUNTIME_CLASS(CDxfDimension)}) {
        EXPECT_EQ(cls->m_pBaseClass, RUNTIME_CLASS(CDxfEntity)) << cls->m_lpszClassName;
        EXPECT_EQ(cls->m_wSchema, 1u);
        EXPECT_EQ(CRuntimeClass::FromName(cls->m_lpszClassName), cls);
    }
    EXPECT_EQ(RUNTIME_CLASS(CDxf)->m_wSchema, 1u);
    EXPECT_EQ(RUNTIME_CLASS(CDxfLayer)->m_wSchema, 1u);
    EXPECT_EQ(RUNTIME_CLASS(CDxfEntity)->m_wSchema, 1u);
}

TEST(DxfEntity, SetPenFillsOnlyAnEmptyPen)
{
    DxfSetLastRecordedPen(nullptr);
    CDxfLine line;
    EXPECT_EQ(line.GetPen(), nullptr);
    auto red = std::make_shared<CPen>(PS_SOLID, 1, RGB(255, 0, 0));
    auto black = std::make_shared<CPen>(PS_SOLID, 1, RGB(0, 0, 0));
    line.SetPen(red);
    // The second pen is ignored: SetPen fills only a null pen, which lets an entity's own pen win
    // over a layer's default.
    line.SetPen(black);
    EXPECT_EQ(line.GetPen(), red.get());
    auto brush = std::make_shared<CBrush>(RGB(1, 2, 3));
    line.SetBrush(brush);
    line.SetBrush(nullptr);
    EXPECT_EQ(line.GetBrush(), nullptr) << "the brush is always replaced";
}

TEST(DxfDrawing, EmptyDrawingHasSizeZero)
{
    CDxf d(100.0);
    EXPECT_EQ(d.GetMinX(), 0.0);
    EXPECT_EQ(d.GetMaxX(), 0.0);
    EXPECT_EQ(d.GetMinY(), 0.0);
    EXPECT_EQ(d.GetMaxY(), 0.0);
    // Rectangles here are left, top, right, bottom with y upwards, so top exceeds bottom. Without
    // extents there is no ratio to form.
    d.FitToRect(CRect(0, 100, 100, 0));
    EXPECT_EQ(d.GetCurFaktor(), 100.0) << "nothing to fit: the factor stays";
}

TEST(DxfDrawing, ExtentsInTheViewersUnits)
{
    CDxf d(1.0);
    d.AddEntity(new CDxfLine(-100, 50, 0, 300, 250, 0));
    // Extents are kept in the entities' units and converted on asking, by current over original
    // factor: -100 * 10 / 100 = -10 and 300 * 10 / 100 = 30. Factors may therefore change after
    // adding.
    d.SetOrgFaktor(100.0);
    d.SetCurFaktor(10.0);
    EXPECT_DOUBLE_EQ(d.GetMinX(), -10.0);
    EXPECT_DOUBLE_EQ(d.GetMaxX(), 30.0);
    EXPECT_DOUBLE_EQ(d.GetMinY(), 5.0);
    EXPECT_DOUBLE_EQ(d.GetMaxY(), 25.0);
    d.SetOrgFaktor(0.0);
    EXPECT_TRUE(std::isfinite(d.GetMaxX())) << "a zero org factor must not divide";
}

TEST(DxfDrawing, FitToRectTakesTheSmallerRatio)
{
    // The drawing is 100 by 100, so a rectangle 400 wide and 200 high allows ratios 4 and 2; the
    // larger would exceed the height. The new factor is the ratio times the original factor, 2 *
    // 100 = 200 in the last case, because asking for extents divides by it.
    const struct {
        CRect rect;
        double org, expected;
    } cases[] = {
        {CRect(0, 200, 400, 0), 1.0, 2.0},     // rx = 4, ry = 2
        {CRect(0, 400, 200, 0), 1.0, 2.0},     // rx = 2, ry = 4
        {CRect(0, 200, 200, 0), 1.0, 2.0},     // equal: rx
        {CRect(10, 300, 210, 100), 1.0, 2.0},  // offsets do not matter
        {CRect(0, 200, 400, 0), 100.0, 200.0}, // in the viewer's units
    };
    for (const auto& c : cases) {
        CDxf d(1.0);
        d.AddEntity(new CDxfLine(0, 0, 0, 100, 100, 0));
        d.SetOrgFaktor(c.org);
        d.FitToRect(c.rect);
        EXPECT_DOUBLE_EQ(d.GetCurFaktor(), c.expected);
        EXPECT_LE(d.GetMaxX() - d.GetMinX(), c.rect.right - c.rect.left + 1e-9);
        EXPECT_LE(d.GetMaxY() - d.GetMinY(), c.rect.top - c.rect.bottom + 1e-9);
    }
    // A flat drawing fits by its one extent.
    CDxf flat(1.0);
    flat.AddEntity(new CDxfLine(0, 5, 0, 50, 5, 0));
    flat.FitToRect(CRect(0, 100, 200, 0));
    // The height is 0 and gives no ratio, so the width alone decides: 200 / 50 = 4.
    EXPECT_DOUBLE_EQ(flat.GetCurFaktor(), 4.0);
}

TEST(DxfDrawing, LayerLookup)
{
    CDxf d(1.0);
    EXPECT_EQ(d.GetLayer(), nullptr);
    CDxfLayer* a = d.AddLayer(CString("Achsen"));
    CDxfLayer* b = d.AddLayer(CString("achsen"));
    EXPECT_EQ(d.GetAktLayer(), b);
    EXPECT_EQ(d.GetLayer(CString("Achsen")), a);
    EXPECT_EQ(d.GetLayer(CString("achsen")), b) << "case-sensitive";
    EXPECT_EQ(d.GetLayer(CString("Achsen ")), nullptr);
    EXPECT_EQ(d.GetLayer(0), a);
    EXPECT_EQ(d.GetLayer(1), b);
    EXPECT_EQ(d.GetLayer(2), nullptr);
    EXPECT_EQ(d.GetLayer(-1), nullptr);
    EXPECT_EQ(d.GetLayer(), b);
    // A second layer of an existing name is not looked for.
    d.AddLayer(CString("Achsen"));
    EXPECT_EQ(d.GetInfo(2997), 3);
    // Names need not be unique; the search by name returns the first match in order of adding.
    EXPECT_EQ(d.GetLayer(CString("Achsen")), a);
}

TEST(DxfDrawing, AddEntityMakesMissingLayersAndKeepsTheCurrentOne)
{
    CDxf d(1.0);
    CDxfLayer* cur = d.AddLayer(CString("Aktiv"));
    auto* e = new CDxfPoint(1, 1, 0);
    e->SetLayer(CString("Neu"));
    // AddEntity goes by the entity's own layer name and makes that layer when missing, whereas
    // AddEntityToAktLayer further down ignores the name and replaces it with the current layer's.
    d.AddEntity(e);
    EXPECT_EQ(d.GetAktLayer(), cur);
    ASSERT_NE(d.GetLayer(CString("Neu")), nullptr);
    EXPECT_EQ(d.GetLayer(CString("Neu"))->GetEntity(0), e);
    auto* r = new CDxfPoint(2, 2, 0);
    r->SetLayer(CString("Neu"));
    d.AddEntityToAktLayer(r);
    EXPECT_EQ(r->GetLayer(), "Aktiv");
    EXPECT_EQ(cur->GetEntity(0), r);
    // Code 2998 asks for the number of entities over all layers, 2997 for that of layers; an
    // unknown code answers 2999.
    EXPECT_EQ(d.GetInfo(2998), 2);
    EXPECT_EQ(d.GetInfo(2997), 2);
    EXPECT_EQ(d.GetInfo(1), 2999);
}

TEST(DxfDrawing, EntitiesWithoutCurrentLayerAreDeleted)
{
    g_deleted = 0;
    CDxf d(1.0);
    // The drawing takes the entity over even when it fails, so the caller must not touch or delete
    // it after a FALSE.
    EXPECT_FALSE(d.AddEntityToAktLayer(new TrackedLine(0, 0, 1, 1)));
    EXPECT_EQ(g_deleted, 1);
    EXPECT_EQ(d.GetMaxX(), 0.0) << "a dropped entity does not widen the drawing";
}

TEST(DxfDrawing, PoolsFindEqualPensAndBrushes)
{
    CDxf d(1.0);
    // Code 2996 counts pens and brushes together, and a new drawing already holds one. Adding null
    // changes nothing, so one pen and one brush make 3.
    EXPECT_EQ(d.GetInfo(2996), 1);
    d.AddPen(std::make_shared<CPen>(PS_DASH, 2, RGB(255, 0, 0)));
    d.AddPen(nullptr);
    d.AddBrush(std::make_shared<CBrush>(RGB(0, 255, 0)));
    EXPECT_EQ(d.GetInfo(2996), 3);
    // Equal means equal in value, not the same object; a difference in style, width or colour
    // alone must prevent a match.
    CPen same(PS_DASH, 2, RGB(255, 0, 0)), wider(PS_DASH, 3, RGB(255, 0, 0)), other(PS_SOLID, 2, RGB(255, 0, 0));
    EXPECT_NE(d.FindPen(&same), nullptr);
    EXPECT_EQ(d.FindPen(&wider), nullptr);
    EXPECT_EQ(d.FindPen(&other), nullptr);
    CBrush green(RGB(0, 255, 0)), blue(RGB(0, 0, 255)), hatched(HS_CROSS, RGB(0, 255, 0));
    EXPECT_NE(d.FindBrush(&green), nullptr);
    EXPECT_EQ(d.FindBrush(&blue), nullptr);
    EXPECT_EQ(d.FindBrush(&hatched), nullptr);
}

TEST(DxfDrawing, CopyTakesTheExtentsAndCopiesOfTheLayers)
{
    CDxf d(1.0);
    d.AddLayer(CString("A"));
    d.AddEntityToAktLayer(new CDxfLine(0, 0, 0, 10, 5, 0));
    d.AddEntityToAktLayer(new CDxfPolyline(0));
    d.AddLayer(CString("B"))->Activate(0);
    d.AddEntityToAktLayer(new CDxfPoint(-3, -3, 0));
    d.SetScale(2.5);
    // With 1 just the active layers are copied, so B is left out. The extents are taken over, not
    // worked out anew: min x stays -3 though the point at -3 is in B.
    for (int only : {0, 1}) {
        std::unique_ptr<CDxf> c(d.Copy(only));
        EXPECT_EQ(c->GetInfo(2997), only ? 1 : 2);
        EXPECT_EQ(c->GetLayer(0)->GetEntityCount(), 1) << "polylines have no copy";
        EXPECT_NE(c->GetLayer(0)->GetEntity(0), d.GetLayer(0)->GetEntity(0));
        EXPECT_DOUBLE_EQ(c->GetMinX(), -3.0);
        EXPECT_DOUBLE_EQ(c->GetScale(), 2.5);
        EXPECT_EQ(c->GetAktLayer(), nullptr);
    }
    EXPECT_EQ(d.GetInfo(2998), 3);
}

TEST(DxfDrawing, CutMovesTheCurrentLayerAlong)
{
    CDxf d(1.0);
    CDxfLayer* a = d.AddLayer(CString("A"));
    CDxfLayer* b = d.AddLayer(CString("B"));
    a->Activate(0);
    // Cut moves the layers themselves, not copies: with 1 the active ones, with 0 all. As B was
    // current, that role has to go with it, or d would add entities to a layer it no longer owns.
    std::unique_ptr<CDxf> cut(d.Cut(1));
    EXPECT_EQ(cut->GetInfo(2997), 1);
    EXPECT_EQ(cut->GetLayer(0), b);
    EXPECT_EQ(cut->GetAktLayer(), b);
    EXPECT_EQ(d.GetAktLayer(), nullptr) << "no pointer into the other drawing";
    EXPECT_EQ(d.GetLayer(0), a);
    EXPECT_TRUE(a->IsActive()) << "inactive layers that stay are made active";
    // Recording on goes nowhere rather than into the cut drawing.
    EXPECT_FALSE(d.AddEntityToAktLayer(new CDxfLine));
    EXPECT_EQ(b->GetEntityCount(), 0);
    std::unique_ptr<CDxf> all(d.Cut(0));
    EXPECT_EQ(d.GetInfo(2997), 0);
    EXPECT_EQ(all->GetLayer(0), a);
}

TEST(DxfDrawing, MeltMovesNewLayersAndWidens)
{
    CDxf here(1.0), there(1.0);
    here.AddLayer(CString("A"));
    here.AddEntityToAktLayer(new CDxfLine(0, 0, 0, 1, 1, 0));
    there.AddLayer(CString("A"));
    there.AddEntityToAktLayer(new CDxfLine(0, 0, 0, 500, 500, 0));
    CDxfLayer* c = there.AddLayer(CString("C"));
    there.AddEntityToAktLayer(new CDxfLine(-20, -30, 0, 40, 50, 0));
    // Only layers whose name is missing here move over. A exists, so its line up to 500 stays
    // behind and does not count; C brings -20 and 50.
    here.Melt(&there);
    EXPECT_EQ(here.GetInfo(2997), 2);
    EXPECT_EQ(here.GetLayer(CString("C")), c);
    EXPECT_EQ(there.GetInfo(2997), 1);
    EXPECT_EQ(there.GetAktLayer(), nullptr) << "its current layer left with the layer";
    EXPECT_DOUBLE_EQ(here.GetMinX(), -20.0);
    EXPECT_DOUBLE_EQ(here.GetMaxY(), 50.0) << "only the layers that moved widen";
    here.Melt(&here);
    EXPECT_EQ(here.GetInfo(2997), 2);
}

TEST(DxfDrawing, SelectByRectCopiesWhatLiesWhollyInside)
{
    CDxf d(1.0);
    d.AddLayer(CString("A"));
    d.AddEntityToAktLayer(new CDxfLine(1, 1, 0, 4, 4, 0));  // inside
    d.AddEntityToAktLayer(new CDxfLine(1, 1, 0, 6, 4, 0));  // sticks out
    d.AddEntityToAktLayer(new CDxfPoint(5, 5, 0));          // on the border: inside
    d.AddEntityToAktLayer(new CDxfPolyline(0));             // no copy
    d.AddLayer(CString("B"))->Activate(0);
    d.AddEntityToAktLayer(new CDxfPoint(2, 2, 0)); // inactive layer
    // The rectangle is divided by the factor: 10 / 2 = 5, so 0 to 5 in both directions. The point
    // at (5, 5) just fits, the line reaching 6 does not, which leaves two copies.
    std::unique_ptr<CDxf> sel(d.SelectByRect(CRect(0, 10, 10, 0), 2.0));
    EXPECT_EQ(sel->GetInfo(2998), 2);
    ASSERT_NE(sel->GetLayer(CString("A")), nullptr);
    EXPECT_EQ(sel->GetOrgFaktor(), 1.0);
}

TEST(DxfLayer, DefaultPens)
{
    CDxfLayer layer(CString("L"));
    LOGPEN lp{PS_DOT, {7, 9}, RGB(1, 2, 3)};
    layer.GetDefaultPen(lp);
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_SOLID));
    EXPECT_EQ(lp.lopnWidth.x, 1);
    EXPECT_EQ(lp.lopnWidth.y, 9) << "width y is left as it was";
    EXPECT_EQ(lp.lopnColor, RGB(0, 0, 0));

    DxfSetLastRecordedPen(nullptr);
    auto* bare = new CDxfLine;
    auto own = std::make_shared<CPen>(PS_SOLID, 1, RGB(9, 9, 9));
    auto* owned = new CDxfLine;
    owned->SetPen(own);
    layer.AddEntity(bare);
    layer.AddEntity(owned);
    const LOGPEN red{PS_DASH, {3, 0}, RGB(255, 0, 0)};
    // Gives the pen to entities that have none. The bare line then shares the layer's pen object,
    // which the steps below depend on.
    layer.SetDefaultPen(red);
    ASSERT_NE(layer.GetDefaultPenObject(), nullptr);
    EXPECT_EQ(bare->GetPen(), layer.GetDefaultPenObject());
    EXPECT_EQ(owned->GetPen(), own.get());

    // With a default pen the pen object stays and follows the new values.
    CPen* kept = layer.GetDefaultPenObject();
    // Each setter takes just its own field from the LOGPEN and keeps the other two, so the solid
    // style and width 1 passed here are ignored. A new pen object would leave the bare line with
    // the old look.
    layer.SetDefaultPenColor(LOGPEN{PS_SOLID, {1, 0}, RGB(0, 0, 255)});
    layer.SetDefaultPenStyle(LOGPEN{PS_DOT, {1, 0}, RGB(0, 0, 0)});
    layer.SetDefaultPenWidth(LOGPEN{PS_SOLID, {5, 0}, RGB(0, 0, 0)});
    EXPECT_EQ(layer.GetDefaultPenObject(), kept);
    LOGPEN now{};
    layer.GetDefaultPen(now);
    EXPECT_EQ(now.lopnStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(now.lopnWidth.x, 5);
    EXPECT_EQ(now.lopnColor, RGB(0, 0, 255));
    LOGPEN drawn{};
    bare->GetPen()->GetLogPen(&drawn);
    EXPECT_EQ(drawn.lopnColor, RGB(0, 0, 255));
}

TEST(DxfLayer, NumberedLayerAndInfo)
{
    CDxfLayer layer(34850);
    EXPECT_EQ(layer.GetName(), "unbenannt");
    EXPECT_EQ(layer.GetLayerID(), 34850);
    EXPECT_TRUE(layer.IsActive());
    // A numbered layer starts with a default pen, while loading or copying a layer leaves it
    // without one.
    EXPECT_NE(layer.GetDefaultPenObject(), nullptr);
    EXPECT_EQ(layer.GetInfo(2998), 0);
    EXPECT_EQ(layer.GetInfo(2997), 2999);
    EXPECT_EQ(layer.GetEntity(0), nullptr);
}

TEST(DxfLayer, EntitiesByTypeCopyAndUpdate)
{
    CDxfLayer layer(CString("L"));
    EXPECT_EQ(layer.GetAllEntitiesFromType(CString("Line")), nullptr);
    layer.AddEntity(new CDxfPoint(1, 1, 0));
    EXPECT_EQ(layer.GetAllEntitiesFromType(CString("Line")), nullptr);
    layer.AddEntity(new CDxfLine(0, 0, 0, 1, 1, 0));
    layer.AddEntity(new CDxfLine(0, 0, 0, 2, 2, 0));
    // No match gives null, not an empty list. Deleting the list frees only its nodes; the entities
    // stay with the layer.
    std::unique_ptr<CPtrList> lines(layer.GetAllEntitiesFromType(CString("Line")));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->GetCount(), 2);

    std::unique_ptr<CDxfLayer> copy(layer.Copy());
    EXPECT_EQ(copy->GetName(), "L");
    EXPECT_EQ(copy->GetEntityCount(), 3);
    EXPECT_EQ(copy->GetDefaultPenObject(), nullptr);

    g_deleted = 0;
    CDxfLayer target(CString("T"));
    target.AddEntity(new TrackedLine(0, 0, 1, 1));
    // The target's old entities are deleted and the others moved over, so that each has one owner
    // and the source ends empty.
    target.Update(copy.get());
    EXPECT_EQ(g_deleted, 1);
    EXPECT_EQ(target.GetEntityCount(), 3);
    EXPECT_EQ(copy->GetEntityCount(), 0);
    // Without special care for this case, the entities would be deleted before they could be
    // moved.
    target.Update(&target);
    EXPECT_EQ(target.GetEntityCount(), 3) << "updating from itself keeps the entities";
}
