// Records of the model object base, nodes, supports, beams, materials,
// cross-sections, result curves and the structural system; the read session
// that checks what an archive hands over.
#include "model/wgvarchive.h"

#include "model/bauteil.h"
#include "model/charts.h"
#include "model/lastfall.h"
#include "model/loadcase.h"
#include "model/loadpicture.h"
#include "model/systemverlauf.h"
#include "model/wgvbalken.h"
#include "model/wgvdof.h"
#include "model/wgvlast.h"
#include "model/wgvmaterial.h"
#include "model/wgvquerschnitt.h"
#include "model/wgvresult.h"
#include "model/wgvsystem.h"
#include "model/wgvverlauf.h"
#include "model/wgvvertex.h"

#include <unordered_map>
#include <vector>

namespace {
// Layout version of the document being read or written. Records deeper down ask for it instead of
// getting it passed, so it has to be set before the first of them is read.
int g_nDocumentVersion = WGV_DOCUMENT_VERSION;
// Schema of the system record read last. CWgvSystem::Serialize sets it before its lists, because
// nodes and beams choose their fields by it.
UINT g_nSystemSchema = 0;
// Records of systems read whole, so that a reference can tell a system made
// by this read from one read before.
unsigned g_nSystemsRead = 0;
// Deeper than any valid record (system, beam, container, sub-case, load).
constexpr int kMaxDepth = 32;
} // namespace

int WgvGetDocumentVersion() { return g_nDocumentVersion; }
void WgvSetDocumentVersion(int version) { g_nDocumentVersion = version; }
UINT WgvGetSystemSchema() { return g_nSystemSchema; }
void WgvSetSystemSchema(UINT schema) { g_nSystemSchema = schema; }

int WgvReadDocumentVersion(CArchive& ar)
{
    int version = 0;
    ar >> version;
    // Checked before it is kept: a refused number, such as 0, leaves the previous document version
    // in force.
    if (version < 1 || version > WGV_DOCUMENT_VERSION)
        WgvReadSession::Refuse(CArchiveException::badSchema);
    WgvSetDocumentVersion(version);
    return version;
}

void WgvWriteDocumentVersion(CArchive& ar)
{
    WgvSetDocumentVersion(WGV_DOCUMENT_VERSION);
    ar << WGV_DOCUMENT_VERSION;
}

// Stores or loads a system held by pointer. While loading, the caller's pointer changes only after
// a complete read, so a refusal never leaves it on a half-read system that was made here.
void WgvSerializeSystem(CArchive& ar, CWgvSystem*& system)
{
    if (ar.IsStoring()) {
        if (system) {
            system->Serialize(ar);
        } else {
            // A missing system is written as an empty one, because the record has no mark for
            // null.
            CWgvSystem empty;
            empty.Serialize(ar);
        }
        return;
    }
    const int version = WgvGetDocumentVersion();
    if (version < 1 || version > WGV_DOCUMENT_VERSION)
        WgvReadSession::Refuse(CArchiveException::badSchema);
    if (version == 1) {
        // A failed read deletes the object it was making; a reference to a
        // system read before belongs to its holder.
        const unsigned before = g_nSystemsRead;
        // A version 1 system is stored as an object, so the archive may answer with a back
        // reference to one it already made. No Serialize runs then and the counter stays, say, at
        // 3; a system really read here moves it to 4.
        CWgvSystem* read = WgvReadRef<CWgvSystem>(ar, RUNTIME_CLASS(CWgvSystem));
        if (!read || g_nSystemsRead == before)
            WgvReadSession::Refuse();
        // The old system goes only now, after the new one has passed the checks.
        delete system;
        system = read;
        return;
    }
    if (system) {
        // Works only for a system that is still empty; CWgvSystem::Serialize refuses one with
        // content.
        system->Serialize(ar);
        return;
    }
    auto* made = new CWgvSystem;
    try {
        made->Serialize(ar);
    } catch (...) {
        delete made;
        throw;
    }
    system = made;
}

void WgvSerializeStructureFile(CArchive& ar, CWgvSystem& system)
{
    // This record carries no version number of its own, so both directions go by the newest
    // layout.
    WgvSetDocumentVersion(WGV_DOCUMENT_VERSION);
    system.Serialize(ar);
}

