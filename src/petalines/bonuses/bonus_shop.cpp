/*
 * Builds the shop's catalogue of bonus prototypes in registration order, and saves or restores
 * only the set of ids on sale.
 */
#include "petalines/bonuses/bonus_shop.h"

#include "petalines/io/record_io.h"

namespace velto::petalines {

BonusShop::BonusShop()
{
    register_bonus(CutBonus());
    register_bonus(HealAllIllBonus());
    register_bonus(HealAllBonus());
}

void BonusShop::register_bonus(const Bonus& bonus)
{
    // Registering an id again replaces its prototype but appends the id to order_ a second time.
    prototypes_[bonus.id()] = bonus.clone();
    order_.push_back(bonus.id());
}

BonusPtr BonusShop::find_bonus(const std::string& id) const
{
    const auto at = prototypes_.find(id);
    return at == prototypes_.end() ? BonusPtr() : at->second;
}

// The set keeps each id once, so ids already on sale are not doubled.
void BonusShop::put_all_on_sale() { on_sale_.insert(order_.begin(), order_.end()); }

void BonusShop::write(io::OStream& out) const
{
    write_record_version(out);
    write_string_set(out, on_sale_);
}

void BonusShop::read(io::IStream& in)
{
    read_record_version(in);
    read_string_set(in, on_sale_);
}

}  // namespace velto::petalines
