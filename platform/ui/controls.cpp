// Controls on Qt widgets: kind-based widgets, the control messages and the
// notifications to the parent.
#include "ui/controls.h"
#include "ui/wndimpl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <cstring>

namespace {
// Maps window class names to Qt widgets and lets the control classes drive them through Win32
// messages. AfxCreateControlWidget picks a widget by d->kind and connects its signals;
// AfxControlProc answers messages from the widget and its WndData record, and the classes at the
// end are mostly thin wrappers that send those messages. User input goes the other way: a signal
// handler calls notify, which sends WM_COMMAND to the parent, while spin buttons and sliders send
// scroll messages. The guard counter mutes signals that code causes itself. Signal handlers hold
// the HWND rather than the record and look it up again when they run.
constexpr int kDataRole = Qt::UserRole + 1;

// Program strings are UTF-8 and Qt's are UTF-16, so text passes through q on the way in and c on
// the way out. Null becomes an empty string.
QString q(const char* s) { return QString::fromUtf8(s ? s : ""); }
CString c(const QString& s) { return CString(s.toUtf8().toStdString()); }


// Button types are numbers within the mask, not flags, so they have to be compared as a whole;
// testing single bits would confuse one type with another.
DWORD btnType(const WndData* d) { return d->style & BS_TYPEMASK; }
bool isRadio(const WndData* d) { return btnType(d) == BS_RADIOBUTTON || btnType(d) == BS_AUTORADIOBUTTON; }
// Covers the automatic types and those whose state the parent sets itself. The difference between
// them is made in clickButton.
bool isCheck(const WndData* d)
{
    DWORD t = btnType(d);
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}

// Posting the notification keeps Qt's signal handlers short; the platform
// sent them, and so do we, from the control's own change.
void notify(HWND h, UINT code)
{
    // Looked up by handle on each call, so a signal that arrives after the window is gone ends
    // here. A control without a parent has nobody to tell.
    WndData* d = AfxWndData(h);
    if (!d || !d->parent)
        return;
    ::SendMessage(d->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(d->id), static_cast<WORD>(code)),
                  reinterpret_cast<LPARAM>(h));
}

int guard = 0; // programmatic changes do not notify where the platform did not
// Counts instead of setting a flag, so that guards can nest: setCheckState takes one and may
// itself run under another, and the signals stay muted until the outermost one is gone.
struct Guard {
    Guard() { ++guard; }
    ~Guard() { --guard; }
};

void setCheckState(WndData* d, int state)
{
    // The record is the truth about the state and the widget merely shows it: BM_GETCHECK and
    // CButton::GetCheck read d->check. A button that is neither check box nor radio button just
    // stores the value.
    d->check = state;
    Guard gd;
    if (auto* cb = qobject_cast<QCheckBox*>(d->widget.data()))
        cb->setCheckState(state == BST_CHECKED ? Qt::Checked : state == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
    else if (auto* rb = qobject_cast<QRadioButton*>(d->widget.data()))
        rb->setChecked(state == BST_CHECKED);
}

// The radio group of a button: from the last WS_GROUP sibling at or before it to the next one.
std::vector<WndData*> radioGroup(WndData* d)
{
    std::vector<WndData*> out;
    // The group depends on the order of the parent's child list, so a button without a parent, or
    // one not in that list, has an empty group.
    WndData* p = AfxWndData(d->parent);
    if (!p)
        return out;
    auto& v = p->children;
    auto it = std::find(v.begin(), v.end(), d->h);
    if (it == v.end())
        return out;
    auto start = it;
    // Walks back until a sibling with WS_GROUP or the first child. If the button itself has
    // WS_GROUP, the walk ends at once and the group starts with it.
    while (start != v.begin()) {
        WndData* s = AfxWndData(*start);
        if (s && (s->style & WS_GROUP))
            break;
        --start;
    }
    for (auto k = start; k != v.end(); ++k) {
        WndData* s = AfxWndData(*k);
        if (!s)
            continue;
        // The next WS_GROUP sibling belongs to the following group. The start is exempt, as it
        // usually carries the style itself.
        if (k != start && (s->style & WS_GROUP))
            break;
        // Other controls between the radio buttons, such as labels, do not end the group; they are
        // skipped.
        if (s->kind == "BUTTON" && isRadio(s))
            out.push_back(s);
    }
    return out;
}

// The one way a click takes effect, whether from the mouse or from BM_CLICK. The automatic types
// change their state first; the others keep it and leave the reaction to the parent.
void clickButton(WndData* d)
{
    if (!d || (d->style & WS_DISABLED))
        return;
    DWORD t = btnType(d);
    if (t == BS_AUTOCHECKBOX)
        setCheckState(d, d->check ? BST_UNCHECKED : BST_CHECKED);
    else if (t == BS_AUTO3STATE)
        setCheckState(d, (d->check + 1) % 3);
    else if (t == BS_AUTORADIOBUTTON) {
        for (WndData* r : radioGroup(d))
            setCheckState(r, r == d ? BST_CHECKED : BST_UNCHECKED);
    }
    // Sent last, because the parent's handler can already read the new state and may also destroy
    // the button, after which d is no longer valid.
    notify(d->h, BN_CLICKED);
}


// Searches in a ring, starting after startAfter and testing that item last. With 3 items and
// startAfter 2, start is 3 and the order is 0, 1, 2. A negative or too large startAfter begins at
// item 0. Case is ignored; -1 means no hit.
int prefixFind(const QStringList& items, int startAfter, const QString& s, bool exact)
{
    int n = items.size();
    if (n == 0)
        return -1;
    int start = (startAfter < 0 || startAfter >= n) ? 0 : startAfter + 1;
    for (int k = 0; k < n; ++k) {
        int i = (start + k) % n;
        bool hit = exact ? items[i].compare(s, Qt::CaseInsensitive) == 0 : items[i].startsWith(s, Qt::CaseInsensitive);
        if (hit)
            return i;
    }
    return -1;
}

QStringList comboItems(QComboBox* cb)
{
    QStringList l;
    for (int i = 0; i < cb->count(); ++i)
        l << cb->itemText(i);
    return l;
}
QStringList listItems(QListWidget* lb)
{
    QStringList l;
    for (int i = 0; i < lb->count(); ++i)
        l << lb->item(i)->text();
    return l;
}

// Items of owner-drawn combo boxes are drawn by the parent's WM_DRAWITEM
// into an image of the item's size, which is then shown.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    // The delegate keeps the handle, not the record, because Qt may paint at a time when the
    // window's data is already gone; paint then falls back to Qt's own drawing.
    OwnerDrawDelegate(HWND h, QObject* parent) : QStyledItemDelegate(parent), m_h(h) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        WndData* d = AfxWndData(m_h);
        if (!d || !d->parent) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // An image of zero width or height cannot be painted on, hence the minimum of one pixel.
        QImage img(std::max(1, option.rect.width()), std::max(1, option.rect.height()), QImage::Format_RGB32);
        img.fill(Qt::white);
        CDC dc;
        dc.AttachImage(&img);
        DRAWITEMSTRUCT di;
        di.CtlType = ODT_COMBOBOX;
        di.CtlID = d->id;
        di.itemID = static_cast<UINT>(index.row());
        di.itemAction = ODA_DRAWENTIRE;
        di.itemState = (option.state & QStyle::State_Selected) ? ODS_SELECTED : 0;
        di.hwndItem = m_h;
        di.hDC = dc.GetSafeHdc();
        // The parent draws in the image's coordinates, from 0,0, not in those of the list. The
        // finished image is placed at the item's position afterwards.
        di.rcItem = RECT{0, 0, img.width(), img.height()};
        // Qt::UserRole is the role in which QComboBox keeps item data by default, so this is the
        // value CB_SETITEMDATA stored.
        di.itemData = static_cast<ULONG_PTR>(index.data(Qt::UserRole).toULongLong());
        ::SendMessage(d->parent, WM_DRAWITEM, d->id, reinterpret_cast<LPARAM>(&di));
        // The drawing context lets go of the image before the image is copied to the screen; the
        // image itself lives only for this call.
        dc.DetachTarget();
        painter->drawImage(option.rect.topLeft(), img);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        WndData* d = AfxWndData(m_h);
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // For a combo box d->pos holds the item height set by CB_SETITEMHEIGHT. Zero means none
        // was set, and Qt's own height applies.
        if (d && d->pos > 0)
            s.setHeight(d->pos);
        return s;
    }

