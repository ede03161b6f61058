#pragma once
// The factory of pixel operations. One stateless instance serves every image.
// Further operation families add their factory here and their classes beside
// op_fill.h / op_assign.h, following the dispatch of op.h.

#include <cstdint>

#include "g/op_assign.h"
#include "g/op_draw.h"
#include "g/op_fill.h"

namespace velto::g {

class ImageContext {
public:
    virtual ~ImageContext();

    // Each returns a new operation; its rectangle and image fields are set by
    // whoever runs it, who releases it after one visit.
    virtual UOpFillStd* make_fill(uint32_t colour) const;
    virtual OpAssignStd* make_assign() const;
    virtual OpDrawStd* make_draw() const;

    // Destroys an operation made by this factory; null is ignored.
    void release_op(Op* op) const;

    // The process-wide context returned by Image::context.
    static const ImageContext& default_context();
};

}  // namespace velto::g
