/*
 * Holds a DXF drawing as a list of layers with entities, and reads, writes, archives, draws,
 * copies and splits it. Reading goes section by section, but only ENTITIES yields objects; each
 * passes through AddEntity, which files it under its layer's name and widens the extents. The
 * extents stay in stored units; they set the window origin for drawing and the factor in
 * FitToRect, while Ratio() turns stored units into the viewer's. The list owns its layers and the
 * current layer is a borrowed pointer into it, so whatever moves or deletes layers must keep that
 * pointer in step.
 */
#include "dxf/dxf.h"

#include "dxf/dxfmessage.h"

#include <cmath>

// The last argument is the schema number that goes into the archive with the class; reading an
// object stored under another number fails.
IMPLEMENT_SERIAL(CDxf, CObject, 1)

CDxf::CDxf() : m_pLayers(new CObList) {}

// Equal factors make Ratio() 1 for any factor but zero.
CDxf::CDxf(double factor) : m_pLayers(new CObList), m_dOrgFaktor(factor), m_dCurFaktor(factor) {}

// A CException does not leave the constructor: the drawing stays usable with the layers read up to
// the failure, and the user gets a message. That message is shown after the try block, when the
// file object is gone.
CDxf::CDxf(const CString& path) : m_pLayers(new CObList), m_strFileName(path)
{
    CString message;
    try {
        CStdioFile file;
        CFileException error;
        if (file.Open(path, CFile::modeRead | CFile::typeText, &error)) {
            Read(&file);
            file.Close();
        } else {
            message.Format("Die DXF-Datei \"%s\" kann nicht geöffnet werden.", path.GetString());
        }
    } catch (CException* e) {
        // MFC exceptions are caught by pointer and released through Delete(), not with delete.
        e->Delete();
        message.Format("Die DXF-Datei \"%s\" kann nicht gelesen werden.", path.GetString());
    }
    if (!message.IsEmpty())
        DxfMessage(message);
}

CDxf::~CDxf()
{
    DeleteLayers();
    delete m_pLayers;
}

void CDxf::DeleteLayers()
{
    // Cleared first, as it points at one of the layers about to go. The list object itself stays
    // for refilling; the destructor and Serialize delete it separately.
    m_pAktLayer = nullptr;
    if (!m_pLayers)
        return;
    for (POSITION pos = m_pLayers->GetHeadPosition(); pos;)
        delete m_pLayers->GetNext(pos);
    m_pLayers->RemoveAll();
}

// ------------------------------------------------------------------- archive

void CDxf::Serialize(CArchive& ar)
{
    // The order of these values is the archive format, and the reading half below must match it
    // item by item. The current layer is not stored, so after loading GetLayer() falls back to the
    // first layer.
    if (ar.IsStoring()) {
        ar << m_strFileName;
        ar << m_pLayers;
        ar << m_dOrgFaktor << m_dCurFaktor << m_dMinX << m_dMaxX << m_dMinY << m_dMaxY << m_dScale;
        ar << static_cast<LONG>(m_nSpare);
        return;
    }
    // Read whole before anything held is replaced; the layers and their
    // lists are new objects the drawing alone holds.
    CString fileName;
    ar >> fileName;
    CObList* layers = AfxReadOwnedListObject(ar, RUNTIME_CLASS(CDxfLayer));
    double values[7];
    LONG spare = 0;
    try {
        for (double& v : values)
            ar >> v;
        ar >> spare;
    } catch (...) {
        // The new layers belong to nobody yet when a value fails to read, so they are freed here.
        // The drawing still has its old contents at this point.
        if (layers) {
            while (!layers->IsEmpty())
                delete layers->RemoveHead();
            delete layers;
        }
        throw;
    }
    // This also clears the current layer, which would otherwise point into the old list.
    DeleteLayers();
    delete m_pLayers;
    m_pLayers = layers ? layers : new CObList;
    m_strFileName = fileName;
    m_dOrgFaktor = values[0];
    m_dCurFaktor = values[1];
    m_dMinX = values[2];
    m_dMaxX = values[3];
    m_dMinY = values[4];
    m_dMaxY = values[5];
    m_dScale = values[6];
    m_nSpare = spare;
}

