#pragma once
// The random combs buyers order: the shape is chosen by weights read from the levels document's
// "root/comb_prob" element, the kind parameters are drawn from the flower kinds in play. Every
// draw comes from the framework's 15-bit generator.
#include "petalines/combs/comb.h"
#include "petalines/desc/levels_desc.h"

#include <boost/function.hpp>

#include <memory>
#include <string>
#include <vector>

namespace velto::petalines {

using CombKinds = std::vector<CellType>;
// Makes a comb of one shape from the kinds in play; none when there are no kinds.
using CombFactory = boost::function<CombPtr(const CombKinds& kinds, const CombGameHandle& holder)>;

// a = a draw.
CombPtr make_small_comb(const CombKinds& kinds, const CombGameHandle& holder);
// a = a draw; b = a draw repeated while it equals a, at most 20 draws for b.
CombPtr make_quadro_comb(const CombKinds& kinds, const CombGameHandle& holder);
CombPtr make_penta_comb(const CombKinds& kinds, const CombGameHandle& holder);
// a and b drawn, b made a when a uniform draw is below 0.75; c drawn again while it equals a or b,
// at most 20 draws for c.
CombPtr make_large_comb(const CombKinds& kinds, const CombGameHandle& holder);

class CombGenerator {
public:
    struct Entry {
        float weight;
        CombFactory factory;
    };

    // Reads the weights: one entry for each of the attributes "small", "quadro", "penta" and
    // "large" (in this order) that "root/comb_prob" has. No document or no element: no entries.
    explicit CombGenerator(CombGameHandle holder, const std::string& document = default_levels_document);
    ~CombGenerator();

    const std::vector<Entry>& entries() const;
    // The weights' sum, accumulated in entry order.
    float total() const;

    // A comb of the shape whose weight range holds total * rand() / 32767, or none when no range
    // holds it (no entries, or the top draw 32767) or the kinds are empty.
    CombPtr make_comb(const CombKinds& kinds) const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
