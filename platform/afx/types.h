/*
 * Gives the integer names fixed widths, so LONG and DWORD stay 32 bits even where the native long
 * has 64, while the message parameter types are as wide as a pointer. Small helpers pack and
 * unpack colours and 16-bit halves.
 */
#pragma once
// The plain value types and macros of the class library, with the sizes the
// stored records rely on.
#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = int;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = DWORD;
using TCHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Position in a list (opaque to callers).
struct __POSITION {};
using POSITION = __POSITION*;

constexpr COLORREF RGB(int r, int g, int b)
{
    // Red goes into the lowest byte: RGB(1, 2, 3) is 0x030201. Each part is cut to 8 bits, so 256
    // becomes 0.
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
// Takes bits 16 to 31 and ignores anything above them in a 64-bit value.
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }

// The argument is dropped unevaluated, whereas VERIFY still evaluates its own, so an expression
// with side effects belongs in VERIFY.
#define ASSERT(x) ((void)0)
#define VERIFY(x) ((void)(x))
#define ASSERT_VALID(x) ((void)0)
#define TRACE(...) ((void)0)
