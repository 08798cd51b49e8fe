// Handlers are kept as one member-pointer type and cast back to their own.
#pragma GCC diagnostic ignored "-Wcast-function-type"
// Message-map search, command dispatch and the update objects.
#include "ui/cmdtarget.h"
#include "ui/menu.h"
#include "ui/wnd.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The root of the map chain: a table with just the end mark and no base map, where the walk in
    // OnCmdMsg stops.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Searches the one table given, without climbing to base maps; the first match wins, null means
// none.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(const AFX_MSGMAP_ENTRY* e, UINT nMsg, UINT nCode, UINT nID)
{
    for (; e->nSig != AfxSig_end; ++e)
        if (e->nMessage == nMsg && e->nCode == nCode && nID >= e->nID && nID <= e->nLastID)
            return e;
    return nullptr;
}

BOOL CCmdTarget::DispatchCmdMsg(CCmdTarget* target, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra, UINT nSig,
                                AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // A query for a handler ends here: it reports target and function, and the handler isn't run.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = target;
        pHandlerInfo->pmf = pfn;
        return TRUE;
    }
    // Each case casts the pointer back to the type it had before it was stored. Calling it through
    // another type is undefined, so nSig must match the handler, and a new command signature needs
    // its own case.
    switch (nSig) {
    case AfxSig_vv:
        (target->*pfn)();
        return TRUE;
    case AfxSig_bv:
        return (target->*reinterpret_cast<BOOL (CCmdTarget::*)()>(pfn))();
    case AfxSig_vw:
        (target->*reinterpret_cast<void (CCmdTarget::*)(UINT)>(pfn))(nID);
        return TRUE;
    case AfxSig_bw:
        return (target->*reinterpret_cast<BOOL (CCmdTarget::*)(UINT)>(pfn))(nID);
    case AfxSig_cmdui: {
        auto* ui = static_cast<CCmdUI*>(pExtra);
        // Cleared first, so the command counts as handled unless the handler calls
        // ContinueRouting.
        ui->m_bContinueRouting = FALSE;
        (target->*reinterpret_cast<void (CCmdTarget::*)(CCmdUI*)>(pfn))(ui);
        return !ui->m_bContinueRouting;
    }
    case AfxSig_notify: {
        auto* n = static_cast<AFX_NOTIFY*>(pExtra);
        LRESULT dummy = 0;
        (target->*reinterpret_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(n ? n->pNMHDR : nullptr,
                                                                                 n && n->pResult ? n->pResult : &dummy);
        return TRUE;
    }
    case AfxSig_notifyex: {
        auto* n = static_cast<AFX_NOTIFY*>(pExtra);
        LRESULT dummy = 0;
        return (target->*reinterpret_cast<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(
            nID, n ? n->pNMHDR : nullptr, n && n->pResult ? n->pResult : &dummy);
    }
    default:
        return FALSE;
    }
    (void)nCode;
}

// Walks the maps from the most derived class to the root, so a derived class's entry comes before
// its base's for the same command. FALSE lets the caller try another target.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMsg = WM_COMMAND;
    UINT code = static_cast<UINT>(nCode);
    // A notification arrives packed, its code in the low word. The sign must be restored: -12 is
    // packed as 0xFFF4 and becomes -12 again. The update code is excluded first, so its bits are
    // never read as a packed pair.
    if (nCode != CN_UPDATE_COMMAND_UI && HIWORD(static_cast<DWORD>(nCode)) == WM_NOTIFY) {
        nMsg = WM_NOTIFY;
        code = static_cast<UINT>(static_cast<int>(static_cast<short>(LOWORD(static_cast<DWORD>(nCode)))));
    }
    for (const AFX_MSGMAP* map = GetMessageMap(); map;) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nMessage != nMsg || nID < e->nID || nID > e->nLastID)
                continue;
            // A map entry may hold a negative notify code in full or just its low 16 bits; 0xFFF4
            // and -12 both match.
            bool codeOk = nMsg == WM_NOTIFY ? (e->nCode == code || static_cast<UINT>(static_cast<short>(e->nCode)) == code)
                                            : e->nCode == code;
            if (!codeOk)
                continue;
            if (e->nSig == AfxSig_notifyex || e->nSig == AfxSig_bw || e->nSig == AfxSig_cmdui) {
                // These may decline and let the search go on.
                if (DispatchCmdMsg(this, nID, nCode, e->pfn, pExtra, e->nSig, pHandlerInfo))
                    return TRUE;
                continue;
            }
            // For the remaining signatures the first match ends the search, even when an AfxSig_bv
            // handler answers FALSE.
            return DispatchCmdMsg(this, nID, nCode, e->pfn, pExtra, e->nSig, pHandlerInfo);
        }
        if (!map->pfnGetBaseMap)
            break;
        const AFX_MSGMAP* base = map->pfnGetBaseMap();
        // A map that names itself as its base would keep the loop running for ever.
        if (base == map)
            break;
        map = base;
    }
    return FALSE;
}

void AfxBeginWaitCursorCount(int delta);
void CCmdTarget::BeginWaitCursor() { AfxBeginWaitCursorCount(+1); }
void CCmdTarget::EndWaitCursor() { AfxBeginWaitCursorCount(-1); }
void CCmdTarget::RestoreWaitCursor() { AfxBeginWaitCursorCount(0); }

// ---- CCmdUI

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu) {
        if (!m_pSubMenu)
            m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther) {
        m_pOther->EnableWindow(bOn);
    }
    // Set even for a submenu item, where nothing else changes: it tells DoUpdate that the handler
    // has decided. An override of Enable has to set it too, or DoUpdate may decide again.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu) {
        if (!m_pSubMenu)
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther) {
        // Check marks make sense for buttons; other control kinds ignore the call.
        if (strcmp(m_pOther->GetControlKind(), "BUTTON") == 0)
            m_pOther->SendMessage(0x00F1 /*BM_SETCHECK*/, static_cast<WPARAM>(nCheck), 0);
    }
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (m_pMenu) {
        if (!m_pSubMenu) {
            // The old gray and check bits are passed along with the new text, so that changing the
            // text doesn't reset them.
            UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
            m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)),
                                m_nID, lpszText);
        }
    } else if (m_pOther) {
        m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    // These IDs stand for no command, such as a separator's 0, and count as done without asking
    // the target.
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE;
    m_bEnableChanged = FALSE;
    BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // A handler that sets just the text or check mark hasn't decided about enabling. The item then
    // follows whether a command handler exists; passing info makes that a lookup, so the command
    // itself doesn't run.
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        BOOL hasHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(hasHandler);
    }
    // Tells about the update handler alone; an item enabled because of its command handler can
    // still give FALSE.
    return handled;
}
