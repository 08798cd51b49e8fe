#pragma once
// The load base: label, direction and kind of a load, its drawing, texts,
// dragging and its part of a calculation.
#include "afx/coll.h"
#include "afx/cstring.h"
#include "afx/geometry.h"
#include "gdi/gdiobj.h"
#include "model/wgvobject.h"
#include "qvbas/outputmodel.h"

#include <cmath>
#include <memory>
#include <vector>

class COutputModel;
class CWgvBalken;
class CWgvVertex;
class CWgvLoadPicture;
class IStructuralSystem;
class CPen;

// The geometry of the beam a load is drawn on or sent for.
struct CWgvBeamFrame {
    double sx = 0.0, sy = 0.0; // start node
    double ex = 0.0, ey = 0.0; // end node
    double L = 0.0;            // length
    double beta = 0.0;         // axis angle
    short number = 0;          // the solver's number of the beam
};

// Selects a pen into a drawing model for one drawing and the previous one
// back when it goes.
class CWgvPenScope {
public:
    // The object's state pen (selected, active or inactive).
    CWgvPenScope(COutputModel* model, CWgvObject* object);
    // A pen of its own.
    CWgvPenScope(COutputModel* model, int style, COLORREF color);
    CWgvPenScope(const CWgvPenScope&) = delete;
    CWgvPenScope& operator=(const CWgvPenScope&) = delete;
    ~CWgvPenScope();

private:
    COutputModel* m_pModel;
    CWgvObject* m_pObject;
    CPen* m_pPen;
    CPen* m_pOld;
};

// Text ids the load tools ask for while a load is moved or scaled.
constexpr UINT ID_LOAD_TEXT_MOVE = 39011;
constexpr UINT ID_LOAD_TEXT_VALUE = 39012;

class CWgvLast : public CWgvObject {
    DECLARE_SERIAL(CWgvLast)
public:
    void Serialize(CArchive& ar) override;
    static constexpr double kPi = 3.141592653589793;
    static constexpr double kDegree = 0.017453292519943295;

    CWgvLast();
    // An empty label becomes "ohne Bezeichnung".
    CWgvLast(const CString& label, double angle);
    CWgvLast(const CWgvLast& other);
    CWgvLast& operator=(const CWgvLast&) = delete;
    ~CWgvLast() override;

    // ---- model object operations
    void Detach() override;
    int Draw(COutputModel* model, UINT id) override;
    // A load's name is its label.
    void SetName(const CString& name) override;

    // ---- load operations, in the order the tools and placements call them
    virtual void ClearDrawCache();
    virtual int EndDrag();
    virtual CString GetDescription();
    // 0: cannot be moved; 1 moved; point loads: 10 stopped at the start, 20 at the end.
    virtual int MoveBy(double dx, double dy);
    // 0: not placed or cannot be scaled; 1 changed.
    virtual int ChangeValueBy(double dx, double dy);
    virtual void SetNode(CWgvVertex* node);
    virtual void SetBeam(CWgvBalken* beam);
    virtual void SendToSolver(IStructuralSystem* solver, short lc, double factor);
    virtual double GetFx();
    virtual double GetFy();
    virtual double GetMoment(double x, double y);
    virtual int CountLoadValues();
    virtual double LoadValue(int i);
    virtual double LoadPos(int i, double x);
    // Places the parts of this load for the two halves of a split beam in the
    // picture; loads that had to be made are appended to made (the caller
    // owns them: the system takes them into its lists of loads in use).
    virtual void SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2,
                           CWgvLoadPicture* picture, CObList& made);

    // ---- direction and kind
    const CString& GetLabel() const { return m_strLabel; }
    double GetAngle() const { return m_dAngle; }
    void SetAngle(double angle) { m_dAngle = angle; }
    BOOL IsGlobal() const { return m_nGlobal != 0; }
    int GetGlobal() const { return m_nGlobal; }
    void SetGlobal(int global) { m_nGlobal = global; }
    double GetGlobalAngle() const { return m_nGlobal ? m_dAngle : 0.0; }
    double GetLocalAngle() const { return m_nGlobal ? 0.0 : m_dAngle; }
    int GetProjection() const { return m_nProjection; }
    void SetProjection(int projection) { m_nProjection = projection; }
    // 1 force, 0 moment.
    int GetKind() const { return m_nKind; }
    void SetKind(int kind) { m_nKind = kind; }
    BOOL IsForce() const { return m_nKind == 1; }
    double GetDragStep() const { return m_dDragStep; }
    void SetDragStep(double step) { m_dDragStep = step; }

    // Takes the global flag, projection flag, kind and drag step of another
    // load (the parts of a split load keep them).
    void CopyStateFrom(const CWgvLast& other);

protected:
    // Direction rules against a beam of axis angle beta: drawn direction
    // (global), angle to the beam axis, and the direction the solver takes.
    double DrawAngle(double beta) const { return m_nGlobal ? m_dAngle : beta + m_dAngle; }
    double BeamAngle(double beta) const { return m_nGlobal ? m_dAngle - beta : m_dAngle; }
    double SolverAngle(double beta) const { return kPi - BeamAngle(beta); }
    // The solver's force/moment switch: 0 force, 1 moment.
    short ForceId() const { return m_nKind == 1 ? 0 : 1; }
    // A distributed load given per horizontal projection (global loads only)
    // acts on the projected length: its share of each metre of beam.
    double ProjectionRatio(const CWgvBeamFrame& frame) const
    {
        return m_nGlobal && m_nProjection ? std::fabs(std::cos(frame.beta)) : 1.0;
    }
    // Beam geometry; false without a beam or its nodes.
    static bool GetFrame(const CWgvBalken* beam, CWgvBeamFrame& frame);
    // Node position and solver number; false without a node.
    static bool GetNodeAt(const CWgvVertex* node, double& x, double& y, short* number = nullptr);
    // Records what draw() draws as the pick region.
    template <class F>
    void RecordRegion(COutputModel* model, F draw);

    CString m_strLabel;
    double m_dAngle;
    int m_nGlobal;
    int m_nProjection;
    int m_nKind;
    double m_dDragStep;
    // Outline points of the last drawing; nothing fills it yet, never stored.
    std::unique_ptr<std::vector<CPoint>> m_pOutline;
};

template <class F>
void CWgvLast::RecordRegion(COutputModel* model, F draw)
{
    model->StartAreaRecording();
    draw();
    model->StopAreaRecording();
    CRgn rgn;
    if (model->GetArea(rgn))
        SetPickRegion(rgn);
}

// A load that lies on a beam. The beam is set by the placement before every
// drawing and sending, so one load object may serve several placements.
class CWgvBalkenLast : public CWgvLast {
    DECLARE_SERIAL(CWgvBalkenLast)
public:
    CWgvBalkenLast() = default;
    CWgvBalkenLast(const CString& label, double angle) : CWgvLast(label, angle) {}
    CWgvBalkenLast(const CWgvBalkenLast& other) : CWgvLast(other) {}

    int Draw(COutputModel* model, UINT id) override;
    void ClearDrawCache() override;
    int EndDrag() override;
    int MoveBy(double dx, double dy) override;
    int ChangeValueBy(double dx, double dy) override;
    void SetBeam(CWgvBalken* beam) override { m_pBeam = beam; }
    void SendToSolver(IStructuralSystem* solver, short lc, double factor) override;
    void SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2,
                   CWgvLoadPicture* picture, CObList& made) override;

    CWgvBalken* GetBeam() const { return m_pBeam; }

protected:
    CWgvBalken* m_pBeam = nullptr;
};