private:
    HWND m_h;
};

// The closed box of an owner-drawn combo shows the selected item as the
// parent draws it (WM_DRAWITEM with ODS_COMBOBOXEDIT), inside the style's frame.
class OwnerDrawCombo : public QComboBox {
public:
    OwnerDrawCombo(HWND h, QWidget* parent) : QComboBox(parent), m_h(h) {}

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (isEditable()) {
            // An edit field shows the text; only the list is drawn by the owner.
            QComboBox::paintEvent(e);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        // Text and icon are taken out of the option, since the content of the field comes from the
        // parent and not from the style.
        opt.currentText.clear();
        opt.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        WndData* d = AfxWndData(m_h);
        const int i = currentIndex();
        // With nothing selected there is no item to ask the parent about, so the empty frame
        // stays.
        if (i < 0 || field.isEmpty() || !d || !d->parent)
            return;
        QImage img(field.size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        CDC dc;
        dc.AttachImage(&img);
        DRAWITEMSTRUCT di;
        di.CtlType = ODT_COMBOBOX;
        di.CtlID = d->id;
        di.itemID = static_cast<UINT>(i);
        di.itemAction = ODA_DRAWENTIRE;
        // ODS_COMBOBOXEDIT tells the parent that it draws the closed field and not a row of the
        // list. With the focus the field is drawn as selected too.
        di.itemState = ODS_COMBOBOXEDIT | (hasFocus() ? ODS_SELECTED | ODS_FOCUS : 0u);
        if (!isEnabled())
            di.itemState |= ODS_DISABLED;
        di.hwndItem = m_h;
        di.hDC = dc.GetSafeHdc();
        di.rcItem = RECT{0, 0, img.width(), img.height()};
        di.itemData = static_cast<ULONG_PTR>(itemData(i, Qt::UserRole).toULongLong());
        ::SendMessage(d->parent, WM_DRAWITEM, d->id, reinterpret_cast<LPARAM>(&di));
        dc.DetachTarget();
        painter.drawImage(field.topLeft(), img);
    }

private:
    HWND m_h;
};

class SpinWidget : public QWidget {
public:
    SpinWidget(HWND h, QWidget* parent) : QWidget(parent)
    {
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        auto* up = new QToolButton(this);
        auto* down = new QToolButton(this);
        up->setArrowType(Qt::UpArrow);
        down->setArrowType(Qt::DownArrow);
        lay->addWidget(up);
        lay->addWidget(down);
        // The buttons hold no value of their own: each click is one Step, which asks the parent,
        // updates the position and the buddy and sends the scroll message.
        QObject::connect(up, &QToolButton::clicked, [h] {
            if (auto* s = static_cast<CSpinButtonCtrl*>(CWnd::FromHandle(h)))
                s->Step(+1);
        });
        QObject::connect(down, &QToolButton::clicked, [h] {
            if (auto* s = static_cast<CSpinButtonCtrl*>(CWnd::FromHandle(h)))
                s->Step(-1);
        });
    }
};
} // namespace

// Tried first by AfxCreateControlWidget; null means that the kind is not handled there and the
// choice goes on below.
QWidget* AfxCreateCommonControlWidget(CWnd* wnd, QWidget* parent);
// Has the first say on each message for a control. True means that it is answered and the result
// is filled in.
bool AfxCommonControlProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

