/*
 * Stores position and value of a result point; the beam passed in is not used.
 */
#include "model/wgvresult.h"

IMPLEMENT_SERIAL(CWgvResult, CWgvObject, VERSIONABLE_SCHEMA | 6)

void CWgvResult::SetValues(CWgvBalken*, double x, double value)
{
    m_dX = x;
    m_dValue = value;
}
