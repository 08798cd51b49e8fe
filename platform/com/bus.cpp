/*
 * Carries IDispatch calls over the D-Bus session bus, for client and server. A server gives each
 * class object its own connection; Handler queues the calls that arrive, and ComRunBusCalls takes
 * the queue in order, has Answer create, call or release objects, and sends the reply. A client
 * gets a CBusClassFactory, whose CreateInstance may start the server through the bus and wraps the
 * returned path in a CBusProxy. Both sides share the value format of ToWire and FromWire and the
 * error format of ErrorText and ErrorFromReply. Server state lives in one Server object whose
 * mutex covers the queue alone.
 */
#include "com/bus.h"

#include "com/client.h"
#include "com/server.h"
#include "reg/registry.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTimer>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

// A value on the wire: its VARTYPE next to the plain D-Bus value, signature (qv). The type travels
// along because the D-Bus value alone can't tell VT_EMPTY from VT_NULL or VT_ERROR from VT_I4.
struct BusVariant {
    quint16 vt = VT_EMPTY;
    QDBusVariant value;
};
using BusVariantList = QList<BusVariant>;
Q_DECLARE_METATYPE(BusVariant)
Q_DECLARE_METATYPE(BusVariantList)

QDBusArgument& operator<<(QDBusArgument& a, const BusVariant& v)
{
    a.beginStructure();
    a << v.vt << v.value;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, BusVariant& v)
{
    a.beginStructure();
    a >> v.vt >> v.value;
    a.endStructure();
    return a;
}

namespace {

const QString kError = QStringLiteral("org.tramelo.Error");
const QString kDispatch = QStringLiteral("org.tramelo.Dispatch");
const QString kFactory = QStringLiteral("org.tramelo.Factory");
const QString kRoot = QStringLiteral("/org/tramelo");
const QString kFactoryPath = QStringLiteral("/org/tramelo/Factory");
const QString kObjectPrefix = QStringLiteral("/org/tramelo/Object/");
// Timeout of the blocking calls: libdbus takes INT_MAX as no limit, while -1 would mean its
// default of about 25 seconds, which a server that is starting up or busy may exceed.
constexpr int kNoTimeout = INT_MAX;

// The static's initializer runs once, even with several threads. ComBusExportClassObject and
// ComBusGetClassObject call this before anything is sent, since QtDBus can't marshal BusVariant
// until it is registered.
void RegisterTypes()
{
    static const bool done = [] {
        qDBusRegisterMetaType<BusVariant>();
        qDBusRegisterMetaType<BusVariantList>();
        return true;
    }();
    (void)done;
}

QString Q(const CString& s) { return QString::fromUtf8(s.GetString()); }
CString C(const QString& s) { return CString(s.toUtf8().constData()); }

// ---- values on the wire ------------------------------------------------------

bool IsObjectPath(const QString& s)
{
    return s == QLatin1String("/") || s.startsWith(QLatin1Char('/'));
}

// The VARIANT a plain D-Bus value stands for; VT_EMPTY for none we know.
HRESULT NaturalVariant(const QVariant& q, VARIANT& v)
{
    VariantInit(&v);
    switch (q.metaType().id()) {
    case QMetaType::Bool:
        v.vt = VT_BOOL;
        v.boolVal = q.toBool() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    case QMetaType::UChar:
        v.vt = VT_UI1;
        v.bVal = static_cast<BYTE>(q.toUInt());
        return S_OK;
    case QMetaType::Short:
        v.vt = VT_I2;
        v.iVal = static_cast<SHORT>(q.toInt());
        return S_OK;
    case QMetaType::UShort:
    case QMetaType::Int:
        v.vt = VT_I4;
        v.lVal = q.toInt();
        return S_OK;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        qlonglong n = q.toLongLong(&ok);
        // toLongLong can wrap a large unsigned value and still report success:
        // 18446744073709551615 would come out as -1 and pass the range check below. So the
        // unsigned value is compared first.
        if (q.metaType().id() == QMetaType::ULongLong && q.toULongLong() > static_cast<qulonglong>(LONG_MAX))
            ok = false;
        // Wider integers pass only when they fit 32 bits: 4000000000 as a uint gives
        // DISP_E_OVERFLOW, 7 gives VT_I4.
        if (!ok || n < INT32_MIN || n > INT32_MAX)
            return DISP_E_OVERFLOW;
        v.vt = VT_I4;
        v.lVal = static_cast<LONG>(n);
        return S_OK;
    }
    case QMetaType::Double:
        v.vt = VT_R8;
        v.dblVal = q.toDouble();
        return S_OK;
    case QMetaType::QString:
        v.vt = VT_BSTR;
        v.bstrVal = AfxAllocSysString(C(q.toString()));
        return v.bstrVal ? S_OK : E_OUTOFMEMORY;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

bool KnownType(VARTYPE vt)
{
    switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_BSTR: case VT_DISPATCH:
    case VT_ERROR: case VT_BOOL: case VT_VARIANT: case VT_UNKNOWN: case VT_UI1:
        return true;
    default:
        return false;
    }
}

// Object path inside a value, if it is one.
bool PathOf(const QVariant& q, QString& path)
{
    if (q.metaType().id() == qMetaTypeId<QDBusObjectPath>()) {
        path = q.value<QDBusObjectPath>().path();
        return true;
    }
    if (q.metaType().id() == QMetaType::QString && IsObjectPath(q.toString())) {
        path = q.toString();
        return true;
    }
    return false;
}

// From (vartype, value); resolve turns a path into an object with a
// reference (null for "/"), or fails.
template <class Resolve>
HRESULT FromWire(const BusVariant& in, VARIANT& out, Resolve&& resolve)
{
    VariantInit(&out);
    const VARTYPE vt = in.vt;
    if (!KnownType(vt))
        return DISP_E_BADVARTYPE;
    const QVariant q = in.value.variant();
    if (vt == VT_EMPTY || vt == VT_NULL) {
        out.vt = vt;
        return S_OK;
    }
    if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
        QString path;
        if (!PathOf(q, path))
            return DISP_E_TYPEMISMATCH;
        IDispatch* d = nullptr;
        HRESULT hr = resolve(path, d);
        if (FAILED(hr))
            return hr;
        // The reference that resolve returned passes to out, and whoever clears out gives it back.
        out.vt = vt;
        out.pdispVal = d;
        return S_OK;
    }
    // An HRESULT may come signed or unsigned: 0x80020004 as 2147614724 or as -2147352572 ends in
    // the same 32 bits after the cast. A string is refused even if toLongLong could parse it.
    if (vt == VT_ERROR) {
        bool ok = false;
        qlonglong n = q.toLongLong(&ok);
        if (!ok || q.metaType().id() == QMetaType::QString)
            return DISP_E_TYPEMISMATCH;
        out.vt = VT_ERROR;
        out.scode = static_cast<SCODE>(n);
        return S_OK;
    }
    VARIANT natural;
    HRESULT hr = NaturalVariant(q, natural);
    if (FAILED(hr))
        return hr;
    // VT_VARIANT asks for no type in particular, so the natural one is kept, and its contents now
    // belong to out. A value of another type is converted below: an integer 5 marked VT_R8 arrives
    // as 5.0.
    if (vt == VT_VARIANT || natural.vt == vt) {
        out = natural;
        return S_OK;
    }
    hr = VariantChangeType(&out, &natural, 0, vt);
    VariantClear(&natural);
    return hr;
}

