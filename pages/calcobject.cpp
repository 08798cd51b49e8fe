/*
 * Provides a neutral calculation object with extents from -10 to 10 on both axes, no drawing and
 * no results, for derived classes to override.
 */
#include "pages/calcobject.h"

#include "afx/archive.h"

IMPLEMENT_SERIAL(CCalcObject, CCmdTarget, 1)

CCalcObject::CCalcObject() : minX(-10.0), minY(-10.0), maxX(10.0), maxY(10.0) {}
CCalcObject::~CCalcObject() = default;

void CCalcObject::Serialize(CArchive& ar)
{
    // The archive holds bare doubles, so both branches must keep the same order.
    if (ar.IsStoring())
        ar << minX << minY << maxX << maxY;
    else
        ar >> minX >> minY >> maxX >> maxY;
}

double CCalcObject::GetMinX() { return minX; }
double CCalcObject::GetMinY() { return minY; }
double CCalcObject::GetMaxX() { return maxX; }
double CCalcObject::GetMaxY() { return maxY; }
void CCalcObject::Update() {}
BOOL CCalcObject::Draw(CDC*, double, int) { return FALSE; }
WkXY* CCalcObject::Result(int) { return nullptr; }
void CCalcObject::Result(CDiagramm*, int) {}
