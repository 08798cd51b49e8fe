#pragma once
// What the page library and the graphic input view ask of the model behind
// a context document: its extents, and a recalculation after edits.
#include "afx/object.h"
#include "ui/cmdtarget.h"

class CArchive;
class CDC;
class CDiagramm;
class WkXY;

class CCalcObject : public CCmdTarget {
    DECLARE_SERIAL(CCalcObject)
public:
    CCalcObject();
    ~CCalcObject() override;

    void Serialize(CArchive& ar) override;

    virtual double GetMinX();
    virtual double GetMinY();
    virtual double GetMaxX();
    virtual double GetMaxY();
    virtual void Update();
    virtual BOOL Draw(CDC* dc, double scale, int flags);
    // A new curve the caller owns, or null.
    virtual WkXY* Result(int quantity);
    virtual void Result(CDiagramm* diagram, int quantity);

protected:
    double minX;
    double minY;
    double maxX;
    double maxY;
};
