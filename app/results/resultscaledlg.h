#pragma once
// The drawing scale of a result kind from a value and the length it gets on
// paper. Every change stores the scale and sends the kind's command to the
// owner, which shows that kind with it.
#include "ui/dialog.h"

class CWgvSystem;
class CWgvLoadCase;

class CResultScaleDlg : public CDialog {
public:
    CResultScaleDlg(CWgvSystem* pSystem, CWnd* pOwner);

    // The owner view's active load case (none: nothing to show).
    void SetActiveLoadCase(CWgvLoadCase* loadCase) { m_pActiveLoadCase = loadCase; }
    // Without a load case to show, the message and IDCANCEL; nothing changes.
    INT_PTR DoModal() override;

    // The command of a kind index (moment, shear, normal force, deformation).
    static UINT KindCommand(int kind);
    // s = 10^j × length × 10^e / value × 10; e from the value unit of the
    // kind (forces and moments in MN and MNm, deformations in m).
    static double ScaleOf(int kind, double value, int valueUnit, double length, int lengthUnit);
    // The length that shows the scale s for that value.
    static double LengthOf(int kind, double scale, double value, int valueUnit, int lengthUnit);

    int m_nKind = 0;
    double m_dValue = 1.0;
    int m_nValueUnit = 2;
    double m_dLength = 0.0;
    int m_nLengthUnit = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnKindChange();
    void OnFieldChange();
    // The kind's units and stored scale into the fields; applied when asked.
    void ShowKind(bool apply);
    void FillValueUnits();
    // The fields as they stand; false when one is no number (still typed).
    bool ReadFields(double& value, int& valueUnit, double& length, int& lengthUnit) const;
    // The scale the fields give: the shown scale itself while nothing was
    // edited, so that looking at a kind never changes it.
    double FieldScale(double value, int valueUnit, double length, int lengthUnit) const;
    void Store(int kind, double scale);

    CWgvSystem* m_pSystem;
    CWnd* m_pOwner;
    CWgvLoadCase* m_pActiveLoadCase = nullptr;
    bool m_bShowing = false;
    double m_dShownScale = 0.0;
    CString m_strShownValue, m_strShownLength;
    int m_nShownValueUnit = -1, m_nShownLengthUnit = -1;

    DECLARE_MESSAGE_MAP()
};

// Shown when no load case is there to be drawn.
extern const char* const kChooseLoadCaseFirst; // "Bitte wählen Sie zuerst einen Lastfall aus!"
