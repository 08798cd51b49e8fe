/*
 * Keeps loads in containers for beams and for nodes, and numbered records for the system. Both
 * container classes go through the same four list helpers, which hold a load at most once per list
 * and count one reference for it. Owner pointers are set from outside and carry no reference. Only
 * the node container draws its loads; the beam container just prepares pen and owner around a Draw
 * that does nothing.
 */
#include "model/lastfall.h"

#include "model/wgvbalken.h"
#include "model/wgvlast.h"
#include "model/wgvvertex.h"
#include "qvbas/outputmodel.h"

IMPLEMENT_SERIAL(CWgvLastfall, CWgvObject, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CWgvKnotenLastfall, CWgvObject, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CSystemLastfall, CObject, VERSIONABLE_SCHEMA | 6)

namespace {

using LoadList = CTypedPtrList<CObList, CWgvLast*>;

BOOL Holds(const LoadList& list, const CWgvLast* load)
{
    for (POSITION pos = list.GetHeadPosition(); pos;)
        if (list.GetNext(pos) == load)
            return TRUE;
    return FALSE;
}

// A load with count 1 goes to 2 on the first call and stays there on a second one. Loads put in
// directly through GetLoads bypass this, yet Remove and RemoveAll will still release them.
BOOL Add(LoadList& list, CWgvLast* load)
{
    if (!load || Holds(list, load))
        return FALSE;
    list.AddTail(load);
    load->AddRef();
    return TRUE;
}

BOOL Remove(LoadList& list, CWgvLast* load)
{
    POSITION pos = load ? list.Find(load) : nullptr;
    if (!pos)
        return FALSE;
    // Taken out before the release, which may delete the load. After TRUE the caller may use the
    // pointer only if it has a reference of its own.
    list.RemoveAt(pos);
    CWgvObject::ReleaseAndDelete(load);
    return TRUE;
}

void RemoveAll(LoadList& list)
{
    while (!list.IsEmpty())
        CWgvObject::ReleaseAndDelete(list.RemoveHead());
}

} // namespace

// ---------------------------------------------------------------- beam container

CWgvLastfall::~CWgvLastfall()
{
    RemoveAllLoads();
    // Each sub-case is released like a load, but no method here adds one, so whoever fills
    // GetSubCases must bring the reference along.
    while (!m_subCases.IsEmpty())
        CWgvObject::ReleaseAndDelete(m_subCases.RemoveHead());
}

int CWgvLastfall::Draw(COutputModel*, UINT) { return 0; }

int CWgvLastfall::DrawForBeam(COutputModel* model, UINT id, CWgvBalken* beam)
{
    if (!model)
        return 0;
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = model->SelectObject(&red);
    m_pOwner = beam;
    const int result = Draw(model, id);
    // The red pen is a local object and must be deselected before it is destroyed at the end of
    // this function.
    model->SelectObject(old);
    return result;
}

CWgvLast* CWgvLastfall::GetFirstLoad() const { return m_loads.IsEmpty() ? nullptr : m_loads.GetHead(); }
BOOL CWgvLastfall::AddLoad(CWgvLast* load) { return Add(m_loads, load); }
BOOL CWgvLastfall::RemoveLoad(CWgvLast* load) { return Remove(m_loads, load); }
void CWgvLastfall::RemoveAllLoads() { RemoveAll(m_loads); }
BOOL CWgvLastfall::HoldsLoad(const CWgvLast* load) const { return Holds(m_loads, load); }

void CWgvLastfall::ClearDrawCache()
{
    for (POSITION pos = m_loads.GetHeadPosition(); pos;)
        m_loads.GetNext(pos)->ClearDrawCache();
    for (POSITION pos = m_subCases.GetHeadPosition(); pos;)
        m_subCases.GetNext(pos)->ClearDrawCache();
}

// ---------------------------------------------------------------- node set

CWgvKnotenLastfall::~CWgvKnotenLastfall() { RemoveAllLoads(); }

int CWgvKnotenLastfall::Draw(COutputModel* model, UINT id)
{
    if (!model || !m_pOwner)
        return 0;
    for (POSITION pos = m_loads.GetHeadPosition(); pos;) {
        CWgvLast* load = m_loads.GetNext(pos);
        // A load can sit in the containers of several nodes, so it is pointed at this owner before
        // each drawing and keeps that node afterwards.
        load->SetNode(m_pOwner);
        load->Draw(model, id);
    }
    return 1;
}

CWgvLast* CWgvKnotenLastfall::GetFirstLoad() const { return m_loads.IsEmpty() ? nullptr : m_loads.GetHead(); }
BOOL CWgvKnotenLastfall::AddLoad(CWgvLast* load) { return Add(m_loads, load); }
BOOL CWgvKnotenLastfall::RemoveLoad(CWgvLast* load) { return Remove(m_loads, load); }
void CWgvKnotenLastfall::RemoveAllLoads() { RemoveAll(m_loads); }
BOOL CWgvKnotenLastfall::HoldsLoad(const CWgvLast* load) const { return Holds(m_loads, load); }

void CWgvKnotenLastfall::ClearDrawCache()
{
    for (POSITION pos = m_loads.GetHeadPosition(); pos;)
        m_loads.GetNext(pos)->ClearDrawCache();
}

// ---------------------------------------------------------------- system record

CSystemLastfall::CSystemLastfall(int number) : m_strDescription("Lastfall "), m_nNumber(number)
{
    // Number 7 is padded with four spaces to five places, and longer numbers widen the name. The
    // description stays without a number.
    m_strName.Format("Lastfall %5d", number);
}