// To (vartype, value); path names an object for the wire ("/" for none).
template <class PathFor>
HRESULT ToWire(const VARIANT& in, BusVariant& out, PathFor&& pathFor)
{
    VARIANT v;
    VariantInit(&v);
    // Works on a copy with by-reference variants resolved, so the switch sees plain types and the
    // caller's variant stays untouched. Each exit below has to clear the copy.
    HRESULT hr = VariantCopyInd(&v, &in);
    if (FAILED(hr))
        return hr;
    out.vt = v.vt;
    QVariant q;
    switch (v.vt) {
    // A D-Bus variant can't be empty, so a zero fills the place; FromWire looks at vt first and
    // ignores it.
    case VT_EMPTY: case VT_NULL: q = QVariant::fromValue(qint32(0)); break;
    case VT_I2: q = QVariant::fromValue(qint16(v.iVal)); break;
    case VT_I4: q = QVariant::fromValue(qint32(v.lVal)); break;
    case VT_ERROR: q = QVariant::fromValue(qint32(v.scode)); break;
    case VT_R4: q = QVariant::fromValue(double(v.fltVal)); break;
    case VT_R8: case VT_DATE: q = QVariant::fromValue(v.dblVal); break;
    case VT_BOOL: q = QVariant::fromValue(v.boolVal != 0); break;
    case VT_UI1: q = QVariant::fromValue(uchar(v.bVal)); break;
    case VT_BSTR: q = QVariant::fromValue(Q(AfxStringFromBSTR(v.bstrVal))); break;
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        IDispatch* d = nullptr;
        if (v.punkVal && FAILED(v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d)))) {
            VariantClear(&v);
            return DISP_E_TYPEMISMATCH;
        }
        QString path = QStringLiteral("/");
        hr = d ? pathFor(d, path) : S_OK;
        if (d)
            d->Release();
        if (FAILED(hr)) {
            VariantClear(&v);
            return hr;
        }
        // An object that came as VT_UNKNOWN goes out as VT_DISPATCH, since the query above has
        // shown that it has that interface.
        out.vt = VT_DISPATCH;
        q = QVariant::fromValue(QDBusObjectPath(path));
        break;
    }
    default:
        VariantClear(&v);
        return DISP_E_BADVARTYPE;
    }
    VariantClear(&v);
    out.value = QDBusVariant(q);
    return S_OK;
}

// Builds the message of an error reply, a code and a text split by a space. ErrorFromReply reads
// the code back as hexadecimal, so the two must change together. An empty text is replaced by the
// standard text of hr.
QString ErrorText(HRESULT hr, const CString& text)
{
    return QString::asprintf("0x%08X ", static_cast<unsigned>(hr)) + Q(text.IsEmpty() ? ComErrorText(hr) : text);
}

// ---- server ------------------------------------------------------------------

struct Exported {
    IDispatch* disp = nullptr; // one reference, the table's
    std::map<QString, long> refs; // per client
};

// One registered class object with its own bus connection. An entry stays in Server::classes after
// a revoke, with factory set to null, because the connection still carries the objects created
// through it. owned says that this process holds the bus name, used that a single-use class has
// made its object.
struct ClassExport {
    DWORD cookie = 0;
    CLSID clsid{};
    IClassFactory* factory = nullptr;
    bool singleUse = false;
    bool used = false;
    bool owned = false;
    QString busName;
    QString connection;
};

// One entry of the queue: a method call to answer or, with goneClient set, the notice that a
// client has left. Both kinds share the queue so that calls a client sent earlier run before its
// references are dropped.
struct PendingCall {
    QDBusMessage message;
    QString connection;
    QString goneClient; // instead of a call: a client left the bus
};

class Handler;

// Members other than pending are used without a lock, so new code may touch them only on the
// thread that runs the calls.
struct Server {
    std::mutex mutex; // the pending calls; handleMessage may run on Qt's bus thread
    std::deque<PendingCall> pending;
    bool running = false;
    void (*wake)() = nullptr;
    void (*lastGone)() = nullptr;
    void (*makeApp)() = nullptr;

    std::vector<ClassExport> classes;
    std::vector<std::unique_ptr<Handler>> handlers;
    // objects and ids are the two directions of one table, number to object and object to number,
    // and must change together. next only counts up, so a stale path doesn't lead to a different
    // object.
    std::map<quint64, Exported> objects;
    std::map<IDispatch*, quint64> ids;
    quint64 next = 1;
    std::map<QString, bool> uidOk;
    std::set<QString> clients;
    std::vector<std::unique_ptr<QDBusServiceWatcher>> watchers;
    std::unique_ptr<QTimer> connectionCheck;
    int connectionCount = 0;
};

Server& S()
{
    static Server* s = new Server; // outlives the static destructors of its users
    return *s;
}

// Runs on the application's thread, where the queued invocation puts it. With a wake callback the
// program decides when to call ComRunBusCalls; without one the queue is run at once.
void WakeOwner()
{
    if (S().wake)
        S().wake();
    else
        ComRunBusCalls();
}

