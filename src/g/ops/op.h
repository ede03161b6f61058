#pragma once
// Base classes of the pixel operations and the two-stage dispatch helpers.
//
// An operation is visited by its target image, whose pixel format selects one
// `visit` overload (first stage). That overload builds an implementation object
// for the target's pixel struct on the stack and lets an image visit it again:
// the source for a two-image operation, the target for a one-image operation
// (second stage). The second visit selects the loop for the pair of formats,
// so no pixel loop ever tests a format.

#include "g/image/image.h"
#include "g/image/rect.h"
#include "g/pixels/pixel.h"

#include <cstdint>

namespace velto::g {

class Op {
public:
    Op() = default;
    Op(const Op&) = default;
    Op& operator=(const Op&) = default;
    virtual ~Op();

    // The visited image has a palette (whatever its type code).
    virtual void visit_palette();
    // One overload per type code; the pointer argument only selects it.
    virtual void visit(Reserved12*);
    virtual void visit(Index8*);
    virtual void visit(Reserved10*);
    virtual void visit(Reserved11*);
    virtual void visit(Rgbx4444*);
    virtual void visit(Rgba4444*);
    virtual void visit(Rgbx5551*);
    virtual void visit(Rgba5551*);
    virtual void visit(Rgb565*);
    virtual void visit(Rgb888*);
    virtual void visit(Rgba8888*);
    virtual void visit(Rgbx8888*);

    // Target rectangle; null stands for the whole target. A visit points it at
    // its clipped copy for the duration of the visit.
    Rect* rect = nullptr;
    // The image written.
    Image* target = nullptr;
};

// Declares every visit of Op as an override, in a derived operation class.
#define VELTO_G_OP_VISITS                                                                                              \
    void visit_palette() override;                                                                                     \
    void visit(Reserved12*) override;                                                                                  \
    void visit(Index8*) override;                                                                                      \
    void visit(Reserved10*) override;                                                                                  \
    void visit(Reserved11*) override;                                                                                  \
    void visit(Rgbx4444*) override;                                                                                    \
    void visit(Rgba4444*) override;                                                                                    \
    void visit(Rgbx5551*) override;                                                                                    \
    void visit(Rgba5551*) override;                                                                                    \
    void visit(Rgb565*) override;                                                                                      \
    void visit(Rgb888*) override;                                                                                      \
    void visit(Rgba8888*) override;                                                                                    \
    void visit(Rgbx8888*) override;

// Operation on the target alone.
class UOp : public Op {
public:
    // Pixel value in the target's own format.
    uint32_t colour = 0;
};

// Operation that reads a source image.
class BOp : public Op {
public:
    Image* source = nullptr;
    // Rectangle read from the source; its size is the size of the operation.
    Rect* source_rect = nullptr;
};

// The failure of every format combination without a loop: throws
// velto::Exception "NOT IMPLEMENTED".
[[noreturn]] void raise_not_implemented();

// Second stage of a two-image operation: the source's format selects the loop
// of the implementation built for the target's struct. The source's clip
// rectangle plays no part: the source rectangle already says what is read,
// and the loops keep to both images' bounds.
template <class Impl, class Operation>
void visit_source_with(const Operation& op)
{
    Impl impl(op);
    op.source->dispatch(impl);
}

// Second stage of a one-image operation: the target visits the implementation
// again (clipping once more, which changes nothing but ends an emptied rectangle).
template <class Impl, class Operation>
void visit_target_with(const Operation& op)
{
    Impl impl(op);
    op.target->visit(impl);
}

}  // namespace velto::g
