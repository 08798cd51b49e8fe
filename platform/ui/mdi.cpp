// MDI children on the screen: the caption and sizing border the layer draws
// around each child, moving and sizing by the user, minimising, maximising,
// the arrangements of the "Fenster" menu and its list of windows.
//
// A child's window rectangle stays its client area (windows have no border
// here); the caption and border are a widget of their own just behind the
// child in the MDI client, following the child's place.
#include "ui/frame.h"
#include "ui/wndimpl.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <unordered_map>

// The layer's window rectangle of a child is its client area, so the frame is got by growing it:
// one border on each side and the caption height on top as well. AfxMdiClientRect is the inverse;
// moving and sizing go through the pair, so a change to one needs the same change in the other.
CRect AfxMdiFrameRect(const CRect& client)
{
    return CRect(client.left - AFX_MDI_BORDER, client.top - AFX_MDI_BORDER - AFX_MDI_CAPTION,
                 client.right + AFX_MDI_BORDER, client.bottom + AFX_MDI_BORDER);
}

// Undoes AfxMdiFrameRect. A frame too small for its own borders would give a negative size, so the
// right and bottom edges are held at the left and top: the client then has zero width or height,
// and the round trip is no longer exact.
CRect AfxMdiClientRect(const CRect& frame)
{
    CRect c(frame.left + AFX_MDI_BORDER, frame.top + AFX_MDI_BORDER + AFX_MDI_CAPTION, frame.right - AFX_MDI_BORDER,
            frame.bottom - AFX_MDI_BORDER);
    if (c.right < c.left)
        c.right = c.left;
    if (c.bottom < c.top)
        c.bottom = c.top;
    return c;
}

namespace {

constexpr int kButton = 16;
constexpr int kIconWidth = 160;
// The smallest useful frame height: caption and borders around an empty client. It is the height
// of a minimised child and also the lower limit when sizing by the top or bottom edge.
constexpr int kIconHeight = AFX_MDI_CAPTION + 2 * AFX_MDI_BORDER;
// Room for the three boxes and a little title: 3 * 16 + 40 = 88 pixels.
constexpr int kMinFrameWidth = 3 * kButton + 40;

// The first five values exclude one another, while the edges are single bits that add up to
// corners: Left | Top is 0x30. The bits start above MinBox (4), so testing a box or the caption
// for an edge gives 0. None must stay 0, because "nothing held" is tested with !m_pressed.
enum Part { None, Caption, CloseBox, MaxBox, MinBox, Left = 0x10, Top = 0x20, Right = 0x40, Bottom = 0x80 };

// GetWindowRect answers in screen coordinates; they are turned into the parent's, the ones
// MoveWindow and SetWindowPos take for a child. Without a parent the result stays in screen
// coordinates.
CRect clientOf(CWnd* w)
{
    CRect r;
    w->GetWindowRect(&r);
    if (CWnd* p = w->GetParent())
        p->ScreenToClient(&r);
    return r;
}

struct Placement {
    CRect normal;      // the client rectangle to go back to
    // Tells a real rectangle from an entry that RecalcLayout has just made by indexing the map.
    bool saved = false;
};

class MdiCaption;
// Captions by the child's window handle. The QPointer turns null when Qt deletes the widget, for
// instance with its parent, so an entry may exist without a caption; captionOf answers null for
// both cases.
std::unordered_map<HWND, QPointer<MdiCaption>>& captions()
{
    static std::unordered_map<HWND, QPointer<MdiCaption>> m;
    return m;
}
// The places to go back to after maximising. RecalcLayout fills an entry, MDIRestore uses it up,
// and the handler set in AfxMdiDecorate drops it with the child's widget.
std::unordered_map<HWND, Placement>& placements()
{
    static std::unordered_map<HWND, Placement> m;
    return m;
}

// Looks the child up by handle at the time of use, as no caption keeps a pointer to its child
// object. The result is null when the handle has no MDI child behind it, so callers have to test
// it.
CMDIChildWnd* childOf(HWND h) { return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(h)); }

void minimize(CMDIChildWnd* c);
void restore(CMDIChildWnd* c);

// The caption and border of one child.
class MdiCaption : public QWidget {
public:
    MdiCaption(HWND child, QWidget* parent) : QWidget(parent), m_h(child)
    {
        // Without tracking, Qt sends move events only while a button is down, and the cursor would
        // not change over the edges.
        setMouseTracking(true);
        // Qt no longer clears the background, so paintEvent has to cover the whole widget; its
        // first fillRect does that.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setObjectName("mdicaption");
    }
    HWND child() const { return m_h; }
    // Holds a place only while iconic is set. Dragging the minimised caption changes it, and
    // MDIIconArrange puts it back in the row.
    CRect icon;      // where it lies while minimised (MDI client coordinates)
    bool iconic = false;

