/*
 * Builds each operation on the heap with new, to be destroyed by release_op with delete through
 * Op's virtual destructor; one function-local static context, holding no fields, serves every
 * caller.
 */
#include "g/image_context.h"

namespace velto::g {

ImageContext::~ImageContext() = default;

UOpFillStd* ImageContext::make_fill(uint32_t colour) const
{
    auto* op = new UOpFillStd;
    op->colour = colour;
    return op;
}

OpAssignStd* ImageContext::make_assign() const
{
    return new OpAssignStd;
}

OpDrawStd* ImageContext::make_draw() const
{
    return new OpDrawStd;
}

void ImageContext::release_op(Op* op) const
{
    delete op;
}

const ImageContext& ImageContext::default_context()
{
    static const ImageContext context;
    return context;
}

}  // namespace velto::g
