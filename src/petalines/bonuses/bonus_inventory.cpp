/*
 * Keeps a map from bonus id to a count and the inventory's own clone of the bonus, and writes and
 * reads that map as a versioned record. add and remove change counts in place. read clears the map
 * first, then rebuilds it only from entries that were read in full.
 */
#include "petalines/bonuses/bonus_inventory.h"

#include "petalines/io/record_io.h"
#include "velto/io/ref_ptr_io.h"

namespace velto::petalines {

namespace {

// The id's length word, the zero word, the count and the shortest object reference.
constexpr std::uint64_t min_entry_bytes = 4 + 4 + 4 + 4;

}  // namespace

void BonusInventory::add(const Bonus& bonus, std::int32_t n)
{
    // try_emplace makes a default entry only for a new id, so a known id keeps its first clone and
    // only its count grows.
    auto [at, added] = items_.try_emplace(bonus.id());
    if (added)
        at->second = {n, bonus.clone()};
    else
        at->second.count += n;
}

void BonusInventory::remove(const Bonus& bonus, std::int32_t n)
{
    const auto at = items_.find(bonus.id());
    if (at == items_.end())
        return;
    at->second.count -= n;
    // Taking away more than is held also drops the entry: removing 2 from a count of 1 leaves -1,
    // which is erased.
    if (at->second.count <= 0)
        items_.erase(at);
}

std::int32_t BonusInventory::count(const std::string& id) const
{
    const auto at = items_.find(id);
    return at == items_.end() ? 0 : at->second.count;
}

void BonusInventory::write(io::OStream& out) const
{
    write_record_version(out);
    io::write_pod32(out, static_cast<std::int32_t>(items_.size()));
    for (const auto& [id, entry] : items_) {
        out.write_string(id);
        // read takes this zero word back as a per-entry record version.
        io::write_pod32(out, std::int32_t{0});
        io::write_pod32(out, entry.count);
        out.write_object(entry.bonus.get());
    }
}

void BonusInventory::read(io::IStream& in)
{
    items_.clear();
    read_record_version(in);
    std::uint32_t count = 0;
    // min_entry_bytes is passed with the count as the smallest size one entry can take in the
    // stream.
    if (!read_count(in, count, min_entry_bytes))
        return;
    // A stream that becomes unusable ends the loop early, and the entries already taken stay.
    for (std::uint32_t i = 0; i < count && in.usable(); ++i) {
        std::string id;
        in.read_string(id);
        read_record_version(in);
        Entry entry;
        io::read_pod32(in, entry.count);
        io::read_shared_object(in, entry.bonus);
        // A repeated id in the stream overwrites the earlier entry.
        if (in.usable() && entry.bonus && entry.count > 0)
            items_[id] = std::move(entry);
    }
}

}  // namespace velto::petalines
