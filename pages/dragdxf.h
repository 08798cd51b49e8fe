#pragma once
// A DXF drawing on an output page: drawn at the object's place, its
// properties edited in a sheet and saved as a DXF file.
#include "pages/outputobject.h"
#include "ui/commdlg.h"
#include "ui/dialog.h"

class CDxf;
class CDxfDC;
class CCalcObject;

constexpr UINT ID_DXF_SAVE = 42039;

class CDragDxf : public COutputObject {
    DECLARE_SERIAL(CDragDxf)
public:
    CDragDxf();
    // The recorder's drawing, sized from the rectangle's top left corner.
    explicit CDragDxf(CDxfDC* recorder);
    // Takes the drawing.
    explicit CDragDxf(CDxf* drawing);
    // Takes the drawing and fits it into rect.
    CDragDxf(CDxf* drawing, const CRect& rect);
    ~CDragDxf() override;

    void InitMenu(CMenu& menu) override;
    void EditProperties() override;
    void FitSizeToData() override;
    void Draw(CDC* dc, double s, UINT flags) override;
    // The drawings change places: the old one leaves with the newer object.
    void UpdateData(COutputObject* newer) override;
    // Sizes the rectangle to the drawing; the argument is not used.
    virtual void Scale(double s);
    virtual BOOL Update(CCalcObject* calc);

    // Layer pens are not stored.
    void Serialize(CArchive& ar) override;

    void SetPicture(CDxfDC* recorder);
    void ResetContent();
    void ScaleDataToSize(int w, int h);
    CDxf* GetDxf() const { return m_pDxf; }

    // Command 42039; FALSE when cancelled or not written.
    BOOL SaveAsDxf();

protected:
    void OnSaveDxf();

    CDxf* m_pDxf = nullptr;

    DECLARE_MESSAGE_MAP()
};

// The options of the save dialog; they change nothing that is written.
class CDxfOptionsDlg : public CDialog {
public:
    enum { IDD = 941 };
    CDxfOptionsDlg();
};

class CDxfSaveDialog : public CFileDialog {
public:
    CDxfSaveDialog();
    // Button "Optionen..." (118).
    void OnOptions();

protected:
    void OnInitDone() override;
};

// Templates of the DXF picture's dialogs and sheet pages.
void AfxRegisterDxfPictureResources();
