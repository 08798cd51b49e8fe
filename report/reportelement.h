#pragma once
// The elements of a report: a tree whose every node writes its part of the
// report page (and then its children), stored with the report document.
#include "afx/afx.h"
#include "ui/uidefs.h"

#include <vector>

class CHtmlFile;
class CLongOperation;
class CTreeCtrl;
class ITramo;

class CReportElement : public CObject {
    DECLARE_SERIAL(CReportElement)
public:
    CReportElement();
    CReportElement(const CString& tag, const CString& kind, const CString& name);
    // Frees the whole subtree.
    ~CReportElement() override;

    void Serialize(CArchive& ar) override;
    // Writes this element's HTML and, for the kinds that have them, its
    // children's; model data comes through the document's interface.
    virtual void WriteCode(CHtmlFile* pFile, ITramo* pTramo);
    virtual void EditProperties(ITramo* pTramo);

    CString GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    const CString& GetKind() const { return m_strKind; }
    const CString& GetTag() const { return m_strTag; }
    HTREEITEM GetTreeItem() const { return m_hItem; }
    void SetTreeItem(HTREEITEM hItem) { m_hItem = hItem; }

    // The size of the subtree (this element included).
    int CountElements() const;
    // Appends a child (the element takes it over).
    void AddChild(CReportElement* pChild);
    // Frees everything below the child and takes it out of the list; the
    // child itself is the caller's to free. Nothing when it is no child.
    void DeleteChild(CReportElement* pChild);
    // One item per element below hParent (the root when null), item data the element.
    void CreateTree(CTreeCtrl* pTree, HTREEITEM hParent);

    // Progress of a generation run, on the root.
    void Start();
    void Stop();

    // The children in document order, each a CReportElement.
    CObList m_Children;
    CString m_strTag;
    CString m_strName;
    CString m_strKind;
    HTREEITEM m_hItem = nullptr;

    static CLongOperation* m_pWait;
    static int m_nCount;
    static int m_nIndex;

    // Nesting allowed in a stored report.
    static constexpr int kMaxStoredDepth = 64;

protected:
    void DeleteAllChildren();
    // The children's code and the progress step.
    void WriteChildren(CHtmlFile* pFile, ITramo* pTramo);
    // The anchor the editor opens the page at, around the (escaped) text.
    CString Anchor(const CString& text) const;
    // Picture numbers of a run, from 1.
    static int m_nPicture;
};

class CReportText : public CReportElement {
    DECLARE_SERIAL(CReportText)
public:
    CReportText() = default;
    CReportText(const CString& tag, const CString& name, const CString& text);
    void Serialize(CArchive& ar) override;
    void WriteCode(CHtmlFile* pFile, ITramo* pTramo) override;
    void EditProperties(ITramo* pTramo) override;

    CString m_strText;
};

// One result diagram drawn over a chart's system sketch.
struct CReportChartLayer {
    CString m_strLoadCase;
    CString m_strType; // "M", "Q", "N", "u", "w" or "u+w"
    double m_dFactor = 1.0;
};

class CReportChart : public CReportElement {
    DECLARE_SERIAL(CReportChart)
public:
    CReportChart();
    explicit CReportChart(const CString& name);
    void Serialize(CArchive& ar) override;
    void WriteCode(CHtmlFile* pFile, ITramo* pTramo) override;
    void EditProperties(ITramo* pTramo) override;

    // Factor 1 for "M", "Q", "N", 10 for the deflections.
    void AddChart(const CString& loadCase, const CString& type);
    void RemoveChart(const CString& loadCase, const CString& type);
    BOOL IsChart(const CString& loadCase, const CString& type) const;
    void Clear();

    double GetScale() const { return m_dScale; }
    void SetScale(double scale) { m_dScale = scale; }

    CStringList m_StringList; // kept for stored reports
    double m_dScale = 100.0;
    std::vector<CReportChartLayer> m_Layers;
};

struct CReportTableColumn {
    CString m_strLoadCase;
    CString m_strType;
    CString m_strUnit; // "KNm", "KN", "mm", ...
};

// One x of a result table; cells by column index, empty where a column has
// no value at this x.
struct CReportTableRow {
    double m_dX = 0.0;
    std::vector<CString> m_Cells;
};

class CReportTable : public CReportElement {
    DECLARE_SERIAL(CReportTable)
public:
    CReportTable();
    CReportTable(const CString& name, int beam);
    void Serialize(CArchive& ar) override;
    void WriteCode(CHtmlFile* pFile, ITramo* pTramo) override;
    void EditProperties(ITramo* pTramo) override;

    void AddCol(const CString& loadCase, const CString& type, const CString& unit);
    void RemoveCol(const CString& loadCase, const CString& type);
    BOOL IsCol(const CString& loadCase, const CString& type) const;
    void Clear();
    int GetBeamIndex() const { return m_nBeam; }
    void SetBeamIndex(int beam) { m_nBeam = beam; }

    CStringList m_StringList; // kept for stored reports
    std::vector<CReportTableColumn> m_Columns;
    std::vector<CReportTableRow> m_Rows; // made by WriteCode, not stored
    int m_nBeam = -1;

    // Reads one column's points into the rows (by the column's index).
    void ReadColumn(ITramo* pTramo, const CString& loadCase, const CString& type, const CString& unit);
};

class CReportSupportResult : public CReportElement {
    DECLARE_SERIAL(CReportSupportResult)
public:
    CReportSupportResult() = default;
    CReportSupportResult(const CString& name, const CString& loadCase);
    void Serialize(CArchive& ar) override;
    void WriteCode(CHtmlFile* pFile, ITramo* pTramo) override;

    CString m_strLoadCase;
};

class CReportLoad : public CReportElement {
    DECLARE_SERIAL(CReportLoad)
public:
    CReportLoad() = default;
    explicit CReportLoad(const CString& name);
    void WriteCode(CHtmlFile* pFile, ITramo* pTramo) override;
};

class CReportBeam : public CReportElement {
    DECLARE_SERIAL(CReportBeam)
public:
    CReportBeam() = default;
    explicit CReportBeam(const CString& name);
    void WriteCode(CHtmlFile* pFile, ITramo* pTramo) override;
};

class CReportSupport : public CReportElement {
    DECLARE_SERIAL(CReportSupport)
public:
    CReportSupport() = default;
    explicit CReportSupport(const CString& name);
    void WriteCode(CHtmlFile* pFile, ITramo* pTramo) override;
};

class CReportMaterial : public CReportElement {
    DECLARE_SERIAL(CReportMaterial)
public:
    CReportMaterial() = default;
    explicit CReportMaterial(const CString& name);
    void WriteCode(CHtmlFile* pFile, ITramo* pTramo) override;
};

class CReportCross : public CReportElement {
    DECLARE_SERIAL(CReportCross)
public:
    CReportCross() = default;
    explicit CReportCross(const CString& name);
    void WriteCode(CHtmlFile* pFile, ITramo* pTramo) override;
};
