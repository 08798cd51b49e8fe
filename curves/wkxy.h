// Value curve: points (x, y) sorted by x within a tolerance, where one place
// may carry a left and a right value (a jump). "No value" is DBL_MIN.
#pragma once

#include "curves/wklist.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class WkXY;

// Side flags of a point: the left or right value of a jump, or neither.
enum : uint16_t { WKXY_PLAIN = 0, WKXY_LEFT = 1, WKXY_RIGHT = 2 };

class WkXYPoint : public WkSortElem {
public:
    // Without an owner the point compares with WkXY::DefaultTolerance and
    // touches no curve, so such points may be made on any thread.
    WkXYPoint(double x = 0.0, double y = 0.0, uint16_t flags = WKXY_PLAIN);
    WkXYPoint(WkXY* owner, double x, double y, uint16_t flags = WKXY_PLAIN);
    WkXYPoint(const WkXYPoint& other);
    // Reassigning could break the order of the curve the point sits in.
    WkXYPoint& operator=(const WkXYPoint&) = delete;
    ~WkXYPoint() override;

    // Curves hold many small points: they come from blocks of slots of the
    // module that made them, and a deleted point goes back there through its
    // virtual destructor. The blocks return to the heap with the module's
    // last point. Safe on any thread.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // At one place the order is left value, plain point, right value.
    bool Less(const WkSortElem& other) const override;
    bool Greater(const WkSortElem& other) const override;
    bool Equal(const WkSortElem& other) const override;

    double GetX() const { return x; }
    double GetY() const { return y; }
    uint16_t GetFlags() const { return flags; }
    double Tolerance() const;

    // Walking a curve with these leaves its cursor alone.
    WkXYPoint* Next() const { return static_cast<WkXYPoint*>(WkListElem::Next()); }
    WkXYPoint* Prev() const { return static_cast<WkXYPoint*>(WkListElem::Prev()); }

    WkXY* owner;
    double x;
    double y;
    uint16_t flags;

private:
    friend class WkXY;
    struct Silent {};
    // A lookup probe: leaves the owner's cursor as it is.
    WkXYPoint(Silent, WkXY* owner, double x, double y, uint16_t flags);
    bool silent = false;
};

class WkXY : public WkList {
public:
    static constexpr double DefaultTolerance = 0.0001;
    static constexpr double NoValue = DBL_MIN;

    explicit WkXY(const char* name = nullptr, double tolerance = DefaultTolerance);
    WkXY(const WkXY&) = delete;
    WkXY& operator=(const WkXY&) = delete;
    ~WkXY() override;

    const char* GetName() const { return name.c_str(); }
    double GetTolerance() const { return tolerance; }
    // Point format for Print: two floating conversions, such as "%f %f".
    void SetComment(const char* format);
    const char* GetComment() const { return format.get(); }
    void Print(FILE* out) const;

    // 0 when inserted (the cursor is the new point), 1 for a duplicate.
    int AddPoint(double x, double y, uint16_t flags = WKXY_PLAIN);
    // Stores a value at x; a second value at one place makes a jump.
    // 1 when the value was discarded.
    int put(double x, double y);
    // On 1 the point was not inserted and is still the caller's.
    int InsertPoint(WkXYPoint* point);

    // side: WKXY_PLAIN, WKXY_LEFT or WKXY_RIGHT. DBL_MIN when no value.
    double ValueAt(double x, uint16_t side = WKXY_PLAIN);
    double ExactValueAt(double x, uint16_t side = WKXY_PLAIN);
    int Find(double x, uint16_t side = WKXY_PLAIN);

    // Unlike the list's own First and Last these move the cursor.
    WkXYPoint* First();
    WkXYPoint* Last();
    WkXYPoint* Current() const { return cursor; }
    double FirstX();
    double LastX();
    double NextX();
    double PrevX();

    // The extreme between x1 and x2 and the last place holding it; the
    // result is the number of places holding it, 0 when there is none.
    int Max(double& x, double& y, double x1, double x2);
    int Min(double& x, double& y, double x1, double x2);

    // Curve algebra. Each new curve belongs to the caller; null input, or an
    // empty curve for the envelopes, gives null.
    static WkXY* MaxEnvelope(WkXY* a, WkXY* b);
    static WkXY* MinEnvelope(WkXY* a, WkXY* b);
    static WkXY* Intersections(WkXY* a, WkXY* b);
    static WkXY* AddCurve(WkXY* a, WkXY* b);
    static WkXY* SubtractCurve(WkXY* a, WkXY* b);

    // Signed area between x1 and x2 (-DBL_MAX and DBL_MAX: the whole curve).
    double Integral(double x1, double x2);
    // Also the centroid x of the area and its second moment about x = 0.
    double IntegralEx(double& centroid, double& secondMoment, double x1, double x2);

    // Geometric helpers with this curve's tolerance.
    // Counter-clockwise test: 1, -1, or 0 when p2 lies on the segment p0 p1.
    static int Orientation(const WkXYPoint& p0, const WkXYPoint& p1, const WkXYPoint& p2);
    // DBL_MIN for a segment that runs backwards in x.
    double SegmentAngle(double x1, double y1, double x2, double y2) const;
    // The crossing of p1 p2 with p3 p4 as a new, unlinked point of this curve
    // (the caller deletes it), or null.
    WkXYPoint* SegmentCrossing(const WkXYPoint& p1, const WkXYPoint& p2, const WkXYPoint& p3,
                               const WkXYPoint& p4);
    // Up to two new ownerless points: the crossing, or the ends of a
    // collinear overlap. Returns how many were made.
    int SegmentIntersections(const WkXYPoint& p1, const WkXYPoint& p2, const WkXYPoint& p3,
                             const WkXYPoint& p4, WkXYPoint*& first, WkXYPoint*& second);

private:
    friend class WkXYPoint;
    WkXYPoint* LocateProbe(double x, uint16_t side, bool& equal);
    int Extreme(double& ox, double& oy, double x1, double x2, bool wantMax);
    static WkXY* Envelope(WkXY* a, WkXY* b, bool wantMax, const char* prefix);
    static WkXY* Combine(WkXY* a, WkXY* b, bool subtract);

    std::string name;
    double tolerance;
    // Null without a format: a curve costs one pointer for it.
    std::unique_ptr<char[]> format;
    WkXYPoint* cursor = nullptr;
};
