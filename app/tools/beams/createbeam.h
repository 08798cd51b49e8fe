#pragma once
// Adds one beam by two clicks: the first picks or makes the start node, the
// second gives the end (horizontal, vertical, at +45 or -45 degrees, or free
// by the command), corrected in the value dialog when no raster is shown.
#include "app/tools/beams/sketchtool.h"

class CWgvBalken;
class CWgvVertex;

class CInputCreateBeam : public CSketchTool<CWgvInputObject> {
public:
    explicit CInputCreateBeam(CWgvSystem* system);
    ~CInputCreateBeam() override;

    void OnMouseMove(CPoint point) override;
    void OnLButtonDown(CPoint point) override;
    void BeginInput() override;
    BOOL IsValidInput() override;
    void SetNode(CWgvVertex* node) override;
    void CancelInput() override;
    void PerformUndo() override;
    void PerformRedo() override;

    // 1 rigid joints, 0 truss (both hinges on every new beam).
    void SetJointMode(int mode) { m_nJointMode = mode; }
    int GetJointMode() const { return m_nJointMode; }
    CWgvVertex* GetStartNode() const { return m_pStartNode; }
    CWgvVertex* GetEndNode() const { return m_pEndNode; }
    CWgvBalken* GetNewBeam() const { return m_pNewBeam; }
    int GetPhase() const { return m_nPhase; }

    // The command's direction applied to the point (x, y) from the anchor.
    static void ApplyDirection(UINT command, double ax, double ay, double& x, double& y);
    // Ends closer to the start than this make no beam.
    static constexpr double kMinLength = 0.2;
    // An end point this close to a node ends at that node.
    static constexpr double kSameNode = 0.001;

protected:
    void Begin();
    // The second click: the end, the beam, its values; TRUE when it was added.
    BOOL AddBeam(double x, double y);
    // The values of the new beam from the base-type dialog and what it
    // chooses; FALSE when the user cancelled.
    BOOL AskValues(CWgvBalken* beam);
    // The rubber band from the anchor to the end.
    void DrawBand(COutputModel* m) const;
    void DrawMarker(COutputModel* m) const;
    CWgvVertex* NodeNear(double x, double y, double tol) const;
    // A node this tool made that the system did not take is deleted.
    void DropUnused(CWgvVertex*& node);

    CWgvVertex* m_pStartNode = nullptr;
    CWgvVertex* m_pEndNode = nullptr;
    CWgvVertex* m_pNewStartNode = nullptr;
    CWgvVertex* m_pNewEndNode = nullptr;
    CWgvBalken* m_pNewBeam = nullptr;
    double m_dAnchorX = 0.0, m_dAnchorY = 0.0;
    double m_dEndX = 0.0, m_dEndY = 0.0;
    BOOL m_bNoMarker = TRUE;
    int m_nJointMode = 1;
    CWgvVertex* m_pHighlight = nullptr;
};
