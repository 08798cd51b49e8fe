#pragma once
// How one result type is drawn: unit text, scale, sign and unit factor, pens
// for positive and negative values and the value-label switch. One setting
// per type name, shared by the charts of every load case.
#include "afx/cstring.h"
#include "afx/object.h"
#include "gdi/gdidefs.h"

class CWgvSystemVerlauf : public CObject {
    DECLARE_SERIAL(CWgvSystemVerlauf)
public:
    void Serialize(CArchive& ar) override;
    CWgvSystemVerlauf();
    // "M" gets the factor -1.0 (moments are drawn on the tension side).
    explicit CWgvSystemVerlauf(const CString& name);

    const CString& GetName() const { return m_strName; }
    // Model units of ordinate per unit of the value times the factor; the
    // diagram is drawn at the scale of the structure it stands on.
    double GetScale() const { return m_dScale; }
    void SetScale(double scale) { m_dScale = scale; }
    double GetFactor() const { return m_dFactor; }
    void SetFactor(double factor) { m_dFactor = factor; }
    const CString& GetUnit() const { return m_strUnit; }
    void SetUnit(const CString& unit) { m_strUnit = unit; }
    LOGPEN GetPositivePen() const { return m_penPositive; }
    void SetPositivePen(const LOGPEN& pen) { m_penPositive = pen; }
    LOGPEN GetNegativePen() const { return m_penNegative; }
    void SetNegativePen(const LOGPEN& pen) { m_penNegative = pen; }
    BYTE GetShowLabels() const { return m_bShowLabels; }
    void SetShowLabels(BYTE show) { m_bShowLabels = show; }

private:
    CString m_strName;
    CString m_strUnit;
    LOGPEN m_penPositive;
    LOGPEN m_penNegative;
    double m_dScale = 10.0;
    double m_dFactor = 1.0;
    BYTE m_bShowLabels = 0;
};