    // Brings place and visibility in line with the child's state; safe to repeat, since it
    // computes both afresh. Follower calls it on the child's events, and code that changes iconic,
    // icon or the maximised state calls it directly, because such a change need not move the
    // child.
    void follow()
    {
        CMDIChildWnd* c = childOf(m_h);
        WndData* d = c ? c->m_pData : nullptr;
        CMDIFrameWnd* f = c ? c->GetMDIFrame() : nullptr;
        if (!d || !f) {
            hide();
            return;
        }
        BOOL maximized = FALSE;
        f->MDIGetActive(&maximized);
        // The style bit is asked and not the widget, since minimize hides the child's widget while
        // its caption must stay on the screen. Under maximised children a normal caption is
        // hidden, but a minimised one is still shown.
        bool visible = (d->style & WS_VISIBLE) && !(maximized && !iconic);
        CRect r = iconic ? icon : AfxMdiFrameRect(d->rect);
        setGeometry(r.left, r.top, r.Width(), r.Height());
        setVisible(visible);
        update();
    }
    // Parts in widget coordinates.
    QRect captionRect() const { return QRect(AFX_MDI_BORDER, AFX_MDI_BORDER, width() - 2 * AFX_MDI_BORDER, AFX_MDI_CAPTION); }
    // Boxes stand 18 pixels apart, a width of 16 and a gap of 2. With cap.right() at 100, close
    // covers x 82 to 97, maximise 64 to 79 and minimise 46 to 61. Painting and hit testing both
    // use this, so they cannot drift apart.
    QRect boxRect(int k) const
    {
        // k = 0 close, 1 maximise, 2 minimise, from the right.
        QRect cap = captionRect();
        int x = cap.right() - 2 - (k + 1) * (kButton + 2) + 2;
        return QRect(x, cap.top() + (AFX_MDI_CAPTION - 14) / 2, kButton, 14);
    }
    // The order of the tests decides: boxes come first, so they win over the corner zones, and a
    // minimised caption returns before the edges, so it can be dragged but not sized.
    int hit(QPoint p) const
    {
        if (boxRect(0).contains(p))
            return CloseBox;
        if (boxRect(1).contains(p))
            return MaxBox;
        if (boxRect(2).contains(p))
            return MinBox;
        if (iconic)
            return Caption;
        // Corners reach 4 pixels further than the plain border, which makes them easier to catch.
        // A point at x = 1, y = AFX_MDI_BORDER + 2 lies in the left border and inside the grip on
        // both axes, so it gives Left | Top and not just Left.
        const int grip = AFX_MDI_BORDER + 4;
        int edges = 0;
        if (p.x() < AFX_MDI_BORDER || (p.x() < grip && (p.y() < grip || p.y() >= height() - grip)))
            edges |= Left;
        if (p.x() >= width() - AFX_MDI_BORDER || (p.x() >= width() - grip && (p.y() < grip || p.y() >= height() - grip)))
            edges |= Right;
        if (p.y() < AFX_MDI_BORDER || (p.y() < grip && (p.x() < grip || p.x() >= width() - grip)))
            edges |= Top;
        if (p.y() >= height() - AFX_MDI_BORDER || (p.y() >= height() - grip && (p.x() < grip || p.x() >= width() - grip)))
            edges |= Bottom;
        if (edges)
            return edges;
        return captionRect().contains(p) ? Caption : None;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        CMDIChildWnd* c = childOf(m_h);
        bool active = c && c->GetMDIFrame() && c->GetMDIFrame()->MDIGetActive() == c;
        const QColor face(212, 208, 200);
        p.fillRect(rect(), face);
        p.setPen(QColor(255, 255, 255));
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, 0, 0, height() - 1);
        p.setPen(QColor(64, 64, 64));
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
        QRect cap = captionRect();
        QLinearGradient g(cap.topLeft(), cap.topRight());
        g.setColorAt(0, active ? QColor(10, 36, 106) : QColor(128, 128, 128));
        g.setColorAt(1, active ? QColor(166, 202, 240) : QColor(192, 192, 192));
        p.fillRect(cap, g);
        CString title;
        if (c)
            c->GetWindowText(title);
        QFont font = p.font();
        font.setBold(true);
        p.setFont(font);
        p.setPen(active ? Qt::white : QColor(212, 208, 200));
        // Keeps the title clear of the boxes: 3 * 18 + 4 = 58 pixels at the right.
        QRect textRect = cap.adjusted(4, 0, -(3 * (kButton + 2) + 4), 0);
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(QString::fromUtf8(title.GetString()), Qt::ElideRight, textRect.width()));
        for (int k = 0; k < 3; ++k) {
            QRect b = boxRect(k);
            // A held box looks pressed only while the pointer is over it. The light and dark edges
            // then change places and the symbol moves by one pixel.
            bool down = m_pressed == (k == 0 ? CloseBox : k == 1 ? MaxBox : MinBox) && m_overPressed;
            p.fillRect(b, face);
            p.setPen(down ? QColor(64, 64, 64) : Qt::white);
            p.drawLine(b.topLeft(), b.topRight());
            p.drawLine(b.topLeft(), b.bottomLeft());
            p.setPen(down ? Qt::white : QColor(64, 64, 64));
            p.drawLine(b.bottomLeft(), b.bottomRight());
            p.drawLine(b.topRight(), b.bottomRight());
            p.setPen(QPen(Qt::black, 1.5));
            QRect m = b.adjusted(4, 3, -4, -3).translated(down ? 1 : 0, down ? 1 : 0);
            if (k == 0) {
                p.drawLine(m.topLeft(), m.bottomRight());
                p.drawLine(m.topRight(), m.bottomLeft());
            } else if (k == 1) {
                if (iconic) {
                    // restore: two small windows
                    p.drawRect(m.adjusted(2, 0, 0, -3));
                    p.drawRect(m.adjusted(0, 3, -2, 0));
                } else {
                    p.drawRect(m);
                    p.drawLine(m.left(), m.top() + 1, m.right(), m.top() + 1);
                }
            } else {
                p.drawLine(m.left(), m.bottom(), m.right() - 2, m.bottom());
            }
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        CMDIChildWnd* c = childOf(m_h);
        if (!c)
            return;
        // Activation comes before the start rectangle is taken, because it lays out the children
        // again and could change their places.
        if (CMDIFrameWnd* f = c->GetMDIFrame(); f && f->MDIGetActive() != c)
            c->MDIActivate();
        m_pressed = hit(e->position().toPoint());
        m_overPressed = true;
        // Screen coordinates, because this widget moves along with the drag; positions relative to
        // it would shift under the pointer.
        m_start = e->globalPosition().toPoint();
        // What is kept depends on the state: the caption's own rectangle for a minimised child,
        // else the child's client rectangle. mouseMoveEvent reads it the same way.
        m_startRect = iconic ? icon : clientOf(c);
        update();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!m_pressed) {
            setCursorFor(hit(e->position().toPoint()));
            return;
        }
        CMDIChildWnd* c = childOf(m_h);
        if (!c)
            return;
        // The whole distance since the press, applied to the start rectangle on each move. Nothing
        // adds up from event to event, so a drag beyond a limit and back returns to the same size.
        QPoint d = e->globalPosition().toPoint() - m_start;
        if (m_pressed == CloseBox || m_pressed == MaxBox || m_pressed == MinBox) {
            bool over = hit(e->position().toPoint()) == m_pressed;
            if (over != m_overPressed) {
                m_overPressed = over;
                update();
            }
            return;
        }
        if (m_pressed == Caption) {
            if (iconic) {
                icon = CRect(m_startRect);
                // The child's window stays where it is here, so no event reaches Follower and
                // follow has to be called by hand.
                icon.OffsetRect(d.x(), d.y());
                follow();
            } else {
                // Moves the child, not the caption; the caption comes after through Follower. The
                // flags make the zero size and the null window order count for nothing.
                c->SetWindowPos(nullptr, m_startRect.left + d.x(), m_startRect.top + d.y(), 0, 0,
                                SWP_NOSIZE | SWP_NOZORDER);
            }
            return;
        }
        // Sizing by an edge or a corner: the frame keeps room for its caption.
        CRect fr = AfxMdiFrameRect(m_startRect);
        // The dragged edge stops at the smallest frame while the opposite one stays put. With a
        // frame from 100 to 300, dragging the left edge by 150 gives min(250, 300 - 88) = 212, a
        // width of 88.
        if (m_pressed & Left)
            fr.left = std::min(fr.left + d.x(), fr.right - kMinFrameWidth);
        if (m_pressed & Right)
            fr.right = std::max(fr.right + d.x(), fr.left + kMinFrameWidth);
        if (m_pressed & Top)
            fr.top = std::min(fr.top + d.y(), fr.bottom - kIconHeight);
        if (m_pressed & Bottom)
            fr.bottom = std::max(fr.bottom + d.y(), fr.top + kIconHeight);
        CRect cl = AfxMdiClientRect(fr);
        c->MoveWindow(cl.left, cl.top, cl.Width(), cl.Height());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        int pressed = m_pressed;
        // Cleared before anything else can return or run, so the box is drawn raised again even
        // when the release counts for nothing.
        m_pressed = None;
        update();
        CMDIChildWnd* c = childOf(m_h);
        // A click counts only when it ends on the part where it began; sliding off a box before
        // the release cancels it.
        if (!c || hit(e->position().toPoint()) != pressed)
            return;
        // Posted, not sent: closing may destroy the child and with it this caption, which must not
        // happen while its own handler is running.
        if (pressed == CloseBox) {
            ::PostMessage(m_h, WM_CLOSE, 0, 0);
        } else if (pressed == MaxBox) {
            if (iconic)
                restore(c);
            else
                c->MDIMaximize();
        } else if (pressed == MinBox) {
            minimize(c);
        }
    }
    // Qt sends this in place of the second press, so m_pressed stays None and the release that
    // follows does nothing.
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        CMDIChildWnd* c = childOf(m_h);
        if (c && e->button() == Qt::LeftButton && hit(e->position().toPoint()) == Caption) {
            if (iconic)
                restore(c);
            else
                c->MDIMaximize();
        }
    }
    void setCursorFor(int part)
    {
        int h = part & (Left | Right), v = part & (Top | Bottom);
        // Left with Top, or Right with Bottom, makes both comparisons equal and gives the falling
        // diagonal; the two mixed corners give the rising one.
        if (h && v)
            setCursor(((part & Left) != 0) == ((part & Top) != 0) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        else if (h)
            setCursor(Qt::SizeHorCursor);
        else if (v)
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
    }

private:
    HWND m_h;
    int m_pressed = None;
    bool m_overPressed = false;
    QPoint m_start;
    CRect m_startRect;
};

