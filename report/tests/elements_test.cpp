// The element tree: defaults, layers and columns, counting, deleting and
// the editor's tree items.
#include "report/reportelement.h"

#include "ui/app.h"
#include "ui/commctrl.h"
#include "ui/frame.h"

#include <gtest/gtest.h>

namespace {

// Counts destructions of a test element.
int g_destroyed = 0;
// Makes the freeing of elements visible. The counter is global, so a test has to set it to zero
// before it relies on it.
class CountedElement : public CReportElement {
public:
    explicit CountedElement(const char* name) : CReportElement("", "TEXT", name) {}
    ~CountedElement() override { ++g_destroyed; }
};

TEST(ReportElements, ConstructorsGiveKindTagAndName)
{
    struct Case {
        CReportElement* e;
        const char* kind;
    } cases[] = {{new CReportChart("c"), "CHART"},          {new CReportTable("t", 2), "TABLE"},
                 {new CReportSupportResult("s", "LF"), "AUFLAGERKRAEFTE"}, {new CReportLoad("l"), "LOAD"},
                 {new CReportBeam("b"), "BEAM"},           {new CReportSupport("s"), "SUPPORT"},
                 {new CReportMaterial("m"), "MATERIAL"},   {new CReportCross("x"), "CROSS_SECTION"}};
    // The array holds plain pointers, so each element is deleted at the end of its turn. The
    // checks are EXPECT so that a failed one does not skip the delete.
    for (const Case& c : cases) {
        EXPECT_EQ(c.e->GetKind(), c.kind);
        EXPECT_EQ(c.e->GetTag(), "");
        delete c.e;
    }
    CReportText t("H2", "name", "text");
    EXPECT_EQ(t.GetTag(), "H2");
    EXPECT_EQ(t.GetKind(), "TEXT");
    // A chart made without a name has no kind yet but already the scale 100. A table made this way
    // has beam index -1, which is no beam number.
    CReportChart chart;
    EXPECT_EQ(chart.GetScale(), 100.0);
    EXPECT_EQ(chart.GetKind(), "");
    CReportTable table("t", 4);
    EXPECT_EQ(table.GetBeamIndex(), 4);
    EXPECT_EQ(CReportTable().GetBeamIndex(), -1);
}

TEST(ReportElements, LayersFactorsAndLookups)
{
    CReportChart c("c");
    c.AddChart("LF 1", "M");
    // Duplicates are allowed: the same layer is added twice and both are kept. RemoveChart then
    // takes away just one of them, so the count falls from 3 to 2 and IsChart still finds the
    // other.
    c.AddChart("LF 1", "M");
    c.AddChart("LF 1", "u+w");
    ASSERT_EQ(c.m_Layers.size(), 3u);
    EXPECT_EQ(c.m_Layers[0].m_dFactor, 1.0);
    EXPECT_EQ(c.m_Layers[2].m_dFactor, 10.0);
    EXPECT_TRUE(c.IsChart("LF 1", "M"));
    EXPECT_FALSE(c.IsChart("lf 1", "M")) << "exact comparison";
    c.RemoveChart("LF 1", "M");
    EXPECT_EQ(c.m_Layers.size(), 2u);
    EXPECT_TRUE(c.IsChart("LF 1", "M"));
    c.RemoveChart("LF 2", "M");
    EXPECT_EQ(c.m_Layers.size(), 2u);
    c.Clear();
    EXPECT_TRUE(c.m_Layers.empty());

    CReportTable t("t", 1);
    t.AddCol("LF 1", "M", "KNm");
    t.AddCol("LF 1", "Q", "KN");
    EXPECT_TRUE(t.IsCol("LF 1", "Q"));
    t.RemoveCol("LF 1", "M");
    ASSERT_EQ(t.m_Columns.size(), 1u);
    EXPECT_EQ(t.m_Columns[0].m_strType, "Q");
    // A row is put in by hand so that Clear can be seen to drop the rows together with the
    // columns.
    t.m_Rows.push_back({});
    t.Clear();
    EXPECT_TRUE(t.m_Columns.empty());
    EXPECT_TRUE(t.m_Rows.empty());
}

TEST(ReportElements, DeleteChildFreesTheSubtreeButNotTheChild)
{
    g_destroyed = 0;
    CReportElement root("", "BODY", "statischer Bericht");
    auto* child = new CountedElement("child");
    child->AddChild(new CountedElement("a"));
    auto* b = new CountedElement("b");
    b->AddChild(new CountedElement("c"));
    child->AddChild(b);
    root.AddChild(child);
    // The root, child, a, b and c make five.
    EXPECT_EQ(root.CountElements(), 5);
    CountedElement stranger("x");
    // An element that is not a child of the root is left alone, and so is the tree.
    root.DeleteChild(&stranger);
    EXPECT_EQ(root.CountElements(), 5);
    // Frees a, b and c, which makes three, and unlinks the child without freeing it. The child
    // stays valid with no children of its own, and the caller must delete it, which brings the
    // counter to four.
    root.DeleteChild(child);
    EXPECT_EQ(g_destroyed, 3);
    EXPECT_EQ(root.CountElements(), 1);
    EXPECT_EQ(child->CountElements(), 1);
    delete child;
    EXPECT_EQ(g_destroyed, 4);
}

TEST(ReportElements, CreateTreeGivesEveryElementItsItem)
{
    CWinApp app("ReportElements");
    auto* frame = new CFrameWnd; // frees itself with its window
    ASSERT_TRUE(frame->Create(nullptr, "t"));
    CTreeCtrl tree;
    // The frame must exist first, because the tree control is created as its child window.
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), frame, 1));
    CReportElement root("", "BODY", "statischer Bericht");
    auto* text = new CReportText("H1", "Systemdaten", "System");
    auto* chart = new CReportChart("Systemskizze");
    text->AddChild(chart);
    root.AddChild(text);
    // A null parent puts the root at the top level. Every element is given its own item, nested
    // like the elements themselves.
    root.CreateTree(&tree, nullptr);
    ASSERT_NE(root.GetTreeItem(), nullptr);
    EXPECT_EQ(tree.GetItemText(root.GetTreeItem()), "statischer Bericht");
    EXPECT_EQ(tree.GetParentItem(chart->GetTreeItem()), text->GetTreeItem());
    // The item data is the bare address of the element, which is how the editor gets from an item
    // back to its element. Such an item must not be used after its element is deleted.
    EXPECT_EQ(reinterpret_cast<CReportElement*>(tree.GetItemData(chart->GetTreeItem())), chart);
    int image = -1, selected = -1;
    tree.GetItemImage(chart->GetTreeItem(), image, selected);
    EXPECT_EQ(image, 1);
    EXPECT_EQ(selected, 1);
    EXPECT_NE(text->GetTreeItem(), chart->GetTreeItem());
    frame->DestroyWindow();
}

} // namespace
