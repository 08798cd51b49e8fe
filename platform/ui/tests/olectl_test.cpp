// A control of a component server hosted in a dialog: created by its ProgID
// where the template puts it, driven through its dispatch interface, its
// events reaching the dialog; an unknown class leaves a host that says so.
#include "uitest.h"
#include "testcontrol.h"
#include "testpanel.h"

#include "ui/dialog.h"
#include "ui/olectl.h"
#include "ui/resources.h"
#include "ui/wndimpl.h"

#include "com/client.h"
#include "com/dispdriver.h"

#include <QPushButton>
#include <QWidget>

#include <vector>

namespace {

// The template entry and the event map must share this id. The map picks the handler by it, so
// with differing ids the events would find no handler.
constexpr UINT kGaugeId = 1387;
constexpr UINT kMissingId = 1393;

class GaugeDlg : public CDialog {
public:
    struct Event {
        UINT id;
        DISPID dispid;
        double value;
        UINT args;
    };
    std::vector<Event> events;
    // Each event is copied into a plain record while the call runs, so a test can check it after
    // the invoking call has returned. The value stays 0 unless there is exactly one VT_R8
    // argument; args tells an event without arguments from one that carried a real 0.
    void OnGaugeEvent(NMHDR* nm, LRESULT* result)
    {
        auto* ev = reinterpret_cast<NMCTLEVENT*>(nm);
        double v = 0;
        // The tests run left to right: rgvarg[0] may be read only once params is known to be there
        // and to hold one argument.
        if (ev->params && ev->params->cArgs == 1 && ev->params->rgvarg[0].vt == VT_R8)
            v = ev->params->rgvarg[0].dblVal;
        events.push_back({static_cast<UINT>(nm->idFrom), ev->dispid, v, ev->params ? ev->params->cArgs : 0});
        *result = 0;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(GaugeDlg, CDialog)
    ON_CONTROL_EVENT(kGaugeId, OnGaugeEvent)
END_MESSAGE_MAP()

class ControlHostTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Registration comes before CreateIndirect, because the dialog creates its controls while
        // it is itself being created and looks up the ProgID then.
        ASSERT_EQ(S_OK, ComRegisterServerLibrary(TEST_CONTROL_PATH));
        tmpl.caption = "Werte";
        tmpl.rc = CRect(0, 0, 200, 120);
        // Position and size are in dialog units: left 10 and width 120 give the right edge 130,
        // top 10 and height 30 the bottom edge 40.
        tmpl.items = {rc::Control("", kGaugeId, "Tramelo.TestGauge", WS_VISIBLE | WS_TABSTOP, 10, 10, 120, 30),
                      rc::Control("", kMissingId, "{00000000-1111-2222-3333-444444444444}", WS_VISIBLE, 10, 50, 120, 30),
                      rc::DefPushButton("OK", IDOK, 140, 100, 50, 14)};
        ASSERT_TRUE(dlg.CreateIndirect(tmpl, nullptr));
    }
    // The reverse of SetUp: the dialog goes first, and its control with it, then the server's
    // registration is taken back.
    void TearDown() override
    {
        dlg.DestroyWindow();
        ComRegisterServerLibrary(TEST_CONTROL_PATH, true);
        UiTest::TearDown();
    }
    DialogTemplate tmpl;
    GaugeDlg dlg;
};

TEST_F(ControlHostTest, TheControlLiesWhereTheTemplatePutsItAndAnswersThroughItsDispatchInterface)
{
    CWnd* host = dlg.GetDlgItem(kGaugeId);
    ASSERT_NE(host, nullptr);
    CRect r;
    host->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    // The corners are converted, not the size: 130 is 10 + 120 and 40 is 10 + 30 in dialog units.
    // Converting the width on its own could round differently by a pixel.
    EXPECT_EQ(r, CRect(AfxDluToPixelX(10), AfxDluToPixelY(10), AfxDluToPixelX(130), AfxDluToPixelY(40)));
    ASSERT_NE(AfxGetControlUnknown(host), nullptr);
    auto* button = host->GetQWidget()->findChild<QPushButton*>("gauge");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->geometry(), QRect(0, 0, r.Width(), r.Height())) << "the control fills its host";