class Handler : public QDBusVirtualObject {
public:
    explicit Handler(QString connection) : m_connection(std::move(connection)) {}

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        if (message.interface().startsWith(QLatin1String("org.freedesktop.DBus.")))
            return false;
        {
            std::lock_guard<std::mutex> guard(S().mutex);
            S().pending.push_back({message, m_connection, QString()});
        }
        // Nothing is executed here, since this may be Qt's bus thread; the posted event moves the
        // work to the application's thread. Returning true tells Qt the message is taken, and
        // ComRunBusCalls sends the reply later. Without an application the entry waits for the
        // next ComRunBusCalls.
        if (auto* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, &WakeOwner, Qt::QueuedConnection);
        return true;
    }

    // The signatures given here have to match those that Answer checks, such as a(qv) for the
    // arguments. A path of neither kind gets an empty description.
    QString introspect(const QString& path) const override
    {
        if (path == kFactoryPath)
            return QStringLiteral("<interface name=\"org.tramelo.Factory\">"
                                  "<method name=\"CreateInstance\"><arg name=\"object\" type=\"o\" direction=\"out\"/></method>"
                                  "</interface>");
        if (path.startsWith(kObjectPrefix))
            return QStringLiteral(
                "<interface name=\"org.tramelo.Dispatch\">"
                "<method name=\"Invoke\"><arg name=\"dispid\" type=\"i\" direction=\"in\"/>"
                "<arg name=\"flags\" type=\"q\" direction=\"in\"/><arg name=\"args\" type=\"a(qv)\" direction=\"in\"/>"
                "<arg name=\"result\" type=\"(qv)\" direction=\"out\"/></method>"
                "<method name=\"InvokeByName\"><arg name=\"name\" type=\"s\" direction=\"in\"/>"
                "<arg name=\"flags\" type=\"q\" direction=\"in\"/><arg name=\"args\" type=\"a(qv)\" direction=\"in\"/>"
                "<arg name=\"result\" type=\"(qv)\" direction=\"out\"/></method>"
                "<method name=\"GetIDsOfNames\"><arg name=\"names\" type=\"as\" direction=\"in\"/>"
                "<arg name=\"ids\" type=\"ai\" direction=\"out\"/></method>"
                "<method name=\"Release\"/>"
                "</interface>");
        return QString();
    }

private:
    QString m_connection;
};

// Finds revoked entries too; Answer depends on that to learn which class an old connection stood
// for. The pointer goes into a vector and is good only until a class is added.
ClassExport* ClassOfConnection(const QString& connection)
{
    for (auto& c : S().classes)
        if (c.connection == connection)
            return &c;
    return nullptr;
}

ClassExport* ActiveClass(REFCLSID clsid)
{
    for (auto& c : S().classes)
        if (c.factory && IsEqualCLSID(c.clsid, clsid))
            return &c;
    return nullptr;
}

void NotifyIfEmpty()
{
    if (S().objects.empty() && S().lastGone)
        S().lastGone();
}

// Drops a client's references; objects nobody holds are released.
void DropClient(const QString& client)
{
    auto& s = S();
    s.clients.erase(client);
    // Objects leave both maps first and are released after the loop. A Release can run code that
    // comes back to the tables, which would upset the iteration.
    std::vector<IDispatch*> gone;
    for (auto it = s.objects.begin(); it != s.objects.end();) {
        it->second.refs.erase(client);
        if (it->second.refs.empty()) {
            gone.push_back(it->second.disp);
            s.ids.erase(it->second.disp);
            it = s.objects.erase(it);
        } else {
            ++it;
        }
    }
    if (gone.empty())
        return;
    for (IDispatch* d : gone)
        ComGuardedCall([&] { d->Release(); return S_OK; });
    NotifyIfEmpty();
}

// Forgets all objects and clients whatever their counts, for when the connection is lost and no
// Release can arrive. As in DropClient, the tables are emptied before the first object is
// released.
void DropAll()
{
    auto& s = S();
    std::vector<IDispatch*> gone;
    for (auto& [n, e] : s.objects)
        gone.push_back(e.disp);
    s.objects.clear();
    s.ids.clear();
    s.clients.clear();
    for (IDispatch* d : gone)
        ComGuardedCall([&] { d->Release(); return S_OK; });
    if (!gone.empty())
        NotifyIfEmpty();
}

// A client's references go in turn with the calls, never inside another
// loop than the one that runs them.
void QueueClientGone(const QString& client)
{
    {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().pending.push_back({QDBusMessage(), QString(), client});
    }
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &WakeOwner, Qt::QueuedConnection);
}