// ---------------------------------------------------------------- read session

WgvReadSession& WgvReadSession::Current()
{
    // One session serves the whole process, which is how nested Serialize calls find the same
    // sets. Loading therefore has to stay on one thread at a time.
    static WgvReadSession session;
    return session;
}

void WgvReadSession::Refuse(int cause) { AfxThrowArchiveException(cause); }

// Marks an object as being read for as long as its Serialize runs. The outermost scope also opens
// the session and clears it again at the end, so every top-level read starts with empty sets.
WgvReadSession::Scope::Scope(CObject* object) : m_pObject(nullptr), m_bRoot(false)
{
    WgvReadSession& s = Current();
    if (!s.m_bOpen) {
        s.Clear();
        s.m_bOpen = true;
        m_bRoot = true;
    }
    // A class's record calls its base's: the object is marked once.
    if (s.m_reading.insert(object).second) {
        m_pObject = object;
        // Counts objects, not calls: CWgvVerlauf2, CWgvVerlauf and CWgvObject each open a scope
        // for the same object, but only the first insert succeeds and adds a level. The 33rd
        // object nested inside others is refused.
        if (++s.m_nDepth > kMaxDepth) {
            // A constructor that throws gets no destructor call, so mark, depth and an opened
            // session are undone by hand.
            s.m_reading.erase(object);
            --s.m_nDepth;
            m_pObject = nullptr;
            if (m_bRoot)
                s.Clear();
            Refuse(CArchiveException::generic);
        }
    }
}

WgvReadSession::Scope::~Scope()
{
    WgvReadSession& s = Current();
    // Null when an outer scope marked the same object; that one takes the mark away. This also
    // runs while an exception passes through.
    if (m_pObject) {
        s.m_reading.erase(m_pObject);
        --s.m_nDepth;
    }
    if (m_bRoot)
        s.Clear();
}

void WgvReadSession::Clear()
{
    // Taken in by a read that was refused: nothing else holds them.
    for (CWgvObject* load : TakeAdoptedLoads())
        CWgvObject::ReleaseAndDelete(load);
    m_reading.clear();
    m_owned.clear();
    for (auto& set : m_listed)
        set.clear();
    m_nDepth = 0;
    m_bOpen = false;
    m_bAdoption = false;
}

// An object has a holder if it was taken as owned in this session or if something has counted
// itself on it. The second test covers loads, which TakeCounted does not enter in m_owned.
bool WgvReadSession::IsOwned(CObject* object) const
{
    if (m_owned.count(object))
        return true;
    auto* model = dynamic_cast<CWgvObject*>(object);
    return model && model->GetRefCount() > 0;
}

void WgvReadSession::Discard(CObject* object)
{
    if (auto* model = dynamic_cast<CWgvObject*>(object))
        model->Detach();
    delete object;
}

// For objects several holders may share: the same load can come up repeatedly, and each time adds
// one count. An object whose own record is still being read is refused, since it would end up
// holding itself.
void WgvReadSession::TakeCounted(CWgvObject* object)
{
    if (!object || IsReading(object))
        Refuse();
    object->AddRef();
}

// For objects with exactly one holder. A second list naming the same object is refused, because
// both would later delete it.
void WgvReadSession::TakeOwned(CObject* object, Kind kind)
{
    if (!object || IsReading(object) || IsOwned(object))
        Refuse();
    m_owned.insert(object);
    // Only listed kinds can be the target of RequireListed; an object of kind other is known just
    // as owned.
    if (kind != other)
        m_listed[kind].insert(object);
}

void WgvReadSession::TakeOwnedCounted(CWgvObject* object)
{
    // Must come before AddRef: with a count of 1 the object would already pass as owned and be
    // refused.
    TakeOwned(object);
    object->AddRef();
}

// Checks a reference to something that an earlier list must have brought, such as a beam's node.
// The archive may make a new object for such a reference; that one has no holder and is deleted
// before the refusal.
void WgvReadSession::RequireListed(CObject* object, Kind kind, bool nullOk)
{
    if (!object) {
        if (!nullOk)
            Refuse();
        return;
    }
    // Refused without deleting: the read that is still making the object cleans it up.
    if (IsReading(object))
        Refuse();
    if (kind != other && m_listed[kind].count(object))
        return;
    // Nothing else holds it: it was made for this reference alone.
    if (!IsOwned(object))
        Discard(object);
    Refuse();
}