// ------------------------------------------------------------------- reading

void CDxf::Read(CStdioFile* file, char*)
{
    if (!file)
        return;
    // The reader pulls its bytes through this callback, so the file must stay open until Read(in)
    // returns.
    CDxfReader in([file](char* buf, std::size_t max) -> std::size_t {
        return file->Read(buf, static_cast<UINT>(max));
    });
    Read(in);
}

void CDxf::Read(CDxfReader& in)
{
    // Each Next() moves on by one item, so a group code and its value take two calls. "  0",
    // "SECTION", "  2", "ENTITIES" are four steps, after which the section's own reader runs up to
    // ENDSEC and the Next() at the loop's end fetches the following code.
    bool more = in.Next();
    while (more) {
        if (!in.IsCode0()) {
            in.Report("Fehler in DXF - keine Section");
        } else {
            if (!in.Next())
                return;
            if (in.Is("EOF"))
                return;
            if (in.Is("SECTION")) {
                if (!in.Next())
                    return;
                if (in.Int() != 2) {
                    in.Report("Fehler in DXF - falsche Section");
                } else {
                    if (!in.Next())
                        return;
                    if (in.Is("HEADER"))
                        ReadHeader(in);
                    else if (in.Is("TABLES"))
                        ReadTables(in);
                    else if (in.Is("BLOCKS"))
                        ReadBlocks(in);
                    else if (in.Is("CLASSES"))
                        ReadClasses(in);
                    else if (in.Is("OBJECTS"))
                        ReadObjects(in);
                    else if (in.Is("ENTITIES"))
                        ReadEntities(in);
                }
            }
        }
        more = in.Next();
    }
}

// Passes over items until a code 0 is followed by ENDSEC, and leaves the reader on ENDSEC, where
// Read() expects it. The message is reported only if the input ends first.
void CDxf::SkipSection(CDxfReader& in, const char* message)
{
    while (in.Next()) {
        if (in.IsCode0()) {
            if (!in.Next())
                break;
            if (in.Is("ENDSEC"))
                return;
        }
    }
    in.Report(message);
}

// Nothing from these five sections is kept, so writing the drawing again does not bring their
// contents back.
void CDxf::ReadHeader(CDxfReader& in) { SkipSection(in, "Fehler in DXF - kein Headerende"); }
void CDxf::ReadTables(CDxfReader& in) { SkipSection(in, "Fehler in DXF - kein Tableende"); }
void CDxf::ReadBlocks(CDxfReader& in) { SkipSection(in, "Fehler in DXF - kein Blockende"); }
void CDxf::ReadClasses(CDxfReader& in) { SkipSection(in, "Fehler in DXF - kein Classesende"); }
void CDxf::ReadObjects(CDxfReader& in) { SkipSection(in, "Fehler in DXF - kein Objectsende"); }

// The caller owns the new, still empty entity. Null stands for a type that is not listed, which
// ReadEntities then skips.
CDxfEntity* CDxf::CreateDxfEntity(const CDxfReader& in)
{
    if (in.Is("LINE"))
        return new CDxfLine;
    if (in.Is("ARC"))
        return new CDxfArc;
    if (in.Is("CIRCLE"))
        return new CDxfCircle;
    if (in.Is("TEXT"))
        return new CDxfText;
    if (in.Is("POLYLINE"))
        return new CDxfPolyline;
    if (in.Is("VERTEX"))
        return new CDxfVertex;
    if (in.Is("DIMENSION"))
        return new CDxfDimension;
    if (in.Is("POINT"))
        return new CDxfPoint;
    return nullptr;
}