// A client is watched once, however many objects it gets, until DropClient takes its name out of
// clients. The watch covers a client that ends without sending Release.
void WatchClient(const QDBusConnection& conn, const QString& client)
{
    auto& s = S();
    if (s.clients.count(client))
        return;
    s.clients.insert(client);
    auto watcher = std::make_unique<QDBusServiceWatcher>(client, conn, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(watcher.get(), &QDBusServiceWatcher::serviceUnregistered, [](const QString& name) {
        QueueClientGone(name);
    });
    s.watchers.push_back(std::move(watcher));
    // It may have gone before the watch began.
    if (!conn.interface()->isServiceRegistered(client).value())
        QueueClientGone(client);
}

// Hands disp (the caller's reference stays the caller's) to client.
QString Export(const QDBusConnection& conn, const QString& client, IDispatch* disp)
{
    auto& s = S();
    quint64 n;
    auto it = s.ids.find(disp);
    if (it == s.ids.end()) {
        // An object already in the table keeps its number, so one pointer has one path for all
        // clients. The table takes a single reference when the entry is made, however often the
        // object is handed out.
        n = s.next++;
        disp->AddRef();
        s.ids[disp] = n;
        s.objects[n].disp = disp;
    } else {
        n = it->second;
    }
    // Each hand-out counts: a client that got the object twice has to send Release twice.
    // CBusProxy does so with one message per proxy.
    ++s.objects[n].refs[client];
    WatchClient(conn, client);
    return kObjectPrefix + QString::number(n);
}

// Turns /org/tramelo/Object/7 into 7 and looks that up; another prefix, a tail that is no number
// or an unknown number gives null. The pointer survives changes to other entries, as std::map
// doesn't move them, but not the erasing of its own.
Exported* FindObject(const QString& path, quint64* id = nullptr)
{
    if (!path.startsWith(kObjectPrefix))
        return nullptr;
    bool ok = false;
    quint64 n = path.mid(kObjectPrefix.size()).toULongLong(&ok);
    if (!ok)
        return nullptr;
    auto it = S().objects.find(n);
    if (it == S().objects.end())
        return nullptr;
    if (id)
        *id = n;
    return &it->second;
}

struct Failure {
    HRESULT hr;
    CString text;
};

// Admits callers that run under the same user id as this process. The answer is cached by the
// sender's bus name, so later calls don't ask the bus again; a failed query counts as a refusal
// and is cached too.
bool SenderAllowed(const QDBusConnection& conn, const QString& sender)
{
    auto& cache = S().uidOk;
    auto it = cache.find(sender);
    if (it != cache.end())
        return it->second;
    QDBusReply<uint> uid = conn.interface()->serviceUid(sender);
    bool ok = uid.isValid() && uid.value() == static_cast<uint>(getuid());
    cache[sender] = ok;
    return ok;
}

// Runs one call on an object and builds the reply. args owns the unpacked arguments; block is a
// second array in the order IDispatch wants and holds plain copies, which must not be cleared as
// well.
QDBusMessage RunInvoke(const QDBusMessage& msg, const QDBusConnection& conn, Exported& obj, DISPID dispid, quint16 flags,
                       const QVariant& rawArgs)
{
    // In a received message service() is the sender, so this is the client's bus name, under which
    // its references are counted.
    const QString client = msg.service();
    BusVariantList list = qdbus_cast<BusVariantList>(rawArgs.value<QDBusArgument>());
    const int n = static_cast<int>(list.size());
    std::vector<VARIANT> args(static_cast<size_t>(n));
    for (auto& a : args)
        VariantInit(&a);
    auto clearArgs = [&] {
        for (auto& a : args)
            VariantClear(&a);
    };
    for (int i = 0; i < n; ++i) {
        HRESULT hr = FromWire(list[i], args[static_cast<size_t>(i)], [](const QString& path, IDispatch*& d) -> HRESULT {
            d = nullptr;
            if (path == QLatin1String("/"))
                return S_OK;
            Exported* e = FindObject(path);
            if (!e)
                return DISP_E_TYPEMISMATCH;
            d = e->disp;
            d->AddRef();
            return S_OK;
        });
        if (FAILED(hr)) {
            clearArgs();
            CString text;
            text.Format("Argument %d: %s", i + 1, ComErrorText(hr).GetString());
            return msg.createErrorReply(kError, ErrorText(hr, text));
        }
    }
    // The block holds them in reverse order.
    std::vector<VARIANT> block(static_cast<size_t>(n));
    // With three arguments a, b, c the block becomes c, b, a: i = 0 goes to index 2 and i = 2 to
    // index 0. A property put sends its new value last, so that lands at index 0.
    for (int i = 0; i < n; ++i)
        block[static_cast<size_t>(n - 1 - i)] = args[static_cast<size_t>(i)];
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS dp{block.data(), nullptr, static_cast<UINT>(n), 0};
    // IDispatch wants the value of a property put as a named argument, DISPID_PROPERTYPUT, and
    // named arguments come first in the block; the reversal has already put it there.
    if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && n > 0) {
        dp.rgdispidNamedArgs = &named;
        dp.cNamedArgs = 1;
    }
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO excep{};
    UINT argErr = 0;
    IDispatch* disp = obj.disp;
    disp->AddRef(); // the call may release the object's last reference through another path
    HRESULT hr = ComGuardedCall(
        [&] { return disp->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, &result, &excep, &argErr); });
    disp->Release();
    clearArgs();
    CString description;
    if (excep.bstrDescription)
        description = AfxStringFromBSTR(excep.bstrDescription);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrHelpFile);
    if (FAILED(hr)) {
        VariantClear(&result);
        // An exception without a description gets the text of its scode. For other errors the
        // description is dropped and ErrorText takes the standard text of hr.
        if (hr == DISP_E_EXCEPTION && excep.scode && description.IsEmpty())
            description = ComErrorText(excep.scode);
        return msg.createErrorReply(kError, ErrorText(hr, hr == DISP_E_EXCEPTION ? description : CString()));
    }
    BusVariant out;
    // A returned object enters the table for this client before the result is cleared, so the
    // table's reference keeps it alive when the result gives up its own.
    hr = ToWire(result, out, [&](IDispatch* d, QString& path) {
        path = Export(conn, client, d);
        return S_OK;
    });
    VariantClear(&result);
    if (FAILED(hr))
        return msg.createErrorReply(kError, ErrorText(hr, CString()));
    return msg.createReply(QVariant::fromValue(out));
}

