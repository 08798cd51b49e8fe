#pragma once
// The page header: a rule and the page number. Its rectangle is relative to
// the corner of the margins.
#include "afx/geometry.h"
#include "afx/object.h"

#include <cstdint>

class CArchive;
class CDC;

class CHeader : public CObject {
    DECLARE_SERIAL(CHeader)
public:
    CHeader();
    explicit CHeader(int number);
    ~CHeader() override;

    virtual BOOL Draw(CDC* dc, double factor, int mode);
    // Page number, then the rectangle top, left, right, bottom.
    void Serialize(CArchive& ar) override;

    int GetHeight() const
    {
        const long long h = static_cast<long long>(m_rect.top) - m_rect.bottom;
        return h > INT32_MAX ? INT32_MAX : (h < INT32_MIN ? INT32_MIN : static_cast<int>(h));
    }
    int GetPageNr() const { return m_nNumber; }
    const CRect& GetRect() const { return m_rect; }

protected:
    CRect m_rect;
    LONG m_nNumber;
};
