#pragma once
// Reading and writing the structural system in the archive format, and the
// two process-wide numbers that steer reading: the file version of the
// structure document being read and the schema of its system record.
//
// Archive input is outside input. While a model record is read, a read
// session checks every reference it takes: owning lists take only objects no
// one else holds, references into the system's lists must name objects
// already read there, nothing may refer to an object still being read, and
// nesting is bounded. A refused reference raises a CArchiveException; an
// object made for nothing but that reference is freed on the spot.
#include "afx/archive.h"
#include "afx/exceptions.h"
#include "afx/coll.h"
#include "afx/types.h"

#include <unordered_set>
#include <vector>

class CWgvObject;
class CWgvSystem;

// The schema seen inside a record read in place: newer than every stored one.
constexpr UINT WGV_NEWEST_SCHEMA = 0xFFFFFFFFu;
// The file version written at the head of every structure document.
constexpr int WGV_DOCUMENT_VERSION = 3;
// The most equal loads one point load of the N kind may carry.
constexpr int WGV_MAX_POINT_LOADS = 1000;

int WgvGetDocumentVersion();
void WgvSetDocumentVersion(int version);
UINT WgvGetSystemSchema();
void WgvSetSystemSchema(UINT schema);

// The document file version at the head of a structure document. Reading
// refuses versions other than 1 to 3 (badSchema) and makes the version read
// the process-wide one; writing makes 3 the process-wide one and writes it.
int WgvReadDocumentVersion(CArchive& ar);
void WgvWriteDocumentVersion(CArchive& ar);

// The system field of a structure document, in the form of the process-wide
// document version: version 1 stores an object with class information,
// versions 2 and 3 the record in place. Loading with version 1 replaces
// *system by the new system (the old one is deleted); a null *system gets a
// new one. On failure *system is left as it was.
void WgvSerializeSystem(CArchive& ar, CWgvSystem*& system);

// A structure file: the bare record, always in the layout of version 3.
void WgvSerializeStructureFile(CArchive& ar, CWgvSystem& system);

// ---------------------------------------------------------------- read session

class WgvReadSession {
public:
    // The session of the read in progress; one is opened by the first
    // record that starts reading and closed when it ends.
    static WgvReadSession& Current();

    // Takes part in a list or field that counts its holders (AddRef).
    void TakeCounted(CWgvObject* object);
    // Takes into an owning list or field: the object must be held by no one
    // yet. kind names the system list that then contains it (or none).
    enum Kind { other, node, beam, picture, loadCase, resultType };
    void TakeOwned(CObject* object, Kind kind = other);
    // Both: held by one holder alone, which counts itself (containers and
    // load sets belong to one beam, node or container).
    void TakeOwnedCounted(CWgvObject* object);
    // A reference to an object of the given system list (null allowed only
    // when nullOk). A load reference needs a load some list already holds.
    void RequireListed(CObject* object, Kind kind, bool nullOk);
    // A load no list holds yet is taken in (a split or an arch places the
    // loads it makes in pictures only); the system's record takes such
    // loads over once it is read whole, else they go with the session.
    void RequireHeldLoad(CObject* load, bool nullOk);
    std::vector<CWgvObject*> TakeAdoptedLoads();
    // Only a system's record has lists to hand such loads to.
    void AllowAdoption(bool allow) { m_bAdoption = allow; }

    // Refuses the read with the cause given (generic for a value outside
    // its range).
    [[noreturn]] static void Refuse(int cause = CArchiveException::badIndex);

    class Scope {
    public:
        // Marks the object as being read for the time of its record.
        explicit Scope(CObject* object);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CObject* m_pObject;
        bool m_bRoot;
    };

private:
    bool IsOwned(CObject* object) const;
    bool IsReading(CObject* object) const { return m_reading.count(object) != 0; }
    // Frees an object that was made for a refused reference only.
    static void Discard(CObject* object);
    void Clear();

    std::unordered_set<const CObject*> m_reading;
    std::unordered_set<const CObject*> m_owned;
    std::unordered_set<const CObject*> m_listed[6];
    std::vector<CWgvObject*> m_adopted;
    bool m_bAdoption = false;
    int m_nDepth = 0;
    bool m_bOpen = false;
};

// Reads a list of references of class T (cls, its run-time class); take(T*) admits each element (and
// throws to refuse it). Storing writes the list as the framework does.
template <class T, class Take>
void WgvReadList(CArchive& ar, CTypedPtrList<CObList, T*>& list, const CRuntimeClass* cls, Take take)
{
    DWORD_PTR n = ar.ReadCount();
    ar.CheckAvailable(static_cast<ULONGLONG>(n) * 2); // a reference takes at least a WORD
    while (n--) {
        auto* p = static_cast<T*>(ar.ReadObject(cls));
        if (!p)
            WgvReadSession::Refuse();
        list.AddTail(p);
        try {
            take(p);
        } catch (...) {
            list.RemoveTail();
            throw;
        }
    }
}

// Reads one reference of class T (cls, its run-time class) or null.
template <class T>
T* WgvReadRef(CArchive& ar, const CRuntimeClass* cls)
{
    return static_cast<T*>(ar.ReadObject(cls));
}
