/*
 * Opens the dialog that fits a placed load and ends once it closes, all within BeginInput. The
 * view supplies the picked load together with its beam or node. If the view has neither kind of
 * load, no tool is created.
 */
#include "app/tools/loads/editload.h"

#include "app/loads/dialogs/loaddlg.h"
#include "app/view/wgvview.h"
#include "model/wgvbalken.h"
#include "model/wgvlast.h"
#include "ui/commdlg.h"

#include <memory>

void CInputEditLoad::BeginInput()
{
    CInputPickLoad::BeginInput();
    if (m_pLoad) {
        BindLoad();
        // A load on a node has no beam, so its dialog gets length 0.
        const double length = m_pLoadBeam ? m_pLoadBeam->GetLength() : 0.0;
        // Polygonal, temperature and settlement loads have no dialog here.
        std::unique_ptr<CLoadDlgBase> dlg(CreateLoadDialog(m_pLoad, m_pView, length));
        if (dlg)
            dlg->DoModal();
    }
    EndInput();
}

namespace {

const CWgvToolRow editLoadRow(32836, [](CWgvView& view, UINT) -> CInputObject* {
    // A picked beam load goes before a picked node load.
    if (CWgvLast* load = view.GetPickedBeamLoad())
        return new CInputEditLoad(view.GetSystem(), load, view.GetPickedLoadBeam());
    if (CWgvLast* load = view.GetPickedNodeLoad())
        return new CInputEditLoad(view.GetSystem(), load, nullptr, view.GetPickedLoadNode());
    AfxMessageBox("keine Last zu editieren");
    return nullptr;
});

} // namespace
