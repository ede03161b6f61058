#pragma once
// The gold value of each comb shape and of a collected butterfly, read once per run from the
// levels document's "root/comb_price" element; a value the document does not give is 0.
#include "petalines/desc/levels_desc.h"

#include <cstdint>
#include <string>

namespace velto::petalines {

class CombPriceTable {
public:
    // Every price 0.
    CombPriceTable() = default;
    // The attributes "small", "quadro", "penta", "large" and "butterfly" of "root/comb_price";
    // a missing or unreadable document, element or attribute leaves that price 0.
    explicit CombPriceTable(const std::string& document);

    std::int32_t small() const { return small_; }
    std::int32_t quadro() const { return quadro_; }
    std::int32_t penta() const { return penta_; }
    std::int32_t large() const { return large_; }
    std::int32_t butterfly() const { return butterfly_; }

private:
    std::int32_t small_ = 0;
    std::int32_t quadro_ = 0;
    std::int32_t penta_ = 0;
    std::int32_t large_ = 0;
    std::int32_t butterfly_ = 0;
};

// The program's table, read from the levels document on first use and never reloaded.
const CombPriceTable& comb_price_table();

}  // namespace velto::petalines
