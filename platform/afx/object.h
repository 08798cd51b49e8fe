#pragma once
// CObject and the run-time class records: class names, declared bases,
// dynamic creation and the serial classes that archives create by name.
#include "afx/types.h"

class CArchive;
class CObject;

// A record's declared base may differ from the C++ base; IsKindOf follows
// the declared one, as stored files and class checks do.
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // 0xFFFF: not serial
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    bool IsSerial() const { return m_wSchema != 0xFFFF; }

    // The registered serial class of that exact (case-sensitive) name.
    static CRuntimeClass* FromName(const char* className);
};

// Registers a record while its module is loaded.
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* cls);
    ~AFX_CLASSINIT();
    AFX_CLASSINIT(const AFX_CLASSINIT&) = delete;
    AFX_CLASSINIT& operator=(const AFX_CLASSINIT&) = delete;

private:
    CRuntimeClass* m_class;
};

constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

class CObject {
public:
    virtual ~CObject() = default;
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}

    bool IsKindOf(const CRuntimeClass* cls) const;
    bool IsSerializable() const;

    static CRuntimeClass classCObject;

protected:
    CObject() = default;

public:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

// Reads an object reference that must be of (or derive from) cls; defined
// with the archive.
CObject* AfxReadObject(CArchive& ar, const CRuntimeClass* cls);
CObject* AfxDynamicDownCast(const CRuntimeClass* cls, CObject* obj);

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                         \
public:                                                     \
    static CRuntimeClass class##class_name;                 \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                       \
    DECLARE_DYNAMIC(class_name)                             \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)                          \
    DECLARE_DYNCREATE(class_name)                           \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)      \
    CRuntimeClass class_name::class##class_name = {                                   \
        #class_name, static_cast<int>(sizeof(class_name)), (wSchema), (pfnNew),       \
        RUNTIME_CLASS(base_class_name)};                                              \
    static AFX_CLASSINIT _afx_init_##class_name(RUNTIME_CLASS(class_name));           \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                         \
    CObject* class_name::CreateObject() { return new class_name; }              \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                            \
    CObject* class_name::CreateObject() { return new class_name; }                       \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
    CArchive& operator>>(CArchive& ar, class_name*& pOb)                                 \
    {                                                                                    \
        pOb = static_cast<class_name*>(AfxReadObject(ar, RUNTIME_CLASS(class_name)));    \
        return ar;                                                                       \
    }

#define DYNAMIC_DOWNCAST(class_name, object) \
    (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), (object))))
