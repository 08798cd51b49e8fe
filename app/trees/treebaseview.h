#pragma once
// The tree-view base of the editor's side panes (load tree, result tree): a
// framework tree view over the system tree control, with the one text the
// panes keep beside their items.
#include "ui/commctrl.h"

class CTreeBaseView : public CTreeView {
    DECLARE_DYNCREATE(CTreeBaseView)
public:
    CString m_strText;
};

// Bitmap 220 of both trees: three 16 x 16 state images side by side (none,
// an empty box, a ticked box), white as the mask colour.
constexpr UINT IDB_TREE_STATES = 220;
class QImage;
QImage TreeStateBitmap();
