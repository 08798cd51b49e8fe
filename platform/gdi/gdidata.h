#pragma once
// The data behind a drawing-object handle (inside the drawing layer only).
#include "gdi/gdiobj.h"

#include <QImage>
#include <QPainterPath>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct GdiData {
    explicit GdiData(int t) : type(t) {}
    virtual ~GdiData() = default;
    int type;
    bool stock = false;
    CGdiObject* owner = nullptr;
};

struct PenData : GdiData {
    PenData() : GdiData(OBJ_PEN) {}
    LOGPEN lp{};
};

struct BrushData : GdiData {
    BrushData() : GdiData(OBJ_BRUSH) {}
    LOGBRUSH lb{};
};

struct FontData : GdiData {
    FontData() : GdiData(OBJ_FONT) {}
    LOGFONT lf{};
};

// Shapes of a region made on first use, once for all copies.
struct RgnDeferred {
    explicit RgnDeferred(std::function<std::vector<QPainterPath>()> m) : make(std::move(m)) {}
    const std::vector<QPainterPath>& Get()
    {
        std::call_once(once, [this] {
            made = make();
            make = nullptr;
        });
        return made;
    }
    std::function<std::vector<QPainterPath>()> make;
    std::once_flag once;
    std::vector<QPainterPath> made;
};

struct RgnData : GdiData {
    RgnData() : GdiData(OBJ_REGION) {}
    std::vector<QPainterPath> shapes; // union of these areas
    std::shared_ptr<RgnDeferred> deferred; // when set, shapes are still to come from it
};

struct BitmapData : GdiData {
    BitmapData() : GdiData(OBJ_BITMAP) {}
    QImage image; // Format_RGB32
};

inline GdiData* GdiDataOf(HGDIOBJ h) { return static_cast<GdiData*>(h); }

// Called when an object's data goes away, so that device contexts that have
// it selected forget the pointer (defined with the device context).
void AfxGdiObjectGone(CGdiObject* obj);

// Font defaults and face names: Windows faces map to the bundled Liberation
// fonts (metric-compatible).
QString AfxMapFaceName(const char* face, BYTE pitchAndFamily);

