#pragma once
// What both table controls share: the database path, the open database,
// the types (tables with "Name" and the control's value fields) and the
// items (the names of one type's records), shown in child windows of the
// host when the control has a host. The lists are kept here, so that a
// control without a window answers alike.
#include "dao/daoauto.h"
#include "ui/controls.h"

#include <memory>
#include <vector>

struct TableControlKind {
    const char* settingsApp;  // "YrtCrossTab"
    const char* labels[3];    // database, types, items
    std::vector<const char*> valueFields;
    const char* fieldList;    // the value fields as a German text, for the message
};

class CTableSurface;

class CTableControl {
public:
    explicit CTableControl(const TableControlKind& kind);
    virtual ~CTableControl();
    CTableControl(const CTableControl&) = delete;
    CTableControl& operator=(const CTableControl&) = delete;

    // Start and end of the control's life: the last path of this kind is
    // opened again (an empty one opens nothing), and stored at the end when
    // its database is open.
    void Initialize();
    void Terminate();

    const CString& GetPath() const { return m_path; }
    // Stores the path, shows it, opens the database.
    void SetPath(const CString& path);
    CString GetTypeText() const;
    CString GetItemText() const;
    // The value field of the chosen item: 0.0 for no such record or Null.
    // Without a database, the database layer's error as the automation error.
    double ReadValue(const char* field) const;

    // The user's choices (from the windows, or a test).
    void ChooseType(int index);
    void ChooseItem(int index);
    // "Ändern": the file choice; a chosen file becomes the path and is opened.
    void ChooseFile();
    // The type list lost the focus: the items are read again.
    void OnTypeListLeft();

    // The windows in the host.
    HWND CreateWindows(HWND host);
    void DestroyWindows();

    const std::vector<CString>& Types() const { return m_types; }
    const std::vector<CString>& Items() const { return m_items; }

private:
    void OpenDatabase();
    void FillItems();
    bool IsType(const CString& table) const;
    void Show();

    const TableControlKind& m_kind;
    CString m_path;
    dao::Database m_db;
    std::vector<CString> m_types;
    std::vector<CString> m_items;
    int m_type = -1;
    int m_item = -1;
    CTableSurface* m_surface = nullptr;
    bool m_initialized = false;
    bool m_terminated = false;
};
