/*
 * Keeps a report as a tree of elements that is stored in an archive, shown in a tree control and
 * written as HTML. Each element owns its children, and storing, counting, tree building and
 * writing all recurse through them. Loading reads into locals and sets the members only when
 * everything has been read, so an exception from the archive leaves the element as it was. Start
 * and Stop enclose a generation run, whose progress counters are static and shared by all
 * elements. CreateTree has to come before writing, because the anchors are made from the tree item
 * handles it stores.
 */
#include "report/reportelement.h"

#include "report/htmlfile.h"
#include "report/longop.h"
#include "report/reportres.h"
#include "ui/commctrl.h"

// The class name and the schema number 1 go into the archive with the objects, so renaming a class
// or changing its number makes reports already stored unreadable.
IMPLEMENT_SERIAL(CReportElement, CObject, 1)
IMPLEMENT_SERIAL(CReportText, CReportElement, 1)
IMPLEMENT_SERIAL(CReportChart, CReportElement, 1)
IMPLEMENT_SERIAL(CReportTable, CReportElement, 1)
IMPLEMENT_SERIAL(CReportSupportResult, CReportElement, 1)
IMPLEMENT_SERIAL(CReportLoad, CReportElement, 1)
IMPLEMENT_SERIAL(CReportBeam, CReportElement, 1)
IMPLEMENT_SERIAL(CReportSupport, CReportElement, 1)
IMPLEMENT_SERIAL(CReportMaterial, CReportElement, 1)
IMPLEMENT_SERIAL(CReportCross, CReportElement, 1)

CLongOperation* CReportElement::m_pWait = nullptr;
// Number of elements in the running generation, which stands for 100 percent.
int CReportElement::m_nCount = 0;
// Position of the next element to finish, counted from 1.
int CReportElement::m_nIndex = 0;
// Number of the last chart picture; the chart's WriteCode raises it before use.
int CReportElement::m_nPicture = 0;

namespace {

// Nesting of the element being read; a stored report is outside input.
int g_loadDepth = 0;

// Held by CReportElement::Serialize while loading, so each nested child raises the depth by one
// and lowers it again on return or exception. Without a limit, a deeply nested file could exhaust
// the stack.
struct LoadDepth {
    LoadDepth()
    {
        // Throws before counting up: the destructor does not run for an object whose constructor
        // threw, so the depth stays balanced.
        if (g_loadDepth >= CReportElement::kMaxStoredDepth)
            AfxThrowArchiveException(CArchiveException::generic);
        ++g_loadDepth;
    }
    ~LoadDepth() { --g_loadDepth; }
    // A copy would lower the depth a second time.
    LoadDepth(const LoadDepth&) = delete;
    LoadDepth& operator=(const LoadDepth&) = delete;
};

// A stored count of records of at least minBytes each.
int ReadRecordCount(CArchive& ar, ULONGLONG minBytes)
{
    int n = 0;
    ar >> n;
    // Has to come before the cast, which would turn a negative count into a huge unsigned one.
    if (n < 0)
        AfxThrowArchiveException(CArchiveException::generic);
    // Checks the count against the archive before the caller sizes a vector with it: 1000 table
    // columns of at least 3 bytes need 3000 bytes. The product is formed in 64 bits and cannot
    // overflow.
    ar.CheckAvailable(static_cast<ULONGLONG>(n) * minBytes);
    return n;
}

void StoreStringList(CArchive& ar, const CStringList& list)
{
    ar.WriteCount(static_cast<DWORD_PTR>(list.GetCount()));
    for (POSITION pos = list.GetHeadPosition(); pos;)
        ar << list.GetNext(pos);
}

// Counterpart of StoreStringList. The target list is replaced only after the last string has been
// read.
void LoadStringList(CArchive& ar, CStringList& list)
{
    const DWORD_PTR n = ar.ReadCount();
    ar.CheckAvailable(static_cast<ULONGLONG>(n)); // a string takes at least its length byte
    CStringList read;
    for (DWORD_PTR i = 0; i < n; ++i) {
        CString s;
        ar >> s;
        read.AddTail(s);
    }
    list.RemoveAll();
    list.AddTail(&read);
}

} // namespace

