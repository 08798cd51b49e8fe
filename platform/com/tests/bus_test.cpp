// The bridge over a private session bus: a dbus-daemon of the test's own,
// with its own configuration and service folder, starts the test server
// program from the service file that registration wrote.
#include "busserver.h"
#include "privatebus.h"

#include "com/bus.h"
#include "com/client.h"
#include "com/dispdriver.h"
#include "com/dispimpl.h"
#include "com/server.h"
#include "reg/registry.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/prctl.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Exercises the bridge from the client side against a real server process, and once as a class
// owner inside the test process itself. The fixture prepares the private bus, registers two
// classes and then launches the daemon; the tests share that bus and its folder through static
// members. Calls reach the server through COM proxies, through hand-made D-Bus messages or through
// a Python script, so proxy behaviour and wire format are checked separately. Tests that start
// servers release their objects and wait for the processes to end, because a leftover server would
// still own its bus name and disturb the next test.
extern char** environ;

struct WireVariant {
    // One VARIANT as it travels: the VARTYPE beside the value, D-Bus signature (qv). The type is
    // sent on its own because a D-Bus value alone cannot tell, for example, a VT_DISPATCH from
    // some other use of an object path.
    quint16 vt = 0;
    QDBusVariant value;
};
using WireList = QList<WireVariant>;
// The macro specializes a Qt template, so it has to stand outside the anonymous namespace below.
// QVariant::fromValue and qdbus_cast depend on it.
Q_DECLARE_METATYPE(WireVariant)
Q_DECLARE_METATYPE(WireList)

QDBusArgument& operator<<(QDBusArgument& a, const WireVariant& v)
{
    // The order of the two fields is the wire format; the reading operator must take them in the
    // same order.
    a.beginStructure();
    a << v.vt << v.value;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, WireVariant& v)
{
    // Leaving the structure again matters for lists: the next element is read from where this one
    // ends.
    a.beginStructure();
    a >> v.vt >> v.value;
    a.endStructure();
    return a;
}

namespace {

namespace fs = std::filesystem;

// A dispatch object of this process.
class CLocal final : public CDispatchImpl<CLocal>, public CComObjectRoot {
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        // The cast settles which base answers: an IDispatch pointer serves for IUnknown as well,
        // so one pointer fits both IIDs.
        return ComQueryInterface(static_cast<IDispatch*>(this), riid, ppv, {&IID_IUnknown, &IID_IDispatch});
    }
    TRAMELO_COM_REFCOUNT()
    static const CDispTable& GetDispTable()
    {
        // An empty table is enough, since the object is only passed as an argument and none of its
        // members is called.
        static const CDispTable table(IID_NULL, {});
        return table;
    }
};

WireVariant W(quint16 vt, const QVariant& value) { return WireVariant{vt, QDBusVariant(value)}; }

bool WaitGone(int pid, int seconds) { return PrivateBus::WaitGone(pid, seconds); }

class BusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Prepare comes before the registrations, whose service files are later read back from
        // this bus's folder, and Launch comes after them, so that the daemon finds both files when
        // it starts.
        ASSERT_TRUE(s_bus.Prepare());
        // QtDBus can marshal a custom type only after this registration; without it the argument
        // lists of the raw calls could not be sent.
        qDBusRegisterMetaType<WireVariant>();
        qDBusRegisterMetaType<WireList>();
        s_dir = s_bus.Dir();
        CString message;
        ASSERT_EQ(ComRegisterLocalServer(CLSID_BusTest, "Tramelo.BusTest", "BusTest", BUSSERVER_PATH, &message), S_OK)
            << message.GetString();
        ASSERT_EQ(ComRegisterLocalServer(CLSID_BusTestSingle, "Tramelo.BusTestSingle", "BusTestSingle",
                                         BUSSERVER_PATH, &message),
                  S_OK);
        ASSERT_TRUE(s_bus.Launch());
    }

    static void TearDownTestSuite() { s_bus.Stop(); }

    // Hands the caller the one reference it got, which the COleDispatchDriver around it then
    // releases. A failed creation is recorded but does not stop the test, so tests check
    // m_lpDispatch for null before they go on.
    static IDispatch* Create(REFCLSID clsid)
    {
        IDispatch* d = nullptr;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&d)),
                  S_OK);
        return d;
    }

    // Asks the object for its process id and notes that process with the bus fixture. A
    // COleException becomes a test failure with its code in hex, and the result is then 0.
    static int PidOf(COleDispatchDriver& d)
    {
        LONG pid = 0;
        try {
            d.InvokeHelper(kBusPid, DISPATCH_METHOD, VT_I4, &pid, reinterpret_cast<const BYTE*>(VTS_NONE));
        } catch (COleException* e) {
            ADD_FAILURE() << "Pid: " << std::hex << e->m_sc;
            // MFC-style exceptions are thrown as pointers, and the catcher has to free them.
            e->Delete();
        }
        s_bus.NoteServer(pid);
        return pid;
    }

    static std::string RunPython(const std::string& args)
    {
        return PrivateBus::Run(std::string(PYTHON3_PATH) + " " + BUS_CLIENT_PY + " " + args);
    }

    static std::string s_dir;
    static PrivateBus s_bus;
};

