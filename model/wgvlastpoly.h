#pragma once
// Polygonal loads: values given point by point along the beam. The model
// stores, draws and splits them; the solver is not told of them.
#include "model/wgvlast.h"

class WkXY;

class CWgvPolyLast : public CWgvBalkenLast {
    DECLARE_SERIAL(CWgvPolyLast)
public:
    void Serialize(CArchive& ar) override;
    CWgvPolyLast();
    // Takes ownership of the curve (x along the beam, y the value).
    CWgvPolyLast(const CString& label, double angle, WkXY* curve);
    CWgvPolyLast(const CWgvPolyLast&) = delete;
    ~CWgvPolyLast() override;

    // The value line; without a curve or points the line from start to end.
    // No pen of its own and no pick region.
    int Draw(COutputModel* model, UINT id) override;
    int EndDrag() override { return 0; }
    // The curve is cut at the split position: each part keeps the points on
    // its side and the value at the cut.
    void SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2,
                   CWgvLoadPicture* picture, CObList& made) override;

    WkXY* GetCurve() const { return m_pCurve; }
    // Takes ownership; the previous curve is deleted.
    void SetCurve(WkXY* curve);

protected:
    // A new load of this class with the label and direction of this one.
    virtual CWgvPolyLast* MakePart(WkXY* curve) const;

    WkXY* m_pCurve;
};

class CWgvPolyLastFromFile : public CWgvPolyLast {
    DECLARE_SERIAL(CWgvPolyLastFromFile)
public:
    void Serialize(CArchive& ar) override;
    CWgvPolyLastFromFile() = default;
    CWgvPolyLastFromFile(const CString& label, double angle, const CString& fileName);

    const CString& GetFileName() const { return m_strFileName; }

protected:
    CWgvPolyLast* MakePart(WkXY* curve) const override;

private:
    CString m_strFileName;
};

class CWgvPolyLastFromConnection : public CWgvPolyLast {
    DECLARE_SERIAL(CWgvPolyLastFromConnection)
public:
    void Serialize(CArchive& ar) override;
    CWgvPolyLastFromConnection() = default;
    CWgvPolyLastFromConnection(const CString& label, double angle, const CString& connection);

    const CString& GetConnection() const { return m_strConnection; }

protected:
    CWgvPolyLast* MakePart(WkXY* curve) const override;

private:
    CString m_strConnection;
};