// Accepts a load named by a placement. One without a holder is adopted while adoption is allowed,
// that is, while a system reads its load and picture lists; otherwise it is deleted and the read
// refused.
void WgvReadSession::RequireHeldLoad(CObject* load, bool nullOk)
{
    if (!load) {
        if (!nullOk)
            Refuse();
        return;
    }
    if (IsReading(load))
        Refuse();
    // An adopted load ends here when the next placement names it, so it enters m_adopted only
    // once.
    if (IsOwned(load))
        return;
    auto* model = dynamic_cast<CWgvObject*>(load);
    if (!model || !m_bAdoption) {
        Discard(load);
        Refuse();
    }
    m_owned.insert(load);
    // This count is the session's own. It is given back by Clear after a refused read, or by
    // CWgvSystem::Serialize once the load lists hold the load.
    model->AddRef();
    m_adopted.push_back(model);
}

std::vector<CWgvObject*> WgvReadSession::TakeAdoptedLoads()
{
    // The swap leaves m_adopted empty, so releasing the loads becomes the caller's duty and a
    // later Clear does not release them twice.
    std::vector<CWgvObject*> loads;
    loads.swap(m_adopted);
    return loads;
}

// ---------------------------------------------------------------- model object base

void CWgvObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_nRefCount << m_strType << m_strName;
        return;
    }
    WgvReadSession::Scope scope(this);
    int stored = 0;
    // Read only to move the archive past it. A load stored with a count of 3 starts at 0 and
    // reaches 3 again only if three holders of this read take it.
    ar >> stored;
    // The holders count themselves as they take the object, so that one
    // shared by several of them is not deleted while another still has it.
    m_nRefCount = 0;
    // Older documents have neither text in the record; both members then keep what they had.
    if (WgvGetDocumentVersion() >= 3)
        ar >> m_strType >> m_strName;
}

// ---------------------------------------------------------------- nodes and supports

void CWgvDof::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvObject::Serialize(ar);
        ar << m_nKind;
        // The number of values is not stored, so writer and reader must agree on the size of m_dC.
        for (double c : m_dC)
            ar << c;
        return;
    }
    WgvReadSession::Scope scope(this);
    CWgvObject::Serialize(ar);
    ar >> m_nKind;
    for (double& c : m_dC)
        ar >> c;
}

void CWgvVertex::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvObject::Serialize(ar);
        m_loadSets.Serialize(ar);
        ar << m_nNumber << m_dX << m_dY << m_dZ << (m_pSupport ? 1 : 0);
        if (m_pSupport)
            m_pSupport->Serialize(ar);
        return;
    }
    WgvReadSession::Scope scope(this);
    WgvReadSession& session = WgvReadSession::Current();
    CWgvObject::Serialize(ar);
    // Before schema 3 nodes had no load sets in their record. Reading a list there would take the
    // node number for part of it.
    if (WgvGetSystemSchema() >= 3)
        WgvReadList(ar, m_loadSets, RUNTIME_CLASS(CWgvKnotenLastfall),
                    [&](CWgvKnotenLastfall* set) { session.TakeOwnedCounted(set); });
    int hasSupport = 0;
    ar >> m_nNumber >> m_dX >> m_dY >> m_dZ >> hasSupport;
    // The writer puts only 0 or 1 here; any other value means the bytes are not a node record.
    if (hasSupport != 0 && hasSupport != 1)
        WgvReadSession::Refuse(CArchiveException::generic);
    if (hasSupport) {
        // The support is stored without class information, directly as its fields. The node gets
        // it only when it is complete, so until then a failure has to delete it here.
        auto* support = new CWgvDof;
        try {
            support->Serialize(ar);
        } catch (...) {
            delete support;
            throw;
        }
        SetSupport(support);
    }
}

// ---------------------------------------------------------------- beams

