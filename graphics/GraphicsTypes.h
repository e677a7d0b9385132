// Records the drawing classes take and answer, and the conversions between them and the
// flat GDI+ records.
#pragma once

#include "graphics/GdiplusFlat.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

struct PointF {
    float X = 0;
    float Y = 0;
};

struct Point {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

struct RectF {
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;
};

struct Rect {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// Truncation toward zero that never overflows: NaN gives 0, values beyond the range (the
// infinities included) give its nearest end.
inline std::int32_t TruncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

inline gdip::GpRectF ToNative(const RectF& r)
{
    return gdip::GpRectF(r.X, r.Y, r.Width, r.Height);
}

inline RectF FromNative(const gdip::GpRectF& r)
{
    return {r.X, r.Y, r.Width, r.Height};
}

// A GDI+ call's status as the graphics classes answer it: true only for Ok.
inline bool Succeeded(gdip::GpStatus status)
{
    return status == gdip::Ok;
}

// One contiguous native copy of the records.
template <class Native = gdip::GpPointF, class Record>
std::vector<Native> ToNativePoints(const std::vector<Record>& records)
{
    std::vector<Native> native;
    native.reserve(records.size());
    for (const Record& r : records)
        native.emplace_back(r.X, r.Y);
    return native;
}

// Calls `call`(native points, count) on one contiguous native copy of the records (null and
// 0 for an empty array), then writes every native point back into the caller's records, so
// values GDI+ changed reach the caller.
template <class Native, class Record, class Call>
gdip::GpStatus CallWithPoints(std::vector<Record>& records, Call&& call)
{
    std::vector<Native> native = ToNativePoints<Native>(records);
    gdip::GpStatus status =
        call(native.empty() ? nullptr : native.data(), static_cast<INT>(native.size()));
    for (std::size_t i = 0; i < native.size(); ++i)
        records[i] = {native[i].X, native[i].Y};
    return status;
}

// An operation about `centre`: move the centre to the origin, operate, move it back. With
// prepend the calls run in the reverse order of append, so either way the operation turns
// about the centre. The answer is the operation's own; the translations' are not looked at.
template <class Translate, class Operate>
bool OperateAbout(const PointF& centre, bool prepend, Translate&& translate, Operate&& operate)
{
    const float sign = prepend ? 1.0f : -1.0f;
    translate(sign * centre.X, sign * centre.Y);
    const bool done = operate();
    translate(-sign * centre.X, -sign * centre.Y);
    return done;
}