// Keeps the caption on the child's place and in its stacking.
class Follower : public QObject {
public:
    Follower(MdiCaption* cap, QObject* parent) : QObject(parent), m_cap(cap) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Move: case QEvent::Resize: case QEvent::Show: case QEvent::Hide:
            if (m_cap)
                m_cap->follow();
            break;
        default:
            break;
        }
        // Only watches: false lets the event go on to the child's widget.
        return false;
    }

private:
    QPointer<MdiCaption> m_cap;
};

// While the children are maximised: their restore and close boxes at the
// top right of the MDI client, over the active child.
class MdiMaxBoxes : public QWidget {
public:
    // Keeps the frame's handle and asks for the active child at each click, so one widget serves
    // whichever child is in front.
    MdiMaxBoxes(CMDIFrameWnd* frame, QWidget* parent) : QWidget(parent), m_frame(frame->m_hWnd)
    {
        // RestackChildren and RecalcLayout find the widget again by this name; it has to match in
        // all three places.
        setObjectName("mdimaxboxes");
        // Two boxes of 16 with gaps of 2: box 0 covers x 2 to 17, box 1 covers 20 to 35, in a
        // width of 38.
        setFixedSize(2 * (kButton + 2) + 2, 18);
    }
    QRect box(int k) const { return QRect(2 + k * (kButton + 2), 2, kButton, 14); } // 0 restore, 1 close

protected:
    CMDIFrameWnd* frame() const { return dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(m_frame)); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(212, 208, 200));
        for (int k = 0; k < 2; ++k) {
            QRect b = box(k);
            p.setPen(Qt::white);
            p.drawLine(b.topLeft(), b.topRight());
            p.drawLine(b.topLeft(), b.bottomLeft());
            p.setPen(QColor(64, 64, 64));
            p.drawLine(b.bottomLeft(), b.bottomRight());
            p.drawLine(b.topRight(), b.bottomRight());
            p.setPen(QPen(Qt::black, 1.5));
            QRect m = b.adjusted(4, 3, -4, -3);
            if (k == 0) {
                p.drawRect(m.adjusted(2, 0, 0, -3));
                p.drawRect(m.adjusted(0, 3, -2, 0));
            } else {
                p.drawLine(m.topLeft(), m.bottomRight());
                p.drawLine(m.topRight(), m.bottomLeft());
            }
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        CMDIFrameWnd* f = frame();
        CMDIChildWnd* c = f ? f->MDIGetActive() : nullptr;
        if (!c || e->button() != Qt::LeftButton)
            return;
        if (box(0).contains(e->position().toPoint()))
            f->MDIRestore(c);
        else if (box(1).contains(e->position().toPoint()))
            ::PostMessage(c->m_hWnd, WM_CLOSE, 0, 0);
    }

