/*
 * Holds a section name with the three values A, Iy and Iz. The constructors fill them, and the
 * public getters only read them.
 */
#pragma once
#include "model/wgvobject.h"

class CWgvQuerschnitt : public CWgvObject {
    DECLARE_SERIAL(CWgvQuerschnitt)
public:
    void Serialize(CArchive& ar) override;
    CWgvQuerschnitt();
    CWgvQuerschnitt(const CString& name, double a, double iy, double iz);

    const CString& GetSectionName() const { return m_strQName; }
    double GetA() const { return m_dA; }
    double GetIy() const { return m_dIy; }
    double GetIz() const { return m_dIz; }

private:
    CString m_strQName;
    double m_dA, m_dIy, m_dIz;
};
