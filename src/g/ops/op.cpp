/*
 * Gives every visit overload an empty default, so an operation ignores the formats it does not
 * override, and defines the shared NOT IMPLEMENTED failure.
 */
#include "g/ops/op.h"

#include "velto/errors/exception.h"

namespace velto::g {

Op::~Op() = default;

void Op::visit_palette() {}
void Op::visit(Reserved12*) {}
void Op::visit(Index8*) {}
void Op::visit(Reserved10*) {}
void Op::visit(Reserved11*) {}
void Op::visit(Rgbx4444*) {}
void Op::visit(Rgba4444*) {}
void Op::visit(Rgbx5551*) {}
void Op::visit(Rgba5551*) {}
void Op::visit(Rgb565*) {}
void Op::visit(Rgb888*) {}
void Op::visit(Rgba8888*) {}
void Op::visit(Rgbx8888*) {}

void raise_not_implemented() { velto::raise_exception("NOT IMPLEMENTED"); }

}  // namespace velto::g
