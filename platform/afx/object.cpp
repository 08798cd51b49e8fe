/*
 * Keeps the list of run-time class records and answers questions about class and name.
 * AFX_CLASSINIT objects enter and remove records, FromName searches them, and a mutex guards the
 * list. Type checks need no list: they start at the virtual GetRuntimeClass and follow the base
 * pointers.
 */
#include "afx/object.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<CRuntimeClass*> classes;
};

Registry& registry()
{
    // Built on first use, so a static AFX_CLASSINIT in any source file finds it ready, and it is
    // destroyed only after the objects that registered through it.
    static Registry r;
    return r;
}

} // namespace

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

bool CObject::IsSerializable() const { return GetRuntimeClass()->IsSerial(); }

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // The class itself counts as derived; a null base gives false.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return true;
    return false;
}

CRuntimeClass* CRuntimeClass::FromName(const char* className)
{
    if (!className)
        return nullptr;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // With duplicate names the earliest registered serial class wins.
    for (CRuntimeClass* c : r.classes)
        if (c->IsSerial() && std::strcmp(c->m_lpszClassName, className) == 0)
            return c;
    return nullptr;
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* cls) : m_class(cls)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.classes.push_back(cls);
}

AFX_CLASSINIT::~AFX_CLASSINIT()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (auto it = r.classes.begin(); it != r.classes.end(); ++it)
        if (*it == m_class) {
            r.classes.erase(it);
            break;
        }
}

CObject* AfxDynamicDownCast(const CRuntimeClass* cls, CObject* obj)
{
    return (obj && obj->IsKindOf(cls)) ? obj : nullptr;
}