// ------------------------------------------------------------ CReportElement

CReportElement::CReportElement() = default;

CReportElement::CReportElement(const CString& tag, const CString& kind, const CString& name)
    : m_strTag(tag), m_strName(name), m_strKind(kind)
{
}

// Deleting an element deletes its whole subtree, so no pointer to a descendant may be used
// afterwards.
CReportElement::~CReportElement() { DeleteAllChildren(); }

void CReportElement::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strTag << m_strName << m_strKind;
        ar.WriteCount(static_cast<DWORD_PTR>(m_Children.GetCount()));
        for (POSITION pos = m_Children.GetHeadPosition(); pos;)
            ar.WriteObject(m_Children.GetNext(pos));
        return;
    }
    // Only loading is limited; the guard lives until the children below have been read.
    LoadDepth depth;
    CString tag, name, kind;
    ar >> tag >> name >> kind;
    CObList children;
    AfxReadOwnedList(ar, children, RUNTIME_CLASS(CReportElement));
    m_strTag = tag;
    m_strName = name;
    m_strKind = kind;
    // Hands over the pointers only: a CObList does not delete its objects, so the local list can
    // go out of scope without harming the children.
    m_Children.AddTail(&children);
}

void CReportElement::EditProperties(ITramo*) {}

// Counts the element itself and all its descendants: 1 for a leaf, 3 for an element with two
// leaves.
int CReportElement::CountElements() const
{
    int n = 1;
    for (POSITION pos = m_Children.GetHeadPosition(); pos;)
        n += static_cast<const CReportElement*>(m_Children.GetNext(pos))->CountElements();
    return n;
}

// Takes ownership, so the child must come from new and have no other parent. Null is ignored.
void CReportElement::AddChild(CReportElement* pChild)
{
    if (pChild)
        m_Children.AddTail(pChild);
}

// Looks among the direct children only; null or an element from elsewhere changes nothing. The
// child's descendants are deleted, while the child itself is taken out of the list but not
// deleted.
void CReportElement::DeleteChild(CReportElement* pChild)
{
    POSITION pos = pChild ? m_Children.Find(pChild) : nullptr;
    if (!pos)
        return;
    pChild->DeleteAllChildren();
    m_Children.RemoveAt(pos);
}

// Empties the subtrees first, then deletes the children. The destructor of each child calls this
// again and finds an empty list. Each pointer leaves the list before its object is deleted.
void CReportElement::DeleteAllChildren()
{
    for (POSITION pos = m_Children.GetHeadPosition(); pos;)
        static_cast<CReportElement*>(m_Children.GetNext(pos))->DeleteAllChildren();
    while (!m_Children.IsEmpty())
        delete m_Children.RemoveHead();
}

// Each item carries a pointer to its element, so the element must outlive the item. The new handle
// is kept in m_hItem, as the parent for the children's items and for Anchor; a null parent puts
// the item at the root.
void CReportElement::CreateTree(CTreeCtrl* pTree, HTREEITEM hParent)
{
    if (!pTree)
        return;
    m_hItem = pTree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, m_strName, 1, 1, 0, 0,
                                reinterpret_cast<LPARAM>(this), hParent ? hParent : TVI_ROOT, TVI_LAST);
    for (POSITION pos = m_Children.GetHeadPosition(); pos;)
        static_cast<CReportElement*>(m_Children.GetNext(pos))->CreateTree(pTree, m_hItem);
}

