/*
 * Offers the tables of a database and the names in them in two drop-down lists, and reads number
 * fields of the chosen row. CTableControl holds the state (path, database, both lists, both
 * indexes) and works without windows; CTableSurface only displays it and passes user actions back.
 * A new path runs through SetPath, OpenDatabase and FillItems, a new type through FillItems alone,
 * and both end in Show, which refills the boxes. The lists are copies, whereas ReadValue asks the
 * database on each call.
 */
#include "tablecontrol.h"
#include "crossids.h"

#include "com/exceptions.h"
#include "reg/settings.h"
#include "ui/commdlg.h"

namespace {
// Pairs of text and pattern separated by bars; the double bar ends the list.
constexpr const char* kFilter = "Datenbanken (*.db)|*.db|Alle Dateien (*)|*||";
}

// The control's surface in the host: labels, the path box with its button,
// and the two drop-down lists, laid out to the host's width.
class CTableSurface : public CWnd {
public:
    explicit CTableSurface(CTableControl& control) : m_control(control) {}

    // Reports the loss of focus to the control. The pointer stays null until Make has created the
    // children, so a focus change before that is ignored.
    class CTypeList : public CComboBox {
    public:
        CTableControl* control = nullptr;
        void OnKillFocus(CWnd* pNewWnd) override
        {
            CComboBox::OnKillFocus(pNewWnd);
            if (control)
                control->OnTypeListLeft();
        }

    protected:
        DECLARE_MESSAGE_MAP()
    };

    BOOL Make(HWND host, const TableControlKind& kind)
    {
        CWnd* parent = CWnd::FromHandle(host);
        CRect r;
        parent->GetClientRect(&r);
        if (!CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, r.Width(), r.Height()), parent, kTableSurface))
            return FALSE;
        // A placeholder: Layout gives the children their real places once they exist.
        const CRect none(0, 0, 10, 10);
        m_dbLabel.Create(kind.labels[0], WS_CHILD | WS_VISIBLE, none, this, kTableDbLabel);
        m_path.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY, none, this,
                      kTableDbPath);
        m_load.Create("Ändern", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, none, this, kTableLoad);
        m_typeLabel.Create(kind.labels[1], WS_CHILD | WS_VISIBLE, none, this, kTableTypeLabel);
        m_types.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, none, this, kTableTypeList);
        m_itemLabel.Create(kind.labels[2], WS_CHILD | WS_VISIBLE, none, this, kTableItemLabel);
        m_items.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, none, this, kTableItemList);
        m_types.control = &m_control;
        Layout(r.Width());
        return TRUE;
    }

    void Show(const CString& path, const std::vector<CString>& types, int type, const std::vector<CString>& items,
              int item)
    {
        m_path.SetWindowText(path);
        Fill(m_types, types, type);
        Fill(m_items, items, item);
    }

    void OnSize(UINT type, int cx, int cy) override
    {
        CWnd::OnSize(type, cx, cy);
        Layout(cx);
    }

protected:
    void OnLoad() { m_control.ChooseFile(); }
    void OnTypeChange() { m_control.ChooseType(m_types.GetCurSel()); }
    void OnItemChange() { m_control.ChooseItem(m_items.GetCurSel()); }
    DECLARE_MESSAGE_MAP()

