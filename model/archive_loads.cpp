// Records of the loads, load pictures and load cases, the old-style load
// containers, the result-type settings and the charts.
#include "model/wgvarchive.h"

#include "curves/wkxy.h"
#include "model/charts.h"
#include "model/lastfall.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/systemverlauf.h"
#include "model/wgvbalken.h"
#include "model/wgvlast.h"
#include "model/wgvlastlinie.h"
#include "model/wgvlastpoly.h"
#include "model/wgvlastpunkt.h"
#include "model/wgvlasttemp.h"
#include "model/wgvverlauf.h"
#include "model/wgvvertex.h"

#include <cmath>

using S = WgvReadSession;

// ---------------------------------------------------------------- load base

void CWgvLast::Serialize(CArchive& ar)
{
    // The base part goes first in the record on both sides, and the read branch must take the
    // fields in the order in which this branch writes them, because the record holds no field
    // names or tags.
    if (ar.IsStoring()) {
        CWgvObject::Serialize(ar);
        ar << m_strLabel << m_dAngle << m_nGlobal << m_nProjection << m_nKind << m_dDragStep;
        return;
    }
    S::Scope scope(this);
    CWgvObject::Serialize(ar);
    ar >> m_strLabel >> m_dAngle >> m_nGlobal;
    // Records of schema 6 and later carry three more fields. At schema 5 or below they are absent,
    // so reading them would take bytes that belong to the next part of the stream; the members
    // then keep the values they had before. Writing has no such branch and puts out all six
    // fields.
    if (WgvGetSystemSchema() > 5)
        ar >> m_nProjection >> m_nKind >> m_dDragStep;
    // The label is the load's name.
    CWgvObject::SetName(m_strLabel);
}

// ---------------------------------------------------------------- point loads

void CWgvKnotenlast::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvLast::Serialize(ar);
        ar << m_dValue;
        return;
    }
    S::Scope scope(this);
    CWgvLast::Serialize(ar);
    ar >> m_dValue;
}

void CWgvEinzellast::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvLast::Serialize(ar);
        ar << m_dValue << m_dA;
        return;
    }
    S::Scope scope(this);
    CWgvLast::Serialize(ar);
    ar >> m_dValue >> m_dA;
}

void CWgvEinzellastXi::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Each class level opens its own scope on the same object, and the base call opens another
        // inside it. The field of this level follows the complete base record, so a field added to
        // the base shifts everything after it.
        CWgvEinzellast::Serialize(ar);
        ar << m_dXi;
        return;
    }
    S::Scope scope(this);
    CWgvEinzellast::Serialize(ar);
    ar >> m_dXi;
}

void CWgvEinzellastN::Serialize(CArchive& ar)
{
    // N takes 8 bytes; the last 4 mean nothing.
    if (ar.IsStoring()) {
        CWgvEinzellast::Serialize(ar);
        ar << m_nN << 0;
        return;
    }
    S::Scope scope(this);
    CWgvEinzellast::Serialize(ar);
    // Both integers go into locals first. The second has to be read although it is dropped, or the
    // next read would start 4 bytes too early.
    int n = 0, unused = 0;
    ar >> n >> unused;
    // Every one of the N loads is drawn and sent on its own.
    if (n < 0 || n > WGV_MAX_POINT_LOADS)
        S::Refuse(CArchiveException::generic);
    // The member is set only after the range check, so a refused count never gets into the object.
    // Zero is accepted, and so is the upper limit itself.
    m_nN = n;
}

// ---------------------------------------------------------------- distributed loads

void CWgvGleichlast::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvBalkenLast::Serialize(ar);
        ar << m_dValue;
        return;
    }
    S::Scope scope(this);
    CWgvBalkenLast::Serialize(ar);
    ar >> m_dValue;
}

void CWgvTrapezlast::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvBalkenLast::Serialize(ar);
        ar << m_dP1 << m_dP2;
        return;
    }
    S::Scope scope(this);
    CWgvBalkenLast::Serialize(ar);
    ar >> m_dP1 >> m_dP2;
}

