// The structure view's commands on picked objects: context menu, internal
// clipboard, delete, properties, data tips and the background picture.
#include "app/view/wgvview.h"

#include "app/hints.h"
#include "app/tramodoc.h"
#include "app/view/viewresources.h"
#include "app/view/wgvinput.h"
#include "app/view/wgvselection.h"
#include "gdi/dc.h"
#include "model/bauteil.h"
#include "model/charts.h"
#include "model/drawids.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/systemverlauf.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvlast.h"
#include "model/wgvmasspunkt.h"
#include "model/wgvsystem.h"
#include "model/wgvvertex.h"
#include "pages/massketten.h"
#include "ui/commdlg.h"
#include "ui/menu.h"

#include <cmath>
#include <vector>

// Carries out the commands on whatever is picked in the structure view. The Can... rules grey the
// commands, and the handlers test the picks again in a fixed order before they act. Changes to the
// model end in ModelChanged, after picks, sets and tips have let go of objects about to be
// removed. Questions to the user go through the replaceable functions returned here; the work sits
// in separate methods that run without a dialog. The internal clipboard holds counted references
// to the model's own objects, not duplicates.
CWgvView::Dialogs& CWgvView::GetDialogs()
{
    // One set for the whole program, created on the first call, so a function installed once
    // serves all views. An entry may be empty and is tested before it is called.
    static Dialogs dialogs;
    return dialogs;
}

// ---------------------------------------------------------------- the rules

BOOL CWgvView::CanDelete() const
{
    // A beam can go without an active load picture; loads are removed from a picture and therefore
    // need one.
    if (m_pBeam)
        return TRUE;
    if (!m_pActiveLoadPicture)
        return FALSE;
    // Deleting a beam load needs the user's choice of scope. Without that dialog the command stays
    // grey.
    if (m_pBeamLoad)
        return GetDialogs().deleteLoad != nullptr;
    return m_pNodeLoad != nullptr;
}

BOOL CWgvView::CanCopy() const
{
    // A support belongs to its node, not to a picture, so it can be copied at any time.
    return ((m_pBeamLoad || m_pNodeLoad) && m_pActiveLoadPicture) || m_pSupport;
}

BOOL CWgvView::CanCut() const
{
    // A picked beam load decides alone, even if a support is picked too, because OnCut also
    // handles the load first and returns.
    if (m_pBeamLoad && m_pActiveLoadPicture)
        return GetDialogs().deleteLoad != nullptr;
    return (m_pNodeLoad && m_pActiveLoadPicture) || m_pSupport;
}

BOOL CWgvView::CanPaste() const
{
    // A load needs a target of its own kind: a beam load a picked beam, a node load a picked node.
    return (m_pBeam && m_pCopyBeamLoad && m_pActiveLoadPicture) ||
           (m_pNode && m_pCopyNodeLoad && m_pActiveLoadPicture) || m_pCopySupport;
}

void CWgvView::OnUpdateDelete(CCmdUI* pCmdUI) { pCmdUI->Enable(CanDelete()); }
void CWgvView::OnUpdateCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(CanCopy()); }
void CWgvView::OnUpdateCut(CCmdUI* pCmdUI) { pCmdUI->Enable(CanCut()); }
void CWgvView::OnUpdatePaste(CCmdUI* pCmdUI) { pCmdUI->Enable(CanPaste()); }
void CWgvView::OnUpdateExistingLoad(CCmdUI* pCmdUI) { pCmdUI->Enable(GetDialogs().selectLoad != nullptr); }
void CWgvView::OnUpdateResultScale(CCmdUI* pCmdUI) { pCmdUI->Enable(GetDialogs().resultScale != nullptr); }

// ---------------------------------------------------------------- clipboard

template <class T>
void CWgvView::Hold(T*& slot, T* object)
{
    if (object == slot)
        return;
    // The new object is counted before the old one is let go. Null is allowed and just empties the
    // slot.
    if (object)
        object->AddRef();
    // The slot changes before the release, so it never points at an object that is being
    // destroyed.
    T* old = slot;
    slot = object;
    // Destroyed only when nothing else holds it.
    CWgvObject::ReleaseAndDelete(old);
}

