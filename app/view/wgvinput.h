#pragma once
// The common base of the structure editor's input tools, the two usual
// first steps (pick a beam, pick a node), and the table from command id to
// the maker of a tool that the view's factory reads.
#include "pages/inputobject.h"

#include <functional>

class CBauteil;
class CWnd;
class CWgvBalken;
class CWgvSelection;
class CWgvSystem;
class CWgvVertex;
class CWgvView;

// Live mode: results are recalculated and redrawn while the tool drags.
constexpr int WGV_MODE_LIVE = 40023;

class CWgvInputObject : public CInputObject {
public:
    explicit CWgvInputObject(CWgvSystem* system, int value = 0);
    ~CWgvInputObject() override;

    void OnRButtonDown(CPoint point) override;
    void OnKeyDown(UINT nKey) override;
    void EndInput() override;
    void CancelInput() override;
    void BeginInput() override;
    BOOL IsValidInput() override;
    // Shows the prompt, then runs the base's loop.
    BOOL StartInput(CInputView* pView, CPoint ptStart, double a, double b, UINT nCommand) override;

    virtual void InitInput();
    virtual void SetNode(CWgvVertex* node);
    virtual void SetBeam(CWgvBalken* beam);

    void SetMode(int mode) { m_nMode = mode; }
    int GetMode() const { return m_nMode; }
    void SetSelection(CWgvSelection* selection) { m_pSelection = selection; }
    void SetComponent(CBauteil* component) { m_pComponent = component; }
    UINT GetResultCommand() const { return m_nResultCommand; }
    int GetValue() const { return m_nValue; }
    CWgvSystem* GetSystem() const { return m_pSystem; }
    const CString& GetStatusText() const { return m_strStatus; }

    // Shows the status text in the main window's message pane, then empties it.
    void ShowStatus();
    // In live mode: the view's shown charts drawn again at once.
    void UpdateResults();

    // The main window's message pane (tests read it there).
    static void SetPaneText(CWnd* near, const CString& text);

protected:
    // The system's picture of the current result in NOT-XOR with the red pen.
    void DrawResultPicture();
    CWgvView* GetWgvView() const;

    CWgvSystem* m_pSystem;
    int m_nMode = 0;
    UINT m_nResultCommand = 34850;
    int m_nValue;
    CWgvSelection* m_pSelection = nullptr;
    CBauteil* m_pComponent = nullptr;
};

// First step: a beam, by a left click or handed over before the start.
class CInputPickBeam : public CWgvInputObject {
public:
    explicit CInputPickBeam(CWgvSystem* system, int value = 0);
    void OnLButtonDown(CPoint point) override;
    BOOL IsValidInput() override;
    void SetBeam(CWgvBalken* beam) override;
    CWgvBalken* GetBeam() const { return m_pBeam; }

protected:
    CWgvBalken* m_pBeam = nullptr;
    double m_dPickX = 0.0;
    double m_dPickY = 0.0;
};

// First step: a node within 0.2 in x and y, by a click or handed over.
class CInputPickNode : public CWgvInputObject {
public:
    explicit CInputPickNode(CWgvSystem* system, int value = 0);
    void OnLButtonDown(CPoint point) override;
    void EndInput() override;
    BOOL IsValidInput() override;
    void SetNode(CWgvVertex* node) override;
    CWgvVertex* GetNode() const { return m_pNode; }

protected:
    CWgvVertex* m_pNode = nullptr;
};

// ---- the factory's table

// Makes the tool of a command (none: the command acted at once or gives none).
using CWgvToolMaker = std::function<CInputObject*(CWgvView& view, UINT id)>;

// Adds a row for the ids first..last; a later row for an id replaces an earlier one.
void WgvRegisterTool(UINT first, UINT last, CWgvToolMaker maker);
// The maker of an id, or none.
const CWgvToolMaker* WgvFindTool(UINT id);

// One row of the table from a file of its own:
//   static const CWgvToolRow splitRow(32809, 32810, [](CWgvView& v, UINT id) { ... });
struct CWgvToolRow {
    CWgvToolRow(UINT id, CWgvToolMaker maker) { WgvRegisterTool(id, id, std::move(maker)); }
    CWgvToolRow(UINT first, UINT last, CWgvToolMaker maker) { WgvRegisterTool(first, last, std::move(maker)); }
};
