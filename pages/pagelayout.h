#pragma once
// Paper size and margins of output pages, in page units (0.1 mm). One
// layout is shared by the pages of a document.
#include "afx/object.h"
#include "afx/types.h"

class CArchive;
class CDC;

class CPageLayout : public CObject {
    DECLARE_SERIAL(CPageLayout)
public:
    CPageLayout(); // all zero, for loading
    // The format is not looked at (callers pass 4): upright A4-like
    // 2000 x 2870, else 2870 x 2000; margins 200, 100, 50, 100.
    CPageLayout(int format, BOOL upright);
    ~CPageLayout() override;

    // Paper shadow on screen, then the margin frame with the current pen.
    virtual BOOL Draw(CDC* dc, double factor, int mode);
    // Hosts may install a layout that edits itself.
    virtual BOOL Properties();
    // Moves the window origin by the left and top margins (unscaled).
    void SetOrg(CDC* dc) const;

    void Serialize(CArchive& ar) override;

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetLeftMargin() const { return m_nLeft; }
    int GetTopMargin() const { return m_nTop; }
    int GetRightMargin() const { return m_nRight; }
    int GetBottomMargin() const { return m_nBottom; }

protected:
    LONG m_nWidth;
    LONG m_nHeight;
    LONG m_nLeft;
    LONG m_nTop;
    LONG m_nRight;
    LONG m_nBottom;
};

// Whoever keeps the layouts that pages bring in from an archive: pages only
// refer to them. A document that reads pages offers this through the
// archive's document pointer; every layout a page reads is handed to it at
// once (a shared one more than once), so that a load that fails later still
// leaves nothing unowned.
class CPageLayoutKeeper {
public:
    virtual void KeepLayout(CPageLayout* layout) = 0;

protected:
    ~CPageLayoutKeeper() = default;
};
