// Every dialog template of the program laid out with the dialog font on a
// real display: no static text, button, check box, radio button or group box
// whose text needs more room than its control gives it, measured with the
// font's metrics where the control's style puts the text. A screenshot of
// each template is kept for looking at.
#include "pages/dragdxf.h"
#include "pages/raster.h"
#include "ui/dialog.h"
#include "ui/wndimpl.h"

#include "../../platform/ui/tests/realdisplay.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include <sstream>

namespace {

std::vector<UINT> programTemplates()
{
    AfxRegisterDxfPictureResources();
    AfxRegisterInputResources();
    std::vector<UINT> ids;
    for (const DialogTemplate* t : AfxAllDialogTemplates())
        ids.push_back(t->id);
    return ids;
}

QString plain(QString s) { return s.replace("&&", "\x01").remove('&').replace('\x01', '&'); }

// Where the control's style draws the text, and how much the text needs.
struct Room {
    QRect room;
    QSize need;
};

Room roomOf(QWidget* w)
{
    const QFontMetrics fm(w->font());
    QStyle* st = w->style();
    if (auto* cb = qobject_cast<QCheckBox*>(w)) {
        QStyleOptionButton o;
        o.initFrom(cb);
        o.text = cb->text();
        return {st->subElementRect(QStyle::SE_CheckBoxContents, &o, cb), fm.size(Qt::TextShowMnemonic, cb->text())};
    }
    if (auto* rb = qobject_cast<QRadioButton*>(w)) {
        QStyleOptionButton o;
        o.initFrom(rb);
        o.text = rb->text();
        return {st->subElementRect(QStyle::SE_RadioButtonContents, &o, rb), fm.size(Qt::TextShowMnemonic, rb->text())};
    }
    if (auto* pb = qobject_cast<QPushButton*>(w)) {
        QStyleOptionButton o;
        o.initFrom(pb);
        o.text = pb->text();
        return {st->subElementRect(QStyle::SE_PushButtonContents, &o, pb), fm.size(Qt::TextShowMnemonic, pb->text())};
    }
    if (auto* gb = qobject_cast<QGroupBox*>(w)) {
        QStyleOptionGroupBox o;
        o.initFrom(gb);
        o.text = gb->title();
        o.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        o.textAlignment = gb->alignment();
        // The room of the title is the box's width less the frame's inset on both sides.
        const QRect label = st->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, gb);
        const int inset = label.left();
        return {QRect(label.left(), label.top(), gb->width() - 2 * inset, label.height()),
                fm.size(Qt::TextShowMnemonic, gb->title())};
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
        const QRect r = l->contentsRect();
        // A text that wraps needs a line of the font's height for every line.
        const QRect wrapped = fm.boundingRect(QRect(0, 0, r.width(), 10000), Qt::TextWordWrap, l->text());
        const int lines = std::max(1, qRound(static_cast<double>(wrapped.height()) / fm.lineSpacing()));
        return {r, QSize(wrapped.width(), lines * fm.height())};
    }
    return {};
}

class TemplateFit : public RealDisplayTest, public ::testing::WithParamInterface<UINT> {};

TEST_P(TemplateFit, EveryTextFitsItsControl)
{
    const DialogTemplate* t = AfxFindDialog(GetParam());
    ASSERT_NE(t, nullptr);
    rd::Watchdog dog(60, "template " + std::to_string(GetParam()));

    // Pages are shown in a plain window of their size, dialogs on their own.
    CWnd host;
    CDialog dlg;
    const bool child = (t->style & WS_CHILD) != 0;
    if (child) {
        CSize size(AfxDluToPixelX(t->rc.Width(), t->pointSize), AfxDluToPixelY(t->rc.Height(), t->pointSize));
        ASSERT_TRUE(host.CreateEx(0, nullptr, t->caption, WS_POPUP | WS_VISIBLE, 40, 40, size.cx, size.cy, nullptr,
                                  nullptr));
        ASSERT_TRUE(dlg.Create(t->id, &host));
        dlg.ShowWindow(SW_SHOW);
    } else {
        ASSERT_TRUE(dlg.Create(t->id, nullptr));
        dlg.ShowWindow(SW_SHOW);
    }
    rd::XWin w;
    ASSERT_TRUE(rd::PumpUntil([&] {
        for (const rd::XWin& x : rd::ProgramWindows())
            if (x.title == t->caption.str())
                w = x;
        return w.id != 0;
    }));
    rd::Pump(200);
    rd::SaveWindowShot(w.id, rd::ShotPath("template-" + std::to_string(t->id)));

    int measured = 0;
    for (const DialogItemTemplate& it : t->items) {
        if (it.text.IsEmpty())
            continue;
        for (CWnd* c = dlg.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
            QWidget* qw = c->GetQWidget();
            CString text;
            c->GetWindowText(text);
            if (!qw || text != it.text || c->GetDlgCtrlID() != static_cast<int>(it.id))
                continue;
            const Room r = roomOf(qw);
            if (r.room.isEmpty())
                continue;
            ++measured;
            std::ostringstream what;
            what << "\"" << plain(QString::fromUtf8(it.text.GetString())).toStdString() << "\" needs " << r.need.width()
                 << "x" << r.need.height() << " px, has " << r.room.width() << "x" << r.room.height();
            EXPECT_LE(r.need.width(), r.room.width()) << what.str();
            EXPECT_LE(r.need.height(), r.room.height()) << what.str();
        }
    }
    EXPECT_GT(measured, 0);
    dlg.DestroyWindow();
    if (host.m_hWnd)
        host.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Program, TemplateFit, ::testing::ValuesIn(programTemplates()),
                         [](const ::testing::TestParamInfo<UINT>& i) { return "Dialog" + std::to_string(i.param); });

// The base units of the dialog font are those the templates were laid out for.
TEST(DialogFont, BaseUnitsOfTheTemplatesPointSize)
{
    std::string why;
    ASSERT_TRUE(rd::EnsureDisplay(&why)) << why;
    EXPECT_EQ(AfxDialogFont(8).family(), QString("Liberation Sans"));
    EXPECT_EQ(AfxDialogFont(8).pixelSize(), 11);
    // Liberation Sans of 11 px: letters of 6 px on average, 12 px high.
    EXPECT_EQ(AfxDialogBaseUnits(8), CSize(6, 12));
    // "Maßstab der Zeichnung:" in its 90 units.
    EXPECT_LE(QFontMetrics(AfxDialogFont(8)).horizontalAdvance(QString::fromUtf8("Maßstab der Zeichnung:")),
              AfxDluToPixelX(90));
}

} // namespace
