// The game's bonus records, as a saved game holds them: the input is an object stream (header, then
// the inventory record, then the shop record). Every entry read back must be usable by the bonus
// bar: a bonus with its id and a count above 0.
#include "fuzz_support.h"
#include "petalines/bonuses/bonus_inventory.h"
#include "petalines/bonuses/bonus_shop.h"

#include <cstdlib>
#include <sstream>

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    using namespace velto::petalines;
    std::stringbuf buffer(std::string(fuzz::as_text(data, size)), std::ios_base::in | std::ios_base::binary);
    velto::io::IStream in(&buffer);
    in.read_header();
    BonusInventory inventory;
    inventory.read(in);
    BonusShop shop;
    shop.read(in);
    for (const auto& [id, entry] : inventory.items()) {
        if (!entry.bonus || entry.count <= 0)
            std::abort();
        // The bar looks the bonus up by its own id.
        (void)entry.bonus->id().size();
    }
    if (shop.ids().size() != 3)
        std::abort();
    return 0;
}
