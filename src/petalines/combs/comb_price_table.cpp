/*
 * Fills a CombPriceTable from the levels document and keeps one program-wide instance.
 */
#include "petalines/combs/comb_price_table.h"

#include "petalines/desc/levels_section.h"

namespace velto::petalines {

CombPriceTable::CombPriceTable(const std::string& document)
{
    const auto section = read_levels_section(document, "root/comb_price");
    if (!section)
        return;
    struct Price {
        const char* name;
        // A reference ties each name to its member, so one loop assigns all five prices.
        std::int32_t& value;
    };
    for (const Price& price : {Price{"small", small_}, Price{"quadro", quadro_}, Price{"penta", penta_},
                               Price{"large", large_}, Price{"butterfly", butterfly_}})
        if (const auto* attribute = section->find_attribute(price.name))
            price.value = kit::xml::attribute_as_int(*attribute);
}

const CombPriceTable& comb_price_table()
{
    // As a function-local static, the table is read on the first call only.
    static const CombPriceTable table(default_levels_document);
    return table;
}

}  // namespace velto::petalines