// Carries out one call and returns its reply, success or error. The path decides first: the
// factory path creates an object, others are looked up in the table, and then the member name
// picks the action. Signatures are compared before arguments are unpacked, which is why the code
// below may index them without checks.
QDBusMessage Answer(const QDBusMessage& msg, const QDBusConnection& conn, ClassExport* cls)
{
    const QString path = msg.path();
    const QString member = msg.member();
    const QString sig = msg.signature();
    const QString client = msg.service();
    auto fail = [&](HRESULT hr, const CString& text = CString()) {
        return msg.createErrorReply(kError, ErrorText(hr, text));
    };
    if (!SenderAllowed(conn, client))
        return fail(E_ACCESSDENIED, "Aufrufe anderer Benutzer werden abgewiesen.");
    if (!msg.interface().isEmpty() && msg.interface() != kDispatch && msg.interface() != kFactory)
        return fail(DISP_E_UNKNOWNINTERFACE);

    if (path == kFactoryPath) {
        if (member != QLatin1String("CreateInstance"))
            return fail(DISP_E_MEMBERNOTFOUND);
        if (!sig.isEmpty())
            return fail(DISP_E_BADPARAMCOUNT);
        // A request the bus delivered while the class object was registered
        // again: the class object registered now answers it.
        if (cls && !cls->factory)
            cls = ActiveClass(cls->clsid);
        // A single-use class that has made its object refuses, even if the request was on its way
        // before the name was given up.
        if (!cls || !cls->factory || (cls->singleUse && cls->used))
            return fail(CO_E_OBJNOTREG);
        IDispatch* disp = nullptr;
        const QString connection = cls->connection; // the factory may register classes and move cls
        // The reference is held across the call, because the class may be revoked and its factory
        // released while CreateInstance runs.
        IClassFactory* factory = cls->factory;
        factory->AddRef();
        HRESULT hr = ComGuardedCall(
            [&] { return factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&disp)); });
        factory->Release();
        if (FAILED(hr) || !disp)
            return fail(FAILED(hr) ? hr : E_NOINTERFACE);
        QString objPath = Export(conn, client, disp);
        disp->Release();
        // The entry is looked up again, as the vector may have grown. A single-use class gives up
        // its bus name after the first object, so that the bus can start another process for the
        // next request; the object stays reachable through the connection's unique name.
        if (ClassExport* c = ClassOfConnection(connection); c && c->singleUse) {
            c->used = true;
            if (c->owned) {
                QDBusConnection(c->connection).unregisterService(c->busName);
                c->owned = false;
            }
        }
        return msg.createReply(QVariant::fromValue(QDBusObjectPath(objPath)));
    }

    quint64 id = 0;
    Exported* obj = FindObject(path, &id);
    if (!obj)
        return fail(RPC_E_DISCONNECTED, CString("Das Objekt ") + C(path) + " gibt es nicht.");

    if (member == QLatin1String("Release")) {
        if (!sig.isEmpty())
            return fail(DISP_E_BADPARAMCOUNT);
        auto it = obj->refs.find(client);
        if (it == obj->refs.end())
            return fail(E_UNEXPECTED, "Der Aufrufer hält keinen Verweis auf das Objekt.");
        if (--it->second == 0)
            obj->refs.erase(it);
        if (obj->refs.empty()) {
            // obj points into the entry that is erased here, so the pointer is saved first. The
            // object is released after it has left both maps, since its destructor may run code
            // that uses them.
            IDispatch* d = obj->disp;
            S().ids.erase(d);
            S().objects.erase(id);
            ComGuardedCall([&] { d->Release(); return S_OK; });
            NotifyIfEmpty();
        }
        return msg.createReply();
    }
    if (member == QLatin1String("GetIDsOfNames")) {
        if (sig != QLatin1String("as"))
            return fail(DISP_E_BADPARAMCOUNT);
        const QStringList names = msg.arguments().value(0).toStringList();
        if (names.isEmpty())
            return fail(E_INVALIDARG);
        std::vector<std::u16string> wide;
        std::vector<LPOLESTR> ptrs;
        for (const QString& s : names)
            wide.push_back(CString(s.toUtf8().constData()).ToUtf16());
        // The pointers are taken only when wide is complete: growing the vector would move the
        // strings and, for short ones, their characters too.
        for (auto& w : wide)
            ptrs.push_back(w.data());
        std::vector<DISPID> ids(ptrs.size(), DISPID_UNKNOWN);
        HRESULT hr = ComGuardedCall([&] {
            return obj->disp->GetIDsOfNames(IID_NULL, ptrs.data(), static_cast<UINT>(ptrs.size()), LOCALE_USER_DEFAULT,
                                            ids.data());
        });
        if (FAILED(hr))
            return fail(hr);
        QList<int> out(ids.begin(), ids.end());
        return msg.createReply(QVariant::fromValue(out));
    }
    if (member == QLatin1String("Invoke")) {
        if (sig != QLatin1String("iqa(qv)"))
            return fail(DISP_E_BADPARAMCOUNT, "Invoke erwartet (i dispid, q flags, a(qv) args), nicht (" + C(sig) + ").");
        const auto a = msg.arguments();
        return RunInvoke(msg, conn, *obj, a[0].toInt(), static_cast<quint16>(a[1].toUInt()), a[2]);
    }
    if (member == QLatin1String("InvokeByName")) {
        if (sig != QLatin1String("sqa(qv)"))
            return fail(DISP_E_BADPARAMCOUNT, "InvokeByName erwartet (s name, q flags, a(qv) args), nicht (" + C(sig) + ").");
        const auto a = msg.arguments();
        std::u16string name = C(a[0].toString()).ToUtf16();
        LPOLESTR p = name.data();
        DISPID dispid = DISPID_UNKNOWN;
        // Resolves the name on this side, which saves the client a round trip, and then goes on as
        // for Invoke.
        HRESULT hr = ComGuardedCall([&] { return obj->disp->GetIDsOfNames(IID_NULL, &p, 1, LOCALE_USER_DEFAULT, &dispid); });
        if (FAILED(hr))
            return fail(hr, CString("Unbekannter Name: ") + C(a[0].toString()));
        return RunInvoke(msg, conn, *obj, dispid, static_cast<quint16>(a[1].toUInt()), a[2]);
    }
    return fail(DISP_E_MEMBERNOTFOUND);
}

// Runs once a second on the timer that ComBusExportClassObject starts. One lost connection is
// enough to stop the timer and drop all objects.
void CheckConnections()
{
    auto& s = S();
    for (auto& c : s.classes)
        if (!QDBusConnection(c.connection).isConnected()) {
            // The session is gone: nobody can reach or release the objects any more.
            s.connectionCheck->stop();
            const bool had = !s.objects.empty();
            DropAll();
            // DropAll has called lastGone itself if there were objects to release. With an empty
            // table it stays silent, so the callback is made here; otherwise a server without
            // objects wouldn't hear that the bus is gone.
            if (!had && s.lastGone)
                s.lastGone();
            return;
        }
}

QDBusConnection ClientBus()
{
    return QDBusConnection::sessionBus();
}

// ---- client -------------------------------------------------------------------

HRESULT ErrorFromReply(const QDBusMessage& reply, EXCEPINFO* excep)
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return S_OK;
    if (reply.errorName() == kError) {
        const QString text = reply.errorMessage();
        bool ok = false;
        // "0x80020009 Datei fehlt" gives DISP_E_EXCEPTION and, in excep, the description "Datei
        // fehlt". A code that can't be read or that means success becomes E_FAIL, so an error
        // reply never looks like a success.
        HRESULT hr = static_cast<HRESULT>(text.section(QLatin1Char(' '), 0, 0).toUInt(&ok, 16));
        if (!ok || SUCCEEDED(hr))
            hr = E_FAIL;
        if (hr == DISP_E_EXCEPTION && excep) {
            *excep = EXCEPINFO{};
            excep->bstrDescription = AfxAllocSysString(C(text.section(QLatin1Char(' '), 1)));
            excep->bstrSource = AfxAllocSysString("Tramelo");
            excep->scode = DISP_E_EXCEPTION;
        }
        return hr;
    }
    const QString name = reply.errorName();
    // The bus itself answers with these when nobody owns the name and no server could be started.
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn")))
        return CO_E_SERVER_EXEC_FAILURE;
    if (name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied"))
        return E_ACCESSDENIED;
    return RPC_E_DISCONNECTED;
}

