/*
 * Joins the property pages into two sheets and fills them from a beam. Both share the type, hinge,
 * section and material pages; the single-beam sheet adds geometry and topology. SetBeam or SetPart
 * must run before the sheet is shown.
 */
#include "app/beams/beamsheets.h"

#include "app/beams/basicbeam.h"
#include "model/bauteil.h"
#include "model/wgvbalken.h"
#include "model/wgvvertex.h"

#include <cmath>

IMPLEMENT_DYNAMIC(CBeamSheetBase, CPropertySheet)
IMPLEMENT_DYNAMIC(CBeamPropertySheet, CBeamSheetBase)
IMPLEMENT_DYNAMIC(CPartPropertySheet, CBeamSheetBase)

CBeamSheetBase::CBeamSheetBase(LPCTSTR pszCaption, CWnd* pParentWnd) : CPropertySheet(pszCaption, pParentWnd)
{
    // Hides the Apply button: the sheet itself has no code to write values back.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

void CBeamSheetBase::FillFrom(CWgvBalken* beam)
{
    m_type.m_strType = beam->GetType();
    // The stored name: an unnamed beam shows an empty field, not "Balken: n".
    m_type.m_strName = beam->CWgvObject::GetName();
    m_hinge.m_nHinge = BeamHingeCode(beam->HasHingeA(), beam->HasHingeB());
    m_cross.m_dA = beam->GetA();
    m_cross.m_dIy = beam->GetIy();
    m_mat.m_dE = beam->GetE();
    m_mat.m_dAlphaT = beam->GetAlphaT();
}

CBeamPropertySheet::CBeamPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd) : CBeamSheetBase(pszCaption, pParentWnd)
{
    // The sheet adds its own members, so the pages live as long as it does; the call order is the
    // tab order.
    AddPage(&m_type);
    AddPage(&m_geo);
    AddPage(&m_topo);
    AddPage(&m_hinge);
    AddPage(&m_cross);
    AddPage(&m_mat);
}

void CBeamPropertySheet::SetBeam(CWgvBalken* beam)
{
    m_pBeam = beam;
    if (!beam)
        return;
    FillFrom(beam);
    // 45 / atan(1) is 180 / pi, so pi / 2 shows as 90 degrees. The page's choice is left alone, so
    // filling by itself moves no node.
    m_geo.m_dAngle = beam->GetAngle() * 45.0 / std::atan(1.0);
    m_geo.m_dLength = beam->GetLength();
    if (CWgvVertex* a = beam->GetStartVertex()) {
        m_topo.m_nNodeA = a->GetNumber();
        m_topo.m_dXA = a->GetX();
        m_topo.m_dYA = a->GetY();
    }
    if (CWgvVertex* b = beam->GetEndVertex()) {
        m_topo.m_nNodeB = b->GetNumber();
        m_topo.m_dXB = b->GetX();
        m_topo.m_dYB = b->GetY();
    }
}

CPartPropertySheet::CPartPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd) : CBeamSheetBase(pszCaption, pParentWnd)
{
    AddPage(&m_type);
    AddPage(&m_hinge);
    AddPage(&m_cross);
    AddPage(&m_mat);
}

void CPartPropertySheet::SetPart(CBauteil* part)
{
    m_pPart = part;
    // A missing or empty part gives no beam, and the pages then keep the values they had.
    m_pBeam = part && part->GetBeamCount() > 0 ? part->GetBeam(0) : nullptr;
    if (m_pBeam)
        FillFrom(m_pBeam);
}
