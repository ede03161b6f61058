/*
 * Reads the board geometry and every cell image from the current skin into one private record and
 * serves them by kind, health, overlay and direction. load fills a fresh record and installs it
 * only after every read has succeeded. Each accessor goes through data(), which throws
 * std::logic_error until load has run and again after destroy_data. Highlight silhouettes are made
 * on first request and kept in the same record, so a later load or destroy_data drops them along
 * with the images they came from.
 */
#include "petalines/view/cell_skin.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <map>
#include <stdexcept>

namespace velto::petalines {

namespace {

using ImagesByHealth = std::map<int, Kit::ImagePtr>;
using ImagesByKind = std::map<int, ImagesByHealth>;

// Indexed directly by health value in load, so the order must follow cell_healthy up to cell_dead.
const char* const health_keys[] = {"/normal", "/ill", "/dead"};

velto::kit::Skin& current_skin()
{
    velto::kit::Skin* skin = velto::kit::skin();
    if (!skin)
        throw std::logic_error("CellSkin: no skin is loaded");
    return *skin;
}

// Looks up without inserting, unlike operator[], so const accessors can use it; a missing kind and
// a missing health both give an empty pointer.
Kit::ImagePtr find_in(const ImagesByKind& images, int kind, int health)
{
    const auto by_kind = images.find(kind);
    if (by_kind == images.end())
        return Kit::ImagePtr();
    const auto found = by_kind->second.find(health);
    return found == by_kind->second.end() ? Kit::ImagePtr() : found->second;
}

// Pixels of alpha 128 and more become the silhouette colour; the ill colour keeps a third of the
// pixel's alpha, and the division spreads its remainder into the lower bytes.
std::uint32_t silhouette_pixel(std::uint32_t pixel, int health)
{
    const std::uint32_t alpha = pixel & 0xFF000000u;
    // An alpha byte below 128 makes the pixel fully transparent, whatever its colour.
    if (alpha <= 0x7F000000u)
        return 0;
    if (health == cell_ill)
        return (alpha / 3) | 0x00FF0000u;
    // Every pixel of a dead flower's silhouette gets the same value: alpha 0x7F and zero colour
    // bytes.
    return 0x7F000000u;
}

}  // namespace

struct CellSkin::_Impl_ {
    ImagesByKind flower_images;
    // Keyed by direction (0 up, 1 down) and then bonus id; load fills only the "cut" entries.
    std::map<int, std::map<std::string, Kit::ImagePtr>> bonus_selection_images;
    // Filled lazily by highlight_image, never by load.
    ImagesByKind highlight_cache;
    math::Point2<int> origin;
    math::Dimensions2<int> reference_size;
    math::Dimensions2<int> cell_size;
    math::Point2<int> cell_gap;
    Kit::ImagePtr selection_up;
    Kit::ImagePtr selection_down;
    Kit::ImagePtr weed;
    Kit::ImagePtr web;
    Kit::ImagePtr ice;
    Kit::ImagePtr butterfly;
    math::Point2<int> selection_offset_up;
    math::Point2<int> selection_offset_down;
};

CellSkin::CellSkin() = default;

CellSkin::~CellSkin() = default;

CellSkin::_Impl_& CellSkin::data() const
{
    if (!impl_)
        throw std::logic_error("CellSkin: used before load or after destroy_data");
    return *impl_;
}

void CellSkin::load(const std::string& flower_set, const std::string& size_set, const math::Point2<int>& origin,
                    const math::Dimensions2<int>& reference_size)
{
    velto::kit::Skin& skin = current_skin();
    const std::string sizes = "root/cell_skin/" + size_set;
    const std::string flowers = "root/cell_skin/" + flower_set;

    // Built aside, so a missing image leaves the skin as it was. The keys are read in this order,
    // which is also the order the live editor lists them in.
    auto loaded = std::make_unique<_Impl_>();
    _Impl_& d = *loaded;
    d.origin = origin;
    d.reference_size = reference_size;
    d.cell_size = skin.dimensions(sizes + "/cell");
    // Size and gap both come from the same "/cell" key: its dimensions and its offset.
    d.cell_gap = skin.offset(sizes + "/cell");
    for (int kind = cell_type_first_flower; kind <= cell_type_last_flower; ++kind) {
        // Kind k reads the key numbered k + 1, e.g. cell_type_3 for kind 2.
        const std::string type_key = flowers + "/cell_type_" + std::to_string(kind + 1);
        for (int health = cell_healthy; health <= cell_dead; ++health)
            d.flower_images[kind][health] = skin.image(type_key + health_keys[health]);
    }
    // Grass has one image, for the healthy state only, under a key outside both sets, so every
    // flower set shares it.
    d.flower_images[cell_type_grass][cell_healthy] = skin.image("root/cell_skin/cell_type_grass");
    d.selection_up = skin.image(sizes + "/selection_up");
    d.selection_down = skin.image(sizes + "/selection_down");
    d.weed = skin.image(sizes + "/weed");
    d.web = skin.image(sizes + "/web");
    d.ice = skin.image(sizes + "/ice");
    d.butterfly = skin.image(sizes + "/butterfly");
    d.selection_offset_up = skin.offset(sizes + "/selection_up");
    d.selection_offset_down = skin.offset(sizes + "/selection_down");
    d.bonus_selection_images[0]["cut"] = skin.image(sizes + "/cut/selection_up");
    d.bonus_selection_images[1]["cut"] = skin.image(sizes + "/cut/selection_down");
    // Installing the record replaces the previous one whole, including its highlight cache.
    impl_ = std::move(loaded);
}

void CellSkin::destroy_data() { impl_.reset(); }

const math::Point2<int>& CellSkin::origin() const { return data().origin; }

const math::Dimensions2<int>& CellSkin::reference_size() const { return data().reference_size; }

const math::Dimensions2<int>& CellSkin::cell_size() const { return data().cell_size; }

const math::Point2<int>& CellSkin::cell_gap() const { return data().cell_gap; }

// Integer division: a 41 px cell gives 20.
int CellSkin::half_cell_width() const { return data().cell_size.width / 2; }

math::Point2<int> CellSkin::cell_position(int x, int y) const
{
    const _Impl_& d = data();
    int px = x * (d.cell_size.width + d.cell_gap.x);
    // Odd rows move right by half a cell. E.g. with cells 40 px wide and a gap of 2, column 3 of
    // row 1 starts at 3 × 42 + 20 = 146.
    if (y % 2 != 0)
        px += d.cell_size.width / 2;
    return {px, y * (d.cell_size.height + d.cell_gap.y)};
}

Kit::ImagePtr CellSkin::selection_image(int direction) const
{
    const _Impl_& d = data();
    if (direction == 0)
        return d.selection_up;
    if (direction == 1)
        return d.selection_down;
    return Kit::ImagePtr();
}

const math::Point2<int>& CellSkin::selection_offset(int direction) const
{
    const _Impl_& d = data();
    if (direction == 0)
        return d.selection_offset_up;
    if (direction == 1)
        return d.selection_offset_down;
    throw "Unknown selection dir";
}

Kit::ImagePtr CellSkin::bonus_selection_image(int direction, const std::string& bonus_id) const
{
    const _Impl_& d = data();
    const auto by_direction = d.bonus_selection_images.find(direction);
    if (by_direction == d.bonus_selection_images.end())
        return Kit::ImagePtr();
    const auto found = by_direction->second.find(bonus_id);
    return found == by_direction->second.end() ? Kit::ImagePtr() : found->second;
}

Kit::ImagePtr CellSkin::weed_image() const { return data().weed; }

Kit::ImagePtr CellSkin::web_image() const { return data().web; }

Kit::ImagePtr CellSkin::ice_image() const { return data().ice; }

Kit::ImagePtr CellSkin::butterfly_image() const { return data().butterfly; }

Kit::ImagePtr CellSkin::flower_image(CellType kind, int health) const
{
    return find_in(data().flower_images, kind, health);
}

Kit::ImagePtr CellSkin::cell_image(const Cell& cell) const { return flower_image(cell.kind(), cell.health()); }

Kit::ImagePtr CellSkin::highlight_image(const Cell& cell)
{
    _Impl_& d = data();
    // The cache is checked first. Healthy pairs never enter it, so they fall through to the empty
    // result below.
    if (Kit::ImagePtr cached = find_in(d.highlight_cache, cell.kind(), cell.health()))
        return cached;
    if (cell.health() == cell_healthy)
        return Kit::ImagePtr();
    const Kit::ImagePtr flower = cell_image(cell);
    if (!flower)
        return Kit::ImagePtr();

    // Drawn rather than copied, so a flower that is a region of a shared sheet works as well.
    auto highlight = boost::make_shared<Kit::MemoryImage>();
    highlight->Create(flower->GetWidth(), flower->GetHeight());
    {
        Kit::Graphics g(highlight.get());
        g.DrawImage(flower, 0, 0);
    }
    std::uint32_t* bits = highlight->GetBits();
    // The pixel count is taken in size_t so the product of width and height is not limited to int.
    const std::size_t count = static_cast<std::size_t>(highlight->GetWidth()) * highlight->GetHeight();
    for (std::size_t i = 0; i < count; ++i)
        bits[i] = silhouette_pixel(bits[i], cell.health());
    highlight->BitsChanged();

    // The cached image is returned to every caller asking for the same kind and health, so those
    // callers share it.
    d.highlight_cache[cell.kind()][cell.health()] = highlight;
    return highlight;
}

}  // namespace velto::petalines
