#pragma once
// Report files: one HTML page each. A position is bound to a structure
// document of the main program, builds its default element tree from the
// model, writes its page and deletes the output of an earlier run.
#include "afx/afx.h"
#include "report/tramoclient.h"
#include "ui/uidefs.h"

#include <functional>

class CReportElement;
class CTreeCtrl;
class CHtmlFile;

class CReportFile : public CObject {
    DECLARE_SERIAL(CReportFile)
public:
    CReportFile();
    CReportFile(const CString& path, const CString& name);
    ~CReportFile() override; // frees the tree

    void Serialize(CArchive& ar) override;
    // One item with the name below hParent (the root when null), item data
    // the file, and the element tree below it.
    virtual void CreateTree(CTreeCtrl* pTree, HTREEITEM hParent);
    // Writes the page. TRUE: go on with the next file (written, or skipped
    // after its message); FALSE: the run has ended after its message.
    virtual BOOL CreateFile();
    // Deletes the output of an earlier run in the folder.
    virtual void DeleteFile(const CString& folder);

    CString GetFileName() const { return m_strPath; }
    CString GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    CReportElement* GetRoot() const { return m_pRoot; }
    // Takes the tree over (the old one is freed).
    void SetRoot(CReportElement* pRoot);
    HTREEITEM GetTreeItem() const { return m_hItem; }

    CString m_strName;
    CString m_strPath;
    CReportElement* m_pRoot = nullptr;
    HTREEITEM m_hItem = nullptr;

protected:
    void StoreFilePart(CArchive& ar);
    // Reads name, path and tree; nothing changes here when that fails.
    static void LoadFilePart(CArchive& ar, CString& name, CString& path, CReportElement*& root);
    // Writes html, meta and title start (no head element).
    static void WritePageStart(CHtmlFile& file, const char* title);
    static void WriteStyleLink(CHtmlFile& file, const CString& style);
    // Writes the page through write, beside the page, and puts it in the
    // page's place when complete. A page that cannot be written is dropped
    // and reported (after cleanup); other failures drop it, run cleanup and
    // go on to the caller.
    void WritePage(const std::function<void(CHtmlFile&)>& write, const std::function<void()>& cleanup = {});
};

class CReportPos : public CReportFile {
    DECLARE_SERIAL(CReportPos)
public:
    CReportPos() = default;
    CReportPos(const CString& path, const CString& name) : CReportFile(path, name) {}
    virtual void EditElement(CReportElement* pElement);
};

class CReportPosTramelo : public CReportPos {
    DECLARE_SERIAL(CReportPosTramelo)
public:
    CReportPosTramelo() = default;
    explicit CReportPosTramelo(const CString& documentPath);

    void Serialize(CArchive& ar) override;
    // Takes over one reference of the structure document's interface.
    void AttachPosition(LPDISPATCH pDocument);
    BOOL IsAttached() const { return m_Tramo.m_lpDispatch != nullptr; }
    // Name, page path in the folder, and the default tree from the model.
    // FALSE (after its message, the position unchanged) when the model
    // cannot be read.
    BOOL InitPosition(const CString& folder);
    BOOL CreateFile() override;
    // Deletes exactly this position's page and pictures in the folder.
    void DeleteFile(const CString& folder) override;
    void EditElement(CReportElement* pElement) override;
    // The position's sheet "Eigenschaften" with its page "Layout".
    void Edit();
    void SetStyle(const CString& style) { m_strStyle = style; }
    CString GetStyle() const { return m_strStyle; }

    // After the report or its structure moved: the document path, and the
    // page path made again in the folder.
    void Rebind(const CString& documentPath, const CString& folder);
    CString GetDocumentPath() const { return m_strDocumentPath; }
    // The document's file name without ".wgv".
    CString GetTitle() const;
    // The page's file name and the picture names of a run, in a folder.
    static CString PagePath(const CString& folder, const CString& title);

    CString m_strDocumentPath;
    CString m_strStyle;
    IWgvSystem m_System;
    ITramo m_Tramo;

    // The root of a new report, filled from the model.
    static CReportElement* CreateDefaultTree(IWgvSystem& system);
};