private:
    HWND m_frame;
};

// Null for a null child, for one not decorated and for one whose caption is already deleted;
// callers treat the three alike.
MdiCaption* captionOf(CWnd* c)
{
    auto it = captions().find(c ? c->m_hWnd : nullptr);
    return it == captions().end() ? nullptr : it->second.data();
}

// The minimised children keep a row of captions along the bottom.
CRect iconSlot(const CRect& area, int k)
{
    // Slots fill from the left, and further rows go upwards. In an area 500 wide, perRow is 3, so
    // slot 4 is row 1, column 1: x 160 to 320 from the left edge, in the second row from the
    // bottom. The lower limit of 1 avoids a division by zero in a narrow area.
    int perRow = std::max(1, static_cast<int>(area.Width()) / kIconWidth);
    int row = k / perRow, col = k % perRow;
    return CRect(area.left + col * kIconWidth, area.bottom - (row + 1) * kIconHeight,
                 area.left + (col + 1) * kIconWidth, area.bottom - row * kIconHeight);
}

CRect mdiArea(CMDIFrameWnd* f)
{
    CRect area;
    f->GetMDIClient()->GetClientRect(&area);
    return area;
}

// Hides the child's widget and leaves its caption as the icon. Without a caption nothing happens,
// as there would be nothing left on the screen to restore it by; a second call on a minimised
// child does nothing either.
void minimize(CMDIChildWnd* c)
{
    MdiCaption* cap = captionOf(c);
    CMDIFrameWnd* f = c->GetMDIFrame();
    if (!cap || !f || cap->iconic)
        return;
    BOOL maximized = FALSE;
    f->MDIGetActive(&maximized);
    // The maximised state belongs to the frame as a whole, so it is ended for the other children
    // too.
    if (maximized)
        f->MDIRestore(c);
    // The number of other minimised children is the next slot: with two of them, this one takes
    // slot 2, the third place.
    int used = 0;
    for (CMDIChildWnd* o : f->MDIGetChildren())
        if (o != c && o->IsIconic())
            ++used;
    CRect area = mdiArea(f);
    cap->icon = iconSlot(area, used);
    // Must be set, together with icon, before the widget is hidden: the Hide event runs follow
    // through Follower, which reads both.
    cap->iconic = true;
    c->ModifyStyle(0, WS_MINIMIZE);
    if (QWidget* w = c->GetQWidget())
        w->hide();
    cap->follow();
}

