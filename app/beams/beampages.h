#pragma once
// The property pages of a beam: name and type (with the basic types),
// geometry, topology, hinges, cross section and material. Pages only carry
// values; their sheet is filled and applied by its caller.
#include "ui/dialog.h"

class CBeamSheetBase;

// "Der Wert muß größer als 0 sein!"
extern const char* const kValueNotPositive;

class CBeamPropType : public CPropertyPage {
    DECLARE_DYNCREATE(CBeamPropType)
public:
    CBeamPropType();
    BOOL OnInitDialog() override;

    // Loads the basic type of that name into the pages of the holding sheet:
    // A, Iy, E, the hinges and the type text. FALSE (after the message) when
    // there is no such type or the database cannot be read: nothing changes.
    BOOL LoadBasicType(const CString& name);
    // Stores the values of the holding sheet as a new basic type. FALSE
    // (after the message) for an empty or existing name or a failed write.
    BOOL StoreBasicType(const CString& name);

    CString m_strName;
    CString m_strType;
    CString m_strBaseType;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSelchangeBaseType();
    void OnDefine();
    CBeamSheetBase* Sheet() const;
    DECLARE_MESSAGE_MAP()
};

class CBeamPropGeo : public CPropertyPage {
    DECLARE_DYNCREATE(CBeamPropGeo)
public:
    CBeamPropGeo();
    BOOL OnInitDialog() override;

    double m_dLength = 0.0; // m
    double m_dAngle = 0.0;  // degrees
    int m_nChoice = -1;     // 0 keep node A, 1 keep node B, -1 none

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnKeep();
    void EnableEdits();
    DECLARE_MESSAGE_MAP()
};

class CBeamPropTopo : public CPropertyPage {
    DECLARE_DYNCREATE(CBeamPropTopo)
public:
    CBeamPropTopo();

    int m_nNodeA = 0;
    double m_dXA = 0.0, m_dYA = 0.0;
    int m_nNodeB = 0;
    double m_dXB = 0.0, m_dYB = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CBeamPropHinge : public CPropertyPage {
    DECLARE_DYNCREATE(CBeamPropHinge)
public:
    CBeamPropHinge();
    int m_nHinge = -1; // hinge code, -1 none chosen

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CBeamPropCross : public CPropertyPage {
    DECLARE_DYNCREATE(CBeamPropCross)
public:
    CBeamPropCross();
    double m_dA = 0.0;  // cm²
    double m_dIy = 0.0; // cm⁴

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDatabase();
    DECLARE_MESSAGE_MAP()
};

class CBeamPropMat : public CPropertyPage {
    DECLARE_DYNCREATE(CBeamPropMat)
public:
    CBeamPropMat();
    double m_dE = 0.0;      // MN/m²
    double m_dAlphaT = 0.0; // 1/K

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDatabase();
    DECLARE_MESSAGE_MAP()
};
