# Drives Tramelo over the session bus as a script of the user would: the bus
# starts the hidden program, the script builds a 4 m beam on a pin and a
# roller under 10 kN/m, calculates it and prints the moment at mid-span.
#   bus_beam.py          the beam and its moment
#   bus_beam.py leave    makes a document, prints the server's pid and exits without releasing it
import math
import os
import sys

import dbus

bus = dbus.SessionBus()
name = "org.tramelo.Tramelo.Document"
path = bus.get_object(name, "/org/tramelo/Factory").CreateInstance(dbus_interface="org.tramelo.Factory")
owner = bus.get_name_owner(name)
doc = dbus.Interface(bus.get_object(owner, path), "org.tramelo.Dispatch")


def arg(value):
    # The server converts each value to the member's declared type.
    if isinstance(value, str):
        return dbus.Struct((dbus.UInt16(8), dbus.String(value)), signature="qv")
    if isinstance(value, float):
        return dbus.Struct((dbus.UInt16(5), dbus.Double(value)), signature="qv")
    return dbus.Struct((dbus.UInt16(3), dbus.Int32(value)), signature="qv")


def call(member, *args):
    vt, value = doc.InvokeByName(member, dbus.UInt16(1), dbus.Array([arg(a) for a in args], signature="(qv)"))
    return value


if len(sys.argv) > 1 and sys.argv[1] == "leave":
    daemon = dbus.Interface(bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus"), "org.freedesktop.DBus")
    print(int(daemon.GetConnectionUnixProcessID(owner)), flush=True)
    os._exit(0)

a = call("CreateVertex", 0.0, 0.0, 0.0)
b = call("CreateVertex", 4.0, 0.0, 0.0)
beam = call("CreateEdge", a, b)
call("DefineMaterial", beam, 210000.0, 1.2e-5)
call("DefineSquare", beam, 100.0, 10000.0, 10000.0, 0.0)
call("DefineFix", a, 1, -1.0)
call("DefineFix", a, 2, -1.0)
call("DefineFix", b, 2, -1.0)
call("CreateEdgeLoad", "Last", beam, 10.0, 0.0, math.pi / 2)
call("AppendLoadCase", "LF", "Last", 1.0)
if not call("CalcLoadCase", "LF"):
    sys.exit("Die Berechnung ist fehlgeschlagen.")
moment = float(call("GetResult", "LF", beam, 0.5, "M", "KNm"))
print("M(xi=0.5) = %.3f kNm" % moment)
doc.Release()
