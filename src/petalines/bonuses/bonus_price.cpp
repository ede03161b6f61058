/*
 * Turns the attributes of the levels document's price element into an id-to-price map, and serves
 * lookups from one table built once per run.
 */
#include "petalines/bonuses/bonus_price.h"

#include "petalines/bonuses/bonus.h"
#include "petalines/desc/levels_section.h"

namespace velto::petalines {

BonusPriceTable read_bonus_prices(const std::string& document)
{
    BonusPriceTable table;
    if (const auto section = read_levels_section(document, "root/bonus_price"))
        for (const kit::xml::Attribute* attribute : section->ordered_attributes())
            table[attribute->name] = kit::xml::attribute_as_int(*attribute);
    return table;
}

const BonusPriceTable& bonus_price_table()
{
    // A function-local static is built on the first call only, so every later call returns the
    // same table.
    static const BonusPriceTable table = read_bonus_prices();
    return table;
}

std::int32_t bonus_price(const BonusPriceTable& table, const std::string& id)
{
    const auto at = table.find(id);
    // An id with no attribute costs 0.
    return at == table.end() ? 0 : at->second;
}

std::int32_t bonus_price(const Bonus& bonus) { return bonus_price(bonus_price_table(), bonus.id()); }

}  // namespace velto::petalines
