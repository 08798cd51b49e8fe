#pragma once
// The model's update key (the page library's key plus three ids) and the
// model's update link, which writes one value of a received result table
// into a model object.
#include "pages/inputupdate.h"
#include "pages/updatekey.h"

class CWgvObject;

class CWgvKey : public CUpdateKey {
    DECLARE_SERIAL(CWgvKey)
public:
    CWgvKey() = default;
    CWgvKey(int id1, int id2, int id3) : m_nId{id1, id2, id3} {}

    // The base key, then "-%d" for each id.
    CString GetKey() override;
    CString GetFullKey() override;
    int GetId(int i) const { return i >= 0 && i < 3 ? m_nId[i] : -1; }
    void SetId(int i, int id)
    {
        if (i >= 0 && i < 3)
            m_nId[i] = id;
    }

    // The base key's record, then the three ids as int32.
    void Serialize(CArchive& ar) override;

protected:
    CString Ids() const;
    int m_nId[3] = {-1, -1, -1};
};

class CWgvUpdate : public CInputUpdate {
    DECLARE_SERIAL(CWgvUpdate)
public:
    CWgvUpdate() = default;
    CWgvUpdate(const CString& name, CWgvObject* target, int value)
        : CInputUpdate(name), m_pTarget(target), m_nValue(value)
    {
    }

    // A multi-result table of the link's name: the value of the row and
    // column, times the factor, goes to the target's SetValue (which 1).
    // FALSE for another object or name, a missing curve, a row below 1 or
    // no target (a link read from a file has none).
    BOOL Update(COutputObject* received) override;
    CWgvObject* GetTarget() const { return m_pTarget; }
    int GetValue() const { return m_nValue; }

    // The base link's record, then the int32.
    void Serialize(CArchive& ar) override;

protected:
    CWgvObject* m_pTarget = nullptr; // not stored
    int m_nValue = -1;
};
