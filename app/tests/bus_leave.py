# A script client that makes a document in Tramelo over the session bus,
# prints the server's process id and exits without releasing the document.
import os

import dbus

bus = dbus.SessionBus()
name = "org.tramelo.Tramelo.Document"
bus.get_object(name, "/org/tramelo/Factory").CreateInstance(dbus_interface="org.tramelo.Factory")
daemon = dbus.Interface(bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus"), "org.freedesktop.DBus")
print(int(daemon.GetConnectionUnixProcessID(bus.get_name_owner(name))), flush=True)
os._exit(0)
