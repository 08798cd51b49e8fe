#pragma once
// Result charts: the results of one load case for one result type. A beam
// chart holds one result curve per beam, a node chart the support reactions.
#include "afx/coll.h"
#include "afx/cstring.h"
#include "model/wgvobject.h"

#include <utility>
#include <vector>

class COutputModel;
class CWgvBalken;
class CWgvVertex;
class CWgvVerlauf;
class CWgvLoadCase;
class CWgvSystemVerlauf;

// Text size of the reaction texts of a node chart.
extern const int g_nKnodeChartTextSize;

class C_SBeamChart : public CObject {
    DECLARE_SERIAL(C_SBeamChart)
public:
    void Serialize(CArchive& ar) override;
    C_SBeamChart() = default;
    C_SBeamChart(CWgvVerlauf* curve, CWgvBalken* beam) : m_pCurve(curve), m_pBeam(beam) {}

    CWgvVerlauf* m_pCurve = nullptr; // owned by the chart
    CWgvBalken* m_pBeam = nullptr;
};

class C_SKnodeChart : public CObject {
    DECLARE_SERIAL(C_SKnodeChart)
public:
    void Serialize(CArchive& ar) override;
    C_SKnodeChart() = default;
    C_SKnodeChart(double h, double v, double m, CWgvVertex* node) : m_dH(h), m_dV(v), m_dM(m), m_pNode(node) {}

    double m_dH = 0.0; // MN
    double m_dV = 0.0; // MN
    double m_dM = 0.0; // MNm
    CWgvVertex* m_pNode = nullptr;
};

class CWgvChart : public CWgvObject {
    DECLARE_SERIAL(CWgvChart)
public:
    void Serialize(CArchive& ar) override;
    CWgvChart() = default;
    CWgvChart(CWgvLoadCase* loadCase, CWgvSystemVerlauf* type) : m_pLoadCase(loadCase), m_pType(type) {}
    CWgvChart(const CWgvChart&) = delete;
    CWgvChart& operator=(const CWgvChart&) = delete;

    // The result type's name.
    CString GetName() override;
    virtual int Draw(COutputModel* model);
    using CWgvObject::Draw;
    virtual void Clear();
    // Empties the chart as Clear does, for a new calculation to fill it.
    virtual void ClearForRefill();
    virtual double GetValueText(CWgvBalken* beam, double x, CString& text);
    virtual int GetPointCount(CWgvBalken* beam);
    virtual double GetX(CWgvBalken* beam, int i);
    virtual double GetY(CWgvBalken* beam, int i);

    CWgvLoadCase* GetLoadCase() const { return m_pLoadCase; }
    CWgvSystemVerlauf* GetResultType() const { return m_pType; }

protected:
    CWgvLoadCase* m_pLoadCase = nullptr;
    CWgvSystemVerlauf* m_pType = nullptr;
};

class CWgvBeamChart : public CWgvChart {
    DECLARE_SERIAL(CWgvBeamChart)
public:
    CWgvBeamChart() = default;
    CWgvBeamChart(CWgvLoadCase* loadCase, CWgvSystemVerlauf* type) : CWgvChart(loadCase, type) {}
    ~CWgvBeamChart() override;

    void Deselect() override;
    void Select() override;
    BOOL HitTest(int x, int y) override;
    int Draw(COutputModel* model) override;
    void Clear() override;
    // Keeps the curves aside (not shown, not stored), so that the next fill
    // writes its points into their storage; Clear drops them.
    void ClearForRefill() override;
    double GetValueText(CWgvBalken* beam, double x, CString& text) override;
    int GetPointCount(CWgvBalken* beam) override;
    double GetX(CWgvBalken* beam, int i) override;
    double GetY(CWgvBalken* beam, int i) override;

    // Takes ownership of the curve.
    void AddCurve(CWgvVerlauf* curve, CWgvBalken* beam);
    void RemoveBeamEntries(CWgvBalken* beam);
    // Hands every curve with its beam, the ones kept aside first, to the
    // caller, who owns them then; the chart is left empty.
    void TakeCurves(std::vector<std::pair<CWgvBalken*, CWgvVerlauf*>>& curves);
    POSITION GetHeadPosition() const { return m_entries.GetHeadPosition(); }
    CWgvVerlauf* GetNextCurve(POSITION& pos) const;
    CWgvBalken* FindBeamOfCurve(const CWgvVerlauf* curve) const;
    int GetCount() const { return static_cast<int>(m_entries.GetCount()); }

private:
    CWgvVerlauf* FindCurve(const CWgvBalken* beam) const;

    CTypedPtrList<CObList, C_SBeamChart*> m_entries;
    std::vector<std::pair<CWgvBalken*, CWgvVerlauf*>> m_spare;
};

class CWgvKnodeChart : public CWgvChart {
    DECLARE_SERIAL(CWgvKnodeChart)
public:
    CWgvKnodeChart() = default;
    CWgvKnodeChart(CWgvLoadCase* loadCase, CWgvSystemVerlauf* type) : CWgvChart(loadCase, type) {}
    ~CWgvKnodeChart() override;

    // "Px", "Py" in KN and "Mz" in KNm at every node.
    int Draw(COutputModel* model) override;
    void Clear() override;

    // The force (MN) and moment (MNm) the support exerts on the frame, in
    // global axes (x right, y up), the moment counter-clockwise positive.
    void AddReaction(double h, double v, double m, CWgvVertex* node);
    void RemoveNodeEntries(CWgvVertex* node);
    // "H", "V" or "M" of the node's first entry; 0.0 otherwise.
    double GetReaction(const CWgvVertex* node, const CString& name) const;
    int GetCount() const { return static_cast<int>(m_entries.GetCount()); }

private:
    CTypedPtrList<CObList, C_SKnodeChart*> m_entries;
};
