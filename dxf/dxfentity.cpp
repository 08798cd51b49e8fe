/*
 * Holds the geometry of DXF entities and moves it between ASCII DXF, the MFC archive and a device
 * context. Reading is driven by the base class: its Read splits the lines into pairs of code and
 * value and hands each to the virtual ReadGroup, where a class takes its own codes and passes the
 * rest up. A polyline replaces that loop, since its vertices follow as entities of their own.
 * Drawing multiplies stored coordinates by a factor. Two process-wide pens are shared by all
 * entities: the last recorded one, taken at construction, and an override used while drawing.
 */
#include "dxf/dxfentity.h"

#include <cmath>
#include <numbers>

namespace {

// Never destroyed: a pen freed at exit could outlive the drawing layer's own
// process-wide state.
DxfPenPtr& lastRecordedPen()
{
    static auto* pen = new DxfPenPtr;
    return *pen;
}

// Not owned: whoever sets the override keeps the pen alive and sets it back to none before
// destroying it.
CPen*& overridePen()
{
    static CPen* pen = nullptr;
    return pen;
}

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

} // namespace

const DxfPenPtr& DxfLastRecordedPen() { return lastRecordedPen(); }
void DxfSetLastRecordedPen(DxfPenPtr pen) { lastRecordedPen() = std::move(pen); }
CPen* DxfOverridePen() { return overridePen(); }
void DxfSetOverridePen(CPen* pen) { overridePen() = pen; }

// ---------------------------------------------------------------- CDxfEntity

IMPLEMENT_SERIAL(CDxfEntity, CObject, 1)

CDxfEntity::CDxfEntity() : m_strLayer("0"), m_pPen(DxfLastRecordedPen()) {}

CDxfEntity::~CDxfEntity() = default;

// Pen and brush are not archived; a loaded entity has the pen its constructor took. Both branches
// must keep the same field order, as the archive holds no field names.
void CDxfEntity::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_strLayer;
    else
        ar >> m_strLayer;
}

void CDxfEntity::Read(CDxfReader& in)
{
    while (in.Next()) {
        if (in.IsCode0())
            return;
        // Taken before the next line is read, because the reader's accessors work on the current
        // line.
        const int code = in.Int();
        if (!in.Next())
            return;
        ReadGroup(code, in);
    }
}

// The end of the chain for codes the derived classes pass up: whatever is not the layer name is
// ignored.
void CDxfEntity::ReadGroup(int code, const CDxfReader& in)
{
    if (code == 8)
        m_strLayer = in.Text();
}

// Adds only the layer group. The derived class must have written the 0 line and its keyword before
// calling this.
void CDxfEntity::Write(CDxfWriter& out) const { out.PairText("  8", m_strLayer); }

void CDxfEntity::Draw(COutputModel*, double, UINT) {}
void CDxfEntity::DrawGraphic(CDC*, double) {}
void CDxfEntity::DrawText(CDC*, double, double) {}

// Fills in a missing pen but never replaces one. An entity made while a pen was recorded already
// holds it from the constructor, so this call then changes nothing.
void CDxfEntity::SetPen(DxfPenPtr pen)
{
    if (!m_pPen)
        m_pPen = std::move(pen);
}

// Carries over what the geometry constructors cannot take: they leave the layer at "0", so each
// Copy here calls this before returning.
void CDxfEntity::CopyValue(CDxfEntity* other) const
{
    if (other)
        other->m_strLayer = m_strLayer;
}

// The override pen wins over the entity's own. Each call needs a DeInitGraphic on the same device
// context before the entity's pen or brush can go, since a GDI object must not be destroyed while
// selected.
void CDxfEntity::InitGraphic(CDC* dc)
{
    m_bPenSelected = m_bBrushSelected = false;
    CPen* pen = DxfOverridePen() ? DxfOverridePen() : m_pPen.get();
    if (pen) {
        m_pOldPen = dc->SelectObject(pen);
        m_bPenSelected = true;
    }
    if (m_pBrush) {
        m_pOldBrush = dc->SelectObject(m_pBrush.get());
        m_bBrushSelected = true;
    }
}

