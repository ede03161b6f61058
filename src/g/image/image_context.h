#pragma once
// The factory of pixel operations. One stateless instance serves every image.
// Further operation families add their factory here and their classes beside
// op_fill.h / op_assign.h, following the dispatch of op.h.

#include "g/ops/op_alpha_k.h"
#include "g/ops/op_assign.h"
#include "g/ops/op_draw.h"
#include "g/ops/op_fill.h"
#include "g/ops/op_line.h"

#include <cstdint>

namespace velto::g {

class ImageContext {
public:
    virtual ~ImageContext();

    // Each returns a new operation; its rectangle and image fields are set by
    // whoever runs it, who releases it after one visit.
    virtual UOpFillStd* make_fill(uint32_t colour) const;
    virtual OpAssignStd* make_assign() const;
    virtual OpDrawStd* make_draw() const;
    virtual BOpAlphaK* make_alpha_k(uint32_t factor) const;
    // Lines of a raw pixel value; see op_line.h.
    virtual UOpHLineStd* make_hline(uint32_t colour, int32_t x, int32_t y, int32_t length, uint32_t pattern) const;
    virtual UOpVLineStd* make_vline(uint32_t colour, int32_t x, int32_t y, int32_t length, uint32_t pattern) const;
    virtual UOpLineStd* make_line(uint32_t colour, float x0, float y0, float x1, float y1, uint32_t pattern) const;

    // Destroys an operation made by this factory; null is ignored.
    void release_op(Op* op) const;

    // The process-wide context returned by Image::context.
    static const ImageContext& default_context();
};

}  // namespace velto::g