// Call it on the element whose subtree will be written, as that subtree sets the total for the
// progress.
void CReportElement::Start()
{
    delete m_pWait;
    // Cleared before the new object is made, so that an exception there does not leave a pointer
    // to the deleted one.
    m_pWait = nullptr;
    m_pWait = new CLongOperation(IDS_REPORT_GENERATE, TRUE);
    m_nCount = CountElements();
    m_nIndex = 1;
    m_nPicture = 0;
}

// May be called twice or without Start. With the pointer null, WriteChildren writes on without
// reporting progress.
void CReportElement::Stop()
{
    delete m_pWait;
    m_pWait = nullptr;
}

void CReportElement::WriteCode(CHtmlFile* pFile, ITramo* pTramo) { WriteChildren(pFile, pTramo); }

void CReportElement::WriteChildren(CHtmlFile* pFile, ITramo* pTramo)
{
    for (POSITION pos = m_Children.GetHeadPosition(); pos;)
        static_cast<CReportElement*>(m_Children.GetNext(pos))->WriteCode(pFile, pTramo);
    // Progress is reported after the children, so an element counts when it is finished. With
    // three elements that each come through here the positions are 33, 66 and 100. A count of 0
    // gives 100 instead of a division by zero.
    if (m_pWait) {
        m_pWait->SetPos(m_nCount > 0 ? m_nIndex * 100 / m_nCount : 100);
        ++m_nIndex;
    }
}

// The anchor's name is the item handle as a decimal number, so it changes when the tree is built
// again. The text is escaped here; callers pass it raw.
CString CReportElement::Anchor(const CString& text) const
{
    CString s;
    s.Format("<a name=\"%ld\">%s</a>", static_cast<long>(reinterpret_cast<intptr_t>(m_hItem)),
             HtmlEscape(text).GetString());
    return s;
}

// ------------------------------------------------------------ CReportText

CReportText::CReportText(const CString& tag, const CString& name, const CString& text)
    : CReportElement(tag, "TEXT", name), m_strText(text)
{
}

// The own field comes before the base part, when storing and loading alike; this order is the file
// format.
void CReportText::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strText;
        CReportElement::Serialize(ar);
        return;
    }
    CString text;
    ar >> text;
    CReportElement::Serialize(ar);
    m_strText = text;
}

// ------------------------------------------------------------ CReportChart

CReportChart::CReportChart() = default;

CReportChart::CReportChart(const CString& name) : CReportElement("", "CHART", name) {}

void CReportChart::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreStringList(ar, m_StringList);
        ar << m_dScale;
        ar << static_cast<int>(m_Layers.size());
        for (const CReportChartLayer& l : m_Layers)
            ar << l.m_dFactor << l.m_strType << l.m_strLoadCase;
        CReportElement::Serialize(ar);
        return;
    }
    CStringList strings;
    LoadStringList(ar, strings);
    double scale = 0.0;
    ar >> scale;
    const int n = ReadRecordCount(ar, 8 + 3);
    // The layers are sized by the checked count and read in the order they were stored: factor,
    // type, load case.
    std::vector<CReportChartLayer> layers(static_cast<size_t>(n));
    for (CReportChartLayer& l : layers)
        ar >> l.m_dFactor >> l.m_strType >> l.m_strLoadCase;
    CReportElement::Serialize(ar);
    m_StringList.RemoveAll();
    m_StringList.AddTail(&strings);
    m_dScale = scale;
    // Layers are added to those already there, while the string list above is replaced.
    m_Layers.insert(m_Layers.end(), layers.begin(), layers.end());
}

// "M", "Q" and "N" start with factor 1.0, other types with 10.0. The same pair may be added twice
// and then gives two layers.
void CReportChart::AddChart(const CString& loadCase, const CString& type)
{
    const bool force = type == "M" || type == "Q" || type == "N";
    m_Layers.push_back({loadCase, type, force ? 1.0 : 10.0});
}

// Removes the first match only; a second layer of the same pair stays, and IsChart remains true.
void CReportChart::RemoveChart(const CString& loadCase, const CString& type)
{
    for (auto it = m_Layers.begin(); it != m_Layers.end(); ++it)
        if (it->m_strLoadCase == loadCase && it->m_strType == type) {
            m_Layers.erase(it);
            return;
        }
}

