/*
 * Keeps a list of entries, each pairing a load picture with a factor. Hit tests, drawing and the
 * transfer to the solver walk that list from its head and pass the call on to each picture, so
 * list order decides which hit wins. Pictures are held by plain pointer and are not deleted here:
 * an entry has to be removed before its picture goes, because the walks call through the pointer
 * unchecked.
 */
#include "model/loadcase.h"

#include "model/loadpicture.h"

IMPLEMENT_SERIAL(C_SFacLP, CObject, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CWgvLoadCase, CWgvObject, VERSIONABLE_SCHEMA | 6)

CWgvLoadCase::CWgvLoadCase() = default;

CWgvLoadCase::CWgvLoadCase(const CString& title) { CWgvObject::SetName(title); }

CWgvLoadCase::~CWgvLoadCase()
{
    // The list holds bare pointers and frees none of them itself, so each entry is unlinked and
    // then deleted.
    while (!m_entries.IsEmpty())
        delete m_entries.RemoveHead();
}

void CWgvLoadCase::AddLoadPicture(CWgvLoadPicture* picture, double factor)
{
    // A null picture adds no entry. A picture may be added twice: with factors 1.0 and 0.5 it has
    // two entries and goes to the solver twice.
    if (picture)
        m_entries.AddTail(new C_SFacLP(picture, factor));
}

CWgvLoadPicture* CWgvLoadCase::GetNextLoadPicture(POSITION& pos) const
{
    // GetNext moves pos on and leaves it null after the last entry, which ends the caller's loop.
    return pos ? m_entries.GetNext(pos)->GetPicture() : nullptr;
}

CWgvLoadPicture* CWgvLoadCase::GetLoadPicture(int index) const
{
    if (index < 0 || index >= m_entries.GetCount())
        return nullptr;
    // FindIndex counts from the head on each call; for a walk over all entries GetNextLoadPicture
    // is cheaper.
    return m_entries.GetAt(m_entries.FindIndex(index))->GetPicture();
}

double CWgvLoadCase::GetLoadPictureFactor(int index) const
{
    if (index < 0 || index >= m_entries.GetCount())
        return 0.0;
    return m_entries.GetAt(m_entries.FindIndex(index))->GetFactor();
}

double CWgvLoadCase::GetFactor(const CWgvLoadPicture* picture) const
{
    for (POSITION pos = m_entries.GetHeadPosition(); pos;) {
        C_SFacLP* e = m_entries.GetNext(pos);
        if (e->GetPicture() == picture)
            return e->GetFactor();
    }
    // An entry may also carry the factor 0.0, so HoldsPicture is the way to ask whether the
    // picture is there.
    return 0.0;
}

void CWgvLoadCase::SetFactor(const CWgvLoadPicture* picture, double factor)
{
    for (POSITION pos = m_entries.GetHeadPosition(); pos;) {
        C_SFacLP* e = m_entries.GetNext(pos);
        if (e->GetPicture() == picture)
            e->SetFactor(factor);
    }
}

void CWgvLoadCase::RemoveLoadPicture(const CWgvLoadPicture* picture)
{
    for (POSITION pos = m_entries.GetHeadPosition(); pos;) {
        // GetNext advances pos before the entry goes, so removing the saved position leaves the
        // walk intact. It runs on to the end and takes out repeated entries too.
        POSITION at = pos;
        C_SFacLP* e = m_entries.GetNext(pos);
        if (e->GetPicture() == picture) {
            m_entries.RemoveAt(at);
            delete e;
        }
    }
}

BOOL CWgvLoadCase::HoldsPicture(const CWgvLoadPicture* picture) const
{
    for (POSITION pos = m_entries.GetHeadPosition(); pos;)
        if (m_entries.GetNext(pos)->GetPicture() == picture)
            return TRUE;
    return FALSE;
}

CWgvLast* CWgvLoadCase::HitBeamLoad(int x, int y) const
{
    for (POSITION pos = m_entries.GetHeadPosition(); pos;)
        if (CWgvLast* load = m_entries.GetNext(pos)->GetPicture()->HitBeamLoad(x, y))
            return load;
    return nullptr;
}

CWgvLast* CWgvLoadCase::HitNodeLoad(int x, int y) const
{
    for (POSITION pos = m_entries.GetHeadPosition(); pos;)
        if (CWgvLast* load = m_entries.GetNext(pos)->GetPicture()->HitNodeLoad(x, y))
            return load;
    return nullptr;
}

CWgvBalken* CWgvLoadCase::HitBeam(int x, int y) const
{
    for (POSITION pos = m_entries.GetHeadPosition(); pos;)
        if (CWgvBalken* beam = m_entries.GetNext(pos)->GetPicture()->HitBeam(x, y))
            return beam;
    return nullptr;
}

CWgvVertex* CWgvLoadCase::HitNode(int x, int y) const
{
    for (POSITION pos = m_entries.GetHeadPosition(); pos;)
        if (CWgvVertex* node = m_entries.GetNext(pos)->GetPicture()->HitNode(x, y))
            return node;
    return nullptr;
}

int CWgvLoadCase::Draw(COutputModel* model, UINT id)
{
    if (!model)
        return 0;
    for (POSITION pos = m_entries.GetHeadPosition(); pos;)
        m_entries.GetNext(pos)->GetPicture()->Draw(model, id);
    // An empty load case counts as drawn; 0 means there was no model.
    return 1;
}

void CWgvLoadCase::SendToSolver(IStructuralSystem* solver)
{
    if (!solver)
        return;
    for (POSITION pos = m_entries.GetHeadPosition(); pos;) {
        C_SFacLP* e = m_entries.GetNext(pos);
        e->GetPicture()->SendToSolver(solver, 1, e->GetFactor());
    }
}
