# A script client of the program over the session bus, calling by name:
#   bus_beam.py <picture.png>
# builds the 4 m beam under 10 kN/m, prints its midspan moment and the
# support force, sketches it into the picture and lets the document go.
import sys

import dbus

bus = dbus.SessionBus()
name = "org.tramelo.Tramelo.Document"
path = bus.get_object(name, "/org/tramelo/Factory").CreateInstance(dbus_interface="org.tramelo.Factory")
doc = dbus.Interface(bus.get_object(bus.get_name_owner(name), path), "org.tramelo.Dispatch")


def arg(vt, value):
    return dbus.Struct((dbus.UInt16(vt), value), signature="qv")


def r8(x):
    return arg(5, dbus.Double(x))


def i2(x):
    return arg(2, dbus.Int16(x))


def s(x):
    return arg(8, dbus.String(x))


def call(member, *args):
    return doc.InvokeByName(member, dbus.UInt16(1), dbus.Array(args, signature="(qv)"))[1]


a = call("CreateVertex", r8(0), r8(0), r8(0))
b = call("CreateVertex", r8(4), r8(0), r8(0))
call("CreateEdge", i2(a), i2(b))
call("DefineMaterial", i2(1), r8(210000), r8(1.2e-5))
call("DefineSquare", i2(1), r8(100), r8(10000), r8(10000), r8(0))
call("DefineFix", i2(a), i2(1), r8(-1))
call("DefineFix", i2(a), i2(2), r8(-1))
call("DefineFix", i2(b), i2(2), r8(-1))
call("CreateEdgeLoad", s("Last"), i2(1), r8(10), r8(0), r8(1.5707963267948966))
call("AppendLoadCase", s("LF"), s("Last"), r8(1))
call("CalcLoadCase", s("LF"))
print("M %.6f" % float(call("GetResult", s("LF"), i2(1), r8(0.5), s("M"), s("KNm"))))
print("V %.6f" % float(call("GetSupportResult", s("LF"), i2(1), s("V"), s("KN"))))
call("CreatePicture", s(sys.argv[1]), r8(100))
call("AddSystemLayer", i2(0), i2(0))
call("AddResultLayer", s("LF"), s("M"), r8(1))
call("ClosePicture")
doc.Release()