// Puts back only what InitGraphic replaced, then clears the saved pointers so that a second call
// does nothing.
void CDxfEntity::DeInitGraphic(CDC* dc)
{
    if (m_bPenSelected && m_pOldPen)
        dc->SelectObject(m_pOldPen);
    if (m_bBrushSelected && m_pOldBrush)
        dc->SelectObject(m_pOldBrush);
    m_pOldPen = nullptr;
    m_pOldBrush = nullptr;
    m_bPenSelected = m_bBrushSelected = false;
}

// ------------------------------------------------------------------ CDxfLine

IMPLEMENT_SERIAL(CDxfLine, CDxfEntity, 1)

CDxfLine::CDxfLine(double x0, double y0, double z0, double x1, double y1, double z1)
    : m_dX0(x0), m_dY0(y0), m_dZ0(z0), m_dX1(x1), m_dY1(y1), m_dZ1(z1)
{
}

void CDxfLine::Serialize(CArchive& ar)
{
    CDxfEntity::Serialize(ar);
    if (ar.IsStoring())
        ar << m_dX0 << m_dY0 << m_dZ0 << m_dX1 << m_dY1 << m_dZ1;
    else
        ar >> m_dX0 >> m_dY0 >> m_dZ0 >> m_dX1 >> m_dY1 >> m_dZ1;
}

// Codes in the tens hold x, in the twenties y and in the thirties z; the last digit tells the
// start point (0) from the end point (1).
void CDxfLine::ReadGroup(int code, const CDxfReader& in)
{
    switch (code) {
    case 10: m_dX0 = in.Double(); break;
    case 20: m_dY0 = in.Double(); break;
    case 30: m_dZ0 = in.Double(); break;
    case 11: m_dX1 = in.Double(); break;
    case 21: m_dY1 = in.Double(); break;
    case 31: m_dZ1 = in.Double(); break;
    default: CDxfEntity::ReadGroup(code, in);
    }
}

void CDxfLine::Write(CDxfWriter& out) const
{
    out.Line("  0");
    out.Line("LINE");
    CDxfEntity::Write(out);
    out.Pair(" 10", m_dX0);
    out.Pair(" 20", m_dY0);
    out.Pair(" 30", m_dZ0);
    out.Pair(" 11", m_dX1);
    out.Pair(" 21", m_dY1);
    out.Pair(" 31", m_dZ1);
}

void CDxfLine::Draw(COutputModel* model, double f, UINT id)
{
    // Any other id leaves the model untouched.
    if (!model || id != 2150)
        return;
    model->MoveTo(f * m_dX0, f * m_dY0);
    model->LineTo(f * m_dX1, f * m_dY1);
}

void CDxfLine::DrawGraphic(CDC* dc, double f)
{
    if (!dc)
        return;
    InitGraphic(dc);
    ::MoveTo(dc, f, m_dX0, m_dY0);
    ::DrawTo(dc, f, m_dX1, m_dY1);
    DeInitGraphic(dc);
}

double CDxfLine::GetMinX() const { return std::fmin(m_dX0, m_dX1); }
double CDxfLine::GetMinY() const { return std::fmin(m_dY0, m_dY1); }
double CDxfLine::GetMaxX() const { return std::fmax(m_dX0, m_dX1); }
double CDxfLine::GetMaxY() const { return std::fmax(m_dY0, m_dY1); }

CDxfEntity* CDxfLine::Copy() const
{
    auto* e = new CDxfLine(m_dX0, m_dY0, m_dZ0, m_dX1, m_dY1, m_dZ1);
    CopyValue(e);
    return e;
}

// ---------------------------------------------------------------- CDxfCircle

IMPLEMENT_SERIAL(CDxfCircle, CDxfEntity, 1)

CDxfCircle::CDxfCircle(double x, double y, double z, double radius) : m_dX(x), m_dY(y), m_dZ(z), m_dRadius(radius)
{
}

void CDxfCircle::Serialize(CArchive& ar)
{
    CDxfEntity::Serialize(ar);
    if (ar.IsStoring())
        ar << m_dX << m_dY << m_dZ << m_dRadius;
    else
        ar >> m_dX >> m_dY >> m_dZ >> m_dRadius;
}

