/*
 * Constructs the named E-value record, by default "ohne Namen" with 210000.
 */
#include "model/wgvmaterial.h"

IMPLEMENT_SERIAL(CWgvMaterial, CWgvObject, 1)

CWgvMaterial::CWgvMaterial() : m_strMatName("ohne Namen"), m_dE(210000.0) {}
CWgvMaterial::CWgvMaterial(const CString& name, double e) : m_strMatName(name), m_dE(e) {}
