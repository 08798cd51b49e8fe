# A script client of the bridge's test server: calls by name over the session bus.
#   bus_client.py calls <bus name>   a run of calls, one line each
#   bus_client.py leave <bus name>   makes objects, prints the server's pid, exits without releasing
#   bus_client.py refused <bus name> asks for an object, prints the error
import os
import sys

import dbus

METHOD, GET, PUT = 1, 2, 4
VT_I2, VT_I4, VT_R8, VT_BSTR, VT_DISPATCH = 2, 3, 5, 8, 9

bus = dbus.SessionBus()
mode, name = sys.argv[1], sys.argv[2]
factory = bus.get_object(name, "/org/tramelo/Factory")
if mode == "refused":
    try:
        factory.CreateInstance(dbus_interface="org.tramelo.Factory")
        print("Refused none")
    except dbus.DBusException as e:
        print("Refused", e.get_dbus_name(), e.get_dbus_message().split(" ")[0])
    sys.exit(0)
path = factory.CreateInstance(dbus_interface="org.tramelo.Factory")
owner = bus.get_name_owner(name)


def obj(p):
    return dbus.Interface(bus.get_object(owner, p), "org.tramelo.Dispatch")


def call(o, member, flags, *args):
    vt, value = o.InvokeByName(member, dbus.UInt16(flags), dbus.Array(args, signature="(qv)"))
    return int(vt), value


def arg(vt, value):
    return dbus.Struct((dbus.UInt16(vt), value), signature="qv")


thing = obj(path)
if mode == "leave":
    call(thing, "Child", METHOD)
    print(int(call(thing, "Pid", METHOD)[1]), flush=True)
    os._exit(0)

vt, v = call(thing, "Add", METHOD, arg(VT_R8, dbus.Double(2.5)), arg(VT_R8, dbus.Int32(4)))
print("Add", vt, float(v))
call(thing, "Name", PUT, arg(VT_BSTR, dbus.String("Stütze")))
vt, v = call(thing, "Name", GET)
print("Name", vt, str(v))
vt, child = call(thing, "Child", METHOD)
print("Child", vt, str(child).startswith("/org/tramelo/Object/"))
vt, v = call(thing, "LevelOf", METHOD, arg(VT_DISPATCH, child))
print("LevelOf", vt, int(v))
vt, v = call(obj(child), "Level", GET)
print("Level", vt, int(v))
print("IDs", [int(i) for i in thing.GetIDsOfNames(["levelof", "obj"])])
for label, member, args in [
    ("name", "NoSuchMember", []),
    ("count", "Add", [arg(VT_R8, dbus.Double(1))]),
    ("type", "Add", [arg(VT_R8, dbus.String("abc")), arg(VT_R8, dbus.Double(1))]),
]:
    try:
        call(thing, member, METHOD, *args)
        print("Error", label, "none")
    except dbus.DBusException as e:
        print("Error", label, e.get_dbus_name(), e.get_dbus_message().split(" ")[0])
try:
    call(obj("/org/tramelo/Object/999999"), "Pid", METHOD)
except dbus.DBusException as e:
    print("Error path", e.get_dbus_name(), e.get_dbus_message().split(" ")[0])
vt, v = call(thing, "Add", METHOD, arg(VT_R8, dbus.Double(1)), arg(VT_R8, dbus.Double(2)))
print("After", vt, float(v))
obj(child).Release()
thing.Release()