void CDxf::ReadEntities(CDxfReader& in)
{
    if (!in.Next() || !in.IsCode0()) {
        in.Report("Kein gueltiger Eintrag.\n Die Eingabe wird abgebrochen");
        return;
    }
    // On each pass the reader stands on a code 0 and the next item is a type name or ENDSEC. An
    // entity's Read() therefore has to stop on the code 0 that follows it, just as the skipping
    // loop below does.
    for (;;) {
        if (!in.Next())
            break;
        if (in.Is("ENDSEC"))
            return;
        if (CDxfEntity* entity = CreateDxfEntity(in)) {
            // Reading comes before adding, because AddEntity needs the entity's layer name and its
            // extents.
            entity->Read(in);
            AddEntity(entity);
            continue;
        }
        // An entity of another type: its pairs up to the next "  0".
        for (;;) {
            // The goto leaves both loops; a break would end only the skipping and go on to look
            // for a type name.
            if (!in.Next())
                goto end;
            if (in.IsCode0())
                break;
            if (!in.Next())
                return;
        }
    }
end:
    in.Report("Fehler in DXF - kein Entityende");
}

// ------------------------------------------------------------------- writing

void CDxf::Write(CStdioFile* file, char*) const
{
    if (!file)
        return;
    // A text file turns each LF into its own line end.
    CDxfWriter out(file->IsTextMode() ? "\n" : "\r\n");
    // The text is built in memory as a whole and then goes to the file in one call.
    Write(out);
    file->Write(out.Bytes().data(), static_cast<UINT>(out.Bytes().size()));
}

void CDxf::Write(CDxfWriter& out) const
{
    // The layer table comes ahead of the entities that refer to it by layer name.
    WriteHeader(out);
    WriteTables(out);
    WriteBlocks(out);
    WriteEntities(out);
    out.Line("  0");
    out.Line("EOF");
}

void CDxf::WriteHeader(CDxfWriter& out) const
{
    for (const char* line : {"  0", "SECTION", "  2", "HEADER", "  0", "ENDSEC"})
        out.Line(line);
}

void CDxf::WriteTables(CDxfWriter& out) const
{
    for (const char* line : {"  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2", "LAYER"})
        out.Line(line);
    // This count includes inactive layers, so it is an upper bound for the entries that follow:
    // three layers with one inactive give 3 and two entries.
    out.PairInt(" 70", GetLayerCount());
    if (m_pLayers)
        for (POSITION pos = m_pLayers->GetHeadPosition(); pos;) {
            auto* layer = static_cast<const CDxfLayer*>(m_pLayers->GetNext(pos));
            if (layer->IsActive())
                layer->Write(out);
        }
    for (const char* line : {"  0", "ENDTAB", "  0", "ENDSEC"})
        out.Line(line);
}

void CDxf::WriteBlocks(CDxfWriter& out) const
{
    for (const char* line : {"  0", "SECTION", "  2", "BLOCKS", "  0", "ENDSEC"})
        out.Line(line);
}

void CDxf::WriteEntities(CDxfWriter& out) const
{
    for (const char* line : {"  0", "SECTION", "  2", "ENTITIES"})
        out.Line(line);
    if (m_pLayers)
        for (POSITION pos = m_pLayers->GetHeadPosition(); pos;) {
            auto* layer = static_cast<const CDxfLayer*>(m_pLayers->GetNext(pos));
            // The same test as in WriteTables, so entities are written just for layers that have
            // an entry in the table.
            if (layer->IsActive())
                layer->WriteEntities(out);
        }
    out.Line("  0");
    out.Line("ENDSEC");
}

BOOL CDxf::WriteFile(const CString& path) const
{
    try {
        CDxfWriter out;
        // Built before the file is opened, so a failure while building does not touch the disk.
        Write(out);
        CAtomicFile file;
        if (file.Open(path, CFile::modeWrite | CFile::modeCreate | CFile::typeBinary)) {
            file.Write(out.Bytes().data(), static_cast<UINT>(out.Bytes().size()));
            // Reached only when the write did not throw. A failed Open and a caught exception both
            // end in the message below and FALSE.
            file.Commit();
            return TRUE;
        }
    } catch (CException* e) {
        e->Delete();
    }
    CString message;
    message.Format("Die DXF-Datei \"%s\" kann nicht geschrieben werden.", path.GetString());
    DxfMessage(message);
    return FALSE;
}

