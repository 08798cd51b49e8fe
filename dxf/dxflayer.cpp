/*
 * Keeps the entities of one drawing layer and passes drawing, archiving and DXF output on to them
 * in list order. The layer owns its entities: AddEntity takes them over, DeleteEntities frees them
 * and Update moves them between layers. The default pen is shared with entities, so changes to its
 * style, width or colour rebuild the same CPen object and reach every holder. While graphics are
 * drawn, that pen is also set as the global override pen; texts are drawn without it.
 */
#include "dxf/dxflayer.h"

IMPLEMENT_SERIAL(CDxfLayer, CObject, 1)

DxfPenPtr DxfMakePen(const LOGPEN& lp)
{
    auto pen = std::make_shared<CPen>();
    pen->CreatePen(static_cast<int>(lp.lopnStyle), lp.lopnWidth.x, lp.lopnColor);
    return pen;
}

LOGPEN DxfLogPen(CPen* pen)
{
    // These values are the answer for a null pen: solid, width 1, black.
    LOGPEN lp{PS_SOLID, {1, 0}, RGB(0, 0, 0)};
    if (pen)
        pen->GetLogPen(&lp);
    return lp;
}

CDxfLayer::CDxfLayer() = default;

CDxfLayer::CDxfLayer(const char* name) : CDxfLayer(CString(name)) {}

CDxfLayer::CDxfLayer(const CString& name) : m_strName(name), m_pEntities(new CObList), m_bActive(1) {}

CDxfLayer::CDxfLayer(int number) : m_nNumber(number), m_pEntities(new CObList), m_bActive(1)
{
    // A negative number is caught before the cast, which would turn it into a huge resource id. A
    // number without a string resource gets the fallback name too.
    if (number < 0 || !m_strName.LoadString(static_cast<UINT>(number)))
        m_strName = "unbenannt";
    m_pDefaultPen = DxfMakePen(LOGPEN{PS_SOLID, {1, 0}, RGB(0, 0, 0)});
}

CDxfLayer::~CDxfLayer()
{
    // The list frees only its own nodes, so the entities have to go before it.
    DeleteEntities();
    delete m_pEntities;
}

void CDxfLayer::DeleteEntities()
{
    if (!m_pEntities)
        return;
    // GetNext moves pos on before the entity is deleted; the nodes keep dangling pointers until
    // RemoveAll.
    for (POSITION pos = m_pEntities->GetHeadPosition(); pos;)
        delete m_pEntities->GetNext(pos);
    m_pEntities->RemoveAll();
}

void CDxfLayer::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The reading branch must take the fields in this same order and as LONG. The default pen
        // and the colour are not archived.
        ar << m_strName << static_cast<LONG>(m_nNumber) << static_cast<LONG>(m_bActive);
        ar << m_pEntities;
    } else {
        LONG number = 0, active = 0;
        ar >> m_strName >> number >> active;
        m_nNumber = number;
        m_bActive = active;
        // The new list is read before the old entities are freed, so an exception while reading
        // leaves the old list in place.
        CObList* entities = AfxReadOwnedListObject(ar, RUNTIME_CLASS(CDxfEntity));
        DeleteEntities();
        delete m_pEntities;
        m_pEntities = entities ? entities : new CObList;
    }
}

void CDxfLayer::AddEntity(CDxfEntity* entity)
{
    // Copy relies on this test, because an entity kind without a Copy of its own returns null.
    if (!entity)
        return;
    if (!m_pEntities)
        m_pEntities = new CObList;
    m_pEntities->AddTail(entity);
}

CDxfEntity* CDxfLayer::GetEntity(int index) const
{
    if (!m_pEntities || index < 0)
        return nullptr;
    // FindIndex walks from the head, so a loop over all indexes costs quadratic time. An index
    // past the end gives null.
    POSITION pos = m_pEntities->FindIndex(index);
    return pos ? static_cast<CDxfEntity*>(m_pEntities->GetAt(pos)) : nullptr;
}

int CDxfLayer::GetEntityCount() const { return m_pEntities ? static_cast<int>(m_pEntities->GetCount()) : 0; }

long CDxfLayer::GetInfo(int code) const { return code == 2998 ? GetEntityCount() : 2999; }