void CWgvView::SetCopiedBeamLoad(CWgvLast* load) { Hold(m_pCopyBeamLoad, load); }
void CWgvView::SetCopiedNodeLoad(CWgvLast* load) { Hold(m_pCopyNodeLoad, load); }
void CWgvView::SetCopiedSupport(CWgvDof* support) { Hold(m_pCopySupport, support); }

// Takes the first match in the order beam load, node load, support. The object itself is held, so
// a later paste places the same load again, and a change to it shows in both places.
void CWgvView::OnCopy()
{
    if (m_pBeamLoad && m_pActiveLoadPicture)
        SetCopiedBeamLoad(m_pBeamLoad);
    else if (m_pNodeLoad && m_pActiveLoadPicture)
        SetCopiedNodeLoad(m_pNodeLoad);
    else if (m_pSupport)
        SetCopiedSupport(m_pSupport);
    else
        return;
    ModelChanged();
}

void CWgvView::RemoveNodePlacement(CWgvLoadPicture* picture, CWgvLast* load, CWgvVertex* node)
{
    if (!picture || !load)
        return;
    // The picture removes a load from every node at once: the other
    // placements are put back.
    std::vector<CWgvVertex*> others;
    // The first placement at the node is the one to go; a second one at the same node counts among
    // the others. With the load on nodes A, A and B, removing it at A puts A and B back.
    bool found = false;
    for (int i = 0; i < picture->GetCount(); ++i) {
        C_SLoad2Beam* p = picture->GetPlacement(i);
        // Placements without a node belong to beams and are left out of the list.
        if (p->GetLoad() != load || !p->GetNode())
            continue;
        if (!found && p->GetNode() == node)
            found = true;
        else
            others.push_back(p->GetNode());
    }
    // Nothing has been touched up to here, so a load not placed at this node leaves the picture as
    // it was.
    if (!found)
        return;
    picture->RemoveLoad(load);
    for (CWgvVertex* n : others)
        picture->AddNodeLoad(n, load);
}

// The scope widens in four steps: 0 is this beam in the active picture, 1 all beams of the active
// picture, 2 this beam in all pictures, 3 all beams in all pictures. Other values do nothing, as
// does a scope whose picture or beam is missing.
void CWgvView::RemoveBeamLoad(CWgvLast* load, CWgvBalken* beam, int scope)
{
    if (!m_pSystem || !load)
        return;
    switch (scope) {
    case 0:
        if (m_pActiveLoadPicture && beam)
            m_pActiveLoadPicture->RemoveLoad(load, beam);
        break;
    case 1:
        if (m_pActiveLoadPicture)
            m_pActiveLoadPicture->RemoveLoad(load);
        break;
    case 2:
        if (beam)
            for (POSITION pos = m_pSystem->GetLoadPictures().GetHeadPosition(); pos;)
                m_pSystem->GetLoadPictures().GetNext(pos)->RemoveLoad(load, beam);
        break;
    case 3:
        for (POSITION pos = m_pSystem->GetLoadPictures().GetHeadPosition(); pos;)
            m_pSystem->GetLoadPictures().GetNext(pos)->RemoveLoad(load);
        break;
    default:
        break;
    }
}

void CWgvView::CutBeamLoad(int scope)
{
    // Kept in a local variable because the member is cleared before the method ends.
    CWgvLast* load = m_pBeamLoad;
    if (!load || !m_pActiveLoadPicture)
        return;
    // Held before it is removed: the clipboard's reference keeps the load alive for the Deselect
    // after its placements are gone.
    SetCopiedBeamLoad(load);
    RemoveBeamLoad(load, m_pLoadBeam, scope);
    load->Deselect();
    m_pBeamLoad = nullptr;
    m_pLoadBeam = nullptr;
    if (m_pBeam)
        m_pBeam->Deselect();
    m_pBeam = nullptr;
    ModelChanged();
}

// A cut followed by emptying the clipboard. The load stays held during the removal and is released
// at the end; whatever was copied before is lost as well.
void CWgvView::DeleteBeamLoad(int scope)
{
    CutBeamLoad(scope);
    SetCopiedBeamLoad(nullptr);
}