// The way back from minimize, again with the flag changed before the widget shows so that follow
// takes the child's rectangle. The child was not moved while minimised and comes back at its old
// place.
void restore(CMDIChildWnd* c)
{
    MdiCaption* cap = captionOf(c);
    if (!cap || !cap->iconic)
        return;
    cap->iconic = false;
    c->ModifyStyle(WS_MINIMIZE, 0);
    // A child whose style says hidden stays hidden; only its minimised state ends.
    if (QWidget* w = c->GetQWidget(); w && (c->GetStyle() & WS_VISIBLE))
        w->show();
    cap->follow();
    c->MDIActivate();
}

} // namespace

void AfxMdiDecorate(CMDIChildWnd* c)
{
    // The last test makes a second call harmless: a child gets one caption at most.
    if (!c || !c->m_pData || !c->GetQWidget() || captionOf(c))
        return;
    QWidget* w = c->GetQWidget();
    QWidget* parent = w->parentWidget();
    if (!parent)
        return;
    // Made a sibling of the child's widget, since stackUnder works only between widgets of one
    // parent and both rectangles are in that parent's coordinates.
    auto* cap = new MdiCaption(c->m_hWnd, parent);
    captions()[c->m_hWnd] = cap;
    w->installEventFilter(new Follower(cap, w));
    // The handle is copied for the handler below, which must not reach through c: by then the
    // child object may be gone.
    HWND h = c->m_hWnd;
    // With cap as the context, Qt drops the connection if the caption is destroyed first, so the
    // handler does not run on a dead pointer.
    QObject::connect(w, &QObject::destroyed, cap, [cap, h] {
        captions().erase(h);
        placements().erase(h);
        cap->deleteLater();
    });
    cap->follow();
    cap->stackUnder(w);
}

void AfxMdiRepaintCaption(CMDIChildWnd* c)
{
    if (MdiCaption* cap = captionOf(c))
        cap->update();
}

// ---- the frame's side

