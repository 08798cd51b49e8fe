#pragma once
// Named value records the editor offers; a beam copies their values.
#include "model/wgvobject.h"

class CWgvMaterial : public CWgvObject {
    DECLARE_SERIAL(CWgvMaterial)
public:
    void Serialize(CArchive& ar) override;
    CWgvMaterial();
    CWgvMaterial(const CString& name, double e);

    const CString& GetMaterialName() const { return m_strMatName; }
    double GetE() const { return m_dE; }
    void SetE(double e) { m_dE = e; }

private:
    CString m_strMatName;
    double m_dE;
};