void CWgvView::OnCut()
{
    if (m_pBeamLoad && m_pActiveLoadPicture) {
        int scope = 0;
        auto& ask = GetDialogs().deleteLoad;
        // Without the dialog, or when the user cancels, nothing is removed and the clipboard keeps
        // its content.
        if (ask && ask(*this, m_pBeamLoad, scope))
            CutBeamLoad(scope);
        return;
    }
    if (m_pNodeLoad && m_pActiveLoadPicture) {
        CWgvLast* load = m_pNodeLoad;
        // The reference is taken first, so the load can still be deselected after it has left the
        // picture.
        SetCopiedNodeLoad(load);
        // A cut load leaves the picture, so that a paste does not place it twice.
        RemoveNodePlacement(m_pActiveLoadPicture, load, m_pLoadNode);
        load->Deselect();
        if (m_pNode)
            m_pNode->Deselect();
        m_pNode = nullptr;
        m_pNodeLoad = nullptr;
        m_pLoadNode = nullptr;
        ModelChanged();
        return;
    }
    if (m_pSupport) {
        CWgvDof* support = m_pSupport;
        // Held before the node gives it up, so that it is still there for a paste.
        SetCopiedSupport(support);
        // Without a system the position is null and the loop does not run.
        for (POSITION pos = m_pSystem ? m_pSystem->GetNodeList().GetHeadPosition() : nullptr; pos;) {
            CWgvVertex* n = m_pSystem->GetNodeList().GetNext(pos);
            // Several nodes can share one support, since a paste gives a node the held object
            // itself. Just the picked node loses it.
            if (n->GetSupport() == support && n == m_pNode)
                n->RemoveSupport();
        }
        m_pSupport = nullptr;
        ModelChanged();
    }
}

void CWgvView::OnPaste()
{
    if (m_pBeam && m_pCopyBeamLoad && m_pActiveLoadPicture) {
        // Placements hold no references: the system's list keeps the load.
        m_pSystem->AddBeamLoad(m_pCopyBeamLoad);
        m_pActiveLoadPicture->AddBeamLoad(m_pBeam, m_pCopyBeamLoad);
        ModelChanged();
        return;
    }
    if (m_pNode) {
        if (m_pCopyNodeLoad && m_pActiveLoadPicture) {
            // As with beam loads, the system's list has to keep the load, because the placement
            // does not.
            m_pSystem->AddNodeLoad(m_pCopyNodeLoad);
            m_pActiveLoadPicture->AddNodeLoad(m_pNode, m_pCopyNodeLoad);
            ModelChanged();
            return;
        }
        if (m_pCopySupport) {
            m_pNode->SetSupport(m_pCopySupport);
            // The new support becomes the picked one, so that cut and copy can act on it at once.
            m_pSupport = m_pCopySupport;
            ModelChanged();
            return;
        }
    }
    // Nothing held suits the pick, so the general paste takes over.
    PasteObject();
    Redraw();
}

// ---------------------------------------------------------------- delete

void CWgvView::RemoveChainsAt(const CWgvVertex* node)
{
    // A chain with a single point on the node is removed whole, because that point would be left
    // referring to a node that no longer exists.
    CObList* chains = GetMassKetten();
    if (!chains || !node)
        return;
    for (POSITION pos = chains->GetHeadPosition(); pos;) {
        // GetNext moves pos on, so the chain's own position is kept for RemoveAt. Removing it
        // leaves pos, which is already at the next entry, valid.
        POSITION at = pos;
        auto* chain = static_cast<CMassKette*>(chains->GetNext(pos));
        bool bound = false;
        // Points of another type are passed over by the cast; the search stops at the first one
        // bound to the node.
        for (int i = 0; i < chain->GetCount() && !bound; ++i)
            if (auto* p = dynamic_cast<CWgvMassPunkt*>(chain->GetPunkt(i)))
                bound = p->GetObject() == node;
        if (bound) {
            chains->RemoveAt(at);
            // The current chain is cleared before the delete, or it would point at freed memory.
            if (m_pCurrentKette == chain)
                m_pCurrentKette = nullptr;
            delete chain;
        }
    }
}

BOOL CWgvView::DeleteNode(CWgvVertex* node)
{
    // Membership is tested before the node's use. A null node, one from elsewhere or one still in
    // use is refused with FALSE, and nothing has changed by then.
    if (!node || !m_pSystem || !m_pSystem->GetNodeList().Find(node) || !m_pSystem->IsNodeUnused(node))
        return FALSE;
    // Chains, set and picks let go of the node first; RemoveNode comes last.
    RemoveChainsAt(node);
    if (m_pSelection)
        m_pSelection->Forget(node);
    if (m_pNode == node)
        m_pNode = nullptr;
    // A picked node load is known by its load and its node together, so both are dropped.
    if (m_pLoadNode == node) {
        m_pLoadNode = nullptr;
        m_pNodeLoad = nullptr;
    }
    return m_pSystem->RemoveNode(node);
}