QWidget* AfxCreateControlWidget(CWnd* wnd, QWidget* parent)
{
    if (QWidget* w = AfxCreateCommonControlWidget(wnd, parent))
        return w;
    WndData* d = wnd->m_pData;
    HWND h = d->h;
    const CString& k = d->kind;
    QWidget* w = nullptr;
    if (k == "EDIT") {
        if (d->style & ES_MULTILINE) {
            auto* e = new QPlainTextEdit(parent);
            e->setPlainText(q(d->text));
            e->setReadOnly(d->style & ES_READONLY);
            // Not only typing arrives here: the text set by AfxControlSetText does too, as that
            // function takes no Guard for edit fields.
            QObject::connect(e, &QPlainTextEdit::textChanged, [h] { if (!guard) notify(h, EN_CHANGE); });
            w = e;
        } else {
            auto* e = new QLineEdit(parent);
            e->setText(q(d->text));
            e->setReadOnly(d->style & ES_READONLY);
            if (d->style & ES_PASSWORD)
                e->setEchoMode(QLineEdit::Password);
            if (d->style & ES_RIGHT)
                e->setAlignment(Qt::AlignRight);
            QObject::connect(e, &QLineEdit::textChanged, [h] { if (!guard) notify(h, EN_CHANGE); });
            w = e;
        }
    } else if (k == "BUTTON") {
        DWORD t = btnType(d);
        if (t == BS_GROUPBOX) {
            w = new QGroupBox(q(d->text), parent);
        } else if (isCheck(d)) {
            auto* b = new QCheckBox(q(d->text), parent);
            b->setTristate(t == BS_3STATE || t == BS_AUTO3STATE);
            // The layer decides the state; Qt's own toggle is undone.
            QObject::connect(b, &QCheckBox::clicked, [h] {
                WndData* dd = AfxWndData(h);
                if (!dd || guard)
                    return;
                // Qt has already toggled the box when this runs. Restoring the recorded state
                // first lets clickButton apply the rule of the style: a BS_AUTOCHECKBOX flips,
                // while a BS_CHECKBOX stays until the parent sends BM_SETCHECK.
                setCheckState(dd, dd->check);
                clickButton(dd);
            });
            w = b;
        } else if (isRadio(d)) {
            auto* b = new QRadioButton(q(d->text), parent);
            // Qt would make all radio buttons of one parent exclusive and would not let the
            // checked one be cleared alone. The groups here follow WS_GROUP, so clickButton
            // handles the exclusion.
            b->setAutoExclusive(false);
            QObject::connect(b, &QRadioButton::clicked, [h] {
                WndData* dd = AfxWndData(h);
                if (!dd || guard)
                    return;
                setCheckState(dd, dd->check);
                clickButton(dd);
            });
            w = b;
        } else {
            auto* b = new QPushButton(q(d->text), parent);
            b->setDefault(t == BS_DEFPUSHBUTTON);
            QObject::connect(b, &QPushButton::clicked, [h] { if (!guard) clickButton(AfxWndData(h)); });
            w = b;
        }
    } else if (k == "STATIC") {
        DWORD t = d->style & 0x1F;
        if (t == SS_GRAYFRAME || t == SS_BLACKFRAME) {
            auto* f = new QFrame(parent);
            f->setFrameShape(QFrame::Box);
            w = f;
        } else {
            // A single & marks a shortcut letter and is removed, while && stands for a real one.
            // The control character holds the place of the pair meanwhile: "&Maß && Zahl" becomes
            // "Maß & Zahl".
            auto* l = new QLabel(q(d->text).replace("&&", "\x01").remove('&').replace('\x01', '&'), parent);
            if (t == SS_CENTER)
                l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            else if (t == SS_RIGHT)
                l->setAlignment(Qt::AlignRight | Qt::AlignTop);
            l->setWordWrap(true);
            w = l;
        }
    } else if (k == "COMBOBOX") {
        const bool owner = (d->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
        auto* cb = owner ? new OwnerDrawCombo(h, parent) : new QComboBox(parent);
        DWORD t = d->style & 0x3;
        // CBS_DROPDOWN and CBS_SIMPLE have an edit field; the remaining type can only be chosen
        // from.
        cb->setEditable(t == CBS_DROPDOWN || t == CBS_SIMPLE);
        // activated comes from user choices only, not from setCurrentIndex, and it also comes when
        // the same item is picked again.
        QObject::connect(cb, QOverload<int>::of(&QComboBox::activated), [h](int) { if (!guard) notify(h, CBN_SELCHANGE); });
        if (cb->isEditable())
            QObject::connect(cb, &QComboBox::editTextChanged, [h](const QString&) { if (!guard) notify(h, CBN_EDITCHANGE); });
        // The delegate draws the rows of the open list, OwnerDrawCombo the closed field. Both are
        // needed for an owner-drawn box.
        if (d->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))
            cb->setItemDelegate(new OwnerDrawDelegate(h, cb));
        w = cb;
    } else if (k == "LISTBOX") {
        auto* lb = new QListWidget(parent);
        // Unlike the combo box signal above, this one also fires when code changes the row. The
        // Guard in the list box part of AfxControlProc keeps such changes from being reported.
        QObject::connect(lb, &QListWidget::currentRowChanged, [h](int) { if (!guard) notify(h, LBN_SELCHANGE); });
        QObject::connect(lb, &QListWidget::itemDoubleClicked, [h](QListWidgetItem*) { if (!guard) notify(h, LBN_DBLCLK); });
        w = lb;
    } else if (k == "msctls_updown32") {
        w = new SpinWidget(h, parent);
    } else if (k == "msctls_trackbar32") {
        auto* s = new QSlider((d->style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
        s->setRange(d->rangeMin, d->rangeMax);
        // sliderMoved comes only while the user drags the thumb, so setting the value from code
        // does not lead back into MoveThumb.
        QObject::connect(s, &QSlider::sliderMoved, [h](int pos) {
            if (auto* sl = static_cast<CSliderCtrl*>(CWnd::FromHandle(h)); sl && !guard)
                sl->MoveThumb(pos);
        });
        w = s;
    } else if (k == "msctls_progress32") {
        auto* p = new QProgressBar(parent);
        p->setRange(d->rangeMin, d->rangeMax);
        p->setTextVisible(false);
        w = p;
    } else if (k == "SCROLLBAR") {
        w = new QScrollBar(parent);
    } else if (k == "TextBrowser") {
        auto* b = new QTextBrowser(parent);
        // The browser does not follow a clicked link by itself; the page changes through Navigate
        // and SetHtml.
        b->setOpenLinks(false);
        b->setOpenExternalLinks(false);
        w = b;
    } else if (k == "tooltips_class32") {
        // Gives the tool tip window a widget that stays out of sight.
        w = new QWidget(parent);
        w->hide();
    } else {
        w = new QWidget(parent);
    }
    return w;
}

// False means that the window is not a control and its text is not handled here. The text goes
// into the record in any case; for the kinds with an editable or selectable text the widget has
// the current one.
bool AfxControlSetText(CWnd* wnd, const char* text)
{
    WndData* d = wnd->m_pData;
    if (!d || d->kind.IsEmpty())
        return false;
    d->text = text ? text : "";
    QWidget* w = d->widget.data();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // The platform's edit notifies on every change of its text, from code too.
        if (e->text() != q(text))
            e->setText(q(text));
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        // Equal text is not set again, which keeps the cursor where it is and avoids a needless
        // EN_CHANGE.
        if (pe->toPlainText() != q(text))
            pe->setPlainText(q(text));
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        // Unlike edit fields, a combo box does not report text set from code, so the signals are
        // muted.
        Guard gd;
        if (cb->isEditable())
            cb->setEditText(q(text));
        else
            cb->setCurrentIndex(cb->findText(q(text), Qt::MatchFixedString));
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(q(text));
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(q(text));
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(q(text).replace("&&", "\x01").remove('&').replace('\x01', '&'));
    }
    return true;
}

// What the user typed or chose exists only in the widget, so edit fields and combo boxes are asked
// directly. Other kinds return the text last stored in the record.
bool AfxControlGetText(const CWnd* wnd, CString& text)
{
    WndData* d = wnd->m_pData;
    if (!d || d->kind.IsEmpty())
        return false;
    QWidget* w = d->widget.data();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        text = c(e->text());
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
        text = c(pe->toPlainText());
    else if (auto* cb = qobject_cast<QComboBox*>(w))
        text = c(cb->currentText());
    else
        text = d->text;
    return true;
}

// True means that the message is answered, with its value in *result. False leaves it to the
// caller, both for windows that are not controls and for messages not listed for the kind.
bool AfxControlProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    WndData* d = wnd->m_pData;
    if (!d || d->kind.IsEmpty())
        return false;
    QWidget* w = d->widget.data();
    LRESULT& r = *result;
    // Cleared up front, so the messages that merely return true below answer 0.
    r = 0;
    if (AfxCommonControlProc(wnd, message, wParam, lParam, result))
        return true;
    if (d->kind == "BUTTON") {
        switch (message) {
        case BM_GETCHECK: r = d->check; return true;
        case BM_SETCHECK: setCheckState(d, static_cast<int>(wParam)); return true;
        // Takes the same path as a mouse click, so the parent gets BN_CLICKED and a disabled
        // button ignores it. BM_SETCHECK above changes the state silently.
        case BM_CLICK: clickButton(d); return true;
        default: return false;
        }
    }
    if (d->kind == "EDIT") {
        auto* e = qobject_cast<QLineEdit*>(w);
        switch (message) {
        case EM_SETSEL:
            if (e) {
                int len = static_cast<int>(e->text().size());
                int a = static_cast<int>(wParam), b = static_cast<int>(lParam);
                // A negative start removes the selection. A negative end means the end of the
                // text: 0 and -1 on "abcd" select from 0 to 4.
                if (a < 0) { e->deselect(); return true; }
                if (b < 0 || b > len) b = len;
                e->setSelection(a, b - a);
            }
            return true;
        case EM_GETSEL:
            if (e) {
                // Without a selection selectionStart() is -1 and both ends become the cursor
                // position. With "cde" selected in "abcdef" the start is 2 and the end 2 + 3 = 5.
                int a = e->selectionStart() < 0 ? e->cursorPosition() : e->selectionStart();
                int b = a + static_cast<int>(e->selectedText().size());
                if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(a);
                if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b);
                // The return value has just 16 bits for each end; the pointers above receive the
                // full numbers.
                r = MAKELONG(static_cast<WORD>(a), static_cast<WORD>(b));
            }
            return true;
        case EM_REPLACESEL:
            // insert() replaces the selected text, or inserts at the cursor if nothing is
            // selected. No Guard is held here, so the parent hears of the change through
            // EN_CHANGE.
            if (e) e->insert(q(reinterpret_cast<LPCTSTR>(lParam)));
            else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) pe->insertPlainText(q(reinterpret_cast<LPCTSTR>(lParam)));
            return true;
        case EM_LIMITTEXT:
            // Zero stands for the largest limit, taken as 32767. For a multi-line field the
            // message is accepted without effect, and EM_GETLIMITTEXT reports 32767.
            if (e) e->setMaxLength(wParam ? static_cast<int>(wParam) : 32767);
            return true;
        case EM_GETLIMITTEXT: r = e ? e->maxLength() : 32767; return true;
        case EM_SETREADONLY:
            if (e) e->setReadOnly(wParam != 0);
            else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) pe->setReadOnly(wParam != 0);
            // The style bit is kept in step with the widget, so code that looks at the style sees
            // the current state.
            if (wParam) d->style |= ES_READONLY; else d->style &= ~ES_READONLY;
            r = TRUE;
            return true;
        default: return false;
        }
    }
    if (auto* cb = qobject_cast<QComboBox*>(w)) {
        // Held for the whole message, because inserting, deleting or selecting can change the edit
        // text and would otherwise send CBN_EDITCHANGE.
        Guard gd;
        int n = cb->count();
        int i = static_cast<int>(wParam);
        switch (message) {
        case CB_ADDSTRING: {
            QString s = q(reinterpret_cast<LPCTSTR>(lParam));
            int at = n;
            // A sorted box ignores the end position and looks for the place after the items that
            // are smaller or equal, without regard to case. Adding "Beta" to "Alpha", "beta",
            // "Gamma" gives 2, so equal texts keep their order of arrival.
            if (d->style & CBS_SORT) {
                at = 0;
                while (at < n && cb->itemText(at).compare(s, Qt::CaseInsensitive) <= 0) ++at;
            }
            cb->insertItem(at, s, QVariant::fromValue<qulonglong>(0));
            r = at;
            return true;
        }
        case CB_INSERTSTRING:
            // -1 asks for the end of the list, and any other index out of range is treated the
            // same way.
            if (i < 0 || i > n) i = n;
            cb->insertItem(i, q(reinterpret_cast<LPCTSTR>(lParam)), QVariant::fromValue<qulonglong>(0));
            r = i;
            return true;
        case CB_DELETESTRING:
            if (i < 0 || i >= n) { r = CB_ERR; return true; }
            cb->removeItem(i);
            r = cb->count();
            return true;
        case CB_RESETCONTENT: cb->clear(); return true;
        case CB_GETCOUNT: r = n; return true;
        case CB_GETCURSEL: r = cb->currentIndex(); return true;
        case CB_SETCURSEL:
            // -1 is a valid request to clear the selection. An index out of range clears it too
            // and reports CB_ERR.
            if (i < -1 || i >= n) { cb->setCurrentIndex(-1); r = CB_ERR; return true; }
            cb->setCurrentIndex(i);
            r = i;
            return true;
        case CB_GETLBTEXT:
            if (i < 0 || i >= n) { r = CB_ERR; return true; }
            if (lParam) {
                std::string s = cb->itemText(i).toUtf8().toStdString();
                // Copies the terminator as well and knows nothing of the buffer's size: the caller
                // must provide the length from CB_GETLBTEXTLEN plus one byte.
                std::memcpy(reinterpret_cast<char*>(lParam), s.c_str(), s.size() + 1);
            }
            // Lengths are counted in UTF-8 bytes, not characters: "Maß" gives 4.
            r = static_cast<LRESULT>(cb->itemText(i).toUtf8().size());
            return true;
        case CB_GETLBTEXTLEN:
            r = (i < 0 || i >= n) ? static_cast<LRESULT>(CB_ERR) : static_cast<LRESULT>(cb->itemText(i).toUtf8().size());
            return true;
        case CB_FINDSTRING: case CB_FINDSTRINGEXACT:
            // Here wParam is the item after which the search starts, with -1 for the beginning.
            // CB_SELECTSTRING searches by prefix in the same way and leaves the selection alone
            // when nothing is found.
            r = prefixFind(comboItems(cb), i, q(reinterpret_cast<LPCTSTR>(lParam)), message == CB_FINDSTRINGEXACT);
            return true;
        case CB_SELECTSTRING:
            r = prefixFind(comboItems(cb), i, q(reinterpret_cast<LPCTSTR>(lParam)), false);
            if (r >= 0) cb->setCurrentIndex(static_cast<int>(r));
            return true;
        case CB_GETITEMDATA:
            r = (i < 0 || i >= n) ? static_cast<LRESULT>(CB_ERR) : static_cast<LRESULT>(cb->itemData(i).toULongLong());
            return true;
        case CB_SETITEMDATA:
            if (i < 0 || i >= n) { r = CB_ERR; return true; }
            cb->setItemData(i, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
            return true;
        // One height for the whole box, kept in d->pos, which a combo box does not need for a
        // position. OwnerDrawDelegate::sizeHint reads it; 16 is reported while none is set.
        case CB_SETITEMHEIGHT: d->pos = static_cast<int>(lParam); return true;
        case CB_GETITEMHEIGHT: r = d->pos ? d->pos : 16; return true;
        case CB_SHOWDROPDOWN: return true;
        case CB_LIMITTEXT:
            if (cb->lineEdit()) cb->lineEdit()->setMaxLength(wParam ? static_cast<int>(wParam) : 32767);
            return true;
        default: return false;
        }
    }
    if (auto* lb = qobject_cast<QListWidget*>(w)) {
        // Inserting, deleting and clearing can move the current row, and currentRowChanged would
        // then report a selection the user never made.
        Guard gd;
        int n = lb->count();
        int i = static_cast<int>(wParam);
        auto mk = [](const QString& s) {
            auto* it = new QListWidgetItem(s);
            // List items keep their data in kDataRole, combo items in Qt::UserRole. Reading and
            // writing must use the same role, and a new item starts with 0.
            it->setData(kDataRole, QVariant::fromValue<qulonglong>(0));
            return it;
        };
        switch (message) {
        case LB_ADDSTRING: {
            QString s = q(reinterpret_cast<LPCTSTR>(lParam));
            int at = n;
            if (d->style & LBS_SORT) {
                at = 0;
                while (at < n && lb->item(at)->text().compare(s, Qt::CaseInsensitive) <= 0) ++at;
            }
            lb->insertItem(at, mk(s));
            r = at;
            return true;
        }
        case LB_INSERTSTRING:
            if (i < 0 || i > n) i = n;
            lb->insertItem(i, mk(q(reinterpret_cast<LPCTSTR>(lParam))));
            r = i;
            return true;
        case LB_DELETESTRING:
            if (i < 0 || i >= n) { r = LB_ERR; return true; }
            // takeItem removes the item from the list and hands its ownership over, so it has to
            // be deleted here.
            delete lb->takeItem(i);
            r = lb->count();
            return true;
        case LB_RESETCONTENT: lb->clear(); return true;
        case LB_GETCOUNT: r = n; return true;
        case LB_GETCURSEL: r = lb->currentRow(); return true;
        case LB_SETCURSEL:
            // As with the combo box, -1 clears the selection and a bad index clears it with
            // LB_ERR.
            if (i < -1 || i >= n) { lb->setCurrentRow(-1); r = LB_ERR; return true; }
            lb->setCurrentRow(i);
            r = i;
            return true;
        case LB_GETTEXT:
            if (i < 0 || i >= n) { r = LB_ERR; return true; }
            if (lParam) {
                std::string s = lb->item(i)->text().toUtf8().toStdString();
                std::memcpy(reinterpret_cast<char*>(lParam), s.c_str(), s.size() + 1);
            }
            r = static_cast<LRESULT>(lb->item(i)->text().toUtf8().size());
            return true;
        case LB_GETTEXTLEN:
            r = (i < 0 || i >= n) ? static_cast<LRESULT>(LB_ERR) : static_cast<LRESULT>(lb->item(i)->text().toUtf8().size());
            return true;
        case LB_FINDSTRING: case LB_FINDSTRINGEXACT:
            r = prefixFind(listItems(lb), i, q(reinterpret_cast<LPCTSTR>(lParam)), message == LB_FINDSTRINGEXACT);
            return true;
        case LB_SELECTSTRING:
            r = prefixFind(listItems(lb), i, q(reinterpret_cast<LPCTSTR>(lParam)), false);
            if (r >= 0) lb->setCurrentRow(static_cast<int>(r));
            return true;
        case LB_GETITEMDATA:
            r = (i < 0 || i >= n) ? static_cast<LRESULT>(LB_ERR) : static_cast<LRESULT>(lb->item(i)->data(kDataRole).toULongLong());
            return true;
        case LB_SETITEMDATA:
            if (i < 0 || i >= n) { r = LB_ERR; return true; }
            lb->item(i)->setData(kDataRole, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
            return true;
        default: return false;
        }
    }
    // The widget of a spin button has no range or position, so these messages work on the record
    // alone.
    if (d->kind == "msctls_updown32") {
        switch (message) {
        case UDM_SETRANGE32: d->rangeMin = static_cast<int>(wParam); d->rangeMax = static_cast<int>(lParam); return true;
        case UDM_GETRANGE32:
            if (wParam) *reinterpret_cast<int*>(wParam) = d->rangeMin;
            if (lParam) *reinterpret_cast<int*>(lParam) = d->rangeMax;
            return true;
        case UDM_SETPOS32: {
            r = d->pos;
            // The range may run backwards, with the minimum above the maximum, so the bounds are
            // put in order before clamping: 100 to 0 gives lo 0 and hi 100. The return value is
            // the position before the change.
            int lo = std::min(d->rangeMin, d->rangeMax), hi = std::max(d->rangeMin, d->rangeMax);
            d->pos = std::clamp(static_cast<int>(lParam), lo, hi);
            return true;
        }
        case UDM_GETPOS32: r = d->pos; return true;
        // Returns the previous buddy and stores the new one; a null handle removes it. Step writes
        // its number into this window.
        case UDM_SETBUDDY: r = reinterpret_cast<LRESULT>(d->buddy); d->buddy = reinterpret_cast<HWND>(wParam); return true;
        default: return false;
        }
    }
    if (auto* s = qobject_cast<QSlider*>(w)) {
        Guard gd;
        switch (message) {
        case TBM_SETRANGEMIN: d->rangeMin = static_cast<int>(lParam); s->setMinimum(d->rangeMin); return true;
        case TBM_SETRANGEMAX: d->rangeMax = static_cast<int>(lParam); s->setMaximum(d->rangeMax); return true;
        case TBM_GETRANGEMIN: r = d->rangeMin; return true;
        case TBM_GETRANGEMAX: r = d->rangeMax; return true;
        // The inner max keeps the upper bound from lying below the lower one, which std::clamp
        // does not allow. This can happen between the two messages that set a new range.
        case TBM_SETPOS: d->pos = std::clamp(static_cast<int>(lParam), d->rangeMin, std::max(d->rangeMin, d->rangeMax)); s->setValue(d->pos); return true;
        case TBM_GETPOS: r = d->pos; return true;
        case TBM_SETTICFREQ: s->setTickInterval(static_cast<int>(wParam)); s->setTickPosition(QSlider::TicksBelow); return true;
        default: return false;
        }
    }
    if (auto* p = qobject_cast<QProgressBar*>(w)) {
        switch (message) {
        case PBM_SETRANGE32: d->rangeMin = static_cast<int>(wParam); d->rangeMax = static_cast<int>(lParam); p->setRange(d->rangeMin, std::max(d->rangeMin, d->rangeMax)); return true;
        // Answers with the old position, so it is read before the clamped new one is stored.
        case PBM_SETPOS: r = d->pos; d->pos = std::clamp(static_cast<int>(wParam), d->rangeMin, std::max(d->rangeMin, d->rangeMax)); p->setValue(d->pos); return true;
        case PBM_GETPOS: r = d->pos; return true;
        // A progress bar has no check state, so d->check holds its step width. Zero means not set
        // and counts as 10.
        case PBM_SETSTEP: r = d->check ? d->check : 10; d->check = static_cast<int>(wParam); return true;
        case PBM_STEPIT: {
            r = d->pos;
            int step = d->check ? d->check : 10;
            int np = d->pos + step;
            // Going past the end starts again from the minimum with the remainder: in 0 to 100, a
            // step of 10 from 95 gives 105 and then 0 + 5 = 5. Landing exactly on the maximum
            // stays there.
            if (np > d->rangeMax) np = d->rangeMin + (np - d->rangeMax);
            d->pos = np;
            p->setValue(d->pos);
            return true;
        }
        default: return false;
        }
    }
    return false;
}

// ---- classes

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTextBrowser, CWnd)