BEGIN_MESSAGE_MAP(CMDIClientWnd, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

// The background only: the children paint themselves.
void CMDIClientWnd::OnPaint() { CPaintDC dc(this); }

BOOL CMDIClientWnd::OnEraseBkgnd(CDC* pDC)
{
    CRect r;
    GetClientRect(&r);
    if (pDC)
        pDC->FillSolidRect(&r, RGB(128, 128, 128));
    // TRUE tells the caller that the background is done.
    return TRUE;
}

// Ordered from back to front, the active child last. It is a copy, so callers may activate or
// reorder children while they go through it; children without a window are left out.
std::vector<CMDIChildWnd*> CMDIFrameWnd::MDIGetChildren() const
{
    std::vector<CMDIChildWnd*> v;
    for (CMDIChildWnd* c : m_children)
        if (c->m_hWnd)
            v.push_back(c);
    return v;
}

// Makes the widgets' stacking follow m_children. Going from back to front, each caption is raised
// and then its child: for A and B the order ends as caption A, A, caption B, B.
void CMDIFrameWnd::RestackChildren()
{
    if (QWidget* area = m_wndMDIClient.GetQWidget()) {
        auto* boxes = area->findChild<MdiMaxBoxes*>("mdimaxboxes", Qt::FindDirectChildrenOnly);
        BOOL maximized = FALSE;
        CMDIChildWnd* active = MDIGetActive(&maximized);
        if (active && maximized) {
            // Made when first needed and then kept; later it is only shown or hidden.
            if (!boxes)
                boxes = new MdiMaxBoxes(this, area);
            boxes->move(area->width() - boxes->width(), 0);
            boxes->show();
        } else if (boxes) {
            boxes->hide();
        }
    }
    for (CMDIChildWnd* c : MDIGetChildren()) {
        if (MdiCaption* cap = captionOf(c))
            cap->raise();
        if (QWidget* w = c->GetQWidget())
            w->raise();
    }
    for (CMDIChildWnd* c : MDIGetChildren())
        if (MdiCaption* cap = captionOf(c))
            cap->follow();
    // Has to come after the loop, because raising the children has put them over the boxes.
    if (QWidget* area = m_wndMDIClient.GetQWidget())
        if (auto* boxes = area->findChild<MdiMaxBoxes*>("mdimaxboxes", Qt::FindDirectChildrenOnly))
            boxes->raise();
}

void CMDIFrameWnd::MDIActivate(CWnd* pWnd)
{
    auto* c = dynamic_cast<CMDIChildWnd*>(pWnd);
    if (!c)
        return;
    // Read before the list changes, for the end of m_children stands for the active child.
    CMDIChildWnd* old = MDIGetActive();
    m_children.erase(std::remove(m_children.begin(), m_children.end(), c), m_children.end());
    m_children.push_back(c);
    if (old && old != c) {
        // The old view hears of the change before the new one, and before menu and layout are
        // switched.
        if (CView* v = old->GetActiveView())
            v->OnActivateView(FALSE, c->GetActiveView(), v);
    }
    if (c->m_hMenuShared && c->m_hMenuShared != m_hMenuBar) {
        // On the first switch the frame's own menu bar is kept in m_menuDefault, so its handle is
        // not lost when a child's menu takes its place. Later switches find it filled and leave it
        // alone.
        if (!m_menuDefault.m_hMenu && m_hMenuBar)
            m_menuDefault.Attach(m_hMenuBar);
        SetMenuBar(c->m_hMenuShared);
    }
    RecalcLayout();
    RestackChildren();
    if (CView* v = c->GetActiveView())
        v->OnActivateView(TRUE, v, old ? old->GetActiveView() : nullptr);
    OnUpdateFrameTitle(TRUE);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    // A minimised child has to come back first, since RecalcLayout passes over minimised ones and
    // would not enlarge it.
    if (auto* c = dynamic_cast<CMDIChildWnd*>(pWnd); c && c->IsIconic())
        restore(c);
    // One flag for the whole frame: RecalcLayout then fills the area with every child that is not
    // minimised.
    m_bMaximized = true;
    if (pWnd)
        pWnd->ModifyStyle(0, WS_MAXIMIZE);
    RecalcLayout();
    if (auto* c = dynamic_cast<CMDIChildWnd*>(pWnd); c && MDIGetActive() != c)
        MDIActivate(c);
    RestackChildren();
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    // For a minimised child this ends only that state; the frame's maximised state stays as it is.
    if (auto* c = dynamic_cast<CMDIChildWnd*>(pWnd); c && c->IsIconic()) {
        restore(c);
        return;
    }
    // Must be cleared before RecalcLayout below, which would otherwise enlarge the children again.
    // The same holds for the style bit in the loop, as either one is enough there.
    m_bMaximized = false;
    for (CMDIChildWnd* c : MDIGetChildren()) {
        c->ModifyStyle(WS_MAXIMIZE, 0);
        auto it = placements().find(c->m_hWnd);
        // A minimised child keeps its entry, so its old place is not lost.
        if (it != placements().end() && it->second.saved && !c->IsIconic()) {
            // Copied first, because the erase destroys the entry it lies in.
            CRect r = it->second.normal;
            placements().erase(it);
            c->MoveWindow(&r);
        }
    }
    RecalcLayout();
    RestackChildren();
}

void CMDIFrameWnd::MDINext()
{
    std::vector<CMDIChildWnd*> v = MDIGetChildren();
    if (v.size() < 2)
        return;
    CMDIChildWnd* active = v.back();
    CMDIChildWnd* next = v[v.size() - 2];
    // Sends the active child to the very back and activates the one behind it: A, B, C with C
    // active becomes C, A, B. Repeated calls so go through the children in turn.
    m_children.erase(std::remove(m_children.begin(), m_children.end(), active), m_children.end());
    m_children.insert(m_children.begin(), active);
    MDIActivate(next);
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify)
{
    // The base class comes first: it places the MDI client, whose size is read below.
    CFrameWnd::RecalcLayout(bNotify);
    if (!m_wndMDIClient.m_hWnd)
        return;
    CRect area;
    m_wndMDIClient.GetClientRect(&area);
    int k = 0;
    for (CMDIChildWnd* c : MDIGetChildren()) {
        if (c->IsIconic()) {
            ++k;
            continue;
        }
        CRect r = clientOf(c);
        if (m_bMaximized || (c->GetStyle() & WS_MAXIMIZE)) {
            Placement& pl = placements()[c->m_hWnd];
            // The place is noted once, before the first enlargement. When the frame is resized
            // later, the child still has the old area's size and differs from the new one, but
            // saved keeps that from replacing the real place.
            if (!pl.saved && r != area) {
                pl.normal = r;
                // A child without extent has no place worth keeping, and MDIRestore then does not
                // shrink it to nothing.
                pl.saved = r.Width() > 0 && r.Height() > 0;
            }
            if (r != area)
                c->MoveWindow(&area);
        } else if (r.Width() == 0 || r.Height() == 0) {
            // A new child: two thirds of the area, one caption lower than the one before.
            int off = (AFX_MDI_CAPTION + AFX_MDI_BORDER) * (k % 8);
            CRect fr(off, off, off + std::max(kMinFrameWidth, area.Width() * 2 / 3),
                     off + std::max(80, area.Height() * 2 / 3));
            CRect cl = AfxMdiClientRect(fr);
            c->MoveWindow(&cl);
        }
        ++k;
    }
    // Done for every child, as a caption may have to appear or vanish although its child did not
    // move.
    for (CMDIChildWnd* c : MDIGetChildren())
        if (MdiCaption* cap = captionOf(c))
            cap->follow();
    if (QWidget* w = m_wndMDIClient.GetQWidget())
        if (auto* boxes = w->findChild<MdiMaxBoxes*>("mdimaxboxes", Qt::FindDirectChildrenOnly))
            boxes->move(w->width() - boxes->width(), 0);
}

namespace {

// The area the arrangements fill: above the row of icons, when there is one.
CRect arrangeArea(CMDIFrameWnd* f, const std::vector<CMDIChildWnd*>& all)
{
    CRect area = mdiArea(f);
    int icons = 0;
    for (CMDIChildWnd* c : all)
        if (c->IsIconic())
            ++icons;
    if (icons) {
        int perRow = std::max(1, static_cast<int>(area.Width()) / kIconWidth);
        // Rounded up to full rows: five icons at three to a row give (5 + 2) / 3 = 2 rows to keep
        // free.
        area.bottom -= ((icons + perRow - 1) / perRow) * kIconHeight;
    }
    return area;
}

void placeFrame(CMDIChildWnd* c, const CRect& frame)
{
    CRect cl = AfxMdiClientRect(frame);
    c->MoveWindow(&cl);
}

} // namespace

void CMDIFrameWnd::MDICascade()
{
    if (m_bMaximized)
        MDIRestore(MDIGetActive());
    std::vector<CMDIChildWnd*> all = MDIGetChildren();
    std::vector<CMDIChildWnd*> v;
    for (CMDIChildWnd* c : all)
        if (!c->IsIconic() && c->IsWindowVisible())
            v.push_back(c);
    if (v.empty())
        return;
    CRect area = arrangeArea(this, all);
    const int step = AFX_MDI_CAPTION + AFX_MDI_BORDER;
    // As many steps as fit while a frame keeps two thirds of the area.
    int fit = std::max(1, std::min(static_cast<int>(area.Width()), static_cast<int>(area.Height())) / 3 / step + 1);
    int n = std::min(static_cast<int>(v.size()), fit);
    int w = std::max(kMinFrameWidth, area.Width() - step * (n - 1));
    int h = std::max(kIconHeight + 20, area.Height() - step * (n - 1));
    // From the back to the front: the active child ends lowest and on top.
    for (size_t i = 0; i < v.size(); ++i) {
        // Beyond n the places repeat from the corner, so the frames do not run out of the area.
        int k = static_cast<int>(i) % n;
        CRect fr(area.left + k * step, area.top + k * step, area.left + k * step + w, area.top + k * step + h);
        placeFrame(v[i], fr);
    }
    RestackChildren();
}

void CMDIFrameWnd::MDITile(int nType)
{
    if (m_bMaximized)
        MDIRestore(MDIGetActive());
    std::vector<CMDIChildWnd*> all = MDIGetChildren();
    std::vector<CMDIChildWnd*> v;
    // The active child first, at the top left.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (!(*it)->IsIconic() && (*it)->IsWindowVisible())
            v.push_back(*it);
    if (v.empty())
        return;
    CRect area = arrangeArea(this, all);
    const int n = static_cast<int>(v.size());
    // Vertical tiling sets the windows side by side, horizontal one above the other;
    // from four windows on both make a grid.
    int lines = n <= 3 ? n : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    bool sideBySide = !(nType & MDITILE_HORIZONTAL);
    int base = n / lines, extra = n % lines;
    int idx = 0;
    for (int line = 0; line < lines; ++line) {
        // The spare windows go to the last lines: five are dealt out as 1, 2, 2. The active child,
        // alone in the first line, so gets the largest tile.
        int inLine = base + (line >= lines - extra ? 1 : 0);
        for (int j = 0; j < inLine; ++j, ++idx) {
            CRect fr;
            if (sideBySide) {
                // Multiplying before dividing gives neighbours the same edge, with no gap from
                // rounding: a width of 100 in three lines splits at 33 and 66.
                int x0 = area.left + area.Width() * line / lines, x1 = area.left + area.Width() * (line + 1) / lines;
                int y0 = area.top + area.Height() * j / inLine, y1 = area.top + area.Height() * (j + 1) / inLine;
                fr = CRect(x0, y0, x1, y1);
            } else {
                int y0 = area.top + area.Height() * line / lines, y1 = area.top + area.Height() * (line + 1) / lines;
                int x0 = area.left + area.Width() * j / inLine, x1 = area.left + area.Width() * (j + 1) / inLine;
                fr = CRect(x0, y0, x1, y1);
            }
            placeFrame(v[static_cast<size_t>(idx)], fr);
        }
    }
    RestackChildren();
}

void CMDIFrameWnd::MDIIconArrange()
{
    CRect area = mdiArea(this);
    int k = 0;
    for (CMDIChildWnd* c : MDIGetChildren())
        if (c->IsIconic())
            if (MdiCaption* cap = captionOf(c)) {
                // Numbers the icons afresh, which closes gaps left by restored children and takes
                // back dragged ones.
                cap->icon = iconSlot(area, k++);
                cap->follow();
            }
}

// ---- the window list

CMenu* CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) const
{
    CMenu* bar = CMenu::FromHandle(hMenuBar);
    if (!bar)
        return nullptr;
    for (UINT i = 0; i < bar->GetMenuItemCount(); ++i) {
        CMenu* sub = bar->GetSubMenu(static_cast<int>(i));
        if (!sub)
            continue;
        for (UINT k = 0; k < sub->GetMenuItemCount(); ++k) {
            UINT id = sub->GetMenuItemID(static_cast<int>(k));
            if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_TILE_VERT)
                return sub;
        }
    }
    return nullptr;
}

void CMDIFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    if (pPopupMenu && !bSysMenu && pPopupMenu == GetWindowMenuPopup(m_hMenuBar)) {
        // The list of children after a separator, the active one checked.
        bool had = false;
        // Runs backwards, as removing an item moves up those after it and a forward loop would
        // skip some.
        for (UINT k = pPopupMenu->GetMenuItemCount(); k-- > 0;) {
            UINT id = pPopupMenu->GetMenuItemID(static_cast<int>(k));
            if (id >= AFX_IDM_FIRST_MDICHILD && id <= AFX_IDM_FIRST_MDICHILD + 8) {
                pPopupMenu->RemoveMenu(k, MF_BYPOSITION);
                had = true;
            }
        }
        UINT count = pPopupMenu->GetMenuItemCount();
        // The separator goes only when a list was found, so one that ends the menu by itself is
        // kept on the first opening.
        if (had && count > 0 && (pPopupMenu->GetMenuState(count - 1, MF_BYPOSITION) & MF_SEPARATOR))
            pPopupMenu->RemoveMenu(count - 1, MF_BYPOSITION);
        std::vector<CMDIChildWnd*> v = MDIGetChildren();
        // Sorted by handle, because m_children changes with every activation and the numbers would
        // jump. OnWindowListCommand must sort in the same way, as the command carries just the
        // index.
        std::sort(v.begin(), v.end(), [](CMDIChildWnd* a, CMDIChildWnd* b) { return a->m_hWnd < b->m_hWnd; });
        if (!v.empty())
            pPopupMenu->AppendMenu(MF_SEPARATOR);
        CMDIChildWnd* active = MDIGetActive();
        // Nine at most: the digit after the ampersand stays a single key, and the commands stay
        // within the range removed above. The second child gets the prefix "&2 " and
        // AFX_IDM_FIRST_MDICHILD + 1.
        for (size_t i = 0; i < v.size() && i < 9; ++i) {
            CString title;
            v[i]->GetWindowText(title);
            CString text;
            text.Format("&%d %s", static_cast<int>(i) + 1, title.GetString());
            UINT id = AFX_IDM_FIRST_MDICHILD + static_cast<UINT>(i);
            pPopupMenu->AppendMenu(MF_STRING | (v[i] == active ? MF_CHECKED : 0), id, text);
        }
    }
    CFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
}

void CMDIFrameWnd::OnWindowListCommand(UINT nID)
{
    std::vector<CMDIChildWnd*> v = MDIGetChildren();
    std::sort(v.begin(), v.end(), [](CMDIChildWnd* a, CMDIChildWnd* b) { return a->m_hWnd < b->m_hWnd; });
    // The subtraction is unsigned, so a command below the first wraps to a large number and is
    // turned away by the range test, as is an index past the last child.
    size_t i = nID - AFX_IDM_FIRST_MDICHILD;
    if (i >= v.size())
        return;
    if (v[i]->IsIconic())
        restore(v[i]);
    MDIActivate(v[i]);
}