void CWgvView::DeleteBeam(CWgvBalken* beam)
{
    if (!beam || !m_pSystem || !m_pSystem->GetBeamList().Find(beam))
        return;
    // Sent while the beam still exists, so that the receivers can use the pointer and give it up.
    Notify(HINT_BEAM_REMOVING, beam);
    // Nothing may keep the beam once it is freed.
    if (m_pSelection)
        m_pSelection->Forget(beam);
    if (m_pTipBeam == beam)
        m_pTipBeam = nullptr;
    // The ends are read now because the beam can no longer be asked after RemoveBeam.
    CWgvVertex* ends[2] = {beam->GetStartVertex(), beam->GetEndVertex()};
    beam->Deselect();
    if (m_pBeam == beam)
        m_pBeam = nullptr;
    m_pSystem->RemoveBeam(beam);
    // Has to follow RemoveBeam, since until then the beam itself uses its ends. DeleteNode keeps a
    // node that is still needed: deleting the girder of a frame leaves the corners to the columns.
    DeleteNode(ends[0]);
    // With both ends on one node, a second call would work with a node that is already gone.
    if (ends[1] != ends[0])
        DeleteNode(ends[1]);
}

// The beam comes first, as in CanDelete, so a beam load picked together with a beam is not asked
// about.
void CWgvView::OnDelete()
{
    if (m_pBeam && m_pSystem) {
        DeleteBeam(m_pBeam);
        ModelChanged();
        return;
    }
    if (m_pBeamLoad && m_pActiveLoadPicture) {
        int scope = 0;
        auto& ask = GetDialogs().deleteLoad;
        if (ask && ask(*this, m_pBeamLoad, scope))
            DeleteBeamLoad(scope);
        return;
    }
    if (m_pNodeLoad && m_pActiveLoadPicture) {
        RemoveNodePlacement(m_pActiveLoadPicture, m_pNodeLoad, m_pLoadNode);
        m_pNodeLoad->Deselect();
        m_pNodeLoad = nullptr;
        m_pLoadNode = nullptr;
        ModelChanged();
    }
}

// ---------------------------------------------------------------- activate, existing load

void CWgvView::OnToggleActive()
{
    // The first match wins: the node's support, the beam, the beam load, the node load. A node
    // without a support is no target itself and lets the later ones have their turn.
    CWgvObject* target = nullptr;
    if (m_pNode && m_pNode->GetSupport())
        target = m_pNode->GetSupport();
    else if (m_pBeam)
        target = m_pBeam;
    else if (m_pBeamLoad)
        target = m_pBeamLoad;
    else if (m_pNodeLoad)
        target = m_pNodeLoad;
    if (!target) {
        Redraw();
        return;
    }
    // Changes the state before the object is deselected; the pick itself is not cleared here.
    target->ToggleActive();
    target->Deselect();
    ModelChanged();
}

void CWgvView::OnPlaceExistingLoad()
{
    if (!m_pBeam || !m_pActiveLoadPicture) {
        AfxMessageBox("Bitte wählen Sie einen Balken und ein Lastbild aus");
        return;
    }
    // Stays null if the dialog chooses nothing, and PlaceExistingLoad ignores a null load.
    CWgvLast* load = nullptr;
    auto& ask = GetDialogs().selectLoad;
    if (ask && ask(*this, load))
        PlaceExistingLoad(load);
}

void CWgvView::PlaceExistingLoad(CWgvLast* load)
{
    // Tests the picks again, so the method can also be called directly, without the dialog.
    if (!load || !m_pBeam || !m_pActiveLoadPicture || !m_pSystem)
        return;
    // The load enters the system's list before it is placed, because the placement alone does not
    // keep it.
    m_pSystem->AddBeamLoad(load);
    m_pActiveLoadPicture->AddBeamLoad(m_pBeam, load);
    ModelChanged();
}

// ---------------------------------------------------------------- properties

