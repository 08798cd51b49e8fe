#pragma once
// The identity by which a later calculation finds the output object it
// replaces: a source file key and a number.
#include "afx/cstring.h"
#include "afx/object.h"

class CArchive;

class CUpdateKey : public CObject {
    DECLARE_SERIAL(CUpdateKey)
public:
    CUpdateKey();
    CUpdateKey(const CString& fileKey, unsigned number);
    ~CUpdateKey() override;

    // The number as "%d" ("-1" for a fresh key).
    virtual CString GetKey();
    // File key, " - ", number.
    virtual CString GetFullKey();
    CString GetFileKey() const { return m_strFileKey; }

    // int32 number, then the file key.
    void Serialize(CArchive& ar) override;

protected:
    CString m_strFileKey;
    LONG m_nNumber;
};