private:
    // The boxes are created without CBS_SORT, so a row in the box has the same index as in the
    // vector; ChooseType and ChooseItem rely on that. A sel of -1 leaves nothing selected.
    static void Fill(CComboBox& box, const std::vector<CString>& texts, int sel)
    {
        box.ResetContent();
        for (const CString& t : texts)
            box.AddString(t);
        box.SetCurSel(sel);
    }
    void Layout(int cx)
    {
        // WM_SIZE can arrive while the surface is still being created. m_items is created last, so
        // its handle shows that Make has got past the other children.
        if (!m_items.m_hWnd)
            return;
        const int labelW = 96, buttonW = 64, h = 22;
        // The width never falls below 96 + 64 + 40 = 200. At cx = 300 the path box is 232 wide,
        // the button starts at 236 and the lists are 204 wide; at cx = 150 the layout stays at 200
        // and runs past the surface.
        const int w = std::max(cx, labelW + buttonW + 40);
        m_dbLabel.MoveWindow(0, 0, w, 16);
        m_path.MoveWindow(0, 18, w - buttonW - 4, h);
        m_load.MoveWindow(w - buttonW, 18, buttonW, h);
        m_typeLabel.MoveWindow(0, 50, labelW, 16);
        m_types.MoveWindow(labelW, 46, w - labelW, h);
        m_itemLabel.MoveWindow(0, 78, labelW, 16);
        m_items.MoveWindow(labelW, 74, w - labelW, h);
    }

    CTableControl& m_control;
    CStatic m_dbLabel, m_typeLabel, m_itemLabel;
    CEdit m_path;
    CButton m_load;
    CTypeList m_types;
    CComboBox m_items;
};

BEGIN_MESSAGE_MAP(CTableSurface::CTypeList, CComboBox)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTableSurface, CWnd)
    ON_WM_SIZE()
    ON_BN_CLICKED(kTableLoad, OnLoad)
    ON_CBN_SELCHANGE(kTableTypeList, OnTypeChange)
    ON_CBN_SELCHANGE(kTableItemList, OnItemChange)
END_MESSAGE_MAP()

// ---------------------------------------------------------------- control

CTableControl::CTableControl(const TableControlKind& kind) : m_kind(kind) {}

CTableControl::~CTableControl()
{
    DestroyWindows();
}

// Runs once. The flag is set before the path is opened, so a failed attempt isn't repeated by a
// second call.
void CTableControl::Initialize()
{
    if (m_initialized)
        return;
    m_initialized = true;
    const CString stored = GetSetting(m_kind.settingsApp, "Database", "File", "");
    if (!stored.IsEmpty())
        SetPath(stored);
}

void CTableControl::Terminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    // Only a database that opened is offered again: a failed path would
    // greet the next control with its message and the file choice.
    if (m_db.IsOpen())
        SaveSetting(m_kind.settingsApp, "Database", "File", m_path.GetString());
}

// The path is kept even if opening fails, so the file dialog that follows starts from it.
void CTableControl::SetPath(const CString& path)
{
    m_path = path;
    Show();
    OpenDatabase();
}

// Field names are compared without case: with the fields A and Iy, a table with NAME, a and IY is
// listed, one with Name and E is not. Tables starting with "MSys" are the system tables of Access
// databases.
bool CTableControl::IsType(const CString& table) const
{
    if (table.Left(4) == "MSys")
        return false;
    dao::Recordset rs = m_db.OpenRecordset(table);
    auto has = [&](const char* field) {
        for (int i = 0; i < rs.FieldCount(); ++i)
            if (rs.FieldName(i).CompareNoCase(field) == 0)
                return true;
        return false;
    };
    if (!has("Name"))
        return false;
    for (const char* f : m_kind.valueFields)
        if (!has(f))
            return false;
    return true;
}

// Success returns from inside the try block. A database without a fitting table and a DAO error
// both reach the tail, which clears the state, shows the reason and asks for another file.
// ChooseFile calls back here through SetPath, so this repeats until a database fits or the user
// cancels.
void CTableControl::OpenDatabase()
{
    CString reason;
    try {
        m_db = dao::DBEngine::Get().OpenDatabase(m_path);
        m_types.clear();
        for (const dao::TableDef& t : m_db.TableDefs())
            if (IsType(t.Name))
                m_types.push_back(t.Name);
        if (!m_types.empty()) {
            m_type = 0;
            FillItems();
            return;
        }
        reason.Format("Die Datenbank '%s' enthält keine Tabelle mit den Feldern %s.", m_path.GetString(),
                      m_kind.fieldList);
    } catch (CDaoException* e) {
        reason = e->GetErrorText();
        e->Delete();
    }
    m_db.Close();
    m_types.clear();
    m_items.clear();
    m_type = m_item = -1;
    // Empties the boxes before the modal message, which would otherwise stand over lists of the
    // previous database.
    Show();
    AfxMessageBox(reason, MB_OK | MB_ICONEXCLAMATION);
    ChooseFile();
}

