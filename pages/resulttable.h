#pragma once
// Value curves printed as columns of numbers on an output page.
// CResultTable prints one curve as x and y; CMultiResTable prints the x of
// its own curve and the values of further curves there, times a factor.
// The value update dialog and the model's update links read the curves of
// a CMultiResTable through GetData.
#include "afx/coll.h"
#include "gdi/gdidefs.h"
#include "pages/outputobject.h"

class WkXY;

// The table and text font: sans-serif family, TrueType, no face name.
LOGFONT AfxOutputFont(int height);

constexpr UINT ID_TABLE_TIMES10 = 42040;
constexpr UINT ID_TABLE_DIV1000 = 42045;

class CResultTable : public COutputObject {
    DECLARE_SERIAL(CResultTable)
public:
    CResultTable();
    ~CResultTable() override;

    // Takes the curve and deletes the one it had (unless it is the same).
    virtual void SetDiagramm(WkXY* curve, int unused = 0);
    // The object becomes the point; the table starts 100 right and below.
    virtual void SetPosition(CPoint p);

    void InitMenu(CMenu& menu) override;
    void EditProperties() override;
    void Move(CPoint& offset) override;
    void Move(CRect& rect) override;
    void FitSizeToData() override;
    void Draw(CDC* dc, double zoom, UINT flags) override;
    // Exchanges the curves with a newer table of the same class.
    void UpdateData(COutputObject* newer) override;
    // Name, font and factor are not stored.
    void Serialize(CArchive& ar) override;

    void ShowMaximum(int show) { m_nShowMaximum = show; }
    void SetNewPosition(double, CPoint p);
    void SetNewRect(double, CRect r);
    // What the properties dialog applies on OK: the font, and the row
    // height from its height.
    void SetFont(const LOGFONT& font);

    WkXY* GetCurve() const { return m_pData; }
    const CString& GetName() const { return m_strName; }
    double GetFactor() const { return m_dFactor; }
    int GetRowHeight() const { return m_nRowHeight; }
    const CRect& GetTableRect() const { return m_tableRect; }
    const LOGFONT& GetFont() const { return m_font; }

protected:
    void OnScale(UINT id);
    // The table 100 right and below the object's corner, its size kept.
    void FollowRect();
    // Origin and font for the table text; Finish undoes both and draws the outlines.
    struct TextScope;
    void DrawOutlines(CDC* dc, double zoom) const;
    // Count, then x and y per point; a new curve on loading (null on none).
    static void SerializeCurve(CArchive& ar, WkXY*& curve, const char* name);

    LOGFONT m_font;
    CRect m_tableRect;
    WkXY* m_pData;
    CString m_strName;
    int m_nShowMaximum;
    int m_nRowHeight;
    double m_dFactor;

    DECLARE_MESSAGE_MAP()
};

class CMultiResTable : public CResultTable {
    DECLARE_SERIAL(CMultiResTable)
public:
    CMultiResTable();
    explicit CMultiResTable(const CString& name);
    explicit CMultiResTable(UINT nameId);
    ~CMultiResTable() override;

    // A further column; the table owns it.
    void AddData(WkXY* curve);
    int NumSpalten() const;
    // 0: the own curve; 1 .. columns: the further ones; else null. The
    // table keeps them.
    WkXY* GetData(int i) const;

    void InitMenu(CMenu& menu) override;
    void FitSizeToData() override;
    void Draw(CDC* dc, double zoom, UINT flags) override;
    void UpdateData(COutputObject* newer) override;
    void Serialize(CArchive& ar) override;

protected:
    CPtrList m_columns; // WkXY*
};