void CWgvBalken::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvObject::Serialize(ar);
        m_containers.Serialize(ar);
        // An attached node's current number wins over the remembered one: if the beam remembers 7
        // and Renumber made the node 5, then 5 is stored.
        ar << m_nNumber << (m_pStart ? m_pStart->GetNumber() : m_nStartNumber)
           << (m_pEnd ? m_pEnd->GetNumber() : m_nEndNumber);
        ar << m_dA << m_dIy << m_dIz << m_dE << m_dAlphaT << m_nHingeA << m_nHingeB;
        ar << static_cast<const CObject*>(m_pStart) << static_cast<const CObject*>(m_pEnd);
        return;
    }
    WgvReadSession::Scope scope(this);
    WgvReadSession& session = WgvReadSession::Current();
    CWgvObject::Serialize(ar);
    WgvReadList(ar, m_containers, RUNTIME_CLASS(CWgvLastfall), [&](CWgvLastfall* c) { session.TakeOwnedCounted(c); });
    ar >> m_nNumber >> m_nStartNumber >> m_nEndNumber >> m_dA >> m_dIy >> m_dIz >> m_dE;
    const UINT schema = WgvGetSystemSchema();
    // In a schema 1 record these three are absent and keep the values the beam was made with.
    if (schema >= 2)
        ar >> m_dAlphaT >> m_nHingeA >> m_nHingeB;
    // Older schemas give the end nodes by number only; CWgvSystem::Serialize attaches them after
    // all lists are read.
    if (schema >= 4) {
        for (CWgvVertex** end : {&m_pStart, &m_pEnd}) {
            CWgvVertex* node = WgvReadRef<CWgvVertex>(ar, RUNTIME_CLASS(CWgvVertex));
            // The node list comes before the beams in a system, so a valid end node is already
            // listed here.
            session.RequireListed(node, WgvReadSession::node, false);
            // Counted and assigned one end at a time: if the second end is refused, the beam
            // already holds the first properly and can let go of it when it is released.
            node->AddRef();
            *end = node;
        }
    }
}

// Adds nothing to the base record. A new field would need a version check when loading, or older
// archives would be read out of step.
void CWgvMaterial::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        WgvReadSession::Scope scope(this);
        CWgvObject::Serialize(ar);
        return;
    }
    CWgvObject::Serialize(ar);
}

void CWgvQuerschnitt::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        WgvReadSession::Scope scope(this);
        CWgvObject::Serialize(ar);
        return;
    }
    CWgvObject::Serialize(ar);
}

// Components are not stored.
void CBauteil::Serialize(CArchive&) {}

// ---------------------------------------------------------------- results

void CWgvResult::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvObject::Serialize(ar);
        ar << m_dX << m_dValue << m_dExtra1 << m_dExtra2;
        return;
    }
    WgvReadSession::Scope scope(this);
    CWgvObject::Serialize(ar);
    ar >> m_dX >> m_dValue >> m_dExtra1 >> m_dExtra2;
}

void CWgvVerlauf::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvObject::Serialize(ar);
        m_points.Serialize(ar);
        return;
    }
    WgvReadSession::Scope scope(this);
    WgvReadSession& session = WgvReadSession::Current();
    CWgvObject::Serialize(ar);
    // A point belongs to one curve and is not counted; one that turns up in a second curve is
    // refused.
    WgvReadList(ar, m_points, RUNTIME_CLASS(CWgvResult), [&](CWgvResult* p) { session.TakeOwned(p); });
}

void CWgvVerlauf2::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CWgvVerlauf::Serialize(ar);
        m_points2.Serialize(ar);
        return;
    }
    WgvReadSession::Scope scope(this);
    WgvReadSession& session = WgvReadSession::Current();
    CWgvVerlauf::Serialize(ar);
    // Ownership is checked across the whole session, so a point of the first list cannot appear in
    // this one as well.
    WgvReadList(ar, m_points2, RUNTIME_CLASS(CWgvResult), [&](CWgvResult* p) { session.TakeOwned(p); });
}

// ---------------------------------------------------------------- system

