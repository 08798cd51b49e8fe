/*
 * Makes a load in its dialog and places it on a set of beams in a load picture. SetLoadType has to
 * succeed first, since Place needs the load. BeginInput runs straight into EndInput, which calls
 * Place until one placement has succeeded. m_bDone marks that success and also decides whether the
 * tool still owns the load.
 */
#include "app/tools/loads/newload.h"

#include "app/loads/dialogs/pointdlg.h"
#include "app/loads/dialogs/polydlg.h"
#include "app/loads/dialogs/settlementdlg.h"
#include "app/loads/dialogs/tempdlgs.h"
#include "app/loads/dialogs/trapezdlg.h"
#include "app/loads/dialogs/triangledlg.h"
#include "app/loads/dialogs/uniformdlg.h"
#include "app/view/wgvselection.h"
#include "app/view/wgvview.h"
#include "model/bauteil.h"
#include "model/loadpicture.h"
#include "model/wgvbalken.h"
#include "model/wgvlast.h"
#include "model/wgvsystem.h"
#include "ui/commdlg.h"

#include <algorithm>
#include <memory>
#include <vector>

CInputNewLoad::CInputNewLoad(CWgvSystem* system, CWgvLoadPicture* picture)
    : CInputPickBeam(system), m_pPicture(picture)
{
}

CInputNewLoad::~CInputNewLoad()
{
    // After placement the system and the picture use the load, so deleting it here would leave
    // them with a dangling pointer.
    if (!m_bDone)
        delete m_pLoad;
}

BOOL CInputNewLoad::SetLoadType(UINT command, CWnd* parent)
{
    std::unique_ptr<CLoadDlgBase> dlg;
    switch (command) {
    case 32823: dlg = std::make_unique<CUniformLoadDlg>(parent); break;
    case 32824: dlg = std::make_unique<CPointLoadDlg>(parent); break;
    case 32825: dlg = std::make_unique<CTrapezLoadDlg>(parent); break;
    case 32827: dlg = std::make_unique<CTriangleLoadDlg>(parent); break;
    case 32828: dlg = std::make_unique<CPolyLoadDlg>(parent); break;
    case 32829: dlg = std::make_unique<CSettlementDlg>(parent); break;
    case 32830: dlg = std::make_unique<CTempLoadDlg>(parent); break;
    case 32831: dlg = std::make_unique<CTempDiffDlg>(parent); break;
    default: return FALSE;
    }
    // A cancelled dialog returns before the delete below, so an earlier load stays in place.
    if (dlg->DoModal() != IDOK || !dlg->GetLoad())
        return FALSE;
    delete m_pLoad;
    m_pLoad = dlg->GetLoad();
    return TRUE;
}

BOOL CInputNewLoad::IsValidInput() { return m_pBeam || m_pComponent; }

// The work is done by the end, which the begin calls at once.
void CInputNewLoad::BeginInput()
{
    CInputPickBeam::BeginInput();
    EndInput();
}

void CInputNewLoad::EndInput()
{
    // A second EndInput after a successful placement must not place the load again.
    if (!m_bDone)
        Place();
    CInputPickBeam::EndInput();
}

void CInputNewLoad::Place()
{
    if (!m_pLoad) {
        AfxMessageBox("keine Last definiert");
        return;
    }
    if (!m_pPicture || !m_pSystem)
        return;
    // Each beam once: a clicked beam may also be in the set or the component,
    // and a second placement would count the load twice.
    std::vector<CWgvBalken*> beams;
    auto take = [&beams](CWgvBalken* beam) {
        if (beam && std::find(beams.begin(), beams.end(), beam) == beams.end())
            beams.push_back(beam);
    };
    // With beam B clicked, A and B selected and B and C in the component, the list becomes B, A,
    // C: three placements, not five.
    take(m_pBeam);
    if (m_pSelection)
        for (POSITION pos = m_pSelection->GetBeams().GetHeadPosition(); pos;)
            take(m_pSelection->GetBeams().GetNext(pos));
    if (m_pComponent)
        for (POSITION pos = m_pComponent->GetBeams().GetHeadPosition(); pos;)
            take(m_pComponent->GetBeams().GetNext(pos));
    // Returning before the load is added keeps it with the tool, and m_bDone stays FALSE.
    if (beams.empty())
        return;
    // The system gets the load once, while the picture gets one placement per beam, all with the
    // same load object.
    m_pSystem->AddBeamLoad(m_pLoad);
    for (CWgvBalken* beam : beams)
        m_pPicture->AddBeamLoad(beam, m_pLoad);
    m_bDone = TRUE;
}

namespace {

const CWgvToolRow newLoadRow(32823, 32831, [](CWgvView& view, UINT id) -> CInputObject* {
    // This number lies inside the row's range but has no dialog in SetLoadType.
    if (id == 32826)
        return nullptr;
    if (!view.GetActiveLoadPicture()) {
        AfxMessageBox("Bitte wählen Sie zuerst ein Lastbild");
        return nullptr;
    }
    auto* tool = new CInputNewLoad(view.GetSystem(), view.GetActiveLoadPicture());
    // The tool starts only with a confirmed load; otherwise it is deleted here and the view gets
    // none.
    if (!tool->SetLoadType(id, &view)) {
        delete tool;
        return nullptr;
    }
    return tool;
});

} // namespace