// Stands for one object in a server process. Its local reference count is separate from the
// server's: whatever the number of AddRef calls here, the server counts one reference per proxy,
// given back by one Release message. Each path received from the server is wrapped in a new proxy,
// which matches the count that Export added.
class CBusProxy final : public IDispatch {
public:
    CBusProxy(QString service, QString path) : m_service(std::move(service)), m_path(std::move(path)) {}

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        return ComQueryInterface(this, riid, ppv, {&IID_IUnknown, &IID_IDispatch});
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
    STDMETHOD_(ULONG, Release)() override
    {
        ULONG n = --m_refs;
        if (n == 0) {
            QDBusMessage m = QDBusMessage::createMethodCall(m_service, m_path, kDispatch, QStringLiteral("Release"));
            ClientBus().send(m); // nothing to wait for
            delete this;
        }
        return n;
    }
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override
    {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo** ppTInfo) override
    {
        if (ppTInfo)
            *ppTInfo = nullptr;
        return DISP_E_BADINDEX;
    }
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        if (!IsEqualIID(riid, IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        if (!names || !ids || count == 0)
            return E_INVALIDARG;
        QStringList list;
        for (UINT i = 0; i < count; ++i)
            list << Q(names[i] ? CString::FromUtf16(std::u16string_view(names[i])) : CString());
        QDBusMessage m = QDBusMessage::createMethodCall(m_service, m_path, kDispatch, QStringLiteral("GetIDsOfNames"));
        m << list;
        QDBusMessage reply = ClientBus().call(m, QDBus::Block, kNoTimeout);
        HRESULT hr = ErrorFromReply(reply, nullptr);
        // ids is filled before the error check, so that the caller finds DISPID_UNKNOWN in every
        // slot after a failed call.
        for (UINT i = 0; i < count; ++i)
            ids[i] = DISPID_UNKNOWN;
        if (FAILED(hr))
            return hr;
        const QVariant v = reply.arguments().value(0);
        QList<int> out = v.canConvert<QDBusArgument>() ? qdbus_cast<QList<int>>(v.value<QDBusArgument>())
                                                       : v.value<QList<int>>();
        for (UINT i = 0; i < count && i < static_cast<UINT>(out.size()); ++i)
            ids[i] = out[static_cast<int>(i)];
        return S_OK;
    }
    STDMETHOD(Invoke)(DISPID dispid, REFIID riid, LCID, WORD flags, DISPPARAMS* dp, VARIANT* result,
                      EXCEPINFO* excep, UINT* argErr) override
    {
        if (!IsEqualIID(riid, IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        if (result)
            VariantInit(result);
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        if (!dp)
            dp = &none;
        if ((dp->cArgs && !dp->rgvarg) || dp->cNamedArgs > dp->cArgs)
            return E_INVALIDARG;
        const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
        // The wire format has no place for argument names. The one exception is the value of a
        // property put, which RunInvoke recognizes by the flags and names again.
        if (dp->cNamedArgs > 1 || (dp->cNamedArgs == 1 && (!put || !dp->rgdispidNamedArgs ||
                                                           dp->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)))
            return DISP_E_NONAMEDARGS;
        // Declared order: the positional arguments reversed, a put's value last.
        std::vector<UINT> order;
        // The test uses the old i and the body the lowered one, so an unsigned index can count
        // down to slot 0. Three arguments with one named give slots 2 and 1, then slot 0 as the
        // value.
        for (UINT i = dp->cArgs; i-- > dp->cNamedArgs;)
            order.push_back(i);
        if (dp->cNamedArgs == 1)
            order.push_back(0);
        BusVariantList list;
        for (UINT slot : order) {
            BusVariant bv;
            HRESULT hr = ToWire(dp->rgvarg[slot], bv, [&](IDispatch* d, QString& path) -> HRESULT {
                CString service, p;
                // An object can be passed only if it is a proxy with the same bus name, because
                // the server looks the path up in its own table. Local objects and those of other
                // servers fail here.
                if (!ComBusProxyAddress(d, &service, &p) || Q(service) != m_service)
                    return DISP_E_TYPEMISMATCH;
                path = Q(p);
                return S_OK;
            });
            if (FAILED(hr)) {
                // The index refers to rgvarg, as callers of Invoke expect, not to the position on
                // the wire.
                if (argErr)
                    *argErr = slot;
                return hr;
            }
            list << bv;
        }
        QDBusMessage m = QDBusMessage::createMethodCall(m_service, m_path, kDispatch, QStringLiteral("Invoke"));
        m << qint32(dispid) << QVariant::fromValue(quint16(flags)) << QVariant::fromValue(list);
        QDBusMessage reply = ClientBus().call(m, QDBus::Block, kNoTimeout);
        HRESULT hr = ErrorFromReply(reply, excep);
        if (FAILED(hr))
            return hr;
        const QVariant raw = reply.arguments().value(0);
        if (!raw.canConvert<QDBusArgument>())
            return S_OK;
        BusVariant out = qdbus_cast<BusVariant>(raw.value<QDBusArgument>());
        VARIANT v;
        hr = FromWire(out, v, [&](const QString& path, IDispatch*& d) -> HRESULT {
            d = path == QLatin1String("/") ? nullptr : new CBusProxy(m_service, path);
            return S_OK;
        });
        if (FAILED(hr))
            return hr;
        // Ownership of v goes to the caller. An unwanted result must still be cleared: a returned
        // object is a new proxy, and its final Release tells the server to drop the reference it
        // counted.
        if (result)
            *result = v;
        else
            VariantClear(&v);
        return S_OK;
    }

    const QString& Service() const { return m_service; }
    const QString& Path() const { return m_path; }

private:
    ~CBusProxy() = default;

    std::atomic<ULONG> m_refs{1};
    QString m_service;
    QString m_path;
};

class CBusClassFactory final : public IClassFactory {
public:
    explicit CBusClassFactory(QString busName) : m_busName(std::move(busName)) {}

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        return ComQueryInterface(this, riid, ppv, {&IID_IUnknown, &IID_IClassFactory});
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
    STDMETHOD_(ULONG, Release)() override
    {
        ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }
    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        QDBusConnection bus = ClientBus();
        if (!bus.isConnected())
            return CO_E_SERVER_EXEC_FAILURE;
        QDBusMessage m = QDBusMessage::createMethodCall(m_busName, kFactoryPath, kFactory, QStringLiteral("CreateInstance"));
        m.setAutoStartService(true);
        QDBusMessage reply = bus.call(m, QDBus::Block, kNoTimeout);
        HRESULT hr = ErrorFromReply(reply, nullptr);
        if (FAILED(hr))
            return hr;
        const QVariant v = reply.arguments().value(0);
        if (v.metaType().id() != qMetaTypeId<QDBusObjectPath>())
            return E_UNEXPECTED;
        // The object lives on the connection that answered, whatever becomes of the name.
        auto* proxy = new CBusProxy(reply.service(), v.value<QDBusObjectPath>().path());
        // The proxy starts with one reference, which is given back after the query. If riid isn't
        // supported this destroys the proxy, and its Release message frees the object in the
        // server.
        hr = proxy->QueryInterface(riid, ppv);
        proxy->Release();
        return hr;
    }
    STDMETHOD(LockServer)(BOOL) override { return S_OK; }

private:
    ~CBusClassFactory() = default;

    std::atomic<ULONG> m_refs{1};
    QString m_busName;
};

bool SetString(const CString& path, const char* name, const CString& value)
{
    HKEY h = nullptr;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueEx(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                            static_cast<DWORD>(value.GetLength() + 1));
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

bool ReadString(const CString& path, const char* name, CString& out)
{
    HKEY h = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueEx(h, name, nullptr, &type, nullptr, &size);
    // Only a non-empty REG_SZ of at most 65536 bytes is read; other values end as
    // ERROR_INVALID_PARAMETER and leave out unchanged.
    if (rc == ERROR_SUCCESS && type == REG_SZ && size > 0 && size <= 65536) {
        std::string buf(size, '\0');
        rc = RegQueryValueEx(h, name, nullptr, &type, reinterpret_cast<LPBYTE>(buf.data()), &size);
        if (rc == ERROR_SUCCESS)
            out = CString(buf.c_str());
    } else if (rc == ERROR_SUCCESS) {
        rc = ERROR_INVALID_PARAMETER;
    }
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

// One argument of a service file's Exec line, quoted when it needs it.
std::string ExecQuote(const std::string& s)
{
    // An argument without special characters stays as it is. /opt/My App/app is put in quotes for
    // its space, and inside them a quote, backslash, dollar sign or backquote gets a backslash.
    if (!s.empty() && s.find_first_of(" \t\"'\\$`") == std::string::npos)
        return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\' || c == '$' || c == '`')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Applies the D-Bus rules for well-known names: at most 255 characters, at least two elements
// split by dots, none empty and none beginning with a digit. org.tramelo.App passes;
// org.tramelo.3D fails at the 3, and a trailing dot fails because start is still true at the end.
bool ValidBusName(const CString& name)
{
    const std::string s = name.str();
    if (s.size() > 255)
        return false;
    int elements = 0;
    bool start = true;
    for (char c : s) {
        if (c == '.') {
            if (start)
                return false;
            start = true;
            continue;
        }
        bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-';
        bool digit = c >= '0' && c <= '9';
        if (!alpha && !(digit && !start))
            return false;
        if (start)
            ++elements;
        start = false;
    }
    return !start && elements >= 2;
}

} // namespace

CString ComBusNameFromProgID(const char* progId)
{
    return CString("org.tramelo.") + (progId ? progId : "");
}

CString ComBusServiceFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (data && *data == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/.local/share";
    }
    return CString(base + "/dbus-1/services");
}

// Prefers the BusName that registration stored and derives the name from the ProgID if that is
// missing. The empty result for an unknown class is refused by the callers.
CString ComBusNameFromCLSID(REFCLSID clsid)
{
    const CString key = "CLSID\\" + GuidToString(clsid);
    CString name;
    if (ReadString(key + "\\LocalServer32", "BusName", name) && !name.IsEmpty())
        return name;
    CString progId;
    if (SUCCEEDED(ProgIDFromCLSID(clsid, progId)))
        return ComBusNameFromProgID(progId);
    return CString();
}

// Registers a program in two places: the registry, where clients look up the class, and a D-Bus
// service file, from which the bus starts the program. Both get the same bus name and command
// line. message is optional; it gets the error text, or is emptied on success.
HRESULT ComRegisterLocalServer(REFCLSID clsid, const char* progId, const char* description, const char* program,
                               CString* message)
{
    auto fail = [&](HRESULT hr, const CString& text) {
        if (message)
            *message = text;
        return hr;
    };
    if (!progId || !*progId || !program || *program != '/')
        return fail(E_INVALIDARG, "Für den lokalen Server fehlen ProgID oder der absolute Pfad des Programms.");
    const CString busName = ComBusNameFromProgID(progId);
    if (!ValidBusName(busName))
        return fail(E_INVALIDARG, "Aus der ProgID \"" + CString(progId) + "\" entsteht kein gültiger Busname.");
    const CString id = GuidToString(clsid);
    const CString key = "CLSID\\" + id;
    const CString desc = description ? description : "";
    const CString command = CString(ExecQuote(program)) + " /Automation";
    bool ok = SetString(key, nullptr, desc) && SetString(key + "\\ProgID", nullptr, progId) &&
              SetString(key + "\\LocalServer32", nullptr, command) &&
              SetString(key + "\\LocalServer32", "BusName", busName) && SetString(progId, nullptr, desc) &&
              SetString(CString(progId) + "\\CLSID", nullptr, id);
    if (!ok)
        return fail(REGDB_E_WRITEREGDB, "Die Klasse \"" + CString(progId) + "\" konnte nicht registriert werden.");

    namespace fs = std::filesystem;
    const fs::path folder = ComBusServiceFolder().str();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = folder / (busName.str() + ".service");
    // The text is written under another name and then renamed, so the bus doesn't read a
    // half-written file; with the ending .tmp it isn't taken for a service file meanwhile.
    const fs::path temp = folder / (busName.str() + ".service.tmp");
    const std::string text = "[D-BUS Service]\nName=" + busName.str() + "\nExec=" + command.str() + "\n";
    {
        // An unchanged file is left as it is (every start registers).
        std::ifstream in(file, std::ios::binary);
        if (in && std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == text) {
            if (message)
                message->Empty();
            return S_OK;
        }
    }
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Buffered output may fail only when it is flushed, so the stream is closed before it is
        // tested.
        out.close();
        if (!out)
            ok = false;
    }
    if (ok)
        fs::rename(temp, file, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        return fail(REGDB_E_WRITEREGDB, CString("Die Dienstdatei \"") + file.string().c_str() +
                                            "\" konnte nicht geschrieben werden.");
    }
    if (message)
        message->Empty();
    return S_OK;
}

// Puts a class object on the bus with a connection of its own. The order matters: the virtual
// object is registered before the name is requested, so that a client that reaches the server by
// name finds a handler. The reference taken on the factory is kept until ComBusRevokeClassObject.
HRESULT ComBusExportClassObject(DWORD cookie, REFCLSID clsid, IUnknown* classObject, DWORD flags)
{
    if (!QCoreApplication::instance() && S().makeApp)
        S().makeApp();
    if (!QCoreApplication::instance())
        return CO_E_NOTINITIALIZED;
    RegisterTypes();
    const CString busName = ComBusNameFromCLSID(clsid);
    if (busName.IsEmpty() || !ValidBusName(busName))
        return REGDB_E_CLASSNOTREG;
    IClassFactory* factory = nullptr;
    if (FAILED(classObject->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory))))
        return E_NOINTERFACE;
    auto& s = S();
    // Each class needs a fresh connection name, tramelo-class-1, tramelo-class-2 and so on,
    // because connectToBus returns the existing connection for a name already in use.
    const QString connName = QStringLiteral("tramelo-class-%1").arg(++s.connectionCount);
    QDBusConnection conn = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connName);
    if (!conn.isConnected()) {
        factory->Release();
        QDBusConnection::disconnectFromBus(connName);
        return CO_E_SERVER_EXEC_FAILURE;
    }
    auto handler = std::make_unique<Handler>(connName);
    if (!conn.registerVirtualObject(kRoot, handler.get(), QDBusConnection::SubPath)) {
        factory->Release();
        QDBusConnection::disconnectFromBus(connName);
        return CO_E_SERVER_EXEC_FAILURE;
    }
    ClassExport c;
    c.cookie = cookie;
    c.clsid = clsid;
    c.factory = factory;
    c.singleUse = flags == REGCLS_SINGLEUSE;
    c.busName = Q(busName);
    c.connection = connName;
    // Another process of the program may serve the class already; it keeps it.
    QDBusReply<QDBusConnectionInterface::RegisterServiceReply> r = conn.interface()->registerService(
        c.busName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    // Without the name the class is still added and the result is S_OK; owned tells the later code
    // whether there is a name to give up.
    c.owned = r.isValid() && r.value() == QDBusConnectionInterface::ServiceRegistered;
    s.classes.push_back(c);
    s.handlers.push_back(std::move(handler));
    if (!s.connectionCheck) {
        s.connectionCheck = std::make_unique<QTimer>();
        QObject::connect(s.connectionCheck.get(), &QTimer::timeout, &CheckConnections);
        s.connectionCheck->start(1000);
    }
    return S_OK;
}

// Stops new instances but leaves existing objects reachable. The factory pointer is set to null
// before Release, because that may run code that looks at the classes.
void ComBusRevokeClassObject(DWORD cookie)
{
    auto& s = S();
    for (auto& c : s.classes) {
        if (c.cookie != cookie || !c.factory)
            continue;
        QDBusConnection conn(c.connection);
        if (c.owned)
            conn.unregisterService(c.busName);
        c.owned = false;
        IClassFactory* f = c.factory;
        c.factory = nullptr; // the connection stays: objects made through it live on it
        f->Release();
    }
}

LONG ComBusObjectCount()
{
    return static_cast<LONG>(S().objects.size());
}

void ComSetBusLastObjectHandler(void (*handler)())
{
    S().lastGone = handler;
}

int ComPendingBusCalls()
{
    std::lock_guard<std::mutex> guard(S().mutex);
    return static_cast<int>(S().pending.size());
}

// Works through the queue in order of arrival. A call can run an event loop of its own and come
// back here; running then makes the inner call return at once, and the outer loop takes the
// waiting entries when the current one is done.
void ComRunBusCalls()
{
    auto& s = S();
    if (s.running)
        return;
    s.running = true;
    for (;;) {
        PendingCall call;
        {
            // The lock covers just the removal of the entry. Answer can reach QueueClientGone,
            // which takes the same mutex, and would block for ever if it were still held.
            std::lock_guard<std::mutex> guard(s.mutex);
            if (s.pending.empty())
                break;
            call = std::move(s.pending.front());
            s.pending.pop_front();
        }
        if (!call.goneClient.isEmpty()) {
            DropClient(call.goneClient);
            continue;
        }
        QDBusConnection conn(call.connection);
        QDBusMessage reply = Answer(call.message, conn, ClassOfConnection(call.connection));
        conn.send(reply);
    }
    s.running = false;
}

// ComBusExportClassObject uses the callback if no QCoreApplication exists yet.
void ComSetBusApplicationMaker(void (*make)())
{
    S().makeApp = make;
}

void ComSetBusCallWake(void (*wake)())
{
    S().wake = wake;
}

// True while a class can still create objects or a client holds one; revoked entries in classes
// don't count.
bool ComBusIsServing()
{
    auto& s = S();
    for (auto& c : s.classes)
        if (c.factory)
            return true;
    return !s.objects.empty();
}

// Checks that a local server is registered and returns a factory for its bus name. The command
// itself isn't used here: the bus takes it from the service file.
HRESULT ComBusGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    CString command;
    if (!ReadString("CLSID\\" + GuidToString(clsid) + "\\LocalServer32", nullptr, command))
        return REGDB_E_CLASSNOTREG;
    const CString busName = ComBusNameFromCLSID(clsid);
    if (!ValidBusName(busName))
        return REGDB_E_CLASSNOTREG;
    RegisterTypes();
    auto* f = new CBusClassFactory(Q(busName));
    HRESULT hr = f->QueryInterface(riid, ppv);
    f->Release();
    return hr;
}

// Tells a proxy from a local object. CBusProxy::Invoke uses it to turn an argument into a path;
// either output may be null.
bool ComBusProxyAddress(IDispatch* disp, CString* service, CString* path)
{
    auto* p = dynamic_cast<CBusProxy*>(disp);
    if (!p)
        return false;
    if (service)
        *service = C(p->Service());
    if (path)
        *path = C(p->Path());
    return true;
}