void CDxfCircle::ReadGroup(int code, const CDxfReader& in)
{
    switch (code) {
    case 10: m_dX = in.Double(); break;
    case 20: m_dY = in.Double(); break;
    case 30: m_dZ = in.Double(); break;
    case 40: m_dRadius = in.Double(); break;
    default: CDxfEntity::ReadGroup(code, in);
    }
}

// Shared with CDxfArc, whose groups begin with the same centre and radius; only the keyword
// differs, and the arc appends its angles afterwards.
void CDxfCircle::WriteCircle(CDxfWriter& out, const char* keyword) const
{
    out.Line("  0");
    out.Line(keyword);
    CDxfEntity::Write(out);
    out.Pair(" 10", m_dX);
    out.Pair(" 20", m_dY);
    out.Pair(" 30", m_dZ);
    out.Pair(" 40", m_dRadius);
}

void CDxfCircle::Write(CDxfWriter& out) const { WriteCircle(out, "CIRCLE"); }

// The helper gets the diameter, hence the doubled radius.
void CDxfCircle::DrawGraphic(CDC* dc, double f)
{
    if (dc)
        ::Circle(dc, f, m_dX, m_dY, 2.0 * m_dRadius);
}

CDxfEntity* CDxfCircle::Copy() const
{
    auto* e = new CDxfCircle(m_dX, m_dY, m_dZ, m_dRadius);
    CopyValue(e);
    return e;
}

// ------------------------------------------------------------------- CDxfArc

IMPLEMENT_SERIAL(CDxfArc, CDxfEntity, 1)

CDxfArc::CDxfArc(double x, double y, double z, double radius, double startAngle, double endAngle)
    : CDxfCircle(x, y, z, radius), m_dStartAngle(startAngle), m_dEndAngle(endAngle)
{
}

// The circle's fields come first in the archive, then the angles; moving the base call would make
// stored arcs unreadable.
void CDxfArc::Serialize(CArchive& ar)
{
    CDxfCircle::Serialize(ar);
    if (ar.IsStoring())
        ar << m_dStartAngle << m_dEndAngle;
    else
        ar >> m_dStartAngle >> m_dEndAngle;
}

void CDxfArc::ReadGroup(int code, const CDxfReader& in)
{
    switch (code) {
    case 50: m_dStartAngle = in.Double(); break;
    case 51: m_dEndAngle = in.Double(); break;
    default: CDxfCircle::ReadGroup(code, in);
    }
}

void CDxfArc::Write(CDxfWriter& out) const
{
    WriteCircle(out, "ARC");
    out.Pair(" 50", m_dStartAngle);
    out.Pair(" 51", m_dEndAngle);
}

// The point on the circle at an angle in degrees, counted from the x axis towards y. With centre
// (5, 5), radius 10 and angle 90, EndX gives 5 and EndY 15.
double CDxfArc::EndX(double angle) const { return m_dX + m_dRadius * std::cos(radians(angle)); }
double CDxfArc::EndY(double angle) const { return m_dY + m_dRadius * std::sin(radians(angle)); }

// The extents are taken from the two end points alone. With centre (0, 0), radius 10 and angles 0
// to 90 they run from 0 to 10 in both directions.
double CDxfArc::GetMinX() const { return std::fmin(EndX(m_dStartAngle), EndX(m_dEndAngle)); }
double CDxfArc::GetMinY() const { return std::fmin(EndY(m_dStartAngle), EndY(m_dEndAngle)); }
double CDxfArc::GetMaxX() const { return std::fmax(EndX(m_dStartAngle), EndX(m_dEndAngle)); }
double CDxfArc::GetMaxY() const { return std::fmax(EndY(m_dStartAngle), EndY(m_dEndAngle)); }