void CWgvView::OnProperties()
{
    Dialogs& d = GetDialogs();
    // Each pick ends the search with a return, even if its dialog is missing or cancelled. A
    // beam's command thus never opens the chart or view settings instead.
    if (m_pBeam) {
        CWgvBeamValues v;
        if (d.beamSheet && d.beamSheet(*this, m_pBeam, v))
            ApplyBeamProperties(v);
        return;
    }
    if (m_pChart) {
        if (d.chartSheet && d.chartSheet(*this, m_pChart))
            ApplyChartProperties();
        return;
    }
    if (m_pBeamLoad || m_pNodeLoad) {
        // Editing a load is a tool, so it starts through the normal input command.
        OnInputCommand(32836);
        return;
    }
    if (m_pNode) {
        AfxMessageBox("Die Eigenschaften des Knotens können\nüber die Balkeneigenschaften eingesehen werden.");
        return;
    }
    // Reached after beam, chart, loads and node, so a component is shown when none of those is
    // picked.
    if (m_pComponent) {
        CWgvBeamValues v;
        if (d.componentSheet && d.componentSheet(*this, m_pComponent, v))
            ApplyComponentProperties(v);
        return;
    }
    // The dialog works on copies; the view's own settings change when it is confirmed.
    double scale = m_dScale;
    int beamInfo = m_bTipBeamInfo, nodeInfo = m_bTipNodeInfo, results = m_bTipResults;
    if (d.viewSettings && d.viewSettings(*this, scale, beamInfo, nodeInfo, results))
        ApplyViewSettings(scale, beamInfo, nodeInfo, results);
}

void CWgvView::ApplyBeamProperties(const CWgvBeamValues& values)
{
    if (!m_pBeam)
        return;
    // The values go into the model first, then the view is refreshed, and last the other views are
    // told.
    WgvApplyBeamValues(m_pSystem, m_pBeam, values);
    ModelChanged();
    Notify(HINT_SYSTEM_CHANGED, m_pSystem);
}

void CWgvView::ApplyComponentProperties(const CWgvBeamValues& values)
{
    if (!m_pComponent)
        return;
    // Passes the values to the component picked in the view; the steps that follow are those for a
    // single beam.
    WgvApplyComponentValues(m_pSystem, m_pComponent, values);
    ModelChanged();
    Notify(HINT_SYSTEM_CHANGED, m_pSystem);
}

void CWgvView::ApplyChartProperties() { Redraw(); }

void CWgvView::ApplyViewSettings(double scale, int beamInfo, int nodeInfo, int results)
{
    // A scale of 0 or less would divide by zero in every conversion.
    if (std::isfinite(scale) && scale > 0.0)
        m_dScale = scale;
    // The switches are set even if the scale was rejected. With a scale of 0, for example, the old
    // one stays and the tips still change.
    SetTipSwitches(beamInfo, nodeInfo, results);
    Redraw();
}

void CWgvView::OnResultScale()
{
    auto& ask = GetDialogs().resultScale;
    if (ask && ask(*this, ID_WGV_RESULT_SCALE))
        ApplyResultScales(ID_WGV_RESULT_SCALE);
}

void CWgvView::OnResultScale2()
{
    auto& ask = GetDialogs().resultScale;
    if (ask && ask(*this, ID_WGV_RESULT_SCALE2))
        ApplyResultScales(ID_WGV_RESULT_SCALE2);
}

// The first id repaints at once: Invalidate marks the window and UpdateWindow draws it before the
// method returns. The second id needs no work here.
void CWgvView::ApplyResultScales(UINT id)
{
    if (id == ID_WGV_RESULT_SCALE) {
        Invalidate();
        UpdateWindow();
    }
}

// ---------------------------------------------------------------- components and sets

void CWgvView::OnMakeComponent()
{
    if (!m_pSelection)
        return;
    // The component is built while the set still exists; the set is ended right after it.
    CBauteil* part = m_pSelection->MakeComponent();
    SetSelection(nullptr);
    // A set without beams gives no component. A new one goes to the document if there is one, else
    // to the system, and is deleted when neither can take it.
    if (part) {
        if (CTramoDoc* doc = GetTramoDoc())
            doc->AddPart(part);
        else if (m_pSystem)
            m_pSystem->AddPart(part);
        else
            delete part;
    }
    ModelChanged();
}