BOOL CStatic::Create(LPCTSTR t, DWORD s, const RECT& r, CWnd* p, UINT id) { return CWnd::Create("STATIC", t, s, r, p, id); }
HBITMAP CStatic::SetBitmap(HBITMAP) { return nullptr; }

BOOL CButton::Create(LPCTSTR t, DWORD s, const RECT& r, CWnd* p, UINT id) { return CWnd::Create("BUTTON", t, s, r, p, id); }
// Reads the record directly instead of sending BM_GETCHECK; a control without a record counts as
// unchecked.
int CButton::GetCheck() const { return m_pData ? m_pData->check : 0; }
void CButton::SetCheck(int n) { const_cast<CButton*>(this)->SendMessage(BM_SETCHECK, static_cast<WPARAM>(n)); }
void CButton::Click() { SendMessage(BM_CLICK); }

BOOL CEdit::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CWnd::Create("EDIT", "", s, r, p, id); }
void CEdit::SetSel(int a, int b, BOOL) { SendMessage(EM_SETSEL, static_cast<WPARAM>(a), b); }
void CEdit::GetSel(int& a, int& b) const
{
    // Starts at zero because EM_GETSEL does not write through the pointers for a multi-line field.
    DWORD x = 0, y = 0;
    const_cast<CEdit*>(this)->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&x), reinterpret_cast<LPARAM>(&y));
    a = static_cast<int>(x), b = static_cast<int>(y);
}
void CEdit::ReplaceSel(LPCTSTR s, BOOL) { SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(s)); }
void CEdit::SetLimitText(UINT n) { SendMessage(EM_LIMITTEXT, n); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(const_cast<CEdit*>(this)->SendMessage(EM_GETLIMITTEXT)); }
BOOL CEdit::SetReadOnly(BOOL b) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, b)); }