// ------------------------------------------------------------------- drawing

double CDxf::Ratio() const
{
    // A zero org factor (from an import dialog or an archive) must not divide.
    return m_dOrgFaktor != 0.0 ? m_dCurFaktor / m_dOrgFaktor : m_dCurFaktor;
}

void CDxf::Draw(CDC* dc, double s, UINT pass)
{
    if (!dc || !m_pLayers)
        return;
    // Unlike DrawGraphic and DrawText(dc, s), this pass leaves the window origin to the caller and
    // draws text with a text scale of 1. A pass other than 2150 or 2151 draws nothing.
    const double f = Ratio() * s;
    for (POSITION pos = m_pLayers->GetHeadPosition(); pos;) {
        auto* layer = static_cast<CDxfLayer*>(m_pLayers->GetNext(pos));
        if (pass == 2150)
            layer->DrawGraphic(dc, f);
        else if (pass == 2151)
            layer->DrawText(dc, f, 1.0);
    }
}

void CDxf::Draw(CDC* dc, double s)
{
    // Graphics go first so that text lies on top of them.
    DrawGraphic(dc, s);
    DrawText(dc, s);
}

void CDxf::Draw(COutputModel* model, UINT id)
{
    if (!model || !m_pLayers)
        return;
    // There is no device scale here; the model gets coordinates in the viewer's units.
    const double f = Ratio();
    for (POSITION pos = m_pLayers->GetHeadPosition(); pos;)
        static_cast<CDxfLayer*>(m_pLayers->GetNext(pos))->Draw(model, f, id);
}

void CDxf::DrawGraphic(CDC* dc, double s)
{
    if (!dc || !m_pLayers)
        return;
    const double f = Ratio() * s;
    // Moves the origin to the drawing's left and upper extents. With f = 2, a minimum x of 10 and
    // an old origin of 0, the window starts at 20, which is where stored x = 10 is drawn.
    const CPoint org = dc->GetWindowOrg();
    dc->SetWindowOrg(AfxTruncToInt(f * m_dMinX + org.x), AfxTruncToInt(f * m_dMaxY + org.y));
    for (POSITION pos = m_pLayers->GetHeadPosition(); pos;)
        static_cast<CDxfLayer*>(m_pLayers->GetNext(pos))->DrawGraphic(dc, f);
    // Draw() calls DrawText next, which adds its own shift to the origin it finds, so a shift left
    // in place would count twice.
    dc->SetWindowOrg(org.x, org.y);
}

void CDxf::DrawText(CDC* dc, double s)
{
    if (!dc || !m_pLayers)
        return;
    const double f = Ratio() * s;
    const CPoint org = dc->GetWindowOrg();
    dc->SetWindowOrg(AfxTruncToInt(f * m_dMinX + org.x), AfxTruncToInt(f * m_dMaxY + org.y));
    // The factor also serves as the text scale, so text grows with the drawing.
    for (POSITION pos = m_pLayers->GetHeadPosition(); pos;)
        static_cast<CDxfLayer*>(m_pLayers->GetNext(pos))->DrawText(dc, f, f);
    dc->SetWindowOrg(org.x, org.y);
}

void CDxf::DrawText(CDC* dc, double s, double textScale)
{
    if (!dc || !m_pLayers)
        return;
    // This overload scales by m_dScale instead of Ratio() and does not move the origin. The text
    // scale is passed on unchanged, apart from the scale for positions.
    const double f = s * m_dScale;
    for (POSITION pos = m_pLayers->GetHeadPosition(); pos;)
        static_cast<CDxfLayer*>(m_pLayers->GetNext(pos))->DrawText(dc, f, textScale);
}

// ------------------------------------------------------------ layers, entities

CDxfLayer* CDxf::AddLayer(const CString& name)
{
    auto* layer = new CDxfLayer(name);
    m_pLayers->AddTail(layer);
    // The new layer becomes current, so AddEntityToAktLayer fills it from now on. Names are not
    // compared here; among equal names GetLayer(name) finds the one added first.
    m_pAktLayer = layer;
    return layer;
}

