#pragma once
// Dimension chains: rows of dimensions through points of the model, drawn
// as a dimension line at an offset with strokes and "%7.2f m" labels, and
// the input action that builds one by clicks.
#include "afx/coll.h"
#include "afx/object.h"
#include "pages/inputobject.h"

class COutputModel;

class CMassPunkt : public CObject {
    DECLARE_SERIAL(CMassPunkt)
public:
    CMassPunkt() = default;
    CMassPunkt(double x, double y) : m_x(x), m_y(y) {}
    // The point's position (a bound point gives its object's).
    virtual void GetPunkt(double& x, double& y);
    // Only the low four bytes of each coordinate are stored, as the files
    // of the program always had them.
    void Serialize(CArchive& ar) override;

    double m_x = 0.0;
    double m_y = 0.0;
};

class CMassKette : public CObject {
    DECLARE_SERIAL(CMassKette)
public:
    enum { Horizontal = 0, Vertikal = 1, Wahr = 2 };
    CMassKette() = default;
    CMassKette(CMassPunkt* p1, CMassPunkt* p2);
    ~CMassKette() override;

    void Typ(int typ) { m_nTyp = typ; }
    int GetTyp() const { return m_nTyp; }
    void Distanz(double d) { m_dDistanz = d; }
    // The signed distance of (x, y) from the line through the first point
    // in the chain's direction.
    void Distanz(double x, double y);
    double GetDistanz() const { return m_dDistanz; }
    void AddPunkt(CMassPunkt* p);
    int GetCount() const { return static_cast<int>(m_Punkte.GetCount()); }
    CMassPunkt* GetPunkt(int i) const;

    BOOL Draw(COutputModel* pModel, int nFlags);
    BOOL IsPicked(double x, double y);
    void Serialize(CArchive& ar) override;

    double m_dRefX = 0.0;
    double m_dRefY = 0.0;

protected:
    // Angle of the segment from (x1, y1) to (x2, y2) for the chain's type.
    double Winkel(double x1, double y1, double x2, double y2) const;
    // The dimension line of the segment as it is drawn.
    void Linie(double x1, double y1, double x2, double y2, double& lx1, double& ly1, double& lx2,
               double& ly2) const;
    void DrawSegment(COutputModel* m, double x1, double y1, double x2, double y2, bool start);

    CObList m_Punkte{10};
    int m_nTyp = Horizontal;
    double m_dDistanz = 1.0;
    double m_x1 = 0.0, m_y1 = 0.0, m_x2 = 0.0, m_y2 = 0.0;
    double m_dWinkel = 0.0;
};

// Builds a chain: points by left clicks, a right click to place the line,
// a left click to put the chain into the document's list.
class CCreateMassKette : public CInputObject {
public:
    explicit CCreateMassKette(int typ);
    ~CCreateMassKette() override;

    void OnMouseMove(CPoint point) override;
    void OnLButtonDown(CPoint point) override;
    void OnRButtonDown(CPoint point) override;
    void CancelInput() override;
    void BeginInput() override;
    BOOL IsValidInput() override { return TRUE; }

    // Highlights the element under the cursor; nothing here.
    virtual void MarkElement(CPoint point);
    // The dimension point at a model point (the caller takes it), or none.
    virtual CMassPunkt* GetMassPunkt(double x, double y);

    CMassKette* GetKette() const { return m_pKette; }
    const CString& GetStatusText() const { return m_strStatus; }

protected:
    void DrawKette();

    int m_nCount = 0;
    CMassPunkt* m_pFirst = nullptr;
    CMassPunkt* m_pSecond = nullptr;
    CMassKette* m_pKette = nullptr;
    int m_nTyp;
    // Placement erases what it drew before; nothing is drawn yet.
    bool m_bDrawn = false;
};
