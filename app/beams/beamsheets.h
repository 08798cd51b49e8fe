#pragma once
// The two sheets of beam properties: one beam ("Balkeneingenschaften" from
// the beam list) and a component, filled from its first beam.
#include "app/beams/beampages.h"

class CWgvBalken;
class CBauteil;

// What both sheets have: the pages the basic types read and fill.
class CBeamSheetBase : public CPropertySheet {
    DECLARE_DYNAMIC(CBeamSheetBase)
public:
    explicit CBeamSheetBase(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr);

    CBeamPropType m_type;
    CBeamPropHinge m_hinge;
    CBeamPropCross m_cross;
    CBeamPropMat m_mat;

protected:
    // Name/Typ, Gelenke, Querschnitt and Material from the beam.
    void FillFrom(CWgvBalken* beam);
};

class CBeamPropertySheet : public CBeamSheetBase {
    DECLARE_DYNAMIC(CBeamPropertySheet)
public:
    explicit CBeamPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr);
    void SetBeam(CWgvBalken* beam);
    CWgvBalken* GetBeam() const { return m_pBeam; }

    CBeamPropGeo m_geo;
    CBeamPropTopo m_topo;

private:
    CWgvBalken* m_pBeam = nullptr;
};

class CPartPropertySheet : public CBeamSheetBase {
    DECLARE_DYNAMIC(CPartPropertySheet)
public:
    explicit CPartPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr);
    void SetPart(CBauteil* part);
    CBauteil* GetPart() const { return m_pPart; }
    // The component's first beam, or null.
    CWgvBalken* GetBeam() const { return m_pBeam; }

private:
    CBauteil* m_pPart = nullptr;
    CWgvBalken* m_pBeam = nullptr;
};