void CWgvView::OnDissolveComponent()
{
    if (!m_pComponent || !m_pSystem)
        return;
    CBauteil* part = m_pComponent;
    // Deselected, unpicked and taken out of the set while it still exists; RemovePart comes after
    // that.
    part->Deselect();
    m_pComponent = nullptr;
    if (m_pSelection)
        m_pSelection->Forget(part);
    m_pSystem->RemovePart(part);
    ModelChanged();
}

void CWgvView::OnSelectAllBeams()
{
    if (!m_pSystem)
        return;
    // The set is filled first and then handed to the view, which keeps it from then on.
    auto* set = new CWgvSelection(m_pSystem);
    for (POSITION pos = m_pSystem->GetBeamList().GetHeadPosition(); pos;)
        set->Toggle(m_pSystem->GetBeamList().GetNext(pos));
    SetSelection(set);
    Redraw();
}

void CWgvView::OnSelectAllNodes()
{
    if (!m_pSystem)
        return;
    // Works like the selection of beams, but such a set holds nodes alone and yields no component.
    auto* set = new CWgvSelection(m_pSystem);
    for (POSITION pos = m_pSystem->GetNodeList().GetHeadPosition(); pos;)
        set->Toggle(m_pSystem->GetNodeList().GetNext(pos));
    SetSelection(set);
    Redraw();
}

// ---------------------------------------------------------------- context menu

void CWgvView::BuildContextMenu(CMenu& popup)
{
    // The default submenu of the view's menu.
    {
        CMenu bar;
        if (bar.LoadMenu(ID_WGV_MENU_VIEW) && bar.GetSubMenu(0)) {
            // The handle is saved and the popup taken out of the bar, because the bar destroys
            // what it still contains at the end of this block. RemoveMenu detaches a popup without
            // destroying it, and popup becomes its owner.
            HMENU h = bar.GetSubMenu(0)->m_hMenu;
            bar.RemoveMenu(0, MF_BYPOSITION);
            popup.Attach(h);
        } else {
            // Without the template the menu starts empty, and the entries for the pick can still
            // be added.
            popup.CreatePopupMenu();
        }
    }
    // Later tests override earlier ones, so the order is node, beam, load, set, component with the
    // strongest last. A picked beam with a picked load gives 1; with a set as well it gives 4. 0
    // means that nothing is picked.
    int picked = 0;
    if (m_pNode)
        picked = 3;
    if (m_pBeam)
        picked = 2;
    if (m_pBeamLoad || m_pNodeLoad)
        picked = 1;
    if (m_pSelection)
        picked = 4;
    if (m_pComponent)
        picked = 5;
    CMenu pickedBar;
    if (pickedBar.LoadMenu(ID_WGV_MENU_PICKED))
        WgvMovePopup(pickedBar, picked, popup);

    // The same rules as in the update handlers, so context menu and main menu agree.
    if (!CanDelete())
        popup.EnableMenuItem(ID_WGV_DELETE, MF_BYCOMMAND | MF_GRAYED);
    if (!CanCut())
        popup.EnableMenuItem(ID_WGV_CUT, MF_BYCOMMAND | MF_GRAYED);
    if (!CanCopy())
        popup.EnableMenuItem(ID_WGV_COPY, MF_BYCOMMAND | MF_GRAYED);
    if (!CanPaste())
        popup.EnableMenuItem(ID_WGV_PASTE, MF_BYCOMMAND | MF_GRAYED);
    if (!m_pNode && !m_pBeam)
        popup.EnableMenuItem(ID_WGV_ACTIVATE, MF_BYCOMMAND | MF_GRAYED);
    bool active = false;
    if (m_pSupport)
        active = m_pSupport->IsActive();
    if (m_pBeam)
        active = m_pBeam->IsActive();
    if (m_pBeamLoad)
        active = m_pBeamLoad->IsActive();
    if (m_pNodeLoad)
        active = m_pNodeLoad->IsActive();
    popup.ModifyMenu(ID_WGV_ACTIVATE, MF_BYCOMMAND | MF_STRING, ID_WGV_ACTIVATE,
                     active ? "&Deaktivieren" : "&Aktivieren");
    // MF_BYCOMMAND finds the entry by its id, wherever the moved popups have put it.
    popup.CheckMenuItem(ID_WGV_BACKGROUND_SHOW, MF_BYCOMMAND | (IsPictureShown() ? MF_CHECKED : MF_UNCHECKED));
    popup.CheckMenuItem(ID_INPUT_SHOW_RASTER, MF_BYCOMMAND | (IsRaster() ? MF_CHECKED : MF_UNCHECKED));
    // Both scale entries depend on the same dialog function.
    if (!GetDialogs().resultScale) {
        popup.EnableMenuItem(ID_WGV_RESULT_SCALE, MF_BYCOMMAND | MF_GRAYED);
        popup.EnableMenuItem(ID_WGV_RESULT_SCALE2, MF_BYCOMMAND | MF_GRAYED);
    }
    if (!GetDialogs().selectLoad)
        popup.EnableMenuItem(ID_WGV_EXISTING_LOAD, MF_BYCOMMAND | MF_GRAYED);
}

