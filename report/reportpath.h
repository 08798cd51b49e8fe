#pragma once
// Paths of report files. Paths are built with "/"; a stored path may come
// from Windows, so both "/" and "\" separate folders when one is taken apart.
#include "afx/cstring.h"

// The folder part (without the last separator); empty without one.
CString ReportFolderOf(const CString& path);
// The part after the last separator.
CString ReportFileNameOf(const CString& path);
// A structure document's title: its file name without the last four
// characters (".wgv").
CString ReportTitleOf(const CString& documentPath);
