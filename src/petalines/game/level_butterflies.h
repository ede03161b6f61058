#pragma once
// The butterflies of a level as the level sees them: the game's butterfly manager, its record in
// the level's, and its gold flying along the skin's butterfly path.
#include "petalines/butterflies/butterfly_manager.h"
#include "petalines/levels/level_parts.h"

#include <memory>

namespace velto::petalines {

class LevelButterfliesOf : public LevelButterflies {
public:
    explicit LevelButterfliesOf(std::unique_ptr<ButterflyManager> manager) : manager_(std::move(manager)) {}
    void write(io::OStream& out) const override { manager_->save(out); }
    void read(io::IStream& in) override { manager_->load(in); }
    void start_gold_effects(ControllerList& controllers, FlyPetalinesEffectLayer& layer) override;
    ButterflyManager& manager() { return *manager_; }

private:
    std::unique_ptr<ButterflyManager> manager_;
};

}  // namespace velto::petalines
