/*
 * Builds random combs. A CombGenerator reads the shape weights once; make_comb then picks a
 * factory by where a scaled uniform draw lands among the running sums of those weights. The chosen
 * factory draws the comb's kind parameters from the kinds in play. The free factories share the
 * draw helpers, and each returns an empty pointer for an empty kind list. The generator keeps its
 * handle, entries and total behind `_Impl_`, which only the constructor fills.
 */
#include "petalines/combs/comb_generator.h"

#include "kit/util/random.h"
#include "petalines/combs/comb_shapes.h"
#include "petalines/desc/levels_section.h"

#include <boost/make_shared.hpp>

namespace velto::petalines {

namespace {

// Most draws spent looking for a kind different from the ones already taken.
constexpr int distinct_draws = 20;

// The 15-bit draw taken modulo the list size gives the index. Every caller checks `kinds.empty()`
// first, because a size of 0 would make the modulo divide by zero.
CellType draw_kind(const CombKinds& kinds) { return kinds[static_cast<std::size_t>(Kit::Rand15()) % kinds.size()]; }

// Dividing by 32767 rather than 32768 maps the top draw to exactly 1.0. make_comb's half-open
// ranges never hold that value.
float draw_uniform() { return static_cast<float>(Kit::Rand15() / 32767.0); }

// Draws until the kind differs from both given ones, at most `distinct_draws` times in all.
CellType draw_kind_other_than(const CombKinds& kinds, CellType first, CellType second)
{
    CellType kind = draw_kind(kinds);
    // The first draw counts as draw 1. When only one kind is in play, the loop gives up after 20
    // draws and returns a kind equal to `first`.
    for (int draws = 1; draws < distinct_draws && (kind == first || kind == second); ++draws)
        kind = draw_kind(kinds);
    return kind;
}

// The shared body of the two shapes built from (a, b, holder).
template <class Shape>
CombPtr make_two_kind_comb(const CombKinds& kinds, const CombGameHandle& holder)
{
    if (kinds.empty())
        return {};
    const CellType a = draw_kind(kinds);
    // Passing `a` twice makes `b` avoid only `a`.
    const CellType b = draw_kind_other_than(kinds, a, a);
    return boost::make_shared<Shape>(a, b, holder);
}

}  // namespace

CombPtr make_small_comb(const CombKinds& kinds, const CombGameHandle& holder)
{
    if (kinds.empty())
        return {};
    return boost::make_shared<SmallComb>(draw_kind(kinds), holder);
}

CombPtr make_quadro_comb(const CombKinds& kinds, const CombGameHandle& holder)
{
    return make_two_kind_comb<QuadroComb>(kinds, holder);
}

CombPtr make_penta_comb(const CombKinds& kinds, const CombGameHandle& holder)
{
    return make_two_kind_comb<PentaComb>(kinds, holder);
}

CombPtr make_large_comb(const CombKinds& kinds, const CombGameHandle& holder)
{
    if (kinds.empty())
        return {};
    const CellType a = draw_kind(kinds);
    CellType b = draw_kind(kinds);
    // Most rings are of one kind.
    if (draw_uniform() < 0.75f)
        b = a;
    // When `b` was set to `a`, only `a` is avoided; otherwise `c` avoids both.
    const CellType c = draw_kind_other_than(kinds, a, b);
    return boost::make_shared<LargeComb>(a, b, c, holder);
}

struct CombGenerator::_Impl_ {
    CombGameHandle holder;
    std::vector<Entry> entries;
    float total = 0.0f;
};

// The impl is created before the early return, so the handle is kept even when no weights are
// read; make_comb then always returns none.
CombGenerator::CombGenerator(CombGameHandle holder, const std::string& document) : impl_(std::make_unique<_Impl_>())
{
    impl_->holder = std::move(holder);
    const auto section = read_levels_section(document, "root/comb_prob");
    if (!section)
        return;
    struct Shape {
        const char* name;
        CombFactory factory;
    };
    for (const Shape& shape : {Shape{"small", &make_small_comb}, Shape{"quadro", &make_quadro_comb},
                               Shape{"penta", &make_penta_comb}, Shape{"large", &make_large_comb}}) {
        if (const auto* attribute = section->find_attribute(shape.name)) {
            const float weight = kit::xml::attribute_as_float(*attribute);
            impl_->entries.push_back({weight, shape.factory});
            // A weight of 0 gives the empty range [start, start), so that shape is never chosen.
            impl_->total += weight;
        }
    }
}

CombGenerator::~CombGenerator() = default;

const std::vector<CombGenerator::Entry>& CombGenerator::entries() const { return impl_->entries; }

float CombGenerator::total() const { return impl_->total; }

CombPtr CombGenerator::make_comb(const CombKinds& kinds) const
{
    const float u = draw_uniform();
    // With weights small 2, quadro 1, penta 1 the total is 4. If u is 0.6, r is 2.4: small's range
    // [0, 2) misses it and quadro's [2, 3) holds it.
    const float r = impl_->total * u;
    float start = 0.0f;
    for (const Entry& entry : impl_->entries) {
        const float end = start + entry.weight;
        if (start <= r && r < end)
            return entry.factory(kinds, impl_->holder);
        start = end;
    }
    // This is reached when u is 1.0, so that r equals the total, or when there are no entries,
    // because the total 0 leaves the loop empty.
    return {};
}

}  // namespace velto::petalines