BOOL CReportChart::IsChart(const CString& loadCase, const CString& type) const
{
    for (const CReportChartLayer& l : m_Layers)
        if (l.m_strLoadCase == loadCase && l.m_strType == type)
            return TRUE;
    return FALSE;
}

void CReportChart::Clear() { m_Layers.clear(); }

// ------------------------------------------------------------ CReportTable

CReportTable::CReportTable() = default;

CReportTable::CReportTable(const CString& name, int beam) : CReportElement("", "TABLE", name), m_nBeam(beam) {}

void CReportTable::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreStringList(ar, m_StringList);
        ar << m_nBeam;
        ar << static_cast<int>(m_Columns.size());
        for (const CReportTableColumn& c : m_Columns)
            ar << c.m_strType << c.m_strLoadCase << c.m_strUnit;
        CReportElement::Serialize(ar);
        return;
    }
    CStringList strings;
    LoadStringList(ar, strings);
    int beam = -1;
    ar >> beam;
    // A column is three strings, each with at least its length byte, hence 3 bytes.
    const int n = ReadRecordCount(ar, 3);
    std::vector<CReportTableColumn> columns(static_cast<size_t>(n));
    for (CReportTableColumn& c : columns)
        ar >> c.m_strType >> c.m_strLoadCase >> c.m_strUnit;
    CReportElement::Serialize(ar);
    m_StringList.RemoveAll();
    m_StringList.AddTail(&strings);
    m_nBeam = beam;
    m_Columns.insert(m_Columns.end(), columns.begin(), columns.end());
}

// The order of adding is the order of the columns on the page. Duplicates are not refused.
void CReportTable::AddCol(const CString& loadCase, const CString& type, const CString& unit)
{
    m_Columns.push_back({loadCase, type, unit});
}

// The unit plays no part in the match. The rows can stay as they are, since WriteCode rebuilds
// them.
void CReportTable::RemoveCol(const CString& loadCase, const CString& type)
{
    for (auto it = m_Columns.begin(); it != m_Columns.end(); ++it)
        if (it->m_strLoadCase == loadCase && it->m_strType == type) {
            m_Columns.erase(it);
            return;
        }
}

BOOL CReportTable::IsCol(const CString& loadCase, const CString& type) const
{
    for (const CReportTableColumn& c : m_Columns)
        if (c.m_strLoadCase == loadCase && c.m_strType == type)
            return TRUE;
    return FALSE;
}

void CReportTable::Clear()
{
    m_Columns.clear();
    // The cells are indexed by column, so without columns the rows have no meaning.
    m_Rows.clear();
}

// ------------------------------------------------------------ the others

CReportSupportResult::CReportSupportResult(const CString& name, const CString& loadCase)
    : CReportElement("", "AUFLAGERKRAEFTE", name), m_strLoadCase(loadCase)
{
}

// Same order as for texts: own field first, then the base part with the children.
void CReportSupportResult::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strLoadCase;
        CReportElement::Serialize(ar);
        return;
    }
    CString loadCase;
    ar >> loadCase;
    CReportElement::Serialize(ar);
    m_strLoadCase = loadCase;
}

// The kind is stored as a plain text field; on loading, the class is found through the archive's
// runtime class information, not through it.
CReportLoad::CReportLoad(const CString& name) : CReportElement("", "LOAD", name) {}
CReportBeam::CReportBeam(const CString& name) : CReportElement("", "BEAM", name) {}
CReportSupport::CReportSupport(const CString& name) : CReportElement("", "SUPPORT", name) {}
CReportMaterial::CReportMaterial(const CString& name) : CReportElement("", "MATERIAL", name) {}
CReportCross::CReportCross(const CString& name) : CReportElement("", "CROSS_SECTION", name) {}
