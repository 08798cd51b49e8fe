/*
 * Places one load object on the picked node and on the nodes of the selection set. AskLoad or
 * SetLoad supplies the load before the input starts. BeginInput goes straight on to EndInput, so a
 * node or set already there is served at once; with neither, the work is left to a later EndInput.
 * The tool owns the load until it is placed.
 */
#include "app/tools/nodes/nodeloadtool.h"

#include "app/loads/dialogs/pointdlg.h"
#include "app/view/wgvselection.h"
#include "app/view/wgvview.h"
#include "model/loadpicture.h"
#include "model/wgvlast.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "ui/commdlg.h"

CInputNodeLoad::CInputNodeLoad(CWgvSystem* system, CWgvLoadPicture* picture)
    : CInputPickNode(system), m_pPicture(picture)
{
}

CInputNodeLoad::~CInputNodeLoad()
{
    // Cancelled before the work: the dialog's load goes.
    if (!m_bPlaced)
        delete m_pLoad;
}

BOOL CInputNodeLoad::AskLoad(CWnd* parent)
{
    CPointLoadDlg dlg(parent);
    dlg.m_bNodal = TRUE;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    m_pLoad = dlg.GetLoad();
    return TRUE;
}

void CInputNodeLoad::BeginInput()
{
    CInputPickNode::BeginInput();
    EndInput();
}

void CInputNodeLoad::EndInput()
{
    if (!m_bDone && (m_pNode || m_pSelection)) {
        if (!m_pLoad) {
            AfxMessageBox("keine Last definiert");
        } else if (m_pPicture && m_pSystem) {
            // Every distinct node once, in the active picture, so that it is
            // drawn and calculated.
            CTypedPtrList<CObList, CWgvVertex*> nodes;
            if (m_pSelection)
                m_pSelection->CollectNodes(nodes);
            // The picked node may also belong to the set; a second placement would apply the load
            // twice.
            if (m_pNode && !nodes.Find(m_pNode))
                nodes.AddHead(m_pNode);
            if (!nodes.IsEmpty()) {
                m_pSystem->AddNodeLoad(m_pLoad);
                for (POSITION pos = nodes.GetHeadPosition(); pos;)
                    m_pPicture->AddNodeLoad(nodes.GetNext(pos), m_pLoad);
                m_bPlaced = true;
            }
        }
        // Set even after the message, so that a further EndInput neither repeats it nor places
        // again.
        m_bDone = 1;
    }
    CWgvInputObject::EndInput();
}

void CInputNodeLoad::Register()
{
    static const CWgvToolRow row(32840, [](CWgvView& view, UINT) -> CInputObject* {
        auto* tool = new CInputNodeLoad(view.GetSystem(), view.GetActiveLoadPicture());
        if (!tool->AskLoad(&view)) {
            // After a Cancel m_pLoad is still null, so the destructor has no load to delete.
            delete tool;
            return nullptr;
        }
        return tool;
    });
}