// Fills style, width.x and colour only; the caller's lopnWidth.y stays as it was, with or without
// a default pen.
void CDxfLayer::GetDefaultPen(LOGPEN& pen) const
{
    if (!m_pDefaultPen) {
        pen.lopnStyle = PS_SOLID;
        pen.lopnWidth.x = 1;
        pen.lopnColor = RGB(0, 0, 0);
        return;
    }
    const LOGPEN lp = DxfLogPen(m_pDefaultPen.get());
    pen.lopnStyle = lp.lopnStyle;
    pen.lopnWidth.x = lp.lopnWidth.x;
    pen.lopnColor = lp.lopnColor;
}

void CDxfLayer::RecreateDefaultPen(const LOGPEN& pen)
{
    if (m_pDefaultPen) {
        // Starting from the current values keeps the old lopnWidth.y, as only the other fields are
        // overwritten.
        LOGPEN lp = DxfLogPen(m_pDefaultPen.get());
        lp.lopnStyle = pen.lopnStyle;
        lp.lopnWidth.x = pen.lopnWidth.x;
        lp.lopnColor = pen.lopnColor;
        // The old GDI pen is released before the same CPen takes a new one. Replacing the CPen
        // itself would leave entities that share it with the old look.
        m_pDefaultPen->DeleteObject();
        m_pDefaultPen->CreatePenIndirect(&lp);
    } else {
        m_pDefaultPen = DxfMakePen(pen);
    }
}

void CDxfLayer::SetDefaultPen(const LOGPEN& pen)
{
    // An existing pen is changed in place, so the entities that share it need no visit. Only a
    // first pen is handed out below, and entities that already have a pen keep theirs.
    if (m_pDefaultPen) {
        RecreateDefaultPen(pen);
        return;
    }
    m_pDefaultPen = DxfMakePen(pen);
    if (m_pEntities)
        for (POSITION pos = m_pEntities->GetHeadPosition(); pos;)
            static_cast<CDxfEntity*>(m_pEntities->GetNext(pos))->SetPen(m_pDefaultPen);
}

void CDxfLayer::SetDefaultPen(DxfPenPtr pen, int all)
{
    if (!pen)
        return;
    if (m_pEntities)
        for (POSITION pos = m_pEntities->GetHeadPosition(); pos;) {
            auto* e = static_cast<CDxfEntity*>(m_pEntities->GetNext(pos));
            if (all || e->GetPen() == m_pDefaultPen.get())
                e->SetPen(pen);
        }
    // The loop compares against the old default pen, so it may be replaced only afterwards.
    m_pDefaultPen = std::move(pen);
}

void CDxfLayer::SetDefaultPenWidth(const LOGPEN& pen)
{
    if (!m_pDefaultPen) {
        m_pDefaultPen = DxfMakePen(pen);
        return;
    }
    // Only the width changes: a solid blue pen of width 1 given width 3 stays solid and blue.
    // Without a default pen, the whole LOGPEN is used instead.
    LOGPEN lp = DxfLogPen(m_pDefaultPen.get());
    lp.lopnWidth = pen.lopnWidth;
    m_pDefaultPen->DeleteObject();
    m_pDefaultPen->CreatePenIndirect(&lp);
}

void CDxfLayer::SetDefaultPenStyle(const LOGPEN& pen)
{
    if (!m_pDefaultPen) {
        m_pDefaultPen = DxfMakePen(pen);
        return;
    }
    // Width and colour are carried over from the current pen, and the CPen object stays the same
    // for its other holders.
    LOGPEN lp = DxfLogPen(m_pDefaultPen.get());
    lp.lopnStyle = pen.lopnStyle;
    m_pDefaultPen->DeleteObject();
    m_pDefaultPen->CreatePenIndirect(&lp);
}

void CDxfLayer::SetDefaultPenColor(const LOGPEN& pen)
{
    if (!m_pDefaultPen) {
        m_pDefaultPen = DxfMakePen(pen);
        return;
    }
    // Style and width are carried over in the same way; only the colour comes from the argument.
    LOGPEN lp = DxfLogPen(m_pDefaultPen.get());
    lp.lopnColor = pen.lopnColor;
    m_pDefaultPen->DeleteObject();
    m_pDefaultPen->CreatePenIndirect(&lp);
}

// Does not look at m_bActive, unlike the device context versions, so an inactive layer is passed
// to the model too.
void CDxfLayer::Draw(COutputModel* model, double f, UINT id)
{
    if (!m_pEntities)
        return;
    for (POSITION pos = m_pEntities->GetHeadPosition(); pos;)
        static_cast<CDxfEntity*>(m_pEntities->GetNext(pos))->Draw(model, f, id);
}

void CDxfLayer::Draw(CDC* dc, double f)
{
    // Texts come second so that lines of the same layer do not cover them.
    DrawGraphic(dc, f);
    DrawText(dc, f, 1.0);
}