void CDxfArc::DrawGraphic(CDC* dc, double f)
{
    if (!dc)
        return;
    // Arc takes the bounding box and then the start and end points. The top edge is the larger y,
    // because y grows upwards in the drawing. Every value is scaled first and then cut towards
    // zero.
    dc->Arc(AfxTruncToInt(f * (m_dX - m_dRadius)), AfxTruncToInt(f * (m_dY + m_dRadius)), AfxTruncToInt(f * (m_dX + m_dRadius)),
            AfxTruncToInt(f * (m_dY - m_dRadius)), AfxTruncToInt(f * EndX(m_dStartAngle)), AfxTruncToInt(f * EndY(m_dStartAngle)),
            AfxTruncToInt(f * EndX(m_dEndAngle)), AfxTruncToInt(f * EndY(m_dEndAngle)));
}

CDxfEntity* CDxfArc::Copy() const
{
    auto* e = new CDxfArc(m_dX, m_dY, m_dZ, m_dRadius, m_dStartAngle, m_dEndAngle);
    CopyValue(e);
    return e;
}

// ----------------------------------------------------------------- CDxfPoint

IMPLEMENT_SERIAL(CDxfPoint, CDxfEntity, 1)

CDxfPoint::CDxfPoint(double x, double y, double z) : m_dX(x), m_dY(y), m_dZ(z) {}

void CDxfPoint::Serialize(CArchive& ar)
{
    CDxfEntity::Serialize(ar);
    if (ar.IsStoring())
        ar << m_dX << m_dY << m_dZ << m_dAngle;
    else
        ar >> m_dX >> m_dY >> m_dZ >> m_dAngle;
}

void CDxfPoint::ReadGroup(int code, const CDxfReader& in)
{
    switch (code) {
    case 10: m_dX = in.Double(); break;
    case 20: m_dY = in.Double(); break;
    case 30: m_dZ = in.Double(); break;
    case 50: m_dAngle = in.Double(); break;
    default: CDxfEntity::ReadGroup(code, in);
    }
}

// Also writes the common part of a VERTEX, to which CDxfVertex adds its flag.
void CDxfPoint::WritePoint(CDxfWriter& out, const char* keyword) const
{
    out.Line("  0");
    out.Line(keyword);
    CDxfEntity::Write(out);
    out.Pair(" 10", m_dX);
    out.Pair(" 20", m_dY);
    out.Pair(" 30", m_dZ);
    out.Pair(" 50", m_dAngle);
}

void CDxfPoint::Write(CDxfWriter& out) const { WritePoint(out, "POINT"); }

void CDxfPoint::DrawGraphic(CDC* dc, double f)
{
    if (!dc)
        return;
    ::MoveTo(dc, f, m_dX, m_dY);
    ::DrawTo(dc, f, m_dX, m_dY);
}

CDxfEntity* CDxfPoint::Copy() const
{
    auto* e = new CDxfPoint(m_dX, m_dY, m_dZ);
    // The constructor has no parameter for the angle, so it is set separately.
    e->m_dAngle = m_dAngle;
    CopyValue(e);
    return e;
}

// ---------------------------------------------------------------- CDxfVertex

IMPLEMENT_SERIAL(CDxfVertex, CDxfEntity, 1)

CDxfVertex::CDxfVertex(double x, double y, double z, int flag) : CDxfPoint(x, y, z), m_nFlag(flag) {}

void CDxfVertex::Serialize(CArchive& ar)
{
    CDxfPoint::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_nFlag);
    } else {
        // The flag is archived as a LONG to fix its width in the file, and read through a local of
        // that type before it goes into the int member.
        LONG flag = 0;
        ar >> flag;
        m_nFlag = flag;
    }
}

void CDxfVertex::ReadGroup(int code, const CDxfReader& in)
{
    if (code == 70)
        m_nFlag = in.Int();
    else
        CDxfPoint::ReadGroup(code, in);
}

void CDxfVertex::Write(CDxfWriter& out) const
{
    WritePoint(out, "VERTEX");
    out.PairInt(" 70", m_nFlag);
}

// Draws from wherever the device context stands, so DrawStart must have been called on the first
// vertex; the following ones then join up in turn.
void CDxfVertex::DrawGraphic(CDC* dc, double f)
{
    if (dc)
        ::DrawTo(dc, f, m_dX, m_dY);
}

void CDxfVertex::DrawStart(CDC* dc, double f)
{
    if (dc)
        ::MoveTo(dc, f, m_dX, m_dY);
}

