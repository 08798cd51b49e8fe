#pragma once
// Entities of a DXF drawing: the common part (layer name, pen, brush) and the
// nine kinds the library reads, records, draws and writes.
#include "dxf/dxfplatform.h"
#include "dxf/dxfio.h"

#include <memory>

class COutputModel;

// Pens and brushes are shared between a drawing's pools, its entities and
// the recorder, so that none of them can be left pointing at a freed one.
using DxfPenPtr = std::shared_ptr<CPen>;
using DxfBrushPtr = std::shared_ptr<CBrush>;

// The pen most recently selected into any recording device context; every new
// entity starts with it.
const DxfPenPtr& DxfLastRecordedPen();
void DxfSetLastRecordedPen(DxfPenPtr pen);

// While a layer with a default pen draws, that pen replaces the entities' own.
CPen* DxfOverridePen();
void DxfSetOverridePen(CPen* pen);

class CDxfEntity : public CObject {
    DECLARE_SERIAL(CDxfEntity)
public:
    CDxfEntity();
    ~CDxfEntity() override;
    void Serialize(CArchive& ar) override;

    // Reads the group codes up to and including the next "  0" line.
    virtual void Read(CDxfReader& in);
    // The base writes the common part: "  8" and the layer name.
    virtual void Write(CDxfWriter& out) const;
    virtual void Draw(COutputModel* model, double f, UINT id);
    virtual void DrawGraphic(CDC* dc, double f);
    virtual void DrawText(CDC* dc, double f, double textScale);
    virtual double GetMinX() const { return 0.0; }
    virtual double GetMinY() const { return 0.0; }
    virtual double GetMaxX() const { return 0.0; }
    virtual double GetMaxY() const { return 0.0; }
    // A new entity of the same kind with the same layer and values, or none.
    virtual CDxfEntity* Copy() const { return nullptr; }
    virtual CString GetTyp() const { return "keines"; }

    void SetLayer(const CString& name) { m_strLayer = name; }
    const CString& GetLayer() const { return m_strLayer; }
    // Fills only an empty pen.
    void SetPen(DxfPenPtr pen);
    CPen* GetPen() const { return m_pPen.get(); }
    const DxfPenPtr& GetPenPtr() const { return m_pPen; }
    void SetBrush(DxfBrushPtr brush) { m_pBrush = std::move(brush); }
    CBrush* GetBrush() const { return m_pBrush.get(); }
    // Gives the layer name to another entity.
    void CopyValue(CDxfEntity* other) const;

    // Select the pen (the override pen first) and the brush around drawing.
    void InitGraphic(CDC* dc);
    void DeInitGraphic(CDC* dc);

protected:
    // Stores one group value; the common part takes the layer name (8) and
    // ignores every other code.
    virtual void ReadGroup(int code, const CDxfReader& in);

    CString m_strLayer;
    DxfPenPtr m_pPen;
    DxfBrushPtr m_pBrush;
    CPen* m_pOldPen = nullptr;
    CBrush* m_pOldBrush = nullptr;
    bool m_bPenSelected = false;
    bool m_bBrushSelected = false;
};

class CDxfLine : public CDxfEntity {
    DECLARE_SERIAL(CDxfLine)
public:
    CDxfLine() = default;
    CDxfLine(double x0, double y0, double z0, double x1, double y1, double z1);
    void Serialize(CArchive& ar) override;
    void Write(CDxfWriter& out) const override;
    void Draw(COutputModel* model, double f, UINT id) override;
    void DrawGraphic(CDC* dc, double f) override;
    double GetMinX() const override;
    double GetMinY() const override;
    double GetMaxX() const override;
    double GetMaxY() const override;
    CDxfEntity* Copy() const override;
    CString GetTyp() const override { return "Line"; }

    double X0() const { return m_dX0; }
    double Y0() const { return m_dY0; }
    double Z0() const { return m_dZ0; }
    double X1() const { return m_dX1; }
    double Y1() const { return m_dY1; }
    double Z1() const { return m_dZ1; }

    double m_dX0 = 0.0, m_dY0 = 0.0, m_dZ0 = 0.0;
    double m_dX1 = 0.0, m_dY1 = 0.0, m_dZ1 = 0.0;

protected:
    void ReadGroup(int code, const CDxfReader& in) override;
};

class CDxfCircle : public CDxfEntity {
    DECLARE_SERIAL(CDxfCircle)
public:
    CDxfCircle() = default;
    CDxfCircle(double x, double y, double z, double radius);
    void Serialize(CArchive& ar) override;
    void Write(CDxfWriter& out) const override;
    void DrawGraphic(CDC* dc, double f) override;
    double GetMinX() const override { return m_dX - m_dRadius; }
    double GetMinY() const override { return m_dY - m_dRadius; }
    double GetMaxX() const override { return m_dX + m_dRadius; }
    double GetMaxY() const override { return m_dY + m_dRadius; }
    CDxfEntity* Copy() const override;
    CString GetTyp() const override { return "Circle"; }

    double m_dX = 0.0, m_dY = 0.0, m_dZ = 0.0, m_dRadius = 0.0;

protected:
    void ReadGroup(int code, const CDxfReader& in) override;
    void WriteCircle(CDxfWriter& out, const char* keyword) const;
};

// Builds on the circle's fields; its class record names CDxfEntity as base.
class CDxfArc : public CDxfCircle {
    DECLARE_SERIAL(CDxfArc)
public:
    CDxfArc() = default;
    CDxfArc(double x, double y, double z, double radius, double startAngle, double endAngle);
    void Serialize(CArchive& ar) override;
    void Write(CDxfWriter& out) const override;
    void DrawGraphic(CDC* dc, double f) override;
    double GetMinX() const override;
    double GetMinY() const override;
    double GetMaxX() const override;
    double GetMaxY() const override;
    CDxfEntity* Copy() const override;
    CString GetTyp() const override { return "Arc"; }

