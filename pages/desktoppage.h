#pragma once
// The page a page view shows: one page of a paged output document (never
// owned), drawn shifted by an offset on the screen.
#include "afx/types.h"

class CDC;
class COutputObject;
class CPage;

class CDesktopPage {
public:
    explicit CDesktopPage(CPage* page = nullptr);

    // The offsets stay.
    void SwitchPage(CPage* page) { m_pPage = page; }
    void MoveOffset(int dx, int dy);
    // FALSE without a page. On the screen the offsets (times the factor)
    // become the window origin; a printout keeps the origin it has.
    BOOL Draw(CDC* dc, double factor);
    COutputObject* PickObject(int x, int y);
    COutputObject* PickObject(int x, int y, UINT flags);
    // The object leaves the page and is not destroyed.
    BOOL RemoveObject(COutputObject* obj);
    BOOL AddObject(COutputObject* obj);
    CPage* GetPage() const { return m_pPage; }
    int GetXOffset() const { return m_nXOffset; }
    int GetYOffset() const { return m_nYOffset; }

private:
    CPage* m_pPage = nullptr;
    int m_nXOffset = 0;
    int m_nYOffset = 0;
};
