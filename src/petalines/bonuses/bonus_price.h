#pragma once
// What each bonus costs in the shop: the attributes of the levels document's "root/bonus_price"
// element, the attribute name being the bonus id and its value the price.
#include "petalines/desc/levels_desc.h"

#include <cstdint>
#include <map>
#include <string>

namespace velto::petalines {

class Bonus;

using BonusPriceTable = std::map<std::string, std::int32_t>;

// Every attribute of the element, ids no bonus has included; empty when the document cannot be
// read or lacks the element.
BonusPriceTable read_bonus_prices(const std::string& document = default_levels_document);

// The program's table, read on first use and kept for the run.
const BonusPriceTable& bonus_price_table();

// The table's price of the bonus's id; 0 when the table has none.
std::int32_t bonus_price(const Bonus& bonus);
std::int32_t bonus_price(const BonusPriceTable& table, const std::string& id);

}  // namespace velto::petalines
