/*
 * Keeps the one process-wide message sink that installing swaps and showing reads; while it is
 * empty, messages go to standard error.
 */
#include "dxf/dxfmessage.h"

#include <cstdio>
#include <utility>

namespace {

DxfMessageSink& sink()
{
    static DxfMessageSink s;
    return s;
}

} // namespace

void DxfMessage(const CString& text)
{
    const DxfMessageSink& s = sink();
    if (s)
        s(text);
    else
        std::fprintf(stderr, "%s\n", text.GetString());
}

DxfMessageSink DxfSetMessageSink(DxfMessageSink next)
{
    return std::exchange(sink(), std::move(next));
}
