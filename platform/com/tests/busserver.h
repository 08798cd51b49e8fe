#pragma once
// Classes of the bridge's test server program.
#include "com/base.h"

// "Tramelo.BusTest": many objects in one process.
inline const CLSID CLSID_BusTest = {0x6E0B3F11, 0x2C4A, 0x4D7E, {0x9A, 0x51, 0x0B, 0x7C, 0x3E, 0x12, 0x84, 0x01}};
// "Tramelo.BusTestSingle": one process per object.
inline const CLSID CLSID_BusTestSingle = {0x6E0B3F12, 0x2C4A, 0x4D7E, {0x9A, 0x51, 0x0B, 0x7C, 0x3E, 0x12, 0x84, 0x02}};

// DISPIDs of the test object.
enum BusTestMember : int {
    kBusAdd = 1,     // Add(R8 a, R8 b) -> R8
    kBusName = 2,    // property Name, BSTR
    kBusChild = 3,   // Child() -> DISPATCH, one level deeper
    kBusLevelOf = 4, // LevelOf(DISPATCH obj) -> I2, -1 for none
    kBusPid = 5,     // Pid() -> I4
    kBusNest = 6,    // Nest(I4 n) -> I4: a modal loop until n calls wait; the calls waiting at its end
    kBusAppend = 7,  // Append(BSTR text): to the process's log
    kBusLog = 8,     // Log() -> BSTR
    kBusLive = 9,    // Live() -> I4: the process's live objects
    kBusRaise = 10,  // Raise(BSTR text): an automation exception with that description
    kBusLevel = 11,  // property Level, I2, read-only
    kBusNestLater = 12, // NestLater(I4 n): the main loop runs a modal loop until n calls wait, logged "[", "]<waiting>"
};