namespace {

// Copies the pointers in list order. The system loops over such copies after the record's lists
// have been emptied, and while RemoveBeam changes its own.
template <class T>
std::vector<T*> Items(const CTypedPtrList<CObList, T*>& list)
{
    std::vector<T*> v;
    v.reserve(static_cast<size_t>(list.GetCount()));
    for (POSITION pos = list.GetHeadPosition(); pos;)
        v.push_back(list.GetNext(pos));
    return v;
}

template <class T>
void MoveAll(CTypedPtrList<CObList, T*>& from, CTypedPtrList<CObList, T*>& to)
{
    while (!from.IsEmpty()) {
        // Added before it is removed, so if AddTail fails the item is still in the list it came
        // from.
        to.AddTail(from.GetHead());
        from.RemoveHead();
    }
}

// For items with a single holder; counted ones go through ReleaseAll, which leaves a shared object
// to its other holders.
template <class T>
void DeleteAll(CTypedPtrList<CObList, T*>& list)
{
    while (!list.IsEmpty())
        delete list.RemoveHead();
}

template <class T>
void ReleaseAll(CTypedPtrList<CObList, T*>& list)
{
    while (!list.IsEmpty())
        CWgvObject::ReleaseAndDelete(list.RemoveHead());
}

// What one system record brought, held here until it is read whole.
struct SystemRecord {
    CTypedPtrList<CObList, CWgvVertex*> nodes;
    CTypedPtrList<CObList, CWgvBalken*> beams;
    CTypedPtrList<CObList, CWgvLast*> beamLoads;
    CTypedPtrList<CObList, CWgvLast*> nodeLoads;
    CTypedPtrList<CObList, CWgvLoadPicture*> pictures;
    CTypedPtrList<CObList, CWgvLoadCase*> loadCases;
    CTypedPtrList<CObList, CWgvSystemVerlauf*> resultTypes;
    CTypedPtrList<CObList, CWgvChart*> charts;
    CTypedPtrList<CObList, CSystemLastfall*> oldCases;

    // Frees whatever a refused read has brought so far. After a complete read the lists were moved
    // into the system and are empty, so nothing happens.
    ~SystemRecord()
    {
        DeleteAll(charts);
        DeleteAll(loadCases);
        DeleteAll(pictures);
        DeleteAll(resultTypes);
        DeleteAll(oldCases);
        ReleaseAll(beamLoads);
        ReleaseAll(nodeLoads);
        // Beams let go of their nodes before the nodes go.
        while (!beams.IsEmpty())
            CWgvObject::ReleaseAndDelete(beams.RemoveHead());
        while (!nodes.IsEmpty()) {
            // The node list took no count while reading, so nodes are detached and deleted
            // directly, not released.
            CWgvVertex* n = nodes.RemoveHead();
            n->Detach();
            delete n;
        }
    }
};

} // namespace

