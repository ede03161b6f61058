/*
 * Builds each pixel operation with new and fills in only the values the caller passes; rectangle
 * and image fields are left for whoever runs it, and release_op deletes it. A single
 * function-local static instance is the default context.
 */
#include "g/image/image_context.h"

namespace velto::g {

ImageContext::~ImageContext() = default;

UOpFillStd* ImageContext::make_fill(uint32_t colour) const
{
    auto* op = new UOpFillStd;
    op->colour = colour;
    return op;
}

OpAssignStd* ImageContext::make_assign() const { return new OpAssignStd; }

OpDrawStd* ImageContext::make_draw() const { return new OpDrawStd; }

BOpAlphaK* ImageContext::make_alpha_k(uint32_t factor) const
{
    auto* op = new BOpAlphaK;
    op->factor = factor;
    return op;
}

namespace {

template <class Line>
Line* make_straight_line(uint32_t colour, int32_t x, int32_t y, int32_t length, uint32_t pattern)
{
    auto* op = new Line;
    op->colour = colour;
    op->x = x;
    op->y = y;
    op->length = length;
    op->pattern = pattern;
    return op;
}

}  // namespace

UOpHLineStd* ImageContext::make_hline(uint32_t colour, int32_t x, int32_t y, int32_t length, uint32_t pattern) const
{
    return make_straight_line<UOpHLineStd>(colour, x, y, length, pattern);
}

UOpVLineStd* ImageContext::make_vline(uint32_t colour, int32_t x, int32_t y, int32_t length, uint32_t pattern) const
{
    return make_straight_line<UOpVLineStd>(colour, x, y, length, pattern);
}

UOpLineStd* ImageContext::make_line(uint32_t colour, float x0, float y0, float x1, float y1, uint32_t pattern) const
{
    auto* op = new UOpLineStd;
    op->colour = colour;
    op->x0 = x0;
    op->y0 = y0;
    op->x1 = x1;
    op->y1 = y1;
    op->pattern = pattern;
    return op;
}

// Deleting a null pointer does nothing, which is why null is ignored.
void ImageContext::release_op(Op* op) const { delete op; }

const ImageContext& ImageContext::default_context()
{
    // Built once on the first call and kept until exit; C++ guards its construction against
    // concurrent first calls.
    static const ImageContext context;
    return context;
}

}  // namespace velto::g
