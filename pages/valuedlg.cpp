/*
 * Extends a dialog at run time with a panel to the right of its template controls. When the dialog
 * opens with a table set, OnInitDialog calls InitGrid, which widens the window, creates the
 * controls and copies the table into the grid as text. The grid is a snapshot: later changes to
 * the table do not reach it. The accept button leads through the message map to AcceptValues,
 * which derived dialogs override.
 */
#include "pages/valuedlg.h"

#include "curves/wkxy.h"
#include "pages/resulttable.h"

IMPLEMENT_DYNAMIC(CGridCtrl, CValueGridCtrl)
IMPLEMENT_DYNAMIC(CUpdateObjectDlg, CDialog)

BOOL CGridCtrl::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CValueGridCtrl::Create(style, rect, parent, id))
        return FALSE;
    // The base Create takes no text, so the caption is set once the window exists.
    SetWindowText(text);
    return TRUE;
}

// ---- dialog

BEGIN_MESSAGE_MAP(CUpdateObjectDlg, CDialog)
    ON_BN_CLICKED(ID_UPDATE_ACCEPT, OnAccept)
END_MESSAGE_MAP()

CUpdateObjectDlg::CUpdateObjectDlg(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CUpdateObjectDlg::~CUpdateObjectDlg() { DestroyControls(); }

// Frees the control objects that InitGrid made with new. Clearing the pointers makes a second call
// harmless and lets InitGrid build the panel again.
void CUpdateObjectDlg::DestroyControls()
{
    delete m_pGrid;
    delete m_pAccept;
    delete m_pFrame;
    delete m_pFactor;
    delete m_pFactorLabel;
    m_pGrid = nullptr;
    m_pAccept = nullptr;
    m_pFrame = nullptr;
    m_pFactor = nullptr;
    m_pFactorLabel = nullptr;
}

BOOL CUpdateObjectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pTable)
        InitGrid();
    return TRUE;
}

// Does nothing here, so a dialog without an override ignores the accept button.
void CUpdateObjectDlg::AcceptValues() {}

void CUpdateObjectDlg::InitGrid()
{
    // Once per opening: a second call would stack the controls again.
    if (m_pGrid || !m_pTable)
        return;
    CRect win;
    GetWindowRect(&win);
    // The old width is the left edge of the new panel. The added 320 has room for controls 300
    // wide and a frame that ends at w + 305.
    const int w = win.Width();
    SetWindowPos(nullptr, 0, 0, w + 320, win.Height(), SWP_NOMOVE | SWP_NOZORDER);

    m_pGrid = new CGridCtrl;
    m_pGrid->Create("Tabelle", WS_CHILD | WS_VISIBLE, CRect(w, 50, w + 300, 200), this, ID_UPDATE_GRID);

    WkXY* positions = m_pTable->GetData(0);
    const int cols = m_pTable->NumSpalten();
    // Starts at 1 for the header; five positions give six rows.
    int rows = 1;
    if (positions)
        for (WkXYPoint* p = positions->First(); p; p = p->Next())
            ++rows;
    m_pGrid->SetFixedCols(0);
    m_pGrid->SetCols(cols);
    m_pGrid->SetRows(rows);
    m_pGrid->SetColWidth(0, 750);
    m_pGrid->SetTextMatrix(0, 0, "Stelle");
    if (cols > 1)
        m_pGrid->SetTextMatrix(0, 1, "Lastwert");

    // Without a column 0 there are no positions to read at, and only the header row remains.
    if (positions) {
        CString s;
        int r = 1;
        // The row limit guards against a grid that holds fewer rows than were asked for.
        for (WkXYPoint* p = positions->First(); p && r < m_pGrid->GetRows(); p = p->Next(), ++r) {
            s.Format("%10.3f", p->GetX());
            m_pGrid->SetTextMatrix(r, 0, s);
        }
        // Every column is read at the positions of column 0, so that a row
        // shows the values at its position.
        for (int j = 1; j < cols; ++j) {
            m_pGrid->SetColWidth(j, 750);
            WkXY* curve = m_pTable->GetData(j);
            // A missing curve leaves its column blank, with its width already set.
            if (!curve)
                continue;
            r = 1;
            for (WkXYPoint* p = positions->First(); p && r < m_pGrid->GetRows(); p = p->Next(), ++r) {
                // For a curve from (0, 0) to (4, 40), the row at position 1.0 shows 10.000, padded
                // to ten characters.
                s.Format("%10.3f", curve->ValueAt(p->GetX()));
                m_pGrid->SetTextMatrix(r, j, s);
            }
        }
    }

    m_pFactorLabel = new CStatic;
    m_pFactorLabel->Create("Umrechnungsfaktor:", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(w, 220, w + 130, 240), this);
    m_pFactor = new CEdit;
    m_pFactor->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(w + 135, 220, w + 300, 240), this, ID_UPDATE_FACTOR);
    m_pAccept = new CButton;
    m_pAccept->Create("<< Übernehmen", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(w, 270, w + 300, 295), this,
                      ID_UPDATE_ACCEPT);
    // The frame spans 20 to 300 vertically and so encloses the grid, the factor line and the
    // button.
    m_pFrame = new CStatic;
    m_pFrame->Create("Werte einfügen", WS_CHILD | WS_VISIBLE | SS_GRAYFRAME, CRect(w - 5, 20, w + 305, 300), this);
}