void CWgvDreiecklast::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvBalkenLast::Serialize(ar);
        ar << m_dValue << m_dA;
        return;
    }
    S::Scope scope(this);
    CWgvBalkenLast::Serialize(ar);
    ar >> m_dValue >> m_dA;
}

void CWgvDreiecklastXi::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvDreiecklast::Serialize(ar);
        ar << m_dXi;
        return;
    }
    S::Scope scope(this);
    CWgvDreiecklast::Serialize(ar);
    ar >> m_dXi;
}

// ---------------------------------------------------------------- polygonal, temperature, settlement

void CWgvPolyLast::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvBalkenLast::Serialize(ar);
        // The count precedes the points in the record, so the list is walked once to count and a
        // second time to write. A load without a curve writes a count of 0 and nothing else.
        int count = 0;
        if (m_pCurve)
            for (WkXYPoint* p = m_pCurve->First(); p; p = p->Next())
                ++count;
        ar << count;
        if (m_pCurve)
            for (WkXYPoint* p = m_pCurve->First(); p; p = p->Next())
                ar << p->GetX() << p->GetY();
        return;
    }
    S::Scope scope(this);
    CWgvBalkenLast::Serialize(ar);
    int count = 0;
    ar >> count;
    // A negative count has to be refused before the cast below, which would turn -1 into a huge
    // unsigned number.
    if (count < 0)
        S::Refuse(CArchiveException::generic);
    // One point is two doubles of 8 bytes, so a count of 3 asks for 48 bytes. The count is widened
    // before the multiplication, which keeps the product from overflowing 32 bits. Checking here,
    // before the curve exists, means that a failure has nothing to free.
    ar.CheckAvailable(static_cast<ULONGLONG>(count) * 16);
    // The curve is filled apart from the object and handed over only when complete. Until then the
    // catch block below is its only owner. A count of 0 gives an empty curve, so a load stored
    // without a curve comes back with an empty one rather than none.
    auto* curve = new WkXY("Werte", 0.0001);
    try {
        for (int i = 0; i < count; ++i) {
            double x, y;
            ar >> x >> y;
            // A place that is no number has no order along the beam.
            if (!std::isfinite(x))
                S::Refuse(CArchiveException::generic);
            curve->put(x, y);
        }
    } catch (...) {
        delete curve;
        throw;
    }
    // From here on the curve is no longer freed in this method, so the call must stay outside the
    // try block.
    SetCurve(curve);
}

void CWgvPolyLastFromFile::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The base record already holds the points, so loading takes the curve from the archive
        // and reads the file name only as text; the named file is not opened here.
        CWgvPolyLast::Serialize(ar);
        ar << m_strFileName;
        return;
    }
    S::Scope scope(this);
    CWgvPolyLast::Serialize(ar);
    ar >> m_strFileName;
}

void CWgvPolyLastFromConnection::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvPolyLast::Serialize(ar);
        ar << m_strConnection;
        return;
    }
    S::Scope scope(this);
    CWgvPolyLast::Serialize(ar);
    ar >> m_strConnection;
}

void CWgvTemperaturlast::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvBalkenLast::Serialize(ar);
        ar << m_dT;
        return;
    }
    S::Scope scope(this);
    CWgvBalkenLast::Serialize(ar);
    ar >> m_dT;
}

void CWgvTemperaturdifferenz::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvBalkenLast::Serialize(ar);
        ar << m_dTop << m_dBottom << m_dHeight;
        return;
    }
    S::Scope scope(this);
    CWgvBalkenLast::Serialize(ar);
    ar >> m_dTop >> m_dBottom >> m_dHeight;
}

void CWgvStuetzensenkung::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvBalkenLast::Serialize(ar);
        ar << m_dPhiA << m_dPhiB << m_dUA << m_dUB << m_dWA << m_dWB;
        return;
    }
    S::Scope scope(this);
    CWgvBalkenLast::Serialize(ar);
    ar >> m_dPhiA >> m_dPhiB >> m_dUA >> m_dUB >> m_dWA >> m_dWB;
}

