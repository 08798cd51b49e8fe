#pragma once
// The page footer: a rule, the owner's emblem and the owner's lines. Its
// rectangle is relative to the corner of the margins; its text is stored,
// not drawn.
#include "afx/cstring.h"
#include "afx/geometry.h"
#include "afx/object.h"

#include <cstdint>

class CArchive;
class CDC;

class CFooter : public CObject {
    DECLARE_SERIAL(CFooter)
public:
    CFooter();
    ~CFooter() override;

    virtual BOOL Draw(CDC* dc, double factor, int mode);
    // Text, then the rectangle top, left, right, bottom.
    void Serialize(CArchive& ar) override;

    int GetHeight() const
    {
        const long long h = static_cast<long long>(m_rect.top) - m_rect.bottom;
        return h > INT32_MAX ? INT32_MAX : (h < INT32_MIN ? INT32_MIN : static_cast<int>(h));
    }
    const CString& GetText() const { return m_strText; }
    const CRect& GetRect() const { return m_rect; }

protected:
    CRect m_rect;
    CString m_strText;
};