std::string BusTest::s_dir;
PrivateBus BusTest::s_bus;

TEST_F(BusTest, RegistrationWritesClassKeysAndServiceFile)
{
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID("Tramelo.BusTest", &clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_BusTest));
    EXPECT_EQ(ComBusNameFromCLSID(CLSID_BusTest), CString("org.tramelo.Tramelo.BusTest"));
    char buf[1024];
    // In and out: the size of the buffer on entry, the length of the value on return.
    LONG cb = sizeof buf;
    ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(CLSID_BusTest) + "\\LocalServer32", buf, &cb),
              ERROR_SUCCESS);
    // The switch belongs to the registered command because the server program refuses to start
    // without it.
    EXPECT_EQ(std::string(buf), std::string(BUSSERVER_PATH) + " /Automation");

    // A file that cannot be opened reads as an empty string, so it shows up as a failed
    // comparison.
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // Compared byte for byte, including the final newline; Name must be the bus name of the class
    // and Exec the same command as in LocalServer32.
    const std::string expected = "[D-BUS Service]\nName=org.tramelo.Tramelo.BusTest\nExec=" +
                                 std::string(BUSSERVER_PATH) + " /Automation\n";
    EXPECT_EQ(read(s_dir + "/share/dbus-1/services/org.tramelo.Tramelo.BusTest.service"), expected);
    // The build registered the same into the build tree.
    EXPECT_EQ(read(std::string(BUILD_SHARE_DIR) + "/dbus-1/services/org.tramelo.Tramelo.BusTest.service"), expected);

    CString message;
    // The program path must be absolute, and the refusal has to come with a message for the user.
    EXPECT_EQ(ComRegisterLocalServer(CLSID_BusTest, "Tramelo.BusTest", "x", "relative/prog", &message), E_INVALIDARG);
    EXPECT_FALSE(message.IsEmpty());
    // A D-Bus name may have neither an element that begins with a digit nor an empty one, and this
    // ProgID would give both.
    EXPECT_EQ(ComRegisterLocalServer(CLSID_BusTest, "1Bad..Name", "x", BUSSERVER_PATH, &message), E_INVALIDARG);
}

TEST_F(BusTest, AClassObjectOwnsItsBusNameUntilItIsRevoked)
{
    // Here the test process plays the server. The factory only has to exist while it is
    // registered, so CreateInstance creates nothing.
    class CFactory final : public IClassFactory, public CComObjectRoot {
    public:
        STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
        {
            return ComQueryInterface(this, riid, ppv, {&IID_IUnknown, &IID_IClassFactory});
        }
        TRAMELO_COM_REFCOUNT()
        STDMETHOD(CreateInstance)(IUnknown*, REFIID, void** ppv) override
        {
            *ppv = nullptr;
            return E_NOTIMPL;
        }
        STDMETHOD(LockServer)(BOOL) override { return S_OK; }
    };
    auto* factory = new CFactory;
    QDBusConnectionInterface* daemon = QDBusConnection::sessionBus().interface();
    const QString name = "org.tramelo.Tramelo.BusTestSingle";
    // The daemon gives a name to one owner at a time, so a server left over from another test
    // would spoil the registration below.
    ASSERT_FALSE(daemon->isServiceRegistered(name).value()) << "no server of the class runs";
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_BusTestSingle, factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &cookie), S_OK);
    // Drops the reference from new; from here the registration keeps the factory alive until it is
    // revoked.
    factory->Release();
    EXPECT_TRUE(daemon->isServiceRegistered(name).value());
    // The owner must be this very process, not a server that the daemon started for the name.
    EXPECT_EQ(daemon->servicePid(name).value(), static_cast<uint>(getpid()));
    EXPECT_TRUE(ComBusIsServing());
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_FALSE(daemon->isServiceRegistered(name).value());
    EXPECT_FALSE(ComBusIsServing());
}

