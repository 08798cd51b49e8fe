#pragma once
// A nodal load from the single-load dialog, placed in the active load
// picture on the picked node and on every node of the selection set.
#include "app/view/wgvinput.h"

class CWgvLast;
class CWgvLoadPicture;
class CWnd;

class CInputNodeLoad : public CInputPickNode {
public:
    CInputNodeLoad(CWgvSystem* system, CWgvLoadPicture* picture);
    ~CInputNodeLoad() override;
    // The dialog in nodal mode; FALSE on Cancel (the tool is refused).
    BOOL AskLoad(CWnd* parent);
    void SetLoad(CWgvLast* load) { m_pLoad = load; }
    CWgvLast* GetLoad() const { return m_pLoad; }
    void BeginInput() override;
    void EndInput() override;
    static void Register();

private:
    CWgvLast* m_pLoad = nullptr;
    CWgvLoadPicture* m_pPicture;
    int m_bDone = 0;
    bool m_bPlaced = false;
};