// ---------------------------------------------------------------- pictures and load cases

void C_SLoad2Beam::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The three references are written in a fixed order: beam, node, load. The one of beam and
        // node that is not used goes out as a null reference, so its place in the record is kept.
        ar << static_cast<const CObject*>(m_pBeam) << static_cast<const CObject*>(m_pNode)
           << static_cast<const CObject*>(m_pLoad);
        return;
    }
    S::Scope scope(this);
    S& session = S::Current();
    m_pBeam = WgvReadRef<CWgvBalken>(ar, RUNTIME_CLASS(CWgvBalken));
    // The last argument is true for the beam and the node because one of them is null in every
    // accepted record; the check at the end decides whether the pair is valid. With a beam and no
    // node it compares true with false and passes; with both or neither the two sides are equal
    // and the record is refused.
    session.RequireListed(m_pBeam, S::beam, true);
    m_pNode = WgvReadRef<CWgvVertex>(ar, RUNTIME_CLASS(CWgvVertex));
    session.RequireListed(m_pNode, S::node, true);
    m_pLoad = WgvReadRef<CWgvLast>(ar, RUNTIME_CLASS(CWgvLast));
    session.RequireHeldLoad(m_pLoad, false);
    // A placement is on one beam or on one node.
    if ((m_pBeam != nullptr) == (m_pNode != nullptr))
        S::Refuse();
}

void CWgvLoadPicture::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvObject::Serialize(ar);
        m_placements.Serialize(ar);
        return;
    }
    S::Scope scope(this);
    S& session = S::Current();
    CWgvObject::Serialize(ar);
    // Each placement read is passed to the session's TakeOwned. The list is written by its own
    // Serialize but read through WgvReadList, which is given the class expected of the elements.
    WgvReadList(ar, m_placements, RUNTIME_CLASS(C_SLoad2Beam), [&](C_SLoad2Beam* p) { session.TakeOwned(p); });
}

void C_SFacLP::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<const CObject*>(m_pPicture) << m_dFactor;
        return;
    }
    S::Scope scope(this);
    m_pPicture = WgvReadRef<CWgvLoadPicture>(ar, RUNTIME_CLASS(CWgvLoadPicture));
    // The picture is checked against the session's list of pictures before the factor is read, so
    // an entry with an unlisted picture is refused at once.
    S::Current().RequireListed(m_pPicture, S::picture, false);
    ar >> m_dFactor;
}

void CWgvLoadCase::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvObject::Serialize(ar);
        m_entries.Serialize(ar);
        return;
    }
    S::Scope scope(this);
    S& session = S::Current();
    CWgvObject::Serialize(ar);
    WgvReadList(ar, m_entries, RUNTIME_CLASS(C_SFacLP), [&](C_SFacLP* e) { session.TakeOwned(e); });
}

// ---------------------------------------------------------------- old-style containers

void CWgvLastfall::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvObject::Serialize(ar);
        ar << m_strCaseName << m_nNumber;
        m_loads.Serialize(ar);
        m_subCases.Serialize(ar);
        return;
    }
    S::Scope scope(this);
    S& session = S::Current();
    CWgvObject::Serialize(ar);
    ar >> m_strCaseName >> m_nNumber;
    // Loads go through TakeCounted, while the sub-cases below go through TakeOwnedCounted. The two
    // calls are not interchangeable: they follow how this container holds each kind of element.
    WgvReadList(ar, m_loads, RUNTIME_CLASS(CWgvLast), [&](CWgvLast* l) { session.TakeCounted(l); });
    // A sub-case is of this same class, so its record again holds loads and sub-cases and the
    // reading recurses. A case with an empty sub-case list ends the descent.
    WgvReadList(ar, m_subCases, RUNTIME_CLASS(CWgvLastfall), [&](CWgvLastfall* c) { session.TakeOwnedCounted(c); });
}

