/*
 * Takes stored paths apart by plain string search, without touching the file system.
 */
#include "report/reportpath.h"

#include <algorithm>

namespace {
int LastSeparator(const CString& path) { return std::max(path.ReverseFind('/'), path.ReverseFind('\\')); }
} // namespace

CString ReportFolderOf(const CString& path)
{
    const int i = LastSeparator(path);
    return i < 0 ? CString() : path.Left(i);
}

CString ReportFileNameOf(const CString& path)
{
    const int i = LastSeparator(path);
    return i < 0 ? path : path.Mid(i + 1);
}

CString ReportTitleOf(const CString& documentPath)
{
    const CString name = ReportFileNameOf(documentPath);
    // "frame.wgv" has 9 characters, so the first 5 remain; a name shorter than four characters
    // gives an empty title.
    return name.Left(std::max(0, name.GetLength() - 4));
}
