#pragma once
// The base of every load dialog: the load being edited (or none, so that the
// dialog makes one on OK) and its designation; and the base of the dialogs
// of beam loads with the group "Wirkungsrichtung".
#include "pages/valuedlg.h"

class CWgvLast;

class CLoadDlgBase : public CUpdateObjectDlg {
    DECLARE_DYNAMIC(CLoadDlgBase)
public:
    CLoadDlgBase(UINT nIDTemplate, CWnd* pParent);

    // The load to edit; none: OK makes one, which then is the caller's.
    void SetLoad(CWgvLast* load) { m_pLoad = load; }
    CWgvLast* GetLoad() const { return m_pLoad; }
    // Whether the load of GetLoad was made by this dialog.
    BOOL IsNewLoad() const { return m_bMade; }

    BOOL OnInitDialog() override;

    CString m_strDesignation;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Keeps a load made by the dialog.
    void TakeNew(CWgvLast* load);
    void ApplyDesignation();
    void Enable(UINT id, BOOL on);
    void Enable(std::initializer_list<UINT> ids, BOOL on);
    // Checks the one button of the list (0: none).
    void Choose(std::initializer_list<UINT> ids, UINT chosen);
    // The checked button of the list, or 0.
    UINT Chosen(std::initializer_list<UINT> ids) const;
    // Shows the message; the dialog stays open.
    void Refuse(const char* text, UINT focus);

    CWgvLast* m_pLoad = nullptr;
    BOOL m_bMade = FALSE;
};

class CBeamLoadDlg : public CLoadDlgBase {
    DECLARE_DYNAMIC(CBeamLoadDlg)
public:
    CBeamLoadDlg(UINT nIDTemplate, CWnd* pParent);

    BOOL OnInitDialog() override;

    // Local and global choice: 0 "vertikal", 1 "horizontal", 2 "beliebig", -1 none.
    int m_nLocal = -1;
    int m_nGlobal = -1;
    double m_dLocalAngle = 0.0;  // degrees
    double m_dGlobalAngle = 0.0; // degrees

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The angle in radians and whether the global part decides.
    double ChosenAngle(BOOL* global = nullptr) const;
    void ApplyDirection();
    void ShowDirection();
    void OnLocalRadio(UINT id);
    void OnGlobalRadio(UINT id);
    virtual void OnDirectionPart(BOOL global) { (void)global; }
    // The trapezoid and triangle act perpendicular to the beam axis only.
    void LockPerpendicular();

    DECLARE_MESSAGE_MAP()
};

// The dialog of a load's class, ready for DoModal with the load set (none for
// classes no dialog edits). The point dialog of a nodal load opens in nodal
// mode. beamLength: the length of the beam the load sits on, 0 when unknown.
CLoadDlgBase* CreateLoadDialog(CWgvLast* load, CWnd* parent, double beamLength = 0.0);
