#pragma once
// The installer's part of a first start: the shipped server libraries (the
// solver and the table controls) registered in the user's registry, and the
// solver's entry in the solver chooser. Running it again changes nothing.
#include "afx/cstring.h"

#include <string>
#include <vector>

constexpr const char* kSolverChooserName = "Quadrion";
constexpr const char* kSolverChooserCategory = "Solver";

// Registers each library and writes the chooser entry of the solver class
// (its class id in braces as the sub-key). FALSE with the German reason.
BOOL ShellInstallServers(const std::vector<std::string>& libraries, CString* message = nullptr);
