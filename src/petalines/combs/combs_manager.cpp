/*
 * Keeps a level's offered combs and its remaining budget, saves and loads both, and lowers the
 * budget from its game-events callback. Construction registers the manager in the listener list,
 * which the impl holds by pointer, so that list must outlive the manager. The comb list goes
 * through the two free functions as object references; write and read place it between the record
 * version and the budget.
 */
#include "petalines/combs/combs_manager.h"

#include "petalines/io/record_io.h"
#include "velto/io/ref_ptr_io.h"

#include <algorithm>

namespace velto::petalines {

namespace {

// The shortest object reference: the id alone, in the oldest layout.
constexpr std::uint64_t min_reference_bytes = 4;

}  // namespace

void write_comb_list(io::OStream& out, const CombList& combs)
{
    // The count is written before the loop, so if the stream fails midway, fewer objects follow
    // than were counted.
    write_count(out, static_cast<std::uint32_t>(combs.size()));
    for (const CombPtr& comb : combs) {
        if (!out.usable())
            break;
        out.write_object(comb.get());
    }
}

void read_comb_list(io::IStream& in, CombList& combs, std::uint64_t trailing_bytes)
{
    combs.clear();
    std::uint32_t count = 0;
    // read_count is given the smallest size of one reference and the bytes that follow the list.
    // When it fails, the list stays empty.
    if (!read_count(in, count, min_reference_bytes, trailing_bytes))
        return;
    // Reading stops as soon as the stream is unusable, leaving the combs read so far.
    for (std::uint32_t i = 0; i < count && in.usable(); ++i) {
        CombPtr comb;
        io::read_shared_object(in, comb);
        // Everything that walks the list expects a comb in every entry.
        if (comb)
            combs.push_back(comb);
    }
}

struct CombsManager::_Impl_ {
    CombList combs;
    GameEventsListenerList* listeners;
    std::int32_t budget;
};

CombsManager::CombsManager(GameEventsListenerList& listeners, std::int32_t budget)
    : impl_(std::make_unique<_Impl_>(_Impl_{{}, &listeners, budget}))
{
    listeners.add(this);
}

CombsManager::~CombsManager() { impl_->listeners->remove(this); }

const CombList& CombsManager::combs() const { return impl_->combs; }

std::int32_t CombsManager::combs_left() const { return impl_->budget; }

// Comparing in signed 64-bit keeps a negative budget from turning into a huge unsigned value; a
// budget of 0 or less admits nothing.
bool CombsManager::can_add_comb() const { return static_cast<std::int64_t>(impl_->combs.size()) < impl_->budget; }

bool CombsManager::is_empty() const { return impl_->combs.empty(); }

bool CombsManager::contains(const Comb& comb) const
{
    return std::any_of(impl_->combs.begin(), impl_->combs.end(),
                       [&](const CombPtr& listed) { return listed->equals(comb); });
}

void CombsManager::add_comb(const CombPtr& comb)
{
    if (!comb || !can_add_comb())
        return;
    // Removing first keeps the object from being listed twice. The budget check comes earlier, so
    // a full list does not let a listed comb move to the end.
    impl_->combs.remove(comb);
    impl_->combs.push_back(comb);
}

bool CombsManager::remove_comb(const CombPtr& comb)
{
    const std::size_t before = impl_->combs.size();
    impl_->combs.remove(comb);
    return impl_->combs.size() != before;
}

void CombsManager::collect_placements(const CombBoard& board, CombPlacementList& out) const
{
    out.clear();
    // `found` is reused for each comb, and each shown shape's search clears it first.
    CombPlacements found;
    for (const CombPtr& comb : impl_->combs) {
        comb->find_placements(board, found);
        for (CombCells& cells : found)
            out.push_back({std::move(cells), comb});
    }
}

void CombsManager::on_comb_submit(BoardManager& /*manager*/, const CombPtr& /*comb*/, const CellList& /*cells*/)
{
    // Every submit lowers the budget, whichever comb it was; the parameters are unused.
    --impl_->budget;
}

void CombsManager::write(io::OStream& out) const
{
    write_record_version(out);
    write_comb_list(out, impl_->combs);
    io::write_pod32(out, impl_->budget);
}

void CombsManager::read(io::IStream& in)
{
    read_record_version(in);
    // The 4 trailing bytes are the int32 budget that write puts after the list.
    read_comb_list(in, impl_->combs, sizeof(std::int32_t));
    io::read_pod32(in, impl_->budget);
}

}  // namespace velto::petalines