void CWgvSystem::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Stored numbers have no gaps.
        if (!m_nNumberingValid)
            Renumber();
        // The order of the lists is part of the format: beams refer to nodes, so the nodes must
        // already be known when the beams are read back.
        m_nodes.Serialize(ar);
        m_beams.Serialize(ar);
        m_beamLoads.Serialize(ar);
        m_nodeLoads.Serialize(ar);
        m_loadPictures.Serialize(ar);
        m_loadCases.Serialize(ar);
        m_resultTypes.Serialize(ar);
        m_charts.Serialize(ar);
        ar << minX << minY << maxX << maxY << m_nBeamCounter << m_nNodeCounter;
        return;
    }

    WgvReadSession::Scope scope(this);
    WgvReadSession& session = WgvReadSession::Current();
    const int version = WgvGetDocumentVersion();
    if (version < 1 || version > WGV_DOCUMENT_VERSION)
        WgvReadSession::Refuse(CArchiveException::badSchema);
    // A record read in place is the whole frame: read into a system that
    // already holds one, two frames would share one document.
    if (!m_nodes.IsEmpty() || !m_beams.IsEmpty() || !m_beamLoads.IsEmpty() || !m_nodeLoads.IsEmpty() ||
        !m_loadPictures.IsEmpty() || !m_loadCases.IsEmpty() || !m_resultTypes.IsEmpty() || !m_charts.IsEmpty() ||
        !m_systemLoadCases.IsEmpty() || !m_parts.IsEmpty())
        WgvReadSession::Refuse(CArchiveException::generic);
    // Asked for once and kept, since MFC lets GetObjectSchema be called only once per object.
    const UINT schema = ar.GetObjectSchema();
    if (schema != WGV_NEWEST_SCHEMA && schema > 6)
        WgvReadSession::Refuse(CArchiveException::badSchema);
    // Has to precede the lists, whose nodes and beams decide by it which fields to expect.
    WgvSetSystemSchema(schema);

    // Declared after scope and therefore destroyed first: on a refusal the pictures and lists go
    // before the session releases the adopted loads.
    SystemRecord rec;
    using S = WgvReadSession;
    auto owned = [&session](S::Kind kind) { return [&session, kind](CObject* o) { session.TakeOwned(o, kind); }; };
    // Loads are counted, not owned, because lists and placements may share one.
    auto counted = [&session](CWgvObject* o) { session.TakeCounted(o); };
    WgvReadList(ar, rec.nodes, RUNTIME_CLASS(CWgvVertex), owned(S::node));
    WgvReadList(ar, rec.beams, RUNTIME_CLASS(CWgvBalken), [&](CWgvBalken* b) {
        // Owned first and counted second, as in TakeOwnedCounted.
        session.TakeOwned(b, S::beam);
        b->AddRef();
    });
    if (version >= 3) {
        // Placements in the pictures may name a load that neither list brought. Such loads are
        // adopted only between this line and the matching call below.
        session.AllowAdoption(true);
        WgvReadList(ar, rec.beamLoads, RUNTIME_CLASS(CWgvLast), counted);
        WgvReadList(ar, rec.nodeLoads, RUNTIME_CLASS(CWgvLast), counted);
        WgvReadList(ar, rec.pictures, RUNTIME_CLASS(CWgvLoadPicture), owned(S::picture));
        WgvReadList(ar, rec.loadCases, RUNTIME_CLASS(CWgvLoadCase), owned(S::loadCase));
        WgvReadList(ar, rec.resultTypes, RUNTIME_CLASS(CWgvSystemVerlauf), owned(S::resultType));
        WgvReadList(ar, rec.charts, RUNTIME_CLASS(CWgvChart), owned(S::other));
        session.AllowAdoption(false);
    } else {
        // Versions 1 and 2 have numbered load cases here instead of the six lists; they are
        // converted further down.
        WgvReadList(ar, rec.oldCases, RUNTIME_CLASS(CSystemLastfall), owned(S::other));
    }
    // Read into locals, so a record that breaks off here leaves the system's own values untouched.
    double x0, y0, x1, y1;
    int beamCounter, nodeCounter;
    ar >> x0 >> y0 >> x1 >> y1 >> beamCounter >> nodeCounter;
    // From here on the session no longer releases these loads; the loop near the end of this
    // method does.
    const std::vector<CWgvObject*> adopted = session.TakeAdoptedLoads();

    // Read whole: from here on the system holds it.
    const std::vector<CWgvVertex*> nodes = Items(rec.nodes);
    // Copied before MoveAll empties the record's lists.
    const std::vector<CWgvBalken*> beams = Items(rec.beams);
    const std::vector<CSystemLastfall*> oldCases = Items(rec.oldCases);
    MoveAll(rec.nodes, m_nodes);
    MoveAll(rec.beams, m_beams);
    MoveAll(rec.beamLoads, m_beamLoads);
    MoveAll(rec.nodeLoads, m_nodeLoads);
    MoveAll(rec.pictures, m_loadPictures);
    MoveAll(rec.loadCases, m_loadCases);
    MoveAll(rec.resultTypes, m_resultTypes);
    MoveAll(rec.charts, m_charts);
    MoveAll(rec.oldCases, m_systemLoadCases);
    minX = x0;
    minY = y0;
    maxX = x1;
    maxY = y1;
    m_nBeamCounter = beamCounter;
    m_nNodeCounter = nodeCounter;
    // Taken as valid for now; a beam that cannot be attached resets it below.
    m_nNumberingValid = 1;

    // Old-style numbered load cases become load cases of one picture each,
    // with the loads of the beams' containers and the nodes' load sets.
    for (CSystemLastfall* oc : oldCases) {
        // Three old cases, for example, give three pictures and three load cases, each using its
        // own picture with factor 1.0.
        auto* loadCase = new CWgvLoadCase(oc->GetName());
        auto* picture = new CWgvLoadPicture(oc->GetName());
        // Both join the system before they are filled, so they already have an owner while loads
        // are copied.
        m_loadPictures.AddTail(picture);
        m_loadCases.AddTail(loadCase);
        for (CWgvBalken* b : beams)
            b->CopyLoadsToPicture(oc->GetNumber(), picture);
        for (CWgvVertex* n : nodes) {
            if (CWgvKnotenLastfall* set = n->FindLoadSet(oc->GetNumber()))
                for (POSITION pos = set->GetLoads().GetHeadPosition(); pos;)
                    picture->AddNodeLoad(n, set->GetLoads().GetNext(pos));
        }
        loadCase->AddLoadPicture(picture, 1.0);
    }

    if (schema >= 4) {
        // Beams of these schemas got their nodes while being read, so only the derived state and
        // the numbers are brought up to date.
        Update();
        Renumber();
    } else {
        std::unordered_map<int, CWgvVertex*> byNumber;
        for (POSITION pos = m_nodes.GetHeadPosition(); pos;) {
            CWgvVertex* n = m_nodes.GetNext(pos);
            // emplace keeps the first entry: if two nodes carry number 3, beams naming 3 get the
            // earlier one.
            byNumber.emplace(n->GetNumber(), n);
        }
        for (CWgvBalken* b : beams) {
            const auto s = byNumber.find(b->GetStartNumber());
            const auto e = byNumber.find(b->GetEndNumber());
            // A beam from 2 to 9 in a system with nodes 1 to 4 finds no end node. It stays
            // unattached, and the flag set below leads to its removal.
            if (s != byNumber.end() && e != byNumber.end() && b->AttachVertices(s->second, e->second)) {
                // The beam holds its nodes as one added to the system does.
                s->second->AddRef();
                e->second->AddRef();
            } else {
                m_nNumberingValid = 0;
            }
        }
    }
    if (!m_nNumberingValid) {
        // Beams without both nodes go, and with them their placements.
        for (CWgvBalken* b : beams)
            if (!b->GetStartVertex() || !b->GetEndVertex())
                RemoveBeam(b);
        // Set again after the removals, so that the next storing renumbers first.
        m_nNumberingValid = 0;
    }

    // Every placed load is held by the lists of loads in use, so that no
    // other holder letting go of it can delete it under its placements.
    std::unordered_set<const CWgvLast*> inBeamLoads, inNodeLoads;
    // Starts from what the lists already hold, so that join adds only loads missing from them.
    for (POSITION pos = m_beamLoads.GetHeadPosition(); pos;)
        inBeamLoads.insert(m_beamLoads.GetNext(pos));
    for (POSITION pos = m_nodeLoads.GetHeadPosition(); pos;)
        inNodeLoads.insert(m_nodeLoads.GetNext(pos));
    // Adds a load with one count the first time it is met. A load placed in three pictures but
    // absent from the list is appended once; one used for beams and nodes enters both lists and is
    // counted in each.
    auto join = [](CWgvLast* load, std::unordered_set<const CWgvLast*>& held, CTypedPtrList<CObList, CWgvLast*>& list) {
        if (held.insert(load).second) {
            load->AddRef();
            list.AddTail(load);
        }
    };
    for (POSITION pos = m_loadPictures.GetHeadPosition(); pos;) {
        CWgvLoadPicture* picture = m_loadPictures.GetNext(pos);
        POSITION p = picture->GetHeadPosition();
        while (CWgvLast* load = picture->GetNextBeamLoad(p))
            join(load, inBeamLoads, m_beamLoads);
        // Fetched anew, because the pass over the beam loads has used up the position.
        p = picture->GetHeadPosition();
        while (CWgvLast* load = picture->GetNextNodeLoad(p))
            join(load, inNodeLoads, m_nodeLoads);
    }

    // The loads first met in a placement are held by the lists now.
    for (CWgvObject* load : adopted)
        CWgvObject::ReleaseAndDelete(load);

    // A node that ends no beam is held by the node list alone.
    for (CWgvVertex* n : nodes)
        if (n->GetRefCount() == 0)
            n->AddRef();

    // Only documents before version 3 bring such cases; the first one becomes current.
    if (!m_systemLoadCases.IsEmpty())
        SetCurrentSystemLoadCase(m_systemLoadCases.GetHead()->GetNumber());
    // Reached only by a complete read, which is what lets WgvSerializeSystem tell a new system
    // from a back reference.
    ++g_nSystemsRead;
}
