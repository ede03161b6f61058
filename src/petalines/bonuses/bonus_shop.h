#pragma once
// The shop's catalogue of bonuses: one prototype per known bonus in a fixed order, and the ids the
// shop sells now (location prizes and the survival mode put them on sale). Only what is on sale
// is saved; the prototypes are made by the constructor.
#include "petalines/bonuses/bonus.h"
#include "velto/io/stream.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace velto::petalines {

class BonusShop {
public:
    // Knows "cut", "heal_all_ill" and "heal_all", in this order; sells nothing yet.
    BonusShop();

    // The prototype of the id, or null.
    BonusPtr find_bonus(const std::string& id) const;
    // The catalogue order.
    const std::vector<std::string>& ids() const { return order_; }

    bool is_on_sale(const std::string& id) const { return on_sale_.count(id) != 0; }
    bool has_bonuses_on_sale() const { return !on_sale_.empty(); }
    void put_on_sale(const std::string& id) { on_sale_.insert(id); }
    void put_all_on_sale();
    const std::set<std::string>& on_sale() const { return on_sale_; }

    // Version 0, then the ids on sale as a string set.
    void write(io::OStream& out) const;
    void read(io::IStream& in);

private:
    void register_bonus(const Bonus& bonus);

    std::set<std::string> on_sale_;
    std::map<std::string, BonusPtr> prototypes_;
    std::vector<std::string> order_;
};

}  // namespace velto::petalines