// The casts let const getters use SendMessage and turn indices, texts and pointers into message
// parameters. The result is cut to int, so a value as wide as a pointer must not be fetched this
// way.
#define SEND(msg, w, l) static_cast<int>(const_cast<CWnd*>(static_cast<const CWnd*>(this))->SendMessage(msg, (WPARAM)(w), (LPARAM)(l)))
#define SENDV(msg, w, l) (void)SEND(msg, w, l)
BOOL CComboBox::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CWnd::Create("COMBOBOX", "", s, r, p, id); }
int CComboBox::AddString(LPCTSTR s) { return SEND(CB_ADDSTRING, 0, s); }
int CComboBox::InsertString(int i, LPCTSTR s) { return SEND(CB_INSERTSTRING, i, s); }
int CComboBox::DeleteString(UINT i) { return SEND(CB_DELETESTRING, i, 0); }
void CComboBox::ResetContent() { SENDV(CB_RESETCONTENT, 0, 0); }
int CComboBox::GetCount() const { return SEND(CB_GETCOUNT, 0, 0); }
int CComboBox::GetCurSel() const { return SEND(CB_GETCURSEL, 0, 0); }
int CComboBox::SetCurSel(int i) { return SEND(CB_SETCURSEL, i, 0); }
int CComboBox::GetLBText(int i, LPTSTR s) const { return SEND(CB_GETLBTEXT, i, s); }
void CComboBox::GetLBText(int i, CString& s) const
{
    // The length is asked first so that the buffer fits, with one byte more for the terminator. A
    // negative length means a bad index and leaves s empty.
    int n = GetLBTextLen(i);
    if (n < 0) { s.Empty(); return; }
    GetLBText(i, s.GetBuffer(n + 1));
    s.ReleaseBuffer();
}
int CComboBox::GetLBTextLen(int i) const { return SEND(CB_GETLBTEXTLEN, i, 0); }
int CComboBox::FindString(int a, LPCTSTR s) const { return SEND(CB_FINDSTRING, a, s); }
int CComboBox::FindStringExact(int a, LPCTSTR s) const { return SEND(CB_FINDSTRINGEXACT, a, s); }
int CComboBox::SelectString(int a, LPCTSTR s) { return SEND(CB_SELECTSTRING, a, s); }
DWORD_PTR CComboBox::GetItemData(int i) const
{
    // Sent without SEND, since item data often holds a pointer and would lose its upper half as an
    // int. A bad index gives CB_ERR converted to the unsigned type.
    return static_cast<DWORD_PTR>(const_cast<CComboBox*>(this)->SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(i)));
}
int CComboBox::SetItemData(int i, DWORD_PTR v) { return SEND(CB_SETITEMDATA, i, v); }
int CComboBox::SetItemHeight(int i, UINT h) { return SEND(CB_SETITEMHEIGHT, i, h); }
int CComboBox::GetItemHeight(int i) const { return SEND(CB_GETITEMHEIGHT, i, 0); }
void CComboBox::ShowDropDown(BOOL b) { SENDV(CB_SHOWDROPDOWN, b, 0); }
void CComboBox::LimitText(int n) { SENDV(CB_LIMITTEXT, n, 0); }

