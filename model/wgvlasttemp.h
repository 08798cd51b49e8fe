#pragma once
// Temperature change, temperature difference and support settlement of a
// beam. Stored, drawn and split; the solver is not told of them.
#include "model/wgvlast.h"

class CWgvTemperaturlast : public CWgvBalkenLast {
    DECLARE_SERIAL(CWgvTemperaturlast)
public:
    void Serialize(CArchive& ar) override;
    CWgvTemperaturlast() = default;
    // T in K, positive for warming.
    CWgvTemperaturlast(const CString& label, double t);
    CWgvTemperaturlast(const CWgvTemperaturlast& other);

    int Draw(COutputModel* model, UINT id) override;
    int EndDrag() override { return 1; }
    int ChangeValueBy(double dx, double dy) override;
    void SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2,
                   CWgvLoadPicture* picture, CObList& made) override;

    double GetT() const { return m_dT; }
    void SetT(double t) { m_dT = t; }

private:
    double m_dT = 0.0;
};

class CWgvTemperaturdifferenz : public CWgvBalkenLast {
    DECLARE_SERIAL(CWgvTemperaturdifferenz)
public:
    void Serialize(CArchive& ar) override;
    CWgvTemperaturdifferenz() = default;
    // Temperatures in °C, height in cm.
    CWgvTemperaturdifferenz(const CString& label, double top, double bottom, double height);
    CWgvTemperaturdifferenz(const CWgvTemperaturdifferenz& other);

    // Two triangles at midspan, the warmer side red; no pick region.
    int Draw(COutputModel* model, UINT id) override;
    int EndDrag() override { return 1; }
    int ChangeValueBy(double dx, double dy) override;
    void SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2,
                   CWgvLoadPicture* picture, CObList& made) override;

    double GetTop() const { return m_dTop; }
    double GetBottom() const { return m_dBottom; }
    double GetHeight() const { return m_dHeight; }
    void SetTemperatures(double top, double bottom, double height)
    {
        m_dTop = top;
        m_dBottom = bottom;
        m_dHeight = height;
    }

private:
    double m_dTop = 0.0;
    double m_dBottom = 0.0;
    double m_dHeight = 0.0;
};

class CWgvStuetzensenkung : public CWgvBalkenLast {
    DECLARE_SERIAL(CWgvStuetzensenkung)
public:
    void Serialize(CArchive& ar) override;
    CWgvStuetzensenkung();
    // Rotations in degrees, displacements in cm.
    CWgvStuetzensenkung(const CString& label, double phiA, double phiB, double uA, double uB, double wA,
                        double wB, int global);
    CWgvStuetzensenkung(const CWgvStuetzensenkung& other);

    int Draw(COutputModel* model, UINT id) override;
    int EndDrag() override { return 1; }
    int ChangeValueBy(double dx, double dy) override;
    // Two parts from A to the interpolated middle values and from them to B.
    void SplitOnto(CWgvBalken* oldBeam, CWgvBalken* beam1, CWgvBalken* beam2,
                   CWgvLoadPicture* picture, CObList& made) override;

    double GetPhiA() const { return m_dPhiA; }
    double GetPhiB() const { return m_dPhiB; }
    double GetUA() const { return m_dUA; }
    double GetUB() const { return m_dUB; }
    double GetWA() const { return m_dWA; }
    double GetWB() const { return m_dWB; }
    void SetSettlement(double phiA, double phiB, double uA, double uB, double wA, double wB)
    {
        m_dPhiA = phiA;
        m_dPhiB = phiB;
        m_dUA = uA;
        m_dUB = uB;
        m_dWA = wA;
        m_dWB = wB;
    }

private:
    double m_dPhiA = 0.0;
    double m_dPhiB = 0.0;
    double m_dUA = 0.0;
    double m_dUB = 0.0;
    double m_dWA = 0.0;
    double m_dWB = 0.0;
};
