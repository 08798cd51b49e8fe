#pragma once
// Dimension chains through nodes: only nodes can be dimensioned, and the
// node under the cursor is highlighted.
#include "pages/massketten.h"

class CWgvSystem;
class CWgvVertex;

class CInputMassKette : public CCreateMassKette {
public:
    // type: 0 horizontal, 1 vertical, 2 true length.
    CInputMassKette(CWgvSystem* system, int type);

    void MarkElement(CPoint point) override;
    CMassPunkt* GetMassPunkt(double x, double y) override;

    CWgvVertex* GetMarkedNode() const { return m_pMarked; }

private:
    // The node with the drawing id for nodes in the given pen.
    void DrawNode(CWgvVertex* node, CPen& pen);

    CWgvVertex* m_pMarked = nullptr;
    CWgvSystem* m_pSystem;
};
