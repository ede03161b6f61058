/*
 * Draws the fairy as two animation spots, one standing and one flying, plus the bond images, and
 * switches between them on board events. from_skin gathers the pictures from the current skin. The
 * constructor loads each animation by its skin key when it has one, or from the picture's image
 * otherwise, and starts the stand pose. calculate advances whichever pose is running and restarts
 * the stand when the flight ends. on_cell_removed starts a flight for a fixed cell and breaks that
 * cell's bond.
 */
#include "petalines/controls/level_kinds/fairy_control.h"

#include "kit/graphics/memory_image.h"
#include "petalines/board/board_manager.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/controls/level_kinds/detail/current_skin.h"
#include "velto/kit/dev/property_manager_selecter.h"

#include <boost/pointer_cast.hpp>

namespace velto::petalines {

FairyLooks FairyLooks::from_skin(const std::string& skin_path, const std::string& fairy_type)
{
    // Throws std::logic_error naming "FairyControl" when no skin is loaded.
    kit::Skin& skin = level_kinds_detail::current_skin("FairyControl");
    FairyLooks looks;
    const std::string stand_key = skin_path + "/stand/" + fairy_type;
    const std::string fly_key = skin_path + "/fly/" + fairy_type;
    looks.stand = {skin.image(stand_key), skin.position(skin_path + "/stand"), stand_key};
    looks.fly = {skin.image(fly_key), skin.position(skin_path + "/fly"), fly_key};
    looks.bonds.reserve(FairyBonds::bond_count);
    // The skin numbers the bond images 1 to 6; they are stored at 0 to 5 to match the bond
    // numbers.
    for (int i = 1; i <= FairyBonds::bond_count; ++i) {
        const std::string key = skin_path + "/bind_" + std::to_string(i);
        looks.bonds.push_back({skin.image(key), skin.position(key), key});
    }
    return looks;
}

FairyControl::FairyControl(const std::string& skin_path, const std::string& fairy_type)
    : FairyControl(skin_path, FairyLooks::from_skin(skin_path, fairy_type))
{}

FairyControl::FairyControl(const std::string& skin_path, const FairyLooks& looks)
    : Control(skin_path, kit::lang_property_manager_id), bond_images_(looks.bonds)
{
    // The position is recorded here, before the level moves the control.
    initial_position_ = get_position();
    const auto take = [](kit::AnimationSpot& spot, const FairyLooks::Picture& picture) {
        // A picture with an empty key uses its image directly as a memory image; with a key, the
        // spot loads the animation from the skin.
        if (picture.key.empty())
            spot.set_animation(boost::dynamic_pointer_cast<Kit::MemoryImage>(picture.image));
        else
            kit::AnimationSpot::load(spot, picture.key);
        spot.set_position(picture.position);
    };
    take(stand_, looks.stand);
    take(fly_, looks.fly);
    stand_.play();
}

FairyControl::~FairyControl() = default;

void FairyControl::calculate(float dt)
{
    if (fly_.is_playing()) {
        fly_.calculate(dt);
        if (!fly_.is_playing()) {
            // The stand restarts from time 0 each time a flight ends.
            stand_.set_time(0);
            stand_.play();
        }
    } else {
        stand_.calculate(dt);
    }
    // The control is marked dirty on every step, so it is redrawn each frame whether or not a pose
    // changed.
    mark_dirty();
}

void FairyControl::on_cell_removed(BoardManager& manager, const CellIndex& cell)
{
    // A removal from a cell without the board_code_fixed flag is ignored: no flight starts and no
    // bond breaks.
    if ((manager.cells().at(cell).flags() & board_code_fixed) == 0)
        return;
    // A flight already under way is not restarted, but the cell's bond still breaks.
    if (!fly_.is_playing()) {
        stand_.stop();
        fly_.set_time(0);
        fly_.play();
    }
    if (bonds_.break_at(cell))
        mark_dirty();
}

void FairyControl::on_draw(Kit::Graphics* g)
{
    // A stopped spot draws nothing, so only the running pose shows.
    if (stand_.is_playing())
        stand_.draw(g);
    if (fly_.is_playing())
        fly_.draw(g);
    // Drawing is bounded by both the image count and six, so fewer bond pictures draw fewer bonds;
    // a missing image is skipped.
    for (std::size_t i = 0; i < bond_images_.size() && i < FairyBonds::bond_count; ++i)
        if (bonds_.is_present(static_cast<std::int32_t>(i)) && bond_images_[i].image)
            g->DrawImage(bond_images_[i].image, bond_images_[i].position.x, bond_images_[i].position.y);
}

}  // namespace velto::petalines
