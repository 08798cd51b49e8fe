#pragma once
// Lines of text in one font on an output page. The object grows to the
// widest line it has drawn and is as tall as its lines.
#include "afx/coll.h"
#include "gdi/gdidefs.h"
#include "pages/outputobject.h"

class CTextObject : public COutputObject {
    DECLARE_SERIAL(CTextObject)
public:
    CTextObject();
    explicit CTextObject(int lineHeight);
    ~CTextObject() override;

    void AddLine(const CString& line);

    void InitMenu(CMenu& menu) override;
    void EditProperties() override;
    void FitSizeToData() override;
    void Draw(CDC* dc, double zoom, UINT flags) override;
    // Takes the lines of a newer text object; measured and fitted anew.
    void UpdateData(COutputObject* newer) override;
    // The font is not stored, only the line height.
    void Serialize(CArchive& ar) override;

    // What the properties dialog applies on OK.
    void SetFont(const LOGFONT& font);

    const CStringList& GetLines() const { return m_lines; }
    int GetLineHeight() const { return m_nLineHeight; }
    // Page units.
    int GetWidth() const { return m_nWidth; }
    BOOL IsMeasurePending() const { return m_bMeasure != 0; }
    const LOGFONT& GetFont() const { return m_font; }

protected:
    LOGFONT m_font;
    int m_nLineHeight;
    CStringList m_lines;
    int m_nWidth;
    int m_bMeasure;
};
