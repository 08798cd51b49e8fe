#pragma once
// Where the program's databases are: three string values under the
// machine-wide key, each falling back to the file shipped with the program
// when it is missing or empty.
//
//   CString path = TramoReadDatabasePath(kConfigDB); // never empty
//   TramoWriteDatabasePath(kZelvoDB, path);
#include "afx/cstring.h"
#include "afx/types.h"

inline constexpr const char* kTramoDatabasesKey = "SOFTWARE\\Halcor Suite\\Tramelo\\Databases";
inline constexpr const char* kZelvoDB = "ZelvoDB";   // cross sections, profile.db
inline constexpr const char* kMatDB = "MatDB";       // materials, material.db
inline constexpr const char* kConfigDB = "ConfigDB"; // basic beam types, basistypen.db

// "Datenbanken (*.db)|*.db|Alle Dateien (*)|*||"
extern const char* const kTramoDatabaseFilter;

// The shipped data: <program folder>/../share/tramelo.
CString TramoShareFolder();
// The file a value stands for when it names none: the shipped profile.db or
// material.db; for "ConfigDB" the user's own copy of basistypen.db in the
// configuration folder, copied there (temporary file, then rename) when it
// is not there yet, so that stored types never go into the shipped file.
CString TramoDefaultDatabasePath(const char* value);
// The value's file, or its default. A failed read shows the registry kit's
// message and gives the default.
CString TramoReadDatabasePath(const char* value);
// FALSE after the registry kit's message when the value cannot be written.
BOOL TramoWriteDatabasePath(const char* value, const CString& path);
