#pragma once
// Load cases: named, factored sums of load pictures. A load case owns its
// entries, not the pictures.
#include "afx/coll.h"
#include "afx/cstring.h"
#include "model/wgvobject.h"

class COutputModel;
class CWgvBalken;
class CWgvVertex;
class CWgvLast;
class CWgvLoadPicture;
class IStructuralSystem;

class C_SFacLP : public CObject {
    DECLARE_SERIAL(C_SFacLP)
public:
    void Serialize(CArchive& ar) override;
    C_SFacLP() = default;
    C_SFacLP(CWgvLoadPicture* picture, double factor) : m_pPicture(picture), m_dFactor(factor) {}

    CWgvLoadPicture* GetPicture() const { return m_pPicture; }
    double GetFactor() const { return m_dFactor; }
    void SetFactor(double factor) { m_dFactor = factor; }

private:
    CWgvLoadPicture* m_pPicture = nullptr;
    double m_dFactor = 0.0;
};

class CWgvLoadCase : public CWgvObject {
    DECLARE_SERIAL(CWgvLoadCase)
public:
    void Serialize(CArchive& ar) override;
    CWgvLoadCase();
    explicit CWgvLoadCase(const CString& title);
    CWgvLoadCase(const CWgvLoadCase&) = delete;
    CWgvLoadCase& operator=(const CWgvLoadCase&) = delete;
    ~CWgvLoadCase() override;

    void AddLoadPicture(CWgvLoadPicture* picture, double factor);
    POSITION GetHeadPosition() const { return m_entries.GetHeadPosition(); }
    CWgvLoadPicture* GetNextLoadPicture(POSITION& pos) const;
    int GetCount() const { return static_cast<int>(m_entries.GetCount()); }
    // Entry by index from 0: picture nullptr and factor 0.0 out of range.
    CWgvLoadPicture* GetLoadPicture(int index) const;
    double GetLoadPictureFactor(int index) const;

    BOOL NeedsCalculation() const { return m_nCalculated == 0; }
    void SetNeedsCalculation(BOOL needs) { m_nCalculated = needs ? 0 : 1; }

    // Factor of the first entry of the picture; 0.0 when it has none.
    double GetFactor(const CWgvLoadPicture* picture) const;
    // Sets the factor of every entry of the picture.
    void SetFactor(const CWgvLoadPicture* picture, double factor);
    void RemoveLoadPicture(const CWgvLoadPicture* picture);
    BOOL HoldsPicture(const CWgvLoadPicture* picture) const;

    CWgvLast* HitBeamLoad(int x, int y) const;
    CWgvLast* HitNodeLoad(int x, int y) const;
    CWgvBalken* HitBeam(int x, int y) const;
    CWgvVertex* HitNode(int x, int y) const;

    int Draw(COutputModel* model, UINT id) override;
    // Every entry's picture with its factor, always as the solver's load case 1.
    void SendToSolver(IStructuralSystem* solver);

private:
    CTypedPtrList<CObList, C_SFacLP*> m_entries;
    int m_nCalculated = 0;
};