CDxfLayer* CDxf::AddLayer(int number)
{
    auto* layer = new CDxfLayer(number);
    m_pLayers->AddTail(layer);
    m_pAktLayer = layer;
    return layer;
}

CDxfLayer* CDxf::GetLayer(const CString& name) const
{
    for (POSITION pos = m_pLayers->GetHeadPosition(); pos;) {
        auto* layer = static_cast<CDxfLayer*>(m_pLayers->GetNext(pos));
        if (layer->GetName() == name)
            return layer;
    }
    return nullptr;
}

CDxfLayer* CDxf::GetLayer(int index) const
{
    if (index < 0)
        return nullptr;
    // FindIndex gives null for an index past the end, so such an index yields null like a negative
    // one.
    POSITION pos = m_pLayers->FindIndex(index);
    return pos ? static_cast<CDxfLayer*>(m_pLayers->GetAt(pos)) : nullptr;
}

// Null only when no layer is current and the list is empty.
CDxfLayer* CDxf::GetLayer() const { return m_pAktLayer ? m_pAktLayer : GetLayer(0); }

int CDxf::GetLayerCount() const { return static_cast<int>(m_pLayers->GetCount()); }

// Extents only grow; taking layers out does not shrink them. fmin and fmax return the other
// argument when one is NaN, so an entity without a usable bound leaves the extent as it was.
void CDxf::Widen(const CDxfEntity* e)
{
    m_dMinX = std::fmin(m_dMinX, e->GetMinX());
    m_dMinY = std::fmin(m_dMinY, e->GetMinY());
    m_dMaxX = std::fmax(m_dMaxX, e->GetMaxX());
    m_dMaxY = std::fmax(m_dMaxY, e->GetMaxY());
}

void CDxf::AddEntity(CDxfEntity* entity)
{
    if (!entity)
        return;
    CDxfLayer* layer = GetLayer(entity->GetLayer());
    if (!layer) {
        // Created without AddLayer so that reading entities does not change the current layer.
        layer = new CDxfLayer(entity->GetLayer());
        m_pLayers->AddTail(layer);
    }
    layer->AddEntity(entity);
    Widen(entity);
}

BOOL CDxf::AddEntityToAktLayer(CDxfEntity* entity)
{
    if (!entity)
        return FALSE;
    if (!m_pAktLayer) {
        // The entity is taken over in either case, so the caller must not use its pointer after
        // FALSE.
        delete entity;
        return FALSE;
    }
    // The entity takes the layer's name, so it still finds this layer when it is filed by name
    // again.
    entity->SetLayer(m_pAktLayer->GetName());
    m_pAktLayer->AddEntity(entity);
    Widen(entity);
    return TRUE;
}

// ---------------------------------------------------------- extents, factors

double CDxf::GetMinX() const { return m_dMinX <= m_dMaxX ? m_dMinX * Ratio() : 0.0; }
// A minimum above the maximum means nothing has widened this axis yet, and the answer is 0.
// Otherwise the result is in the viewer's units: a stored 5 with current factor 1 and org factor
// 1000 gives 0.005.
double CDxf::GetMinY() const { return m_dMinY <= m_dMaxY ? m_dMinY * Ratio() : 0.0; }
double CDxf::GetMaxX() const { return m_dMinX <= m_dMaxX ? m_dMaxX * Ratio() : 0.0; }
double CDxf::GetMaxY() const { return m_dMinY <= m_dMaxY ? m_dMaxY * Ratio() : 0.0; }

void CDxf::SetScale(double scale)
{
    m_dScale = scale;
    m_nSpare = 0;
}