TEST_F(BusTest, ProxyCallsTheServerThatTheBusStarted)
{
    COleDispatchDriver thing(Create(CLSID_BusTest));
    ASSERT_NE(thing.m_lpDispatch, nullptr);
    const int pid = PidOf(thing);
    // Proves that the calls below really cross a process boundary.
    EXPECT_NE(pid, getpid());

    double sum = 0;
    // The VTS strings join into one byte per parameter, which tells InvokeHelper how to read the
    // variable arguments.
    static const BYTE addParms[] = VTS_R8 VTS_R8;
    thing.InvokeHelper(kBusAdd, DISPATCH_METHOD, VT_R8, &sum, addParms, 2.5, -4.0);
    EXPECT_DOUBLE_EQ(sum, -1.5);

    // The umlaut checks that text survives the way from CString to the bus and back.
    thing.SetProperty(kBusName, VT_BSTR, "Träger 3");
    CString name;
    thing.GetProperty(kBusName, VT_BSTR, &name);
    EXPECT_EQ(name, CString("Träger 3"));

    // An object in a result is a proxy; it goes back to its server as its path.
    IDispatch* child = nullptr;
    thing.InvokeHelper(kBusChild, DISPATCH_METHOD, VT_DISPATCH, &child, reinterpret_cast<const BYTE*>(VTS_NONE));
    ASSERT_NE(child, nullptr);
    CString service, path;
    ASSERT_TRUE(ComBusProxyAddress(child, &service, &path));
    EXPECT_TRUE(path.Find("/org/tramelo/Object/") == 0);
    // The driver takes over the reference in child; the raw pointer stays usable below only as
    // long as childDriver holds it.
    COleDispatchDriver childDriver(child);
    short level = 0;
    childDriver.GetProperty(kBusLevel, VT_I2, &level);
    // The factory makes objects of level 0, and Child adds one.
    EXPECT_EQ(level, 1);
    static const BYTE dispParm[] = VTS_DISPATCH;
    thing.InvokeHelper(kBusLevelOf, DISPATCH_METHOD, VT_I2, &level, dispParm, child);
    EXPECT_EQ(level, 1);
    // A null object is a valid argument and must arrive as null, for which the server's LevelOf
    // answers -1.
    thing.InvokeHelper(kBusLevelOf, DISPATCH_METHOD, VT_I2, &level, dispParm, static_cast<IDispatch*>(nullptr));
    EXPECT_EQ(level, -1);

    // Names, without regard to case; then the parameters.
    std::u16string n1 = u"levelOF", n2 = u"OBJ";
    // The first name is the member and the second one of its parameters, so ids[1] is a position:
    // obj is the first parameter, hence 0.
    LPOLESTR names[] = {n1.data(), n2.data()};
    DISPID ids[2] = {0, 0};
    EXPECT_EQ(thing.m_lpDispatch->GetIDsOfNames(IID_NULL, names, 2, 0, ids), S_OK);
    EXPECT_EQ(ids[0], kBusLevelOf);
    EXPECT_EQ(ids[1], 0);
    std::u16string bad = u"Nothing";
    LPOLESTR badName = bad.data();
    EXPECT_EQ(thing.m_lpDispatch->GetIDsOfNames(IID_NULL, &badName, 1, 0, ids), DISP_E_UNKNOWNNAME);

    // The object's exception comes back with its description.
    COleVariant text("Knoten fehlt");
    // Invoke is called directly here because the test needs the EXCEPINFO itself, which
    // InvokeHelper would turn into a C++ exception.
    DISPPARAMS dp{&text, nullptr, 1, 0};
    EXCEPINFO excep{};
    EXPECT_EQ(thing.m_lpDispatch->Invoke(kBusRaise, IID_NULL, 0, DISPATCH_METHOD, &dp, nullptr, &excep, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(AfxStringFromBSTR(excep.bstrDescription), CString("Knoten fehlt"));
    // The caller of Invoke owns the strings in EXCEPINFO and has to free them.
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrSource);

    // An object of this process cannot go to the server.
    IDispatch* local = nullptr;
    {
        // The class is multiple-use, so this object lives in the same process as thing. The block
        // releases it early; otherwise it would keep the server running past the wait at the end.
        COleDispatchDriver other(Create(CLSID_BusTest));
        // A proxy is an object of its own server only: one of the same server passes.
        thing.InvokeHelper(kBusLevelOf, DISPATCH_METHOD, VT_I2, &level, dispParm, other.m_lpDispatch);
        EXPECT_EQ(level, 0);
    }
    local = new CLocal;
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_DISPATCH;
    arg.pdispVal = local;
    DISPPARAMS localParams{&arg, nullptr, 1, 0};
    // Starts at a value that is no valid index, so that the 0 checked below must have been written
    // by the call.
    UINT argErr = 99;
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(thing.m_lpDispatch->Invoke(kBusLevelOf, IID_NULL, 0, DISPATCH_METHOD, &localParams, &result, nullptr,
                                         &argErr),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 0u);
    // The test still holds the reference from new after the refused call, and this release frees
    // the object.
    local->Release();

    // Every object released: the server frees them and ends.
    childDriver.ReleaseDispatch();
    thing.ReleaseDispatch();
    EXPECT_TRUE(WaitGone(pid, 20));
}

TEST_F(BusTest, MultipleUseSharesAProcessSingleUseStartsOneEach)
{
    COleDispatchDriver a(Create(CLSID_BusTest)), b(Create(CLSID_BusTest));
    ASSERT_NE(a.m_lpDispatch, nullptr);
    ASSERT_NE(b.m_lpDispatch, nullptr);
    EXPECT_EQ(PidOf(a), PidOf(b));
    LONG live = 0;
    a.InvokeHelper(kBusLive, DISPATCH_METHOD, VT_I4, &live, reinterpret_cast<const BYTE*>(VTS_NONE));
    // The count is kept per process: 2 means that both objects live in this server and that
    // nothing is left from earlier tests.
    EXPECT_EQ(live, 2);

    // A single-use class object serves one creation, so the second one needs a fresh process.
    COleDispatchDriver s1(Create(CLSID_BusTestSingle)), s2(Create(CLSID_BusTestSingle));
    ASSERT_NE(s1.m_lpDispatch, nullptr);
    ASSERT_NE(s2.m_lpDispatch, nullptr);
    const int p1 = PidOf(s1), p2 = PidOf(s2);
    EXPECT_NE(p1, p2);

    // Read before the release, since a can no longer be asked afterwards.
    const int pa = PidOf(a);
    a.ReleaseDispatch();
    // Here the wait is expected to run out: releasing one of two objects must not end the process
    // they share.
    EXPECT_FALSE(WaitGone(pa, 1)) << "b still lives there";
    b.ReleaseDispatch();
    s1.ReleaseDispatch();
    s2.ReleaseDispatch();
    EXPECT_TRUE(WaitGone(pa, 20));
    EXPECT_TRUE(WaitGone(p1, 20));
    EXPECT_TRUE(WaitGone(p2, 20));
}

TEST_F(BusTest, ScriptClientCallsByName)
{
    const std::string out = RunPython("calls org.tramelo.Tramelo.BusTest");
    // The number after a member's name is the VARTYPE of the result: 5 is VT_R8, 8 VT_BSTR, 9
    // VT_DISPATCH and 2 VT_I2. The four errors are an unknown name, a wrong argument count, a type
    // mismatch and a disconnected object; the last line expects a normal result after them.
    const std::string expected = "Add 5 6.5\n"
                                 "Name 8 Stütze\n"
                                 "Child 9 True\n"
                                 "LevelOf 2 1\n"
                                 "Level 2 1\n"
                                 "IDs [4, 0]\n"
                                 "Error name org.tramelo.Error 0x80020006\n"
                                 "Error count org.tramelo.Error 0x8002000E\n"
                                 "Error type org.tramelo.Error 0x80020005\n"
                                 "Error path org.tramelo.Error 0x80010108\n"
                                 "After 5 3.0\n";
    EXPECT_EQ(out, expected);
}

TEST_F(BusTest, ClientLeavingWithoutReleaseLetsTheServerEnd)
{
    // The script leaves its object unreleased, so the server can end only by noticing that the
    // client has gone from the bus.
    const std::string out = RunPython("leave org.tramelo.Tramelo.BusTest");
    // Output without a leading number gives 0, and the assertion then prints that output.
    const int pid = std::atoi(out.c_str());
    ASSERT_GT(pid, 0) << out;
    s_bus.NoteServer(pid);
    EXPECT_TRUE(WaitGone(pid, 20));
}

TEST_F(BusTest, OtherUsersAreRefused)
{
    // Only root can switch to another user id with setpriv.
    if (getuid() != 0)
        GTEST_SKIP() << "needs another user to call from";
    const std::string out =
        PrivateBus::Run("setpriv --reuid=65534 --regid=65534 --clear-groups " + std::string(PYTHON3_PATH) + " " +
                        s_bus.Share(BUS_CLIENT_PY) + " refused org.tramelo.Tramelo.BusTest");
    // 0x80070005 is E_ACCESSDENIED. The refusal comes as an ordinary error reply, so the client
    // learns the reason.
    EXPECT_EQ(out, "Refused org.tramelo.Error 0x80070005\n");
}

// Raw calls against an object, as any bus client could make them.
struct RawCall {
    const char* label;
    const char* member; // on the object, or "path" for a path without an object
    QList<QVariant> args;
    const char* hresult; // expected at the start of the error text
};

TEST_F(BusTest, BadCallsGiveTheErrorAndTheServerGoesOn)
{
    COleDispatchDriver thing(Create(CLSID_BusTest));
    ASSERT_NE(thing.m_lpDispatch, nullptr);
    const int pid = PidOf(thing);
    CString service, path;
    ASSERT_TRUE(ComBusProxyAddress(thing.m_lpDispatch, &service, &path));
    // Even an empty list has to go out as a WireList, since the signature of the message comes
    // from the C++ type.
    auto list = [](std::initializer_list<WireVariant> v) { return QVariant::fromValue(WireList(v)); };
    // Each case breaks one thing and names the HRESULT for it. The flags are wrapped with
    // fromValue to stay a 16-bit value on the wire; a plain number would be sent as a 32-bit
    // integer. In W(VT_R8, "abc") the declared type and the value disagree on purpose.
    const QList<RawCall> cases = {
        {"unknown name", "InvokeByName", {QString("Nichts"), QVariant::fromValue(quint16(1)), list({})}, "0x80020006"},
        {"unknown dispid", "Invoke", {qint32(77), QVariant::fromValue(quint16(1)), list({})}, "0x80020003"},
        {"too few", "Invoke", {qint32(kBusAdd), QVariant::fromValue(quint16(1)), list({W(VT_R8, 1.0)})}, "0x8002000E"},
        {"too many", "Invoke",
         {qint32(kBusAdd), QVariant::fromValue(quint16(1)), list({W(VT_R8, 1.0), W(VT_R8, 1.0), W(VT_R8, 1.0)})}, "0x8002000E"},
        {"text for number", "Invoke",
         {qint32(kBusAdd), QVariant::fromValue(quint16(1)), list({W(VT_R8, QString("abc")), W(VT_R8, 1.0)})}, "0x80020005"},
        {"bad vartype", "Invoke", {qint32(kBusAdd), QVariant::fromValue(quint16(1)), list({W(99, 1.0), W(VT_R8, 1.0)})}, "0x80020008"},
        {"number for object", "Invoke", {qint32(kBusLevelOf), QVariant::fromValue(quint16(1)), list({W(VT_DISPATCH, 5)})}, "0x80020005"},
        {"unknown object argument", "Invoke",
         {qint32(kBusLevelOf), QVariant::fromValue(quint16(1)),
          list({W(VT_DISPATCH, QVariant::fromValue(QDBusObjectPath("/org/tramelo/Object/424242")))})},
         "0x80020005"},
        {"wrong signature", "Invoke", {QString("Add")}, "0x8002000E"},
        {"unknown member", "Frobnicate", {}, "0x80020003"},
        {"unknown object", "path", {}, "0x80010108"},
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (const RawCall& c : cases) {
        const bool badPath = QString(c.member) == "path";
        QDBusMessage m = QDBusMessage::createMethodCall(
            QString::fromUtf8(service.GetString()),
            badPath ? QString("/org/tramelo/Object/999999") : QString::fromUtf8(path.GetString()),
            "org.tramelo.Dispatch", badPath ? QString("Invoke") : QString(c.member));
        // The arguments are valid here, so that the missing object is the only reason for the
        // error.
        if (badPath)
            m << qint32(kBusPid) << QVariant::fromValue(quint16(1)) << list({});
        for (const QVariant& a : c.args)
            m << a;
        QDBusMessage reply = bus.call(m);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << c.label;
        EXPECT_EQ(reply.errorName(), QString("org.tramelo.Error")) << c.label;
        EXPECT_TRUE(reply.errorMessage().startsWith(QString(c.hresult) + " ")) << c.label << ": "
                                                                               << reply.errorMessage().toStdString();
        // The code takes ten characters, as in 0x80020006, and a space follows; more than 11
        // therefore means that there is text after it.
        EXPECT_GT(reply.errorMessage().size(), 11) << c.label << ": the German text follows the code";
    }
    // After all the bad calls the same object must still add correctly, in the same process.
    double sum = 0;
    static const BYTE addParms[] = VTS_R8 VTS_R8;
    thing.InvokeHelper(kBusAdd, DISPATCH_METHOD, VT_R8, &sum, addParms, 1.0, 2.0);
    EXPECT_DOUBLE_EQ(sum, 3.0);
    EXPECT_EQ(PidOf(thing), pid);
    thing.ReleaseDispatch();
    EXPECT_TRUE(WaitGone(pid, 20));
}

TEST_F(BusTest, CallArrivingDuringANestedLoopIsAnsweredAfterItInOrder)
{
    COleDispatchDriver thing(Create(CLSID_BusTest));
    ASSERT_NE(thing.m_lpDispatch, nullptr);
    const int pid = PidOf(thing);
    CString service, path;
    ASSERT_TRUE(ComBusProxyAddress(thing.m_lpDispatch, &service, &path));
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Sends without waiting for the answer, so that several calls can be under way at once; -1
    // leaves the timeout to the library.
    auto call = [&](int dispid, WireList args) {
        QDBusMessage m = QDBusMessage::createMethodCall(QString::fromUtf8(service.GetString()),
                                                        QString::fromUtf8(path.GetString()), "org.tramelo.Dispatch",
                                                        "Invoke");
        m << qint32(dispid) << QVariant::fromValue(quint16(DISPATCH_METHOD)) << QVariant::fromValue(args);
        return bus.asyncCall(m, -1);
    };
    // The argument is the number of waiting calls that ends the nested loop. The two appends must
    // therefore be sent before any answer is awaited, or the loop would run into its time limit.
    QDBusPendingCall nest = call(kBusNest, {W(VT_I4, 2)});
    QDBusPendingCall a = call(kBusAppend, {W(VT_BSTR, QString("a"))});
    QDBusPendingCall b = call(kBusAppend, {W(VT_BSTR, QString("b"))});
    // Waits for the last call only: if the server answers in order, the two earlier answers must
    // already be here.
    b.waitForFinished();
    EXPECT_TRUE(nest.isFinished() && a.isFinished()) << "answered in order";
    nest.waitForFinished();
    a.waitForFinished();
    ASSERT_FALSE(nest.isError()) << nest.error().message().toStdString();
    // A structure arrives as a raw QDBusArgument and has to be unpacked into the pair of type and
    // value.
    WireVariant waiting = qdbus_cast<WireVariant>(nest.reply().arguments().value(0).value<QDBusArgument>());
    EXPECT_EQ(waiting.value.variant().toInt(), 2) << "both calls came during the loop and waited for its end";
    CString log;
    thing.InvokeHelper(kBusLog, DISPATCH_METHOD, VT_BSTR, &log, reinterpret_cast<const BYTE*>(VTS_NONE));
    // Nest writes the parentheses before and after its loop. An append run inside the loop would
    // have given (ab) instead.
    EXPECT_EQ(log, CString("()ab"));

    // A nested loop of the program's own (a dialog the user opened): the
    // call waits for its end.
    static const BYTE intParm[] = VTS_I4;
    static const BYTE textParm[] = VTS_BSTR;
    // Returns at once, as the server starts the loop from a timer after this call.
    thing.InvokeHelper(kBusNestLater, DISPATCH_METHOD, VT_EMPTY, nullptr, intParm, LONG(1));
    thing.InvokeHelper(kBusAppend, DISPATCH_METHOD, VT_EMPTY, nullptr, textParm, "c");
    thing.InvokeHelper(kBusLog, DISPATCH_METHOD, VT_BSTR, &log, reinterpret_cast<const BYTE*>(VTS_NONE));
    // The loop writes [ and ends when c is waiting, then writes ] and the count 1; c itself is
    // appended only after that.
    EXPECT_EQ(log, CString("()ab[]1c"));
    thing.ReleaseDispatch();
    EXPECT_TRUE(WaitGone(pid, 20));
}

} // namespace