CDxfEntity* CDxfVertex::Copy() const
{
    auto* e = new CDxfVertex(m_dX, m_dY, m_dZ, m_nFlag);
    e->m_dAngle = m_dAngle;
    CopyValue(e);
    return e;
}

// ------------------------------------------------------------- CDxfRectangle

IMPLEMENT_SERIAL(CDxfRectangle, CDxfEntity, 1)

CDxfRectangle::CDxfRectangle(double x1, double y1, double x2, double y2, int fill)
    : m_dX1(x1), m_dX2(x2), m_dY1(y1), m_dY2(y2), m_nFill(fill)
{
}

// The archive holds the corners point by point, x1, y1, x2, y2, unlike the member order in the
// constructor. The load branch has to follow the archive.
void CDxfRectangle::Serialize(CArchive& ar)
{
    CDxfEntity::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_dX1 << m_dY1 << m_dX2 << m_dY2 << static_cast<LONG>(m_nFill);
    } else {
        LONG fill = 0;
        ar >> m_dX1 >> m_dY1 >> m_dX2 >> m_dY2 >> fill;
        m_nFill = fill;
    }
}

// Written as four LINE entities, so reading the file back gives lines and no rectangle, and the
// fill flag is not kept. The first corner is repeated as the fifth, which lets side i run from
// corner i to i + 1. For (0, 0) and (10, 5) the sides end at (10, 0), (10, 5), (0, 5) and (0, 0).
void CDxfRectangle::Write(CDxfWriter& out) const
{
    const double corners[5][2] = {{m_dX1, m_dY1}, {m_dX2, m_dY1}, {m_dX2, m_dY2}, {m_dX1, m_dY2}, {m_dX1, m_dY1}};
    for (int i = 0; i < 4; ++i) {
        CDxfLine side(corners[i][0], corners[i][1], 0.0, corners[i + 1][0], corners[i + 1][1], 0.0);
        // Gives the side the rectangle's layer; otherwise it would be written to layer "0".
        CopyValue(&side);
        side.Write(out);
    }
}

void CDxfRectangle::DrawGraphic(CDC* dc, double f)
{
    if (!dc)
        return;
    InitGraphic(dc);
    // Fill 0 draws the outline through the helper. Any other value only fills the area with the
    // entity's brush and draws no outline.
    if (m_nFill == 0) {
        ::Rectangle(dc, f, m_dX1, m_dY1, m_dX2, m_dY2);
    } else if (m_pBrush) {
        // A rectangle recorded without a brush has nothing to fill with.
        const CRect r(AfxTruncToInt(m_dX1 * f), AfxTruncToInt(m_dY1 * f), AfxTruncToInt(m_dX2 * f), AfxTruncToInt(m_dY2 * f));
        dc->FillRect(&r, m_pBrush.get());
    }
    DeInitGraphic(dc);
}

CDxfEntity* CDxfRectangle::Copy() const
{
    auto* e = new CDxfRectangle(m_dX1, m_dY1, m_dX2, m_dY2, m_nFill);
    CopyValue(e);
    return e;
}

// ------------------------------------------------------------------ CDxfText

IMPLEMENT_SERIAL(CDxfText, CDxfEntity, 1)

CDxfText::CDxfText(double x, double y, double z, double height, double rotation, const CString& text)
    : m_dX(x), m_dY(y), m_dZ(z), m_dHeight(height), m_dRotation(rotation), m_strText(text)
{
}

// Rotation is archived before height, the reverse of the constructor's parameters; keep that order
// on both sides.
void CDxfText::Serialize(CArchive& ar)
{
    CDxfEntity::Serialize(ar);
    if (ar.IsStoring())
        ar << m_dX << m_dY << m_dZ << m_dRotation << m_dHeight << m_strText;
    else
        ar >> m_dX >> m_dY >> m_dZ >> m_dRotation >> m_dHeight >> m_strText;
}

