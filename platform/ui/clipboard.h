#pragma once
// The clipboard and the global-memory blocks its data travels in. Data put
// on it stays in the process and goes to Qt's clipboard as well (a MIME type
// per registered format), so other instances of the program can read it.
#include "afx/cstring.h"
#include "ui/uidefs.h"

class CWnd;

HGLOBAL GlobalAlloc(UINT uFlags, size_t dwBytes);
LPVOID GlobalLock(HGLOBAL hMem);
BOOL GlobalUnlock(HGLOBAL hMem);
size_t GlobalSize(HGLOBAL hMem);
HGLOBAL GlobalFree(HGLOBAL hMem);
HGLOBAL GlobalReAlloc(HGLOBAL hMem, size_t dwBytes, UINT uFlags);

// The same name gives the same number (0xC000 and up) for the whole run.
UINT RegisterClipboardFormat(LPCTSTR lpszFormat);
int GetClipboardFormatName(UINT format, LPTSTR lpszFormatName, int cchMaxCount);

BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard takes the block (the caller must not free it afterwards).
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// The clipboard's own block (the caller must not free it); nullptr when absent.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
UINT EnumClipboardFormats(UINT format);
// Forgets the in-process clipboard (between test cases).
void AfxResetClipboard();
// The MIME type a format travels under on the system clipboard.
CString AfxClipboardMimeType(UINT format);
