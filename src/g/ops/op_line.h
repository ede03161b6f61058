#pragma once
// Line operations: stippled horizontal and vertical lines and the solid general line, all
// drawing one raw pixel value of the target's format inside the operation rectangle and the
// image (the rectangle may reach past the image when the clip flag is clear).
// A palettised target, or one of type 9 to 12, raises "NOT IMPLEMENTED".

#include "g/ops/op.h"

#include <cstdint>

namespace velto::g {

// Fields of the stippled lines: start point, signed length along the line's axis (both
// ends included, |length| + 1 pixels) and a 32-bit stipple pattern.
class UOpStraightLine : public UOp {
public:
    int32_t x = 0;
    int32_t y = 0;
    int32_t length = 0;
    uint32_t pattern = 0xFFFFFFFFu;
};

// From (x, y) to (x + length, y). Column c is drawn when bit ((c - x) mod 32) of the
// pattern is set: the pattern is anchored at the start point.
class UOpHLineStd : public UOpStraightLine {
public:
    VELTO_G_OP_VISITS
};

// From (x, y) to (x, y + length). The topmost visible row takes the pattern bit of the
// visible end nearer the start point, each row below the next bit.
class UOpVLineStd : public UOpStraightLine {
public:
    VELTO_G_OP_VISITS
};

// Solid line between two points in pixel coordinates; a non-finite end point draws nothing.
class UOpLineStd : public UOp {
public:
    VELTO_G_OP_VISITS
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint32_t pattern = 0xFFFFFFFFu;  // carried for callers; the general line is solid
};

// Second stage for the target's struct P, visited by the target again.
template <PixelStruct P>
class UOpHLineStdImplementation : public UOpHLineStd {
public:
    explicit UOpHLineStdImplementation(const UOpHLineStd& op) : UOpHLineStd(op) {}
    VELTO_G_OP_VISITS
};

template <PixelStruct P>
class UOpVLineStdImplementation : public UOpVLineStd {
public:
    explicit UOpVLineStdImplementation(const UOpVLineStd& op) : UOpVLineStd(op) {}
    VELTO_G_OP_VISITS
};

template <PixelStruct P>
class UOpLineStdImplementation : public UOpLineStd {
public:
    explicit UOpLineStdImplementation(const UOpLineStd& op) : UOpLineStd(op) {}
    VELTO_G_OP_VISITS
};

// The visible part of the segment (x0, y0)-(x1, y1) inside {left, top, right, bottom}
// (right and bottom exclusive), ends ordered by x; false when nothing is visible. Works
// in the number type N: float for the general line, int64_t for the straight lines (whose far
// end may lie beyond 32 bits).
template <class N>
bool clip_segment(N& x0, N& y0, N& x1, N& y1, N left, N top, N right, N bottom);

}  // namespace velto::g