void CWgvView::ShowContextMenu(CPoint client)
{
    CMenu popup;
    BuildContextMenu(popup);
    CPoint screen = client;
    // The click arrives in client coordinates, but TrackPopupMenu expects screen coordinates. The
    // last argument makes this view receive the chosen command.
    ClientToScreen(&screen);
    popup.TrackPopupMenu(TPM_CENTERALIGN, screen.x, screen.y, this);
}

void CWgvView::OnRButtonDown(UINT, CPoint point) { ShowContextMenu(point); }

// ---------------------------------------------------------------- data tips

void CWgvView::SetTipSwitches(int beamInfo, int nodeInfo, int results)
{
    // Stored as plain 0 or 1, whatever non-zero value the caller passes.
    m_bTipBeamInfo = beamInfo ? 1 : 0;
    m_bTipNodeInfo = nodeInfo ? 1 : 0;
    m_bTipResults = results ? 1 : 0;
}

void CWgvView::UpdateTip(CPoint client)
{
    if (!m_pSystem)
        return;
    double x, y;
    ClientToModel(client, x, y);
    // With all three switches off no beam is looked up, and the last branch clears the text.
    if (m_bTipBeamInfo || m_bTipNodeInfo || m_bTipResults)
        m_pTipBeam = m_pSystem->PickBeam(x, y);
    // Away from a beam the old text must go as well, or the tip would still describe the beam left
    // behind.
    if (!m_pTipBeam) {
        m_strTip.Empty();
        m_bTipActive = FALSE;
        if (m_toolTip.m_hWnd)
            m_toolTip.Activate(FALSE);
        return;
    }
    CString text;
    m_pTipBeam->GetTipText(text, ID_TEXT_TIP, x, y);
    if (m_bTipBeamInfo)
        m_pTipBeam->GetText(text, ID_TEXT_INFO);
    if (m_bTipResults) {
        // The position along the beam is worked out once, as the charts are all read at the same
        // place.
        const double at = m_pTipBeam->LocalX(x, y);
        // Adds one line per shown chart in the form: load case - chart = value [unit]. A missing
        // load case or result type leaves its part blank.
        for (POSITION pos = m_shownCharts.GetHeadPosition(); pos;) {
            auto* chart = static_cast<CWgvChart*>(m_shownCharts.GetNext(pos));
            text += "\n";
            text += chart->GetLoadCase() ? chart->GetLoadCase()->GetName() : CString();
            text += " - ";
            text += chart->GetName();
            text += " = ";
            chart->GetValueText(m_pTipBeam, at, text);
            text += " [";
            text += chart->GetResultType() ? chart->GetResultType()->GetUnit() : CString();
            text += "]";
        }
    }
    // The tip appears for beam information or results; node information alone does not switch it
    // on.
    if (m_bTipBeamInfo || m_bTipResults) {
        m_strTip = text;
        m_bTipActive = TRUE;
        if (m_toolTip.m_hWnd)
            m_toolTip.Activate(TRUE);
    } else {
        m_strTip.Empty();
        m_bTipActive = FALSE;
    }
}

void CWgvView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_toolTip.m_hWnd)
        UpdateTip(point);
    // The base still gets the move, which a running tool may depend on.
    CInputView::OnMouseMove(nFlags, point);
}