    COleDispatchDriver gauge(AfxGetControlDispatch(host));
    // A parameter list holds one VT code for each argument and ends with 0. The property get below
    // has no arguments and passes null instead.
    static const BYTE parmsR8[] = {VT_R8, 0};
    static const BYTE parmsBstr[] = {VT_BSTR, 0};
    // The caption is put before the value, since the text checked below joins both as "Last: 2.5".
    // Only one event is expected after the two puts, so the caption must raise none.
    gauge.InvokeHelper(kGaugeCaption, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, parmsBstr, "Last");
    gauge.InvokeHelper(kGaugeValue, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, parmsR8, 2.5);
    double v = 0;
    gauge.InvokeHelper(kGaugeValue, DISPATCH_PROPERTYGET, VT_R8, &v, nullptr);
    EXPECT_DOUBLE_EQ(v, 2.5);
    EXPECT_EQ(button->text().toStdString(), "Last: 2.5");
    // Setting the value raised the control's event 2 with it, at the dialog.
    ASSERT_EQ(dlg.events.size(), 1u);
    EXPECT_EQ(dlg.events[0].id, kGaugeId);
    EXPECT_EQ(dlg.events[0].dispid, kGaugeChanged);
    EXPECT_DOUBLE_EQ(dlg.events[0].value, 2.5);

    // QPushButton::click() emits its signal before it returns, so the second event can be checked
    // at once without running a message loop.
    button->click();
    ASSERT_EQ(dlg.events.size(), 2u);
    EXPECT_EQ(dlg.events[1].dispid, kGaugeClicked);
    EXPECT_EQ(dlg.events[1].args, 0u);
}

TEST_F(ControlHostTest, AClassThatCannotBeMadeLeavesAHostThatSaysSoAndTheDialogWorks)
{
    CWnd* missing = dlg.GetDlgItem(kMissingId);
    // When a template control fails, its host window stays and the dialog is still created.
    // AfxCreateControl, called directly below, instead returns FALSE and leaves no window.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(AfxGetControlUnknown(missing), nullptr);
    EXPECT_EQ(AfxGetControlDispatch(missing), nullptr);
    EXPECT_NE(dlg.GetDlgItem(IDOK), nullptr);

    HRESULT hr = S_OK;
    CWnd* made = nullptr;
    {
        // The inner block sets the lifetime of both windows: second is destroyed at its end, and
        // the check after the block relies on that. made points at second and must not be used
        // beyond it.
        CWnd direct;
        EXPECT_FALSE(AfxCreateControl("{00000000-1111-2222-3333-444444444444}", WS_VISIBLE, CRect(0, 0, 50, 20), &dlg,
                                      900, &direct, &hr));
        EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
        EXPECT_EQ(direct.m_hWnd, nullptr) << "no window is left";
        CWnd second;
        EXPECT_TRUE(AfxCreateControl("Tramelo.TestGauge", WS_VISIBLE, CRect(0, 0, 50, 20), &dlg, 901, &second, &hr));
        made = dlg.GetDlgItem(901);
        // GetDlgItem gives back the very CWnd the control was created on, not a temporary wrapper
        // for the same window.
        EXPECT_EQ(made, &second);
        EXPECT_NE(AfxGetControlUnknown(made), nullptr);
    }
    EXPECT_EQ(dlg.GetDlgItem(901), nullptr) << "the control went with its host";
}

} // namespace

// ---- a control made of the layer's windows, called through its host window

namespace {

class LayerControlTest : public UiTest {
protected:
    // The dialog starts with just an OK button. Each test creates its own host window in it, so
    // creation itself can be tested.
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_EQ(S_OK, ComRegisterServerLibrary(TEST_PANEL_PATH));
        DialogTemplate t;
        t.caption = "Tafel";
        t.rc = CRect(0, 0, 200, 120);
        t.items = {rc::DefPushButton("OK", IDOK, 140, 100, 50, 14)};
        ASSERT_TRUE(dlg.CreateIndirect(t, nullptr));
    }
    void TearDown() override
    {
        dlg.DestroyWindow();
        ComRegisterServerLibrary(TEST_PANEL_PATH, true);
        UiTest::TearDown();
    }
    CDialog dlg;
};

