/*
 * Sets the starting values for drawing a result type: solid pens of width 1, blue for positive and
 * red for negative values, and a reversed sign for "M".
 */
#include "model/systemverlauf.h"

IMPLEMENT_SERIAL(CWgvSystemVerlauf, CObject, VERSIONABLE_SCHEMA | 6)

namespace {

LOGPEN SolidPen(COLORREF color)
{
    LOGPEN pen;
    pen.lopnStyle = PS_SOLID;
    // Only x counts as the width of a LOGPEN; y is ignored.
    pen.lopnWidth = POINT{1, 0};
    pen.lopnColor = color;
    return pen;
}

} // namespace

CWgvSystemVerlauf::CWgvSystemVerlauf()
    : m_penPositive(SolidPen(RGB(0, 0, 255))), m_penNegative(SolidPen(RGB(255, 0, 0)))
{
}

CWgvSystemVerlauf::CWgvSystemVerlauf(const CString& name) : CWgvSystemVerlauf()
{
    m_strName = name;
    if (name == "M")
        m_dFactor = -1.0;
}