// Asks the parent once, for item 0, and uses the answer for the whole box. A parent that does not
// respond leaves the preset 16. The height goes through CB_SETITEMHEIGHT into the record, where
// the delegate finds it.
void CComboBox::MeasureItems()
{
    if (!m_pData || !m_pData->parent)
        return;
    MEASUREITEMSTRUCT mi;
    mi.CtlType = ODT_COMBOBOX;
    mi.CtlID = m_pData->id;
    mi.itemID = 0;
    mi.itemHeight = 16;
    ::SendMessage(m_pData->parent, WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
    SetItemHeight(0, mi.itemHeight);
}

// Has the parent draw an item into the caller's context and rectangle, with the action and state
// the caller gives. OwnerDrawDelegate and OwnerDrawCombo send the same message for an image of
// their own.
void CComboBox::DrawOwnerItem(CDC* pDC, int i, UINT action, UINT state, const RECT& rc)
{
    if (!m_pData || !m_pData->parent || !pDC)
        return;
    DRAWITEMSTRUCT di;
    di.CtlType = ODT_COMBOBOX;
    di.CtlID = m_pData->id;
    di.itemID = static_cast<UINT>(i);
    di.itemAction = action;
    di.itemState = state;
    di.hwndItem = m_hWnd;
    di.hDC = pDC->GetSafeHdc();
    di.rcItem = rc;
    di.itemData = GetItemData(i);
    ::SendMessage(m_pData->parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
}

BOOL CListBox::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CWnd::Create("LISTBOX", "", s, r, p, id); }
int CListBox::AddString(LPCTSTR s) { return SEND(LB_ADDSTRING, 0, s); }
int CListBox::InsertString(int i, LPCTSTR s) { return SEND(LB_INSERTSTRING, i, s); }
int CListBox::DeleteString(UINT i) { return SEND(LB_DELETESTRING, i, 0); }
void CListBox::ResetContent() { SENDV(LB_RESETCONTENT, 0, 0); }
int CListBox::GetCount() const { return SEND(LB_GETCOUNT, 0, 0); }
int CListBox::GetCurSel() const { return SEND(LB_GETCURSEL, 0, 0); }
int CListBox::SetCurSel(int i) { return SEND(LB_SETCURSEL, i, 0); }
int CListBox::GetText(int i, LPTSTR s) const { return SEND(LB_GETTEXT, i, s); }
void CListBox::GetText(int i, CString& s) const
{
    int n = GetTextLen(i);
    if (n < 0) { s.Empty(); return; }
    GetText(i, s.GetBuffer(n + 1));
    s.ReleaseBuffer();
}
int CListBox::GetTextLen(int i) const { return SEND(LB_GETTEXTLEN, i, 0); }
int CListBox::FindString(int a, LPCTSTR s) const { return SEND(LB_FINDSTRING, a, s); }
int CListBox::FindStringExact(int a, LPCTSTR s) const { return SEND(LB_FINDSTRINGEXACT, a, s); }
int CListBox::SelectString(int a, LPCTSTR s) { return SEND(LB_SELECTSTRING, a, s); }
DWORD_PTR CListBox::GetItemData(int i) const
{
    // Uses the full result instead of SEND, for the same reason as in CComboBox::GetItemData.
    return static_cast<DWORD_PTR>(const_cast<CListBox*>(this)->SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(i)));
}
int CListBox::SetItemData(int i, DWORD_PTR v) { return SEND(LB_SETITEMDATA, i, v); }

