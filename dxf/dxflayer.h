#pragma once
// A layer of a DXF drawing: a name, the entities in order of adding, an
// optional default pen that overrides the entities' own, and a visibility flag.
#include "dxf/dxfentity.h"

class CDxfLayer : public CObject {
    DECLARE_SERIAL(CDxfLayer)
public:
    CDxfLayer();
    explicit CDxfLayer(const char* name);
    explicit CDxfLayer(const CString& name);
    // Named by the program's string resource of the drawing id.
    explicit CDxfLayer(int number);
    ~CDxfLayer() override;
    void Serialize(CArchive& ar) override;

    const CString& GetName() const { return m_strName; }
    int GetLayerID() const { return m_nNumber; }
    void AddEntity(CDxfEntity* entity);
    CDxfEntity* GetEntity(int index) const;
    int GetEntityCount() const;
    long GetInfo(int code) const;
    void Activate(int active) { m_bActive = active ? 1 : 0; }
    BOOL IsActive() const { return m_bActive; }
    int GetColor() const { return m_nColor; }

    // Solid, width 1, black without a default pen.
    void GetDefaultPen(LOGPEN& pen) const;
    void SetDefaultPen(const LOGPEN& pen);
    void SetDefaultPen(DxfPenPtr pen, int all);
    void SetDefaultPenWidth(const LOGPEN& pen);
    void SetDefaultPenStyle(const LOGPEN& pen);
    void SetDefaultPenColor(const LOGPEN& pen);
    CPen* GetDefaultPenObject() const { return m_pDefaultPen.get(); }

    // Every entity, active or not.
    void Draw(COutputModel* model, double f, UINT id);
    void Draw(CDC* dc, double f);
    void DrawGraphic(CDC* dc, double f);
    void DrawText(CDC* dc, double f, double textScale);

    // Same name, active, no pen, copies of the entities that can be copied.
    CDxfLayer* Copy() const;
    // Replaces the entities by those of the other layer, which leave it.
    void Update(CDxfLayer* other);
    // A new list, owned by the caller, or none when no entity matches.
    CPtrList* GetAllEntitiesFromType(const CString& type) const;

    // The LAYER table entry.
    void Write(CDxfWriter& out) const;
    void WriteEntities(CDxfWriter& out) const;

private:
    void DeleteEntities();
    // A new default pen from style, width and colour, kept in place when one
    // exists so that entities holding it follow.
    void RecreateDefaultPen(const LOGPEN& pen);

    CString m_strName;
    int m_nNumber = 0;
    CObList* m_pEntities = nullptr;
    DxfPenPtr m_pDefaultPen;
    int m_nColor = 0;
    int m_bActive = 0;
    friend class CDxf;
};

// A pen made from the style, width x and colour of a LOGPEN.
DxfPenPtr DxfMakePen(const LOGPEN& pen);
LOGPEN DxfLogPen(CPen* pen);