    double m_dStartAngle = 0.0, m_dEndAngle = 0.0; // degrees

protected:
    void ReadGroup(int code, const CDxfReader& in) override;

private:
    double EndX(double angle) const;
    double EndY(double angle) const;
};

class CDxfPoint : public CDxfEntity {
    DECLARE_SERIAL(CDxfPoint)
public:
    CDxfPoint() = default;
    CDxfPoint(double x, double y, double z);
    void Serialize(CArchive& ar) override;
    void Write(CDxfWriter& out) const override;
    void DrawGraphic(CDC* dc, double f) override;
    double GetMinX() const override { return m_dX; }
    double GetMinY() const override { return m_dY; }
    double GetMaxX() const override { return m_dX; }
    double GetMaxY() const override { return m_dY; }
    CDxfEntity* Copy() const override;
    CString GetTyp() const override { return "Point"; }

    double m_dX = 0.0, m_dY = 0.0, m_dZ = 0.0, m_dAngle = 0.0;

protected:
    void ReadGroup(int code, const CDxfReader& in) override;
    void WritePoint(CDxfWriter& out, const char* keyword) const;
};

// Builds on the point's fields; its class record names CDxfEntity as base.
class CDxfVertex : public CDxfPoint {
    DECLARE_SERIAL(CDxfVertex)
public:
    CDxfVertex() = default;
    CDxfVertex(double x, double y, double z, int flag);
    void Serialize(CArchive& ar) override;
    void Write(CDxfWriter& out) const override;
    void DrawGraphic(CDC* dc, double f) override;
    // Moves to the vertex without drawing.
    void DrawStart(CDC* dc, double f);
    CDxfEntity* Copy() const override;
    CString GetTyp() const override { return "Vertex"; }

    int m_nFlag = 0;

protected:
    void ReadGroup(int code, const CDxfReader& in) override;
};

class CDxfRectangle : public CDxfEntity {
    DECLARE_SERIAL(CDxfRectangle)
public:
    CDxfRectangle() = default;
    CDxfRectangle(double x1, double y1, double x2, double y2, int fill);
    void Serialize(CArchive& ar) override;
    // Four LINE entities, as DXF has no rectangle.
    void Write(CDxfWriter& out) const override;
    void DrawGraphic(CDC* dc, double f) override;
    double GetMinX() const override { return m_dX1; }
    double GetMinY() const override { return m_dY2; }
    double GetMaxX() const override { return m_dX2; }
    double GetMaxY() const override { return m_dY1; }
    CDxfEntity* Copy() const override;

    double m_dX1 = 0.0, m_dX2 = 0.0, m_dY1 = 0.0, m_dY2 = 0.0;
    int m_nFill = 0;
};

class CDxfText : public CDxfEntity {
    DECLARE_SERIAL(CDxfText)
public:
    CDxfText() = default;
    CDxfText(double x, double y, double z, double height, double rotation, const CString& text);
    void Serialize(CArchive& ar) override;
    void Write(CDxfWriter& out) const override;
    void DrawText(CDC* dc, double f, double textScale) override;
    double GetMinX() const override { return m_dX; }
    double GetMinY() const override { return m_dY; }
    double GetMaxX() const override;
    double GetMaxY() const override { return m_dY + m_dHeight; }
    CDxfEntity* Copy() const override;
    CString GetTyp() const override { return "Text"; }

    double m_dX = 0.0, m_dY = 0.0, m_dZ = 0.0;
    double m_dHeight = 0.0;
    double m_dRotation = 0.0; // degrees
    CString m_strText;

protected:
    void ReadGroup(int code, const CDxfReader& in) override;
};

class CDxfPolyline : public CDxfEntity {
    DECLARE_SERIAL(CDxfPolyline)
public:
    CDxfPolyline();
    explicit CDxfPolyline(int flags);
    ~CDxfPolyline() override;
    void Serialize(CArchive& ar) override;
    // The polyline's own codes and, at its first "  0", its vertices up to SEQEND.
    void Read(CDxfReader& in) override;
    // Polylines are not written.
    void Write(CDxfWriter&) const override {}
    double GetMinX() const override { return m_dMinX; }
    double GetMinY() const override { return m_dMinY; }
    double GetMaxX() const override { return m_dMaxX; }
    double GetMaxY() const override { return m_dMaxY; }
    CString GetTyp() const override { return "Polyline"; }

    void AddVertex(double x, double y, double z);
    void AddVertex(CDxfVertex* vertex);
    int GetVertexCount() const;
    CDxfVertex* GetVertex(int index) const;

    double m_dElevation = 0.0;
    double m_dMinX = 320000.0, m_dMaxX = -320000.0, m_dMinY = 320000.0, m_dMaxY = -320000.0;
    int m_bSeqEnd = 0;
    int m_nVerticesFollow = 0; // group 66
    int m_nFlags = 0;          // group 70

protected:
    void ReadGroup(int code, const CDxfReader& in) override;

private:
    void ReadVertices(CDxfReader& in);

    CObList* m_pVertices = nullptr;
    friend class CDxf;
};

class CDxfDimension : public CDxfEntity {
    DECLARE_SERIAL(CDxfDimension)
public:
    CDxfDimension() = default;
    void Serialize(CArchive& ar) override;
    // Dimensions are not written.
    void Write(CDxfWriter&) const override {}
    CString GetTyp() const override { return "Dimension"; }

    double m_dX[7] = {}, m_dY[7] = {}, m_dZ[7] = {}; // groups 10-16, 20-26, 30-36
    int m_nType = 0;                                  // group 70

protected:
    void ReadGroup(int code, const CDxfReader& in) override;
};