void CDxfText::ReadGroup(int code, const CDxfReader& in)
{
    switch (code) {
    case 1: m_strText = in.Text(); break;
    case 10: m_dX = in.Double(); break;
    case 20: m_dY = in.Double(); break;
    case 30: m_dZ = in.Double(); break;
    case 40: m_dHeight = in.Double(); break;
    case 50: m_dRotation = in.Double(); break;
    // Known text groups that are dropped here. The base class would ignore them too, as it takes
    // only code 8.
    case 7: case 11: case 21: case 31: case 41: case 51: case 71: case 72: case 73: break;
    default: CDxfEntity::ReadGroup(code, in);
    }
}

void CDxfText::Write(CDxfWriter& out) const
{
    out.Line("  0");
    out.Line("TEXT");
    CDxfEntity::Write(out);
    out.Pair(" 10", m_dX);
    out.Pair(" 20", m_dY);
    out.Pair(" 30", m_dZ);
    out.PairText(" 1", m_strText);
    out.Pair(" 40", m_dHeight);
    out.Pair(" 50", m_dRotation);
}

// Estimates the width as one text height per character and takes no account of rotation. Bytes of
// the form 10xxxxxx continue a UTF-8 character and are not counted: "Tür" has four bytes but three
// characters, so at x 10 with height 2 the result is 16.
double CDxfText::GetMaxX() const
{
    // Characters, not bytes of the UTF-8 form.
    int chars = 0;
    for (char c : m_strText.str())
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++chars;
    return m_dX + chars * m_dHeight;
}

void CDxfText::DrawText(CDC* dc, double f, double textScale)
{
    if (!dc)
        return;
    // The height in tenths. Below 10, that is under one whole unit, the text is replaced by a mark
    // at its position: height 2.5 with scale 0.3 gives 7 and a mark, with scale 2 it gives 50 and
    // real text. The rotation is passed in tenths as well, with its sign turned: 45 becomes -450.
    const int h = AfxTruncToInt(textScale * m_dHeight * 10.0);
    if (h < 10) {
        ::MoveTo(dc, f, m_dX, m_dY);
        ::DrawTo(dc, f, m_dX, m_dY);
        return;
    }
    ::TextOut(dc, f, m_dX, m_dY, h, AfxTruncToInt(m_dRotation * -10.0), m_strText);
}

CDxfEntity* CDxfText::Copy() const
{
    auto* e = new CDxfText(m_dX, m_dY, m_dZ, m_dHeight, m_dRotation, m_strText);
    CopyValue(e);
    return e;
}

// -------------------------------------------------------------- CDxfPolyline

IMPLEMENT_SERIAL(CDxfPolyline, CDxfEntity, 1)

CDxfPolyline::CDxfPolyline() : m_pVertices(new CObList) {}

CDxfPolyline::CDxfPolyline(int flags) : m_nFlags(flags), m_pVertices(new CObList) {}

// CObList holds plain pointers and does not delete its elements, so the vertices are freed one by
// one before the list.
CDxfPolyline::~CDxfPolyline()
{
    if (m_pVertices) {
        for (POSITION pos = m_pVertices->GetHeadPosition(); pos;)
            delete m_pVertices->GetNext(pos);
        delete m_pVertices;
    }
}

void CDxfPolyline::Serialize(CArchive& ar)
{
    CDxfEntity::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_dMinX << m_dMaxX << m_dMinY << m_dMaxY << static_cast<LONG>(m_nFlags);
        ar << m_pVertices;
    } else {
        LONG flags = 0;
        ar >> m_dMinX >> m_dMaxX >> m_dMinY >> m_dMaxY >> flags;
        m_nFlags = flags;
        // The new list is read before the old one is freed, so an archive exception here leaves
        // the polyline with a list it still owns.
        CObList* vertices = AfxReadOwnedListObject(ar, RUNTIME_CLASS(CDxfVertex));
        if (m_pVertices) {
            for (POSITION pos = m_pVertices->GetHeadPosition(); pos;)
                delete m_pVertices->GetNext(pos);
            delete m_pVertices;
        }
        // A null list in the archive becomes an empty one.
        m_pVertices = vertices ? vertices : new CObList;
    }
}