TEST_F(LayerControlTest, CreatedByClassIdItsWindowsAreTheHostsChildrenAndItAnswersThroughTheHost)
{
    CWnd host;
    // The rectangle is in pixels here, not dialog units: 10 to 210 and 10 to 60 make the 200 by 50
    // checked on the control's window.
    ASSERT_TRUE(host.CreateControl(CLSID_TestPanel, "", WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 210, 60), &dlg, 900));
    EXPECT_EQ(dlg.GetDlgItem(900), &host);
    CWnd* surface = host.GetWindow(GW_CHILD);
    ASSERT_NE(surface, nullptr);
    CRect r;
    surface->GetClientRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 200, 50)) << "the control's window fills its host";
    CWnd* edit = surface->GetDlgItem(kPanelEditId);
    ASSERT_NE(edit, nullptr);
    EXPECT_STREQ(edit->GetControlKind(), "EDIT");

    host.SetProperty(kPanelText, VT_BSTR, "Hallo");
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(text, "Hallo");
    CString got;
    host.GetProperty(kPanelText, VT_BSTR, &got);
    EXPECT_EQ(got, "Hallo");
    // VTS_BSTR is a string literal holding the type code, and its closing null ends the parameter
    // list.
    static const BYTE parms[] = VTS_BSTR;
    host.InvokeHelper(kPanelText, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, parms, "Welt");
    host.InvokeHelper(kPanelText, DISPATCH_PROPERTYGET, VT_BSTR, &got, nullptr);
    EXPECT_EQ(got, "Welt");

    // A modal message box inside the property put.
    AfxScript().MessageBox(IDYES);
    // The answer is scripted before the put because the box opens inside it, and the put returns
    // only when the box has been answered. With IDYES the control keeps the "?".
    host.SetProperty(kPanelText, VT_BSTR, "?");
    host.GetProperty(kPanelText, VT_BSTR, &got);
    EXPECT_EQ(got, "?");
    ASSERT_EQ(AfxScript().messageBoxTexts.size(), 1u);
    EXPECT_EQ(AfxScript().messageBoxTexts[0], "Wirklich ein Fragezeichen?");

    // The control's error comes as COleDispatchException with its text.
    CString description;
    try {
        double v = 0;
        host.GetProperty(kPanelMissing, VT_R8, &v);
    } catch (COleDispatchException* e) {
        // The text is copied before Delete() frees the exception object. If nothing is thrown,
        // description is never set and the check below fails.
        description = e->m_strDescription;
        e->Delete();
    }
    EXPECT_EQ(description, "Kein Wert vorhanden.");

    // The host lets the control go as its window is destroyed.
    IUnknown* unk = AfxGetControlUnknown(&host);
    ASSERT_NE(unk, nullptr);
    // A reference of our own keeps the object alive past DestroyWindow. Release() returning 0 then
    // proves that it was the last one, so the host has given up all of its own.
    unk->AddRef();
    host.DestroyWindow();
    EXPECT_EQ(unk->Release(), 0u);
}

TEST_F(LayerControlTest, ByProgIdAndAWindowWithoutAControlRefusesTheCall)
{
    CWnd host;
    ASSERT_TRUE(host.CreateControl("Tramelo.TestPanel", "", WS_VISIBLE, CRect(0, 0, 100, 30), &dlg, 901));
    IDispatch* disp = AfxGetControlDispatch(&host);
    ASSERT_NE(disp, nullptr);
    // AfxGetControlDispatch hands out a reference that the caller must release. The pointer from
    // AfxGetControlUnknown in the test above is used without that, hence its explicit AddRef.
    disp->Release();
    // A new id does not help: the CWnd already hosts a control, and the second call is refused for
    // that reason.
    EXPECT_FALSE(host.CreateControl("Tramelo.TestPanel", "", WS_VISIBLE, CRect(0, 0, 100, 30), &dlg, 902))
        << "a window hosts one control";

    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &dlg, 903));
    // sc starts as S_OK, so the check below also fails if GetProperty returns without throwing.
    SCODE sc = S_OK;
    try {
        CString v;
        plain.GetProperty(1, VT_BSTR, &v);
    } catch (COleException* e) {
        sc = e->m_sc;
        e->Delete();
    }
    EXPECT_EQ(sc, E_NOINTERFACE);
    CWnd none;
    EXPECT_FALSE(none.CreateControl("{00000000-1111-2222-3333-444444444444}", "", WS_VISIBLE, CRect(0, 0, 5, 5), &dlg,
                                    904));
    EXPECT_EQ(none.m_hWnd, nullptr);
}

} // namespace
