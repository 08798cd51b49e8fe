#pragma once
// Local servers over the D-Bus session bus: outside programs of the same user
// create and drive the program's automation objects as if they were local.
//
// Registration. A local server class has, in HKEY_CLASSES_ROOT,
//   CLSID\{clsid}                 (default) description
//   CLSID\{clsid}\ProgID          (default) ProgID
//   CLSID\{clsid}\LocalServer32   (default) "<program> /Automation", "BusName" = "org.tramelo." + ProgID
//   <ProgID>\CLSID                (default) {clsid}
// and a service file $XDG_DATA_HOME/dbus-1/services/<bus name>.service that
// lets the bus start "<program> /Automation" when a client asks for the name.
// The program writes both at every automation start; the build writes them
// into the build tree (tramelo_register_local_server in ComServer.cmake).
//
// Server. CoRegisterClassObject with CLSCTX_LOCAL_SERVER makes the class object
// own its bus name on a connection of its own; at /org/tramelo/Factory it
// answers
//   org.tramelo.Factory.CreateInstance() -> o
// with the path of a new object. A REGCLS_SINGLEUSE class gives its name up
// after one creation, so that the next client's request starts a new process;
// REGCLS_MULTIPLEUSE keeps it. CoRevokeClassObject gives the name up.
// Objects live at /org/tramelo/Object/<n> with the interface
//   org.tramelo.Dispatch
//     Invoke(i dispid, q flags, a(qv) args) -> (qv)
//     InvokeByName(s name, q flags, a(qv) args) -> (qv)
//     GetIDsOfNames(as names) -> ai          the member first, then its parameters
//     Release()
// flags are the DISPATCH_ flags; for a property put the value is the last
// argument. Arguments come in declared order (not reversed), each VARIANT as
// (vartype, value): value is converted to vartype as VariantChangeType does,
// strings are UTF-8, a dispatch pointer is the object's path ("/" for none).
// The result has the same form; an object in it is a new reference for the
// caller. A failure is the error org.tramelo.Error whose text is the HRESULT
// in hexadecimal ("0x80020006") followed by a space and the German text (for
// DISP_E_EXCEPTION the object's description).
// References are counted per client (its unique bus name): each object path
// handed to a client is one reference that its Release gives back; all of a
// client's references go when it leaves the bus. Calls of other users are
// refused with E_ACCESSDENIED.
// Calls run on the thread that runs the Qt event loop, one at a time, in the
// order they came. By default a call runs from whichever event loop takes it
// (but never inside another call). A program with nested loops (input
// actions, trackers, modal dialogs) installs a wake hook with
// ComSetBusCallWake and runs ComRunBusCalls from its main loop only, so that a
// call arriving during a nested loop is answered after that loop, in order.
// The window layer does this for the program's main loop.
//
// Client. CoCreateInstance (CoGetClassObject) with CLSCTX_LOCAL_SERVER for a
// class registered with LocalServer32 asks the bus for its name, which starts
// the server when it is not running, and hands out a proxy IDispatch. Objects
// in results become proxies; a proxy passed as an argument goes back to its
// own server as its path; any other object as an argument gives
// DISP_E_TYPEMISMATCH. Calls wait for their answer without a time limit.
#include "com/variant.h"

// Writes the registry entries and the service file of a local server class.
// program is the absolute path of the server program. On failure *message
// holds the German reason.
HRESULT ComRegisterLocalServer(REFCLSID clsid, const char* progId, const char* description, const char* program,
                               CString* message = nullptr);
// "org.tramelo." + ProgID.
CString ComBusNameFromProgID(const char* progId);
// $XDG_DATA_HOME/dbus-1/services (XDG_DATA_HOME defaults to ~/.local/share).
CString ComBusServiceFolder();
// The bus name of a class: LocalServer32's "BusName", else from its ProgID;
// empty when the class has neither.
CString ComBusNameFromCLSID(REFCLSID clsid);

// Server side. Called by CoRegisterClassObject / CoRevokeClassObject.
HRESULT ComBusExportClassObject(DWORD cookie, REFCLSID clsid, IUnknown* classObject, DWORD flags);
void ComBusRevokeClassObject(DWORD cookie);

// Objects handed out over the bus and still referenced by some client.
LONG ComBusObjectCount();
// Called (from the event loop) whenever the last object handed out over the
// bus is gone, also when its clients left without releasing it, and once
// when the bus connection is lost. The program's automation start uses it
// to end.
void ComSetBusLastObjectHandler(void (*handler)());

// Calls waiting to run.
int ComPendingBusCalls();
// Runs the waiting calls in order; does nothing while a call is running.
void ComRunBusCalls();
// With a hook set, a waiting call does not run by itself: wake is called on
// the event loop's thread and the owner runs ComRunBusCalls when it suits.
void ComSetBusCallWake(void (*wake)());
// Makes the program's Qt application when a class object goes on the bus
// before there is one (the window layer installs its own).
void ComSetBusApplicationMaker(void (*make)());
// Whether this process serves class objects or objects over the bus.
bool ComBusIsServing();

// Client side. Called by CoGetClassObject: a class factory that creates the
// class's objects in its server over the bus.
HRESULT ComBusGetClassObject(REFCLSID clsid, REFIID riid, void** ppv);
// The bus name and path of a proxy; false for an object that is no proxy.
bool ComBusProxyAddress(IDispatch* disp, CString* service, CString* path);
