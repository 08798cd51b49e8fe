/*
 * Sets up a cross-section, either from the given values or as "ohne Namen" with 60, 40000 and
 * 20000.
 */
#include "model/wgvquerschnitt.h"

IMPLEMENT_SERIAL(CWgvQuerschnitt, CWgvObject, 1)

CWgvQuerschnitt::CWgvQuerschnitt() : m_strQName("ohne Namen"), m_dA(60.0), m_dIy(40000.0), m_dIz(20000.0) {}
CWgvQuerschnitt::CWgvQuerschnitt(const CString& name, double a, double iy, double iz)
    : m_strQName(name), m_dA(a), m_dIy(iy), m_dIz(iz)
{
}
