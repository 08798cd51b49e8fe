/*
 * Carries the values of a confirmed property sheet into the beam, then recomputes geometry, marks
 * results stale and notifies the views. EditBeamProperties fills a sheet from the beam, shows it
 * modally and hands it to ApplyBeamPropertySheet only on OK.
 */
#include "app/beams/beamapply.h"

#include "app/beams/basicbeam.h"
#include "app/beams/beamsheets.h"
#include "app/hints.h"
#include "model/wgvbalken.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "ui/docview.h"

#include <cmath>

void ApplyBeamPropertySheet(CBeamPropertySheet& sheet, CWgvSystem* system, CDocument* doc)
{
    CWgvBalken* beam = sheet.GetBeam();
    if (!beam)
        return;
    beam->SetType(sheet.m_type.m_strType);
    beam->SetName(sheet.m_type.m_strName);

    // Without a choice (-1) length and angle are ignored and no node moves.
    const int choice = sheet.m_geo.m_nChoice;
    CWgvVertex* a = beam->GetStartVertex();
    CWgvVertex* b = beam->GetEndVertex();
    if ((choice == 0 || choice == 1) && a && b) {
        const double angle = sheet.m_geo.m_dAngle * M_PI / 180.0;
        const double L = sheet.m_geo.m_dLength;
        if (choice == 0) {
            // Polar step from the fixed node: with A at (1, 2), length 5 and 90 degrees, B lands
            // at (1, 7) up to rounding. The other branch subtracts the same step from B.
            b->SetX(a->GetX() + L * std::cos(angle));
            b->SetY(a->GetY() + L * std::sin(angle));
        } else {
            a->SetX(b->GetX() - L * std::cos(angle));
            a->SetY(b->GetY() - L * std::sin(angle));
        }
        // Every beam at the moved node has a new length and angle.
        if (system)
            system->Update();
        else
            beam->UpdateGeometry();
    }

    beam->SetAlphaT(sheet.m_mat.m_dAlphaT);
    beam->SetE(sheet.m_mat.m_dE);
    beam->SetA(sheet.m_cross.m_dA);
    beam->SetIy(sheet.m_cross.m_dIy);

    // No choice (-1) leaves the beam's hinges as they are; code 2 sets only the end hinge.
    if (sheet.m_hinge.m_nHinge >= 0) {
        BOOL hingeA = FALSE, hingeB = FALSE;
        BeamHingeFlags(sheet.m_hinge.m_nHinge, hingeA, hingeB);
        beam->SetHingeA(hingeA ? 1 : 0);
        beam->SetHingeB(hingeB ? 1 : 0);
    }

    // The edit must not be lost unasked on close, nor old results stay shown.
    if (system)
        system->InvalidateResults();
    // Comes after the results are invalidated, so views that redraw on the hint find them stale.
    if (doc) {
        doc->SetModifiedFlag(TRUE);
        doc->UpdateAllViews(nullptr, HINT_SYSTEM_CHANGED, system);
    }
}

BOOL EditBeamProperties(CWgvBalken* beam, CWgvSystem* system, CDocument* doc, CWnd* parent)
{
    if (!beam)
        return FALSE;
    CBeamPropertySheet sheet("Balkeneingenschaften", parent);
    sheet.SetBeam(beam);
    if (sheet.DoModal() != IDOK)
        return FALSE;
    ApplyBeamPropertySheet(sheet, system, doc);
    return TRUE;
}
