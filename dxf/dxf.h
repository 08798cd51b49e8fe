#pragma once
// A DXF drawing in memory: layers of entities, the pens and brushes they draw
// with, the extents of the stored coordinates and the two factors that turn
// them into the units of the viewer.
#include "dxf/dxflayer.h"

#include <vector>

class CDxf : public CObject {
    DECLARE_SERIAL(CDxf)
public:
    // For the archive: no layers until loaded.
    CDxf();
    // An empty drawing with both factors set.
    explicit CDxf(double factor);
    // Reads an ASCII DXF file. A file that cannot be read is reported and
    // gives an empty drawing; a damaged one is read as far as it goes.
    explicit CDxf(const CString& path);
    ~CDxf() override;
    void Serialize(CArchive& ar) override;

    const CString& GetFileName() const { return m_strFileName; }

    // Reads the ENTITIES section of an open text file; the buffer is not used.
    void Read(CStdioFile* file, char* buffer = nullptr);
    void Read(CDxfReader& in);
    // Writes the drawing as ASCII DXF to an open file; the buffer is not used.
    // Write errors are the file's exceptions.
    void Write(CStdioFile* file, char* buffer = nullptr) const;
    void Write(CDxfWriter& out) const;
    // Writes a DXF file through a temporary file that replaces the target
    // only when complete. A failure is reported; FALSE then.
    BOOL WriteFile(const CString& path) const;

    virtual void Draw(CDC* dc, double s, UINT pass);
    virtual void Draw(CDC* dc, double s);
    virtual void Draw(COutputModel* model, UINT id);
    virtual void DrawGraphic(CDC* dc, double s);
    virtual void DrawText(CDC* dc, double s);
    // Texts only, with the factor s x scale, without moving the window origin.
    void DrawText(CDC* dc, double s, double textScale);

    // A new layer, appended and made current (no existing one is looked for).
    CDxfLayer* AddLayer(const CString& name);
    CDxfLayer* AddLayer(int number);
    CDxfLayer* GetLayer(const CString& name) const;
    CDxfLayer* GetLayer(int index) const;
    // The current layer, else the first one, else none.
    CDxfLayer* GetLayer() const;
    CDxfLayer* GetAktLayer() const { return m_pAktLayer; }
    int GetLayerCount() const;

    // Onto the layer the entity names (made when missing); widens the extents.
    void AddEntity(CDxfEntity* entity);
    // Onto the current layer; without one the entity is deleted and FALSE.
    BOOL AddEntityToAktLayer(CDxfEntity* entity);

    // Extents in the units of the viewer; 0 for an empty drawing.
    double GetMinX() const;
    double GetMinY() const;
    double GetMaxX() const;
    double GetMaxY() const;
    void SetOrgFaktor(double f) { m_dOrgFaktor = f; }
    double GetOrgFaktor() const { return m_dOrgFaktor; }
    void SetCurFaktor(double f) { m_dCurFaktor = f; }
    double GetCurFaktor() const { return m_dCurFaktor; }
    double GetScale() const { return m_dScale; }
    void SetScale(double scale);
    // Sets the current factor so that the drawing fits the rectangle (page
    // coordinates, top above bottom).
    void FitToRect(const CRect& rect);
    long GetInfo(int code) const;

    void AddPen(DxfPenPtr pen);
    void AddBrush(DxfBrushPtr brush);
    // The pooled pen or brush equal in style, colour and width or hatch.
    DxfPenPtr FindPen(const CPen* pen) const;
    DxfBrushPtr FindBrush(const CBrush* brush) const;

    // Gives the extents and the scale to another drawing.
    void CopyValue(CDxf* target) const;
    CDxf* Copy(int onlyActive) const;
    // Takes the (active) layers out into a new drawing.
    CDxf* Cut(int onlyActive);
    // Moves over the other drawing's layers whose names are new here.
    void Melt(CDxf* other);
    // Copies of the entities of active layers wholly inside the rectangle.
    CDxf* SelectByRect(const CRect& rect, double s) const;

private:
    static CDxfEntity* CreateDxfEntity(const CDxfReader& in);
    void ReadHeader(CDxfReader& in);
    void ReadTables(CDxfReader& in);
    void ReadBlocks(CDxfReader& in);
    void ReadClasses(CDxfReader& in);
    void ReadObjects(CDxfReader& in);
    void ReadEntities(CDxfReader& in);
    static void SkipSection(CDxfReader& in, const char* message);
    void WriteHeader(CDxfWriter& out) const;
    void WriteTables(CDxfWriter& out) const;
    void WriteBlocks(CDxfWriter& out) const;
    void WriteEntities(CDxfWriter& out) const;

    void Widen(const CDxfEntity* entity);
    double Ratio() const;
    void DeleteLayers();

    CObList* m_pLayers = nullptr;
    CDxfLayer* m_pAktLayer = nullptr;
    std::vector<DxfPenPtr> m_pens;
    std::vector<DxfBrushPtr> m_brushes;
    CString m_strFileName;
    double m_dOrgFaktor = 1.0;
    double m_dCurFaktor = 1.0;
    double m_dMinX = 320000.0;
    double m_dMinY = 320000.0;
    double m_dMaxX = -320000.0;
    double m_dMaxY = -320000.0;
    double m_dScale = 1.0;
    int m_nSpare = 0;
};
