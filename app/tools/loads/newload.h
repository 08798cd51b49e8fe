#pragma once
// Puts a new load, made in the dialog of its kind, into the active load
// picture on the clicked or handed beam, the beams of the selection set and
// those of the handed component.
#include "app/view/wgvinput.h"

class CWgvLast;
class CWgvLoadPicture;

class CInputNewLoad : public CInputPickBeam {
public:
    CInputNewLoad(CWgvSystem* system, CWgvLoadPicture* picture);
    // A load never placed goes with the tool.
    ~CInputNewLoad() override;

    // Opens the dialog of the load command on a new load; FALSE for another
    // command or when the dialog is not left with OK.
    BOOL SetLoadType(UINT command, CWnd* parent = nullptr);

    BOOL IsValidInput() override;
    void BeginInput() override;
    void EndInput() override;

    CWgvLast* GetLoad() const { return m_pLoad; }
    BOOL IsDone() const { return m_bDone; }

private:
    void Place();

    CWgvLast* m_pLoad = nullptr;
    CWgvLoadPicture* m_pPicture;
    BOOL m_bDone = FALSE;
};
