#pragma once
// The old numbered load model: per-beam and per-node containers of loads
// under a load-case number, and the system's numbered load-case records.
// Kept for old structure files and a few automation members; nothing of it
// is sent to the solver.
#include "afx/coll.h"
#include "afx/cstring.h"
#include "model/wgvobject.h"

class COutputModel;
class CWgvBalken;
class CWgvVertex;
class CWgvLast;

class CWgvLastfall : public CWgvObject {
    DECLARE_SERIAL(CWgvLastfall)
public:
    void Serialize(CArchive& ar) override;
    CWgvLastfall() = default;
    explicit CWgvLastfall(const CString& name) : m_strCaseName(name) {}
    explicit CWgvLastfall(int number) : m_nNumber(number) {}
    CWgvLastfall(const CWgvLastfall&) = delete;
    CWgvLastfall& operator=(const CWgvLastfall&) = delete;
    ~CWgvLastfall() override;

    // Draws nothing.
    int Draw(COutputModel* model, UINT id) override;
    void Detach() override {}
    // The beam draws its containers of the current number with a red pen,
    // selected only for them; the previous pen is selected back.
    int DrawForBeam(COutputModel* model, UINT id, CWgvBalken* beam);

    int GetNumber() const { return m_nNumber; }
    CString GetName() override { return m_strCaseName; }
    CWgvLast* GetFirstLoad() const;
    // Takes a reference; a load already held is not added twice. FALSE then.
    BOOL AddLoad(CWgvLast* load);
    // Releases the load, deleting it when no other holder remains.
    BOOL RemoveLoad(CWgvLast* load);
    void RemoveAllLoads();
    BOOL HoldsLoad(const CWgvLast* load) const;
    CTypedPtrList<CObList, CWgvLast*>& GetLoads() { return m_loads; }
    CTypedPtrList<CObList, CWgvLastfall*>& GetSubCases() { return m_subCases; }
    void ClearDrawCache();

    CWgvBalken* GetOwner() const { return m_pOwner; }
    void SetOwner(CWgvBalken* beam) { m_pOwner = beam; }

private:
    CString m_strCaseName;
    int m_nNumber = 0;
    CTypedPtrList<CObList, CWgvLast*> m_loads;
    CTypedPtrList<CObList, CWgvLastfall*> m_subCases;
    CWgvBalken* m_pOwner = nullptr;
};

class CWgvKnotenLastfall : public CWgvObject {
    DECLARE_SERIAL(CWgvKnotenLastfall)
public:
    void Serialize(CArchive& ar) override;
    CWgvKnotenLastfall() = default;
    explicit CWgvKnotenLastfall(const CString& name) : m_strCaseName(name) {}
    explicit CWgvKnotenLastfall(int number) : m_nNumber(number) {}
    CWgvKnotenLastfall(const CWgvKnotenLastfall&) = delete;
    CWgvKnotenLastfall& operator=(const CWgvKnotenLastfall&) = delete;
    ~CWgvKnotenLastfall() override;

    // Each load at the owner node; nothing without an owner.
    int Draw(COutputModel* model, UINT id) override;

    int GetNumber() const { return m_nNumber; }
    CString GetName() override { return m_strCaseName; }
    CWgvLast* GetFirstLoad() const;
    BOOL AddLoad(CWgvLast* load);
    BOOL RemoveLoad(CWgvLast* load);
    void RemoveAllLoads();
    BOOL HoldsLoad(const CWgvLast* load) const;
    CTypedPtrList<CObList, CWgvLast*>& GetLoads() { return m_loads; }
    void ClearDrawCache();

    CWgvVertex* GetOwner() const { return m_pOwner; }
    void SetOwner(CWgvVertex* node) { m_pOwner = node; }

private:
    CString m_strCaseName;
    int m_nNumber = 0;
    CTypedPtrList<CObList, CWgvLast*> m_loads;
    CWgvVertex* m_pOwner = nullptr;
};

class CSystemLastfall : public CObject {
    DECLARE_SERIAL(CSystemLastfall)
public:
    void Serialize(CArchive& ar) override;
    CSystemLastfall() = default;
    CSystemLastfall(const CString& name, int number) : m_strName(name), m_nNumber(number) {}
    // Named "Lastfall " and the number as "%5d".
    explicit CSystemLastfall(int number);

    int GetNumber() const { return m_nNumber; }
    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    const CString& GetDescription() const { return m_strDescription; }
    void SetDescription(const CString& text) { m_strDescription = text; }
    int GetFlagA() const { return m_nFlagA; }
    void SetFlagA(int flag) { m_nFlagA = flag; }
    int GetExtra() const { return m_nExtra; }
    void SetExtra(int value) { m_nExtra = value; }
    BOOL NeedsCalculation() const { return m_nCalculated == 0; }
    void SetNeedsCalculation(BOOL needs) { m_nCalculated = needs ? 0 : 1; }
    CObList& GetList1() { return m_list1; }
    CObList& GetList2() { return m_list2; }

private:
    CString m_strName;
    CString m_strDescription;
    int m_nNumber = 0;
    int m_nFlagA = 0;
    int m_nCalculated = 0;
    int m_nExtra = 0;
    CObList m_list1;
    CObList m_list2;
};