BOOL CWgvView::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTTDISPINFO*>(pNMHDR);
    if (pResult)
        *pResult = 0;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    CRect client;
    GetClientRect(&client);
    // Headless, the cursor has no meaningful position, so the test against the window is waived
    // there.
    if (!client.PtInRect(cursor) && !AfxIsHeadless())
        return FALSE;
    // Static because the tooltip reads the text through the pointer after this handler has
    // returned; a local string would be gone by then.
    static CString text;
    text = m_pTipBeam && m_bTipActive ? m_strTip : CString();
    info->lpszText = const_cast<LPSTR>(text.GetString());
    return TRUE;
}

BOOL CWgvView::PreTranslateMessage(MSG* pMsg)
{
    // Only messages to this window itself are relayed, and not before the tooltip exists.
    if (m_toolTip.m_hWnd && pMsg && pMsg->hwnd == m_hWnd) {
        switch (pMsg->message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN: case WM_LBUTTONUP:
        case WM_RBUTTONDOWN: case WM_RBUTTONUP:
        case WM_MBUTTONDOWN: case WM_MBUTTONUP:
            // The tooltip just observes the mouse; the message goes on to the base in any case.
            m_toolTip.RelayEvent(pMsg);
            break;
        default:
            break;
        }
    }
    return CInputView::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------- background picture

void CPictureTracker::AdjustRect(int nHandle, LPRECT lpRect)
{
    // Moving keeps the size, a negative handle means no hit, and without a ratio there is nothing
    // to keep.
    if (nHandle == hitMiddle || nHandle < 0 || m_dRatio <= 0.0)
        return;
    // The width leads and the height follows: at a ratio of 2, a width of 300 gives a height of
    // 150.
    const int h = static_cast<int>(std::lround((lpRect->right - lpRect->left) / m_dRatio));
    // A drag at an upper corner keeps the bottom edge in place, one at a lower corner the top
    // edge.
    if (nHandle == hitTopLeft || nHandle == hitTopRight || nHandle == hitBottom)
        lpRect->top = lpRect->bottom - h;
    else
        lpRect->bottom = lpRect->top + h;
}

BOOL CWgvView::LoadBackground(const CString& path)
{
    // Read into a local image, so that a failure cannot damage the one on display.
    CRgbImage image;
    if (image.ReadFile(path.GetString()) != 0 || image.IsEmpty() || image.GetHeight() == 0) {
        // The old picture and its display stay as they were.
        AfxMessageBox("Das Hintergrundbild konnte nicht gelesen werden.");
        return FALSE;
    }
    m_image = std::move(image);
    m_strPicturePath = path;
    m_bShowLayer = 1;
    // The picture starts at the origin with one pixel per image pixel.
    m_rcPicture = CRect(0, 0, static_cast<int>(m_image.GetWidth()), static_cast<int>(m_image.GetHeight()));
    // Remembers the view's scale at loading, the one at which that rectangle is true to size.
    m_dPictureScale = m_dScale;
    m_tracker.m_rect = m_rcPicture;
    m_tracker.m_nStyle = CRectTracker::solidLine | CRectTracker::resizeOutside;
    m_tracker.m_bArmed = FALSE;
    // The cast comes before the division, or 400 by 300 would give 1 instead of 1.33. The height
    // is not 0, as tested above.
    m_tracker.m_dRatio = static_cast<double>(m_image.GetWidth()) / m_image.GetHeight();
    Redraw();
    return TRUE;
}

void CWgvView::OnLoadBackground()
{
    CFileDialog dlg(TRUE, "bmp", nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                    "Bitmap Datei (*.bmp)|*.bmp||", this);
    if (dlg.DoModal() != IDOK)
        return;
    // The path is all that is passed on, so a picture can also be loaded without the dialog.
    LoadBackground(dlg.GetPathName());
}

void CWgvView::OnShowBackground()
{
    // Hides or shows the picture without unloading it, so switching back needs no file.
    m_bShowLayer = m_bShowLayer ? 0 : 1;
    Redraw();
}

void CWgvView::OnUpdateShowBackground(CCmdUI* pCmdUI) { pCmdUI->SetCheck(IsPictureShown() ? 1 : 0); }

BOOL CWgvView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The tracker chooses the cursor only while it is armed and the picture is visible. Where it
    // declines, the base decides.
    if (pWnd == this && m_tracker.m_bArmed && IsPictureShown() && m_tracker.SetCursor(this, nHitTest))
        return TRUE;
    return CInputView::OnSetCursor(pWnd, nHitTest, message);
}
