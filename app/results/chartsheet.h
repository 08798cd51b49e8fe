#pragma once
// The display settings of a result kind on three pages: scale and value
// unit, colours of the positive and negative values, value labels.
#include "ui/dialog.h"

class CWgvSystemVerlauf;

class CChartScalePage : public CPropertyPage {
public:
    CChartScalePage();

    double m_dScale = 10.0;
    // Kept beside the fields: the kind decides the unit list, the factor
    // and unit text stay as they were when no unit is chosen.
    CString m_strKind;
    double m_dFactor = 1.0;
    CString m_strUnit;
    int m_nUnit = -1;

    // The unit list of a result kind: texts and factors by index.
    static int UnitCount(const CString& kind);
    static const char* UnitText(const CString& kind, int index);
    static double UnitFactor(const CString& kind, int index);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

class CChartColorPage : public CPropertyPage {
public:
    CChartColorPage();

    COLORREF m_crPositive = RGB(0, 0, 255);
    COLORREF m_crNegative = RGB(255, 0, 0);

protected:
    void OnPositive();
    void OnNegative();
    void OnPaint() override;
    void Choose(COLORREF& colour);
    DECLARE_MESSAGE_MAP()
};

class CChartTextPage : public CPropertyPage {
public:
    CChartTextPage();

    int m_nShowLabels = 0;
    // Offered, and read by nothing.
    int m_nNodeValues = 0;
    int m_nMinMax = 0;
    int m_nInter = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CChartPropertySheet : public CPropertySheet {
public:
    explicit CChartPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr);

    void SetFromSettings(const CWgvSystemVerlauf& settings);
    // Scale, factor and unit, the pens' colours (style and width kept), labels.
    void ApplyToSettings(CWgvSystemVerlauf& settings) const;

    CChartScalePage m_scale;
    CChartColorPage m_color;
    CChartTextPage m_text;
};

// The message of the value checks of the editor's dialogs.
extern const char* const kValueAboveZero; // "Der Wert muß größer als 0 sein!"
