#pragma once
// A stored link from a named output object to some input: when an updated
// object of that name arrives, the link takes one of its values. The base
// takes nothing; the model's link does the work.
#include "afx/cstring.h"
#include "afx/object.h"
#include "pages/pagedoc.h"

class CArchive;

class CInputUpdate : public CObject, public CInputUpdateLink {
    DECLARE_SERIAL(CInputUpdate)
public:
    CInputUpdate() = default;
    explicit CInputUpdate(const CString& name) : m_strName(name) {}
    ~CInputUpdate() override = default;

    // 1-based row; column 0 takes the position, k >= 1 data curve k.
    void SetTableIndex(int row, int column)
    {
        m_nRow = row;
        m_nColumn = column;
    }
    void SetFaktor(double factor) { m_dFaktor = factor; }

    const CString& GetName() const { return m_strName; }
    int GetRow() const { return m_nRow; }
    int GetColumn() const { return m_nColumn; }
    double GetFaktor() const { return m_dFaktor; }

    BOOL Update(COutputObject* received) override;
    // Name, int32 row, int32 column, double factor.
    void Serialize(CArchive& ar) override;

protected:
    CString m_strName;
    int m_nRow = 0;
    int m_nColumn = 0;
    double m_dFaktor = 1.0;
};