namespace {

// The layer's pen replaces the entities' own for one drawing pass, and is
// cleared however the pass ends.
class OverridePenScope {
public:
    // A layer without a default pen leaves the override alone, and its entities draw with their
    // own pens.
    explicit OverridePenScope(CPen* pen) : m_set(pen != nullptr)
    {
        if (m_set)
            DxfSetOverridePen(pen);
    }
    ~OverridePenScope()
    {
        // Clears the override and does not restore an earlier one, so these scopes must not be
        // nested.
        if (m_set)
            DxfSetOverridePen(nullptr);
    }
    // A copy would clear the override when it is destroyed, while the pass is still running.
    OverridePenScope(const OverridePenScope&) = delete;
    OverridePenScope& operator=(const OverridePenScope&) = delete;

private:
    bool m_set;
};

} // namespace

void CDxfLayer::DrawGraphic(CDC* dc, double f)
{
    if (!m_bActive || !m_pEntities || !dc)
        return;
    // Must be a named object that lives until the loop is done; a temporary would end the override
    // at once.
    OverridePenScope scope(m_pDefaultPen.get());
    for (POSITION pos = m_pEntities->GetHeadPosition(); pos;)
        static_cast<CDxfEntity*>(m_pEntities->GetNext(pos))->DrawGraphic(dc, f);
}

void CDxfLayer::DrawText(CDC* dc, double f, double textScale)
{
    if (!m_bActive || !m_pEntities || !dc)
        return;
    for (POSITION pos = m_pEntities->GetHeadPosition(); pos;)
        static_cast<CDxfEntity*>(m_pEntities->GetNext(pos))->DrawText(dc, f, textScale);
}

CDxfLayer* CDxfLayer::Copy() const
{
    // The copy starts active and receives only the name and the entities. Kinds whose Copy returns
    // null, such as polylines and dimensions, are left out.
    auto* layer = new CDxfLayer(m_strName);
    if (m_pEntities)
        for (POSITION pos = m_pEntities->GetHeadPosition(); pos;)
            layer->AddEntity(static_cast<CDxfEntity*>(m_pEntities->GetNext(pos))->Copy());
    return layer;
}

void CDxfLayer::Update(CDxfLayer* other)
{
    // Updating a layer from itself would delete the very entities it is about to take over.
    if (!other || other == this)
        return;
    DeleteEntities();
    if (!other->m_pEntities)
        return;
    for (POSITION pos = other->m_pEntities->GetHeadPosition(); pos;)
        AddEntity(static_cast<CDxfEntity*>(other->m_pEntities->GetNext(pos)));
    // Empties the source list without deleting the entities, which now belong to this layer;
    // otherwise both layers would free them.
    other->m_pEntities->RemoveAll();
}

// Returns null when nothing matches. Otherwise the caller gets a new list to delete, but not its
// entities: they stay with the layer and the pointers end with them.
CPtrList* CDxfLayer::GetAllEntitiesFromType(const CString& type) const
{
    CPtrList* list = nullptr;
    if (!m_pEntities)
        return nullptr;
    for (POSITION pos = m_pEntities->GetHeadPosition(); pos;) {
        auto* e = static_cast<CDxfEntity*>(m_pEntities->GetNext(pos));
        // The match is on the name from GetTyp; rectangles have none of their own and are found
        // under the base's "keines".
        if (e->GetTyp() == type) {
            if (!list)
                list = new CPtrList;
            list->AddTail(e);
        }
    }
    return list;
}

void CDxfLayer::Write(CDxfWriter& out) const
{
    // Codes are right-aligned to three characters, as the reader takes only "  0" for code 0.
    out.Line("  0");
    out.Line("LAYER");
    out.PairText("  2", m_strName);
    out.Line(" 62");
    if (m_pDefaultPen) {
        CString colour;
        // Padded to three characters, so colour 7 becomes "  7".
        colour.Format("%3d", m_nColor);
        out.Line(colour.str());
    } else {
        out.Line("0");
    }
    out.Line(" 70");
    out.Line("0");
    out.Line("  6");
    out.Line("CONTINUOUS");
}

void CDxfLayer::WriteEntities(CDxfWriter& out) const
{
    if (!m_pEntities)
        return;
    // Each entity decides what it writes: a rectangle gives four LINE entities, while polylines
    // and dimensions add nothing.
    for (POSITION pos = m_pEntities->GetHeadPosition(); pos;)
        static_cast<const CDxfEntity*>(m_pEntities->GetNext(pos))->Write(out);
}