BOOL CSpinButtonCtrl::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CWnd::Create("msctls_updown32", "", s, r, p, id); }
void CSpinButtonCtrl::SetRange32(int lo, int hi) { SENDV(UDM_SETRANGE32, lo, hi); }
void CSpinButtonCtrl::GetRange32(int& lo, int& hi) const { SENDV(UDM_GETRANGE32, &lo, &hi); }
int CSpinButtonCtrl::SetPos(int n) { return SEND(UDM_SETPOS32, 0, n); }
int CSpinButtonCtrl::GetPos() const { return SEND(UDM_GETPOS32, 0, 0); }
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* b)
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(b ? b->m_hWnd : nullptr))));
}
// One click of an arrow: the parent is asked first, then the position moves, the buddy's text
// follows, and a scroll message ends it. A disabled control does nothing.
void CSpinButtonCtrl::Step(int delta)
{
    WndData* d = m_pData;
    if (!d || (d->style & WS_DISABLED))
        return;
    HWND h = m_hWnd;
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = h;
    nm.hdr.idFrom = d->id;
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = d->pos;
    nm.iDelta = delta;
    // The parent can refuse the step with a nonzero answer, or change nm.iDelta, which is used
    // below in place of delta.
    LRESULT refused = d->parent ? ::SendMessage(d->parent, WM_NOTIFY, d->id, reinterpret_cast<LPARAM>(&nm)) : 0;
    // The parent's handler may have destroyed the control, so the record is fetched again by the
    // handle saved before the call.
    d = AfxWndData(h);
    if (!d || refused)
        return;
    int lo = std::min(d->rangeMin, d->rangeMax), hi = std::max(d->rangeMin, d->rangeMax);
    // In a backwards range the up arrow lowers the number: with 100 to 0 and position 50, a delta
    // of +1 gives 49.
    int np = d->pos + (d->rangeMin <= d->rangeMax ? nm.iDelta : -nm.iDelta);
    // With UDS_WRAP a step past one end continues at the other: in 0 to 10, 11 becomes 0 and -1
    // becomes 10. Otherwise the clamp below stops it at the end.
    if (d->style & UDS_WRAP)
        np = np > hi ? lo : np < lo ? hi : np;
    d->pos = std::clamp(np, lo, hi);
    // Setting the text of an edit field sends its EN_CHANGE, so the parent hears of the new number
    // before the scroll message arrives.
    if ((d->style & UDS_SETBUDDYINT) && d->buddy)
        if (CWnd* b = CWnd::FromHandle(d->buddy)) {
            CString s;
            s.Format("%d", d->pos);
            b->SetWindowText(s);
        }
    if (d->parent)
        ::SendMessage(d->parent, (d->style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                      MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(d->pos)), reinterpret_cast<LPARAM>(h));
}

