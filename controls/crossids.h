#pragma once
// The table controls of the library "cross" (type library "Yrttools"): the
// cross-section table "Yrttools.CrossTab" and the material table
// "Yrttools.MatTab", their class ids, interfaces and DISPIDs, and the ids of
// their child windows inside the host.
#include "com/variant.h"

// {4C6EB263-10A0-11D4-8311-000000000000}
constexpr CLSID CLSID_CrossTab = {0x4C6EB263, 0x10A0, 0x11D4, {0x83, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
// {1148BBC4-3654-11D4-8363-000000000000}
constexpr IID IID__CrossTab = {0x1148BBC4, 0x3654, 0x11D4, {0x83, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
// {1148BBC5-3654-11D4-8363-000000000000}
constexpr IID DIID___CrossTab = {0x1148BBC5, 0x3654, 0x11D4, {0x83, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
// {6B4C967A-13B6-11D4-831C-000000000000}
constexpr CLSID CLSID_MatTab = {0x6B4C967A, 0x13B6, 0x11D4, {0x83, 0x1C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
// {1148BBC6-3654-11D4-8363-000000000000}
constexpr IID IID__MatTab = {0x1148BBC6, 0x3654, 0x11D4, {0x83, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
// {1148BBC7-3654-11D4-8363-000000000000}
constexpr IID DIID___MatTab = {0x1148BBC7, 0x3654, 0x11D4, {0x83, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
// {1148BBC3-3654-11D4-8363-000000000000}
constexpr GUID LIBID_Yrttools = {0x1148BBC3, 0x3654, 0x11D4, {0x83, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};

constexpr DISPID kCrossProfileName = 0x68030000;
constexpr DISPID kCrossProfileType = 0x68030001;
constexpr DISPID kCrossIy = 0x68030002;
constexpr DISPID kCrossA = 0x68030003;
constexpr DISPID kCrossPath = 0x68030004;
constexpr DISPID kMatE = 0x68030000;
constexpr DISPID kMatPath = 0x68030001;

// Child windows of either control: its surface in the host, and on it from
// top to bottom the labels, path box, button and lists.
constexpr unsigned kTableSurface = 100;
enum TableControlChild : unsigned {
    kTableDbLabel = 101,  // "Profildatenbank:" / "Materialdatenbank:"
    kTableDbPath = 102,   // txtDbPath
    kTableLoad = 103,     // cmdLoad, "Ändern"
    kTableTypeLabel = 104,
    kTableTypeList = 105, // cbProfilTyp
    kTableItemLabel = 106,
    kTableItemList = 107, // cbProfil
};

// Per-user settings of the last database of each kind.
inline constexpr const char* kCrossTabSettings = "YrtCrossTab";
inline constexpr const char* kMatTabSettings = "YrtMatTab";
