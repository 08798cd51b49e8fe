#pragma once
// A small program around the page library: its application object, the
// page frame with a menu, and a template of page documents (".qvd") with
// page views in child windows. Started with a ".qvd" it opens that file.
#include "pages/pageframe.h"

class CPageHostApp : public CQvApp {
public:
    BOOL InitInstance() override;
    // Opens the file or, without one, a new empty document.
    CDocument* OpenOrNew(const char* path);

    CPageFrame* m_pFrame = nullptr;
    CMultiDocTemplate* m_pTemplate = nullptr;
};

constexpr UINT IDR_PAGEHOST_FRAME = 100;
constexpr UINT IDR_PAGEHOST_DOC = 101;
