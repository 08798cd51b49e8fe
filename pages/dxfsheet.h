#pragma once
// The properties of a DXF picture: scale, layers and counts. Every page
// works on the drawing itself; nothing is undone on Cancel.
#include "gdi/gdidefs.h"
#include "ui/dialog.h"

class CDxf;
class CDxfLayer;

// Item 0 is "Andere Farbe"; every other item's data is a colour.
class CColorComboBox : public CComboBox {
public:
    static constexpr const char* kOtherColor = "Andere Farbe";
    // The first item from 1 with that colour, else a new one.
    int FindColor(COLORREF color);
    int AddColor(COLORREF color);
    COLORREF GetColor(int index) const { return static_cast<COLORREF>(GetItemData(index)); }
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
};

// Every item's data is a pen style.
class CPenStyleComboBox : public CComboBox {
public:
    int AddStyle(int style);
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
};

class CDxfScaleDlg : public CPropertyPage {
public:
    enum { IDD = 131 };
    CDxfScaleDlg();
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnApply() override;

    CDxf* m_pDxf = nullptr;
    double m_n = 1.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDeltaPos(NMHDR* hdr, LRESULT* result);
    // Reads and checks n; the factor follows only a valid n.
    BOOL TakeScale();
    DECLARE_MESSAGE_MAP()
};

class CDxfLayerDlg : public CPropertyPage {
public:
    enum { IDD = 939 };
    CDxfLayerDlg();
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    BOOL OnApply() override;

    CDxf* m_pDxf = nullptr;
    CDxfLayer* m_pAktLayer = nullptr;
    int m_bShown = 0;
    int m_nWidth = 1;
    LOGPEN m_pen{};
    CListBox m_layers;
    CColorComboBox m_colors;
    CPenStyleComboBox m_styles;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSelchangeLayer();
    void OnSelchangeColor();
    void OnSelchangeStyle();
    void OnDeltaPos(NMHDR* hdr, LRESULT* result);
    // The controls into the layer left behind.
    void StoreLayer();
    void LoadLayer(CDxfLayer* layer);
    int StyleAt(int index) const;
    DECLARE_MESSAGE_MAP()
};

class CDxfInfoPage : public CPropertyPage {
public:
    enum { IDD = 944 };
    CDxfInfoPage();
    BOOL OnInitDialog() override;

    CDxf* m_pDxf = nullptr;
};

class CDxfSheet : public CPropertySheet {
    DECLARE_DYNAMIC(CDxfSheet)
public:
    CDxfSheet();
    BOOL OnInitDialog() override;
    INT_PTR DoModal() override;

    CDxf* m_pDxf = nullptr;
    CDxfScaleDlg m_scale;
    CDxfLayerDlg m_layer;
    CDxfInfoPage m_info;
};

// Pen styles of the style combo's positions 0 to 4.
constexpr int kDxfPenStyles[5] = {PS_SOLID, PS_DASH, PS_DASHDOT, PS_DASHDOTDOT, PS_DOT};