void CDxf::FitToRect(const CRect& rect)
{
    // The factor is for the viewer's units, which are stored units times
    // current factor over org factor; an axis without extent gives no ratio.
    const double w = m_dMaxX - m_dMinX;
    const double h = m_dMaxY - m_dMinY;
    const bool hasX = w > 0.0, hasY = h > 0.0;
    if (!hasX && !hasY)
        return;
    // The rectangle's y runs upwards, so top must be greater than bottom for a positive ratio.
    const double rx = hasX ? (rect.right - rect.left) / w : 0.0;
    const double ry = hasY ? (rect.top - rect.bottom) / h : 0.0;
    // The smaller ratio lets both axes fit. Extents of 200 by 100 in a rectangle of 400 by 100
    // give rx = 2 and ry = 1, so r is 1.
    double r;
    if (hasX && hasY)
        r = ry >= rx ? rx : ry;
    else
        r = hasX ? rx : ry;
    // Multiplying by the org factor makes Ratio() return r: r = 0.5 with org 1000 sets the current
    // factor to 500. For a zero org factor Ratio() returns the current factor itself, hence 1.
    const double org = m_dOrgFaktor != 0.0 ? m_dOrgFaktor : 1.0;
    // An overflow, as a tiny extent can cause, keeps the previous factor.
    if (std::isfinite(r * org))
        m_dCurFaktor = r * org;
}

long CDxf::GetInfo(int code) const
{
    // Code 2996 answers one more than the pooled pens and brushes, so two pens and one brush give
    // 4. Code 2998 counts the entities of active and inactive layers alike.
    switch (code) {
    case 2996: return static_cast<long>(m_pens.size() + m_brushes.size() + 1);
    case 2997: return GetLayerCount();
    case 2998: {
        long n = 0;
        for (POSITION pos = m_pLayers->GetHeadPosition(); pos;)
            n += static_cast<CDxfLayer*>(m_pLayers->GetNext(pos))->GetEntityCount();
        return n;
    }
    default: return 2999;
    }
}

// --------------------------------------------------------------------- pools

void CDxf::AddPen(DxfPenPtr pen)
{
    // Equal pens are not merged here; FindPen returns the first match.
    if (pen)
        m_pens.push_back(std::move(pen));
}

void CDxf::AddBrush(DxfBrushPtr brush)
{
    if (brush)
        m_brushes.push_back(std::move(brush));
}

DxfPenPtr CDxf::FindPen(const CPen* pen) const
{
    if (!pen)
        return nullptr;
    // Pens are compared by style, colour and width, not by handle, so a different CPen object with
    // the same look finds the pooled one. Only the x part of the width counts in a LOGPEN.
    LOGPEN want{};
    pen->GetLogPen(&want);
    for (const DxfPenPtr& p : m_pens) {
        LOGPEN have{};
        p->GetLogPen(&have);
        if (have.lopnStyle == want.lopnStyle && have.lopnColor == want.lopnColor &&
            have.lopnWidth.x == want.lopnWidth.x)
            return p;
    }
    return nullptr;
}

DxfBrushPtr CDxf::FindBrush(const CBrush* brush) const
{
    if (!brush)
        return nullptr;
    // As with pens, the look decides: style, colour and hatch must all agree.
    LOGBRUSH want{};
    brush->GetLogBrush(&want);
    for (const DxfBrushPtr& b : m_brushes) {
        LOGBRUSH have{};
        b->GetLogBrush(&have);
        if (have.lbStyle == want.lbStyle && have.lbColor == want.lbColor && have.lbHatch == want.lbHatch)
            return b;
    }
    return nullptr;
}

// ------------------------------------------------------- copy, cut and melt

void CDxf::CopyValue(CDxf* target) const
{
    if (!target)
        return;
    // Factors, file name, pools and current layer are left out, so the target keeps its own.
    target->m_dMinX = m_dMinX;
    target->m_dMinY = m_dMinY;
    target->m_dMaxX = m_dMaxX;
    target->m_dMaxY = m_dMaxY;
    target->m_dScale = m_dScale;
    target->m_nSpare = 0;
}