// Reads the names of the chosen table again and selects the first, whatever was selected before.
void CTableControl::FillItems()
{
    m_items.clear();
    m_item = -1;
    if (m_type >= 0 && m_type < static_cast<int>(m_types.size()) && m_db.IsOpen()) {
        try {
            for (dao::Recordset rs = m_db.OpenRecordset(m_types[m_type]); !rs.IsEOF(); rs.MoveNext()) {
                dao::Value name = rs.Field("Name");
                // Rows without a name are skipped, so an item index is not a row number; ReadValue
                // therefore looks the row up by name.
                if (!name.IsNull())
                    m_items.push_back(name.AsString());
            }
        } catch (CDaoException* e) {
            // The table changed under the control: its items are gone.
            m_items.clear();
            e->Delete();
        }
        if (!m_items.empty())
            m_item = 0;
    }
    Show();
}

CString CTableControl::GetTypeText() const
{
    return m_type >= 0 && m_type < static_cast<int>(m_types.size()) ? m_types[m_type] : CString();
}

CString CTableControl::GetItemText() const
{
    return m_item >= 0 && m_item < static_cast<int>(m_items.size()) ? m_items[m_item] : CString();
}

double CTableControl::ReadValue(const char* field) const
{
    try {
        const CString type = GetTypeText();
        // Open with a type: the row is read. Open without a type: 0.0. Closed: the call is made on
        // purpose, for its error.
        if (!m_db.IsOpen() || !type.IsEmpty()) {
            // Without a database this raises the layer's own error.
            dao::Recordset rs = m_db.OpenRecordset(type, "Name", GetItemText());
            return rs.IsEOF() ? 0.0 : rs.Field(field).AsDouble();
        }
        return 0.0;
    } catch (CDaoException* e) {
        const CString text = e->GetErrorText();
        e->Delete();
        // The text is copied before the exception is deleted, then raised again as a dispatch
        // exception, the form an automation client receives.
        AfxThrowOleDispatchException(0, text.GetString());
    }
}

void CTableControl::ChooseType(int index)
{
    if (index < 0 || index >= static_cast<int>(m_types.size()))
        return;
    m_type = index;
    FillItems();
}

// Unlike ChooseType this accepts -1, meaning no item, for which GetItemText returns an empty
// string. No Show is needed, as the box reporting the choice already displays it.
void CTableControl::ChooseItem(int index)
{
    if (index >= -1 && index < static_cast<int>(m_items.size()))
        m_item = index;
}

void CTableControl::OnTypeListLeft()
{
    FillItems();
}

// Cancelling changes nothing. Without a surface, as when Initialize runs before hosting, the
// dialog has no parent.
void CTableControl::ChooseFile()
{
    CFileDialog dlg(TRUE, "db", m_path.GetString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFilter,
                    m_surface ? m_surface->GetParent() : nullptr);
    if (dlg.DoModal() != IDOK)
        return;
    const CString chosen = dlg.GetPathName();
    if (!chosen.IsEmpty())
        SetPath(chosen);
}

void CTableControl::Show()
{
    if (m_surface && m_surface->m_hWnd)
        m_surface->Show(m_path, m_types, m_type, m_items, m_item);
}

// Allows one surface at a time. State loaded before the windows existed reaches them through the
// Show below.
HWND CTableControl::CreateWindows(HWND host)
{
    if (m_surface)
        return nullptr;
    m_surface = new CTableSurface(*this);
    if (!m_surface->Make(host, m_kind)) {
        delete m_surface;
        m_surface = nullptr;
        return nullptr;
    }
    Show();
    return m_surface->m_hWnd;
}

void CTableControl::DestroyWindows()
{
    if (!m_surface)
        return;
    // The window may already be gone, for instance with its host; the C++ object still has to be
    // deleted.
    if (m_surface->m_hWnd)
        m_surface->DestroyWindow();
    delete m_surface;
    m_surface = nullptr;
}
