#pragma once
// A point of a dimension chain that follows a node, so that chains drawn
// over the system move with it.
#include "pages/massketten.h"

class CWgvObject;
class CWgvVertex;

class CWgvMassPunkt : public CMassPunkt {
    DECLARE_SERIAL(CWgvMassPunkt)
public:
    CWgvMassPunkt();
    explicit CWgvMassPunkt(CWgvObject* object);
    ~CWgvMassPunkt() override;
    CWgvMassPunkt(const CWgvMassPunkt&) = delete;
    CWgvMassPunkt& operator=(const CWgvMassPunkt&) = delete;

    // The bound node's current position; unbound, the point's own.
    void GetPunkt(double& x, double& y) override;
    CWgvVertex* GetObject() const { return m_pObject; }

    // The base point's record, then the node as an object reference.
    void Serialize(CArchive& ar) override;

    // Unbinds every point bound to the object before it goes; they keep
    // its last position.
    static void ForgetObject(const CWgvObject* object);

protected:
    CWgvVertex* m_pObject = nullptr;
};