CDxf* CDxf::Copy(int onlyActive) const
{
    // Both factors are 1 here, so the copy's Ratio() is 1 whatever this drawing uses. Its extents
    // are those of the whole drawing, even when only active layers are copied.
    auto* copy = new CDxf(1.0);
    CopyValue(copy);
    for (POSITION pos = m_pLayers->GetHeadPosition(); pos;) {
        auto* layer = static_cast<CDxfLayer*>(m_pLayers->GetNext(pos));
        if (!onlyActive || layer->IsActive())
            copy->m_pLayers->AddTail(layer->Copy());
    }
    return copy;
}

// Moves layers into a new drawing that the caller owns. With onlyActive, inactive layers stay
// behind and are switched on: from A active and B inactive, the result gets A and this drawing
// keeps B, now active. The extents here remain as they were.
CDxf* CDxf::Cut(int onlyActive)
{
    auto* cut = new CDxf(1.0);
    CopyValue(cut);
    for (POSITION pos = m_pLayers->GetHeadPosition(); pos;) {
        // GetNext moves pos on, so the layer's own position is kept for RemoveAt, and removing it
        // leaves pos valid.
        const POSITION at = pos;
        auto* layer = static_cast<CDxfLayer*>(m_pLayers->GetNext(pos));
        if (onlyActive && !layer->IsActive()) {
            layer->Activate(1);
            continue;
        }
        m_pLayers->RemoveAt(at);
        cut->m_pLayers->AddTail(layer);
        // The current layer goes with its layer, so neither drawing points
        // into the other.
        if (layer == m_pAktLayer) {
            cut->m_pAktLayer = layer;
            m_pAktLayer = nullptr;
        }
    }
    return cut;
}

void CDxf::Melt(CDxf* other)
{
    if (!other || other == this)
        return;
    for (POSITION pos = other->m_pLayers->GetHeadPosition(); pos;) {
        const POSITION at = pos;
        auto* layer = static_cast<CDxfLayer*>(other->m_pLayers->GetNext(pos));
        // A layer whose name exists here stays in the other drawing, which still owns it. Layers
        // moved earlier in this loop count too, so of two equal names in the other drawing only
        // the first moves.
        if (GetLayer(layer->GetName()))
            continue;
        other->m_pLayers->RemoveAt(at);
        m_pLayers->AddTail(layer);
        if (layer == other->m_pAktLayer)
            other->m_pAktLayer = nullptr;
        // The layer moves as a whole without passing through AddEntity, so the extents are widened
        // here for each of its entities.
        if (layer->m_pEntities)
            for (POSITION ep = layer->m_pEntities->GetHeadPosition(); ep;)
                Widen(static_cast<CDxfEntity*>(layer->m_pEntities->GetNext(ep)));
    }
}

CDxf* CDxf::SelectByRect(const CRect& rect, double s) const
{
    // The selection holds copies and belongs to the caller; this drawing is not changed.
    auto* sel = new CDxf(1.0);
    const double f = Ratio() * s;
    for (POSITION pos = m_pLayers->GetHeadPosition(); pos;) {
        auto* layer = static_cast<CDxfLayer*>(m_pLayers->GetNext(pos));
        if (!layer->IsActive() || !layer->m_pEntities)
            continue;
        for (POSITION ep = layer->m_pEntities->GetHeadPosition(); ep;) {
            auto* e = static_cast<CDxfEntity*>(layer->m_pEntities->GetNext(ep));
            const int minX = AfxTruncToInt(e->GetMinX() * f), maxX = AfxTruncToInt(e->GetMaxX() * f);
            const int minY = AfxTruncToInt(e->GetMinY() * f), maxY = AfxTruncToInt(e->GetMaxY() * f);
            // An entity counts only when it lies wholly inside, edges included, in a rectangle
            // whose y runs upwards. Bounds are compared after truncation: with f = 0.5 a minimum x
            // of 11 becomes 5 and still passes a left edge of 5.
            if (rect.left <= minX && rect.right >= maxX && rect.top >= maxY && rect.bottom <= minY)
                if (CDxfEntity* copy = e->Copy())
                    sel->AddEntity(copy);
        }
    }
    return sel;
}