void CDxfPolyline::ReadGroup(int code, const CDxfReader& in)
{
    switch (code) {
    case 30: m_dElevation = in.Double(); break;
    case 66: m_nVerticesFollow = in.Int(); break;
    case 70: m_nFlags = in.Int(); break;
    case 10: case 20: case 40: case 41: case 71: case 72: case 73: case 74: case 75: break;
    default: CDxfEntity::ReadGroup(code, in);
    }
}

// Unlike the base Read, this one does not stop at the first 0 line, because the vertices follow
// there. ReadVertices takes them up to SEQEND and returns with the next group code as the current
// line. Groups belonging to SEQEND, such as its layer, then pass through ReadGroup, and the
// following 0 line ends the polyline.
void CDxfPolyline::Read(CDxfReader& in)
{
    if (!in.Next())
        return;
    for (;;) {
        if (in.IsCode0()) {
            if (m_bSeqEnd)
                return;
            ReadVertices(in);
            if (in.AtEnd())
                return;
            continue; // the line read last is the next group code
        }
        const int code = in.Int();
        if (!in.Next())
            return;
        ReadGroup(code, in);
        if (!in.Next())
            return;
    }
}

// Entered on a 0 line, so the first step moves to the keyword after it.
void CDxfPolyline::ReadVertices(CDxfReader& in)
{
    if (!in.Next())
        return;
    for (;;) {
        if (in.Is("VERTEX")) {
            auto* v = new CDxfVertex;
            // Stops on the 0 line behind the vertex; the Next below then moves to the following
            // keyword.
            v->Read(in);
            // Added only after reading, because AddVertex widens the extents by the coordinates
            // the vertex has at that moment.
            AddVertex(v);
            if (!in.Next())
                return;
        } else if (in.Is("SEQEND")) {
            m_bSeqEnd = 1;
            in.Next();
            return;
        } else if (!in.Next()) {
            return;
        }
    }
}

void CDxfPolyline::AddVertex(double x, double y, double z) { AddVertex(new CDxfVertex(x, y, z, 0)); }

// Takes ownership of the vertex. The extents grow with each one and are not recomputed later, so
// changing a vertex already in the list leaves them as they were.
void CDxfPolyline::AddVertex(CDxfVertex* vertex)
{
    if (!vertex)
        return;
    if (!m_pVertices)
        m_pVertices = new CObList;
    m_pVertices->AddTail(vertex);
    m_dMinX = std::fmin(m_dMinX, vertex->GetMinX());
    m_dMinY = std::fmin(m_dMinY, vertex->GetMinY());
    m_dMaxX = std::fmax(m_dMaxX, vertex->GetMaxX());
    m_dMaxY = std::fmax(m_dMaxY, vertex->GetMaxY());
}

int CDxfPolyline::GetVertexCount() const { return m_pVertices ? static_cast<int>(m_pVertices->GetCount()) : 0; }

// None for an index outside the list: FindIndex gives no position past the end, and negative
// values are refused beforehand. It walks from the head, so a loop over all indices costs
// quadratic time.
CDxfVertex* CDxfPolyline::GetVertex(int index) const
{
    if (!m_pVertices || index < 0)
        return nullptr;
    POSITION pos = m_pVertices->FindIndex(index);
    return pos ? static_cast<CDxfVertex*>(m_pVertices->GetAt(pos)) : nullptr;
}

// ------------------------------------------------------------- CDxfDimension

IMPLEMENT_SERIAL(CDxfDimension, CDxfEntity, 1)

void CDxfDimension::Serialize(CArchive& ar) { CDxfEntity::Serialize(ar); }

// Up to seven points share one scheme: the last digit of the code is the slot and the tens choose
// the coordinate. Codes 13, 23 and 33 fill x, y and z of slot 3. The range tests also keep the
// index within 0 to 6.
void CDxfDimension::ReadGroup(int code, const CDxfReader& in)
{
    if (code >= 10 && code <= 16)
        m_dX[code - 10] = in.Double();
    else if (code >= 20 && code <= 26)
        m_dY[code - 20] = in.Double();
    else if (code >= 30 && code <= 36)
        m_dZ[code - 30] = in.Double();
    else if (code == 70)
        m_nType = in.Int();
    else if (code == 2 || code == 50)
        return;
    else
        CDxfEntity::ReadGroup(code, in);
}