BOOL CSliderCtrl::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CWnd::Create("msctls_trackbar32", "", s, r, p, id); }
// Two messages, the minimum first, so for a moment the new minimum stands beside the old maximum.
void CSliderCtrl::SetRange(int lo, int hi, BOOL) { SENDV(TBM_SETRANGEMIN, 0, lo); SENDV(TBM_SETRANGEMAX, 0, hi); }
void CSliderCtrl::GetRange(int& lo, int& hi) const { lo = GetRangeMin(); hi = GetRangeMax(); }
int CSliderCtrl::GetRangeMin() const { return SEND(TBM_GETRANGEMIN, 0, 0); }
int CSliderCtrl::GetRangeMax() const { return SEND(TBM_GETRANGEMAX, 0, 0); }
void CSliderCtrl::SetPos(int n) { SENDV(TBM_SETPOS, TRUE, n); }
int CSliderCtrl::GetPos() const { return SEND(TBM_GETPOS, 0, 0); }
void CSliderCtrl::SetTicFreq(int n) { SENDV(TBM_SETTICFREQ, n, 0); }
// Sets the position before telling the parent, so the message carries the clamped value and a
// handler that calls GetPos sees the same one.
void CSliderCtrl::MoveThumb(int n)
{
    SetPos(n);
    if (m_pData && m_pData->parent)
        ::SendMessage(m_pData->parent, (GetStyle() & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL,
                      MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(GetPos())), reinterpret_cast<LPARAM>(m_hWnd));
}

BOOL CProgressCtrl::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CWnd::Create("msctls_progress32", "", s, r, p, id); }
void CProgressCtrl::SetRange32(int lo, int hi) { SENDV(PBM_SETRANGE32, lo, hi); }
void CProgressCtrl::GetRange(int& lo, int& hi) const
{
    // Read from the record without a message; without a record both ends are 0.
    lo = m_pData ? m_pData->rangeMin : 0;
    hi = m_pData ? m_pData->rangeMax : 0;
}
int CProgressCtrl::SetPos(int n) { return SEND(PBM_SETPOS, n, 0); }
int CProgressCtrl::GetPos() const { return SEND(PBM_GETPOS, 0, 0); }
int CProgressCtrl::SetStep(int n) { return SEND(PBM_SETSTEP, n, 0); }
int CProgressCtrl::StepIt() { return SEND(PBM_STEPIT, 0, 0); }
#undef SEND
#undef SENDV

BOOL CTextBrowser::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CWnd::Create("TextBrowser", "", s, r, p, id); }
BOOL CTextBrowser::Navigate(const char* path, const char* anchor)
{
    auto* b = m_pData ? qobject_cast<QTextBrowser*>(m_pData->widget.data()) : nullptr;
    if (!b || !path)
        return FALSE;
    // Only local files; the fragment is kept apart from the path.
    QUrl url = QUrl::fromLocalFile(QString::fromUtf8(path));
    // Tested before the browser is touched, so a missing file leaves the current page and its
    // location in place.
    if (!QFile::exists(url.toLocalFile()))
        return FALSE;
    // The page and its pictures may have been written anew under the same
    // names: nothing is taken from the document's cache of the last visit.
    const bool samePage = b->source().adjusted(QUrl::RemoveFragment) == url;
    b->document()->clear();
    // setSource does not load again when the address is that of the current page, and the document
    // just cleared would stay empty. reload reads the file in any case.
    if (samePage)
        b->reload();
    else
        b->setSource(url);
    // The anchor can only be found once the page is loaded. Without one the view goes to the top.
    if (anchor && *anchor)
        b->scrollToAnchor(QString::fromUtf8(anchor));
    else
        b->verticalScrollBar()->setValue(0);
    // The location is kept as "path#anchor", or just the path, and GetLocation returns it from
    // here.
    m_pData->text = anchor && *anchor ? CString(path) + "#" + anchor : CString(path);
    return TRUE;
}
void CTextBrowser::SetHtml(const char* html)
{
    if (auto* b = m_pData ? qobject_cast<QTextBrowser*>(m_pData->widget.data()) : nullptr) {
        b->setHtml(QString::fromUtf8(html ? html : ""));
        // Text set directly comes from no file, so GetLocation is empty until the next successful
        // Navigate.
        m_pData->text.Empty();
    }
}
CString CTextBrowser::GetLocation() const { return m_pData ? m_pData->text : CString(); }
CString CTextBrowser::GetHtml() const
{
    auto* b = m_pData ? qobject_cast<QTextBrowser*>(m_pData->widget.data()) : nullptr;
    // Gives the document as Qt writes it out, which is not the text passed to SetHtml character by
    // character.
    return b ? CString(b->toHtml().toUtf8().toStdString()) : CString();
}