// No model object part.
void CWgvKnotenLastfall::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strCaseName << m_nNumber;
        // Unlike in CWgvLastfall, no list of sub-cases follows the loads.
        m_loads.Serialize(ar);
        return;
    }
    S::Scope scope(this);
    S& session = S::Current();
    ar >> m_strCaseName >> m_nNumber;
    WgvReadList(ar, m_loads, RUNTIME_CLASS(CWgvLast), [&](CWgvLast* l) { session.TakeCounted(l); });
}

void CSystemLastfall::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName << m_strDescription << m_nNumber << m_nFlagA << m_nCalculated;
        return;
    }
    S::Scope scope(this);
    ar >> m_strName >> m_strDescription >> m_nNumber >> m_nFlagA >> m_nCalculated;
}

// ---------------------------------------------------------------- result types and charts

void CWgvSystemVerlauf::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName << m_strUnit << m_dScale << m_dFactor << m_bShowLabels;
        // Each pen is three integers: style, width and colour. The positive pen comes first, and
        // the read loop must keep that order or the two pens would change places.
        for (const LOGPEN* pen : {&m_penPositive, &m_penNegative})
            ar << static_cast<int>(pen->lopnStyle) << static_cast<int>(pen->lopnWidth.x)
               << static_cast<int>(pen->lopnColor);
        return;
    }
    S::Scope scope(this);
    ar >> m_strName >> m_strUnit >> m_dScale >> m_dFactor >> m_bShowLabels;
    for (LOGPEN* pen : {&m_penPositive, &m_penNegative}) {
        // The pen fields have types of their own, so the values are read as plain integers, the
        // form in which they were written, and converted afterwards.
        int style, width, color;
        ar >> style >> width >> color;
        pen->lopnStyle = static_cast<UINT>(style);
        // Only the x part of the width is stored. A pen width in GDI uses x alone, so y is set to
        // 0.
        pen->lopnWidth = POINT{width, 0};
        pen->lopnColor = static_cast<COLORREF>(color);
    }
}

void CWgvChart::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvObject::Serialize(ar);
        ar << static_cast<const CObject*>(m_pLoadCase) << static_cast<const CObject*>(m_pType);
        return;
    }
    S::Scope scope(this);
    S& session = S::Current();
    CWgvObject::Serialize(ar);
    m_pLoadCase = WgvReadRef<CWgvLoadCase>(ar, RUNTIME_CLASS(CWgvLoadCase));
    // The load case is checked before the type reference is read. Both checks pass false as the
    // last argument, unlike the beam and node checks of a load placement, where one of the two may
    // be missing.
    session.RequireListed(m_pLoadCase, S::loadCase, false);
    m_pType = WgvReadRef<CWgvSystemVerlauf>(ar, RUNTIME_CLASS(CWgvSystemVerlauf));
    session.RequireListed(m_pType, S::resultType, false);
}

void C_SBeamChart::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<const CObject*>(m_pCurve) << static_cast<const CObject*>(m_pBeam);
        return;
    }
    S::Scope scope(this);
    S& session = S::Current();
    // The curve stays in a local until the beam has been read and accepted. If it went into the
    // member at once, the delete in the catch block would leave the member pointing at freed
    // memory.
    CWgvVerlauf* curve = WgvReadRef<CWgvVerlauf>(ar, RUNTIME_CLASS(CWgvVerlauf));
    session.TakeOwned(curve);
    try {
        m_pBeam = WgvReadRef<CWgvBalken>(ar, RUNTIME_CLASS(CWgvBalken));
        session.RequireListed(m_pBeam, S::beam, false);
    } catch (...) {
        delete curve;
        throw;
    }
    // The member takes over the curve as the last step, when nothing more can throw.
    m_pCurve = curve;
}

void C_SKnodeChart::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_dH << m_dV << m_dM << static_cast<const CObject*>(m_pNode);
        return;
    }
    S::Scope scope(this);
    // The three values come before the node reference, the reverse of the usual order in these
    // records, where references lead.
    ar >> m_dH >> m_dV >> m_dM;
    m_pNode = WgvReadRef<CWgvVertex>(ar, RUNTIME_CLASS(CWgvVertex));
    S::Current().RequireListed(m_pNode, S::node, false);
}
