/*
 * Does integer arithmetic on points, sizes and rectangles. Each class derives from its plain
 * struct and adds neither data nor virtual functions, so an object keeps the struct's layout and
 * can be passed where the struct is expected. CRect holds four edges, not a position and a size:
 * width and height come from subtraction, and left may exceed right until NormalizeRect swaps
 * them. The moving and combining operators of CRect go through OffsetRect, IntersectRect and
 * UnionRect, so a rule changed there changes the operators too.
 */
#pragma once
// CPoint, CSize and CRect: 32-bit integer geometry as stored in the records
// (8 and 16 bytes).
#include "afx/types.h"

struct POINT { LONG x; LONG y; };
struct SIZE { LONG cx; LONG cy; };
struct RECT { LONG left; LONG top; LONG right; LONG bottom; };
using LPPOINT = POINT*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

class CSize;

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int ix, int iy) : POINT{ix, iy} {}
    CPoint(POINT p) : POINT(p) {}
    // Explicit, so a size becomes a point only where the caller asks for it; the same holds for
    // CSize from a POINT.
    explicit CPoint(SIZE s) : POINT{s.cx, s.cy} {}

    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(POINT p) { x += p.x; y += p.y; }
    void Offset(SIZE s);
    bool operator==(const POINT& p) const { return x == p.x && y == p.y; }
    bool operator!=(const POINT& p) const { return !(*this == p); }
    CPoint& operator+=(SIZE s) { x += s.cx; y += s.cy; return *this; }
    CPoint& operator-=(SIZE s) { x -= s.cx; y -= s.cy; return *this; }
    CPoint& operator+=(POINT p) { x += p.x; y += p.y; return *this; }
    CPoint& operator-=(POINT p) { x -= p.x; y -= p.y; return *this; }
    CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
    CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
    // The difference of two points is a size, while adding a POINT gives a point. The body stands
    // below CSize because it needs the complete type.
    CSize operator-(POINT p) const;
    CPoint operator-() const { return CPoint(-x, -y); }
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int x, int y) : SIZE{x, y} {}
    CSize(SIZE s) : SIZE(s) {}
    explicit CSize(POINT p) : SIZE{p.x, p.y} {}

    bool operator==(const SIZE& s) const { return cx == s.cx && cy == s.cy; }
    bool operator!=(const SIZE& s) const { return !(*this == s); }
    CSize& operator+=(SIZE s) { cx += s.cx; cy += s.cy; return *this; }
    CSize& operator-=(SIZE s) { cx -= s.cx; cy -= s.cy; return *this; }
    CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
    CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
};

inline void CPoint::Offset(SIZE s) { x += s.cx; y += s.cy; }
inline CSize CPoint::operator-(POINT p) const { return CSize(x - p.x, y - p.y); }

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    // The size is added to the corner: (10, 20) with size (30, 40) gives right 40 and bottom 60.
    CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
    CRect(POINT tl, POINT br) : RECT{tl.x, tl.y, br.x, br.y} {}

    // Negative when the edges are swapped.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // A view of left and top, not a copy: writing to it moves that corner and leaves the other in
    // place. It depends on CPoint having exactly POINT's layout and on x and y matching the order
    // of left and top.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // The division rounds towards zero: edges 0 and 5 give 2, edges -5 and 0 give -2. The sum of
    // two edges must fit in an int.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // Empty means no area (width or height <= 0); Null means all zero.
    bool IsRectEmpty() const { return left >= right || top >= bottom; }
    // Stricter than empty: (5, 5, 5, 5) is empty but not null.
    bool IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    // Right and bottom edges are outside, as the platform had it.
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(LPCRECT r) { *this = *r; }
    bool EqualRect(LPCRECT r) const { return *this == *r; }
    // Both sides move, so the width grows by twice dx: 10 to 20 with dx 2 becomes 8 to 22.
    void InflateRect(int dx, int dy) { left -= dx; top -= dy; right += dx; bottom += dy; }
    void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    // Not clamped: edges 0 and 10 deflated by 6 become 6 and 4, which counts as empty.
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
    void NormalizeRect()
    {
        if (left > right) { LONG t = left; left = right; right = t; }
        if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
    }
    // Intersection of two rectangles; an empty result is set to all zero.
    bool IntersectRect(LPCRECT a, LPCRECT b)
    {
        // Takes the inner edges: 0 to 10 and 5 to 20 give 5 to 10. Rectangles that only touch,
        // such as 0 to 10 and 10 to 20, give an empty result. Building it in r first lets a or b
        // be this object.
        CRect r(a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
                a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom);
        if (r.IsRectEmpty()) { SetRectEmpty(); return false; }
        *this = r;
        return true;
    }
    // Union of two rectangles, ignoring empty ones.
    bool UnionRect(LPCRECT a, LPCRECT b)
    {
        const CRect ra(*a), rb(*b);
        if (ra.IsRectEmpty() && rb.IsRectEmpty()) { SetRectEmpty(); return false; }
        if (ra.IsRectEmpty()) { *this = rb; return true; }
        if (rb.IsRectEmpty()) { *this = ra; return true; }
        // The bounding box, including any gap between the two: 0 to 2 and 8 to 10 give 0 to 10.
        SetRect(ra.left < rb.left ? ra.left : rb.left, ra.top < rb.top ? ra.top : rb.top,
                ra.right > rb.right ? ra.right : rb.right, ra.bottom > rb.bottom ? ra.bottom : rb.bottom);
        return true;
    }

    bool operator==(const RECT& r) const
    {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }
    bool operator!=(const RECT& r) const { return !(*this == r); }
    CRect& operator+=(POINT p) { OffsetRect(p); return *this; }
    CRect& operator-=(POINT p) { OffsetRect(-p.x, -p.y); return *this; }
    CRect operator+(POINT p) const { CRect r(*this); r.OffsetRect(p); return r; }
    CRect operator-(POINT p) const { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
    // The success flag is dropped here; without overlap the caller gets the all-zero rectangle.
    CRect operator&(const RECT& o) const { CRect r; r.IntersectRect(this, &o); return r; }
    CRect operator|(const RECT& o) const { CRect r; r.UnionRect(this, &o); return r; }

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};
