#pragma once
// Result curves of one beam for one calculated load case: a list of result
// points, and for the deformed shape a second list.
#include "afx/coll.h"
#include "model/wgvobject.h"

class CWgvBalken;
class CWgvResult;
class CWgvSystemVerlauf;
class IStructuralSystem;

class CWgvVerlauf : public CWgvObject {
    DECLARE_SERIAL(CWgvVerlauf)
public:
    void Serialize(CArchive& ar) override;
    CWgvVerlauf();
    explicit CWgvVerlauf(CWgvBalken* beam);
    ~CWgvVerlauf() override;

    // Reads the points of the setting's result kind; answers the solver's
    // count (nothing appended when it is 0 or less).
    virtual int LoadFromSolver(IStructuralSystem* solver, short lc, CWgvSystemVerlauf* setting);
    virtual int Draw(COutputModel* model, CWgvSystemVerlauf* setting);
    using CWgvObject::Draw;
    // Interpolated between points; at a jump the left or the right value;
    // at and after the last point that point's value; 0.0 without points.
    virtual double ValueAt(double x, BOOL left);

    int GetCount() const { return static_cast<int>(m_points.GetCount()); }
    double GetX(int index) const;
    double GetY(int index) const;
    void AddPoint(double x, double value);
    // Keeps the points in x order: after every point at or before x, so a
    // second point at a place already held is its right value.
    void InsertPoint(double x, double value);
    // A jump at a place the curve holds (within tolerance): a point after
    // the last one there, that value plus change. FALSE when no point is
    // there.
    BOOL AddJump(double x, double change, double tolerance);
    // Between these two, AddPoint (and AddPoint2) write over the points the
    // curve holds, in order, before appending; the end drops what was not
    // written over. A recalculation keeps its points' storage this way.
    virtual void BeginRefill();
    virtual void EndRefill();
    CWgvBalken* GetBeam() const { return m_pBeam; }
    void SetBeam(CWgvBalken* beam) { m_pBeam = beam; }

protected:
    friend void WgvAddZeroShearPoints(CWgvVerlauf& moment, CWgvVerlauf& shear);
    // The points ValueAt reads.
    virtual const CTypedPtrList<CObList, CWgvResult*>& ValuePoints() const { return m_points; }
    static double Lookup(const CTypedPtrList<CObList, CWgvResult*>& points, double x, BOOL left);
    static void ClearPoints(CTypedPtrList<CObList, CWgvResult*>& points);
    // Writes over the point at refill (and moves it on) or appends.
    static void PutPoint(CTypedPtrList<CObList, CWgvResult*>& points, POSITION& refill, bool refilling, double x,
                         double value);
    // Deletes the points from refill on.
    static void DropFrom(CTypedPtrList<CObList, CWgvResult*>& points, POSITION refill);
    CWgvResult* PointAt(int index) const;

    CTypedPtrList<CObList, CWgvResult*> m_points;
    CWgvBalken* m_pBeam;
    POSITION m_refill = nullptr;
    bool m_refilling = false;
};

// Adds the places of zero shear between the places both curves hold, with
// the moment there, to the moment and shear curves of one beam (each as a
// pair of equal points, as the curves hold every place). Between two
// neighbouring places the load across the beam is linear (every load
// discontinuity is a place of its own), so the moment is the cubic through
// its two end values with the shear as its slope.
void WgvAddZeroShearPoints(CWgvVerlauf& moment, CWgvVerlauf& shear);

// The deformed shape "u+w": displacement components sampled at 21 places.
class CWgvVerlauf2 : public CWgvVerlauf {
    DECLARE_SERIAL(CWgvVerlauf2)
public:
    void Serialize(CArchive& ar) override;
    CWgvVerlauf2() = default;
    explicit CWgvVerlauf2(CWgvBalken* beam) : CWgvVerlauf(beam) {}
    ~CWgvVerlauf2() override;

    int LoadFromSolver(IStructuralSystem* solver, short lc, CWgvSystemVerlauf* setting) override;
    int Draw(COutputModel* model, CWgvSystemVerlauf* setting) override;
    using CWgvObject::Draw;
    double ValueAt(double x, BOOL left) override;

    int GetCount2() const { return static_cast<int>(m_points2.GetCount()); }
    double GetX2(int index) const;
    double GetY2(int index) const;
    void AddPoint2(double x, double value);
    void BeginRefill() override;
    void EndRefill() override;

protected:
    const CTypedPtrList<CObList, CWgvResult*>& ValuePoints() const override { return m_points2; }

private:
    CTypedPtrList<CObList, CWgvResult*> m_points2;
    POSITION m_refill2 = nullptr;
};
