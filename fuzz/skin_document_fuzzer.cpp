// Skin documents: the input is read as a skin (a document that cannot be parsed is refused with
// std::runtime_error) and every key is read back through the typed readers.
#include "fuzz_support.h"
#include "velto/kit/gui/skin/skin.h"

#include <stdexcept>

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = fuzz::write_input(data, size, "skin.xml");
    try {
        velto::kit::Skin skin(nullptr, path, "en", true);
        for (const auto& entry : skin.values()) {
            const std::string element = velto::kit::key_path(entry.first);
            const std::string name = velto::kit::key_attribute(entry.first);
            (void)skin.position(element);
            (void)skin.color(element);
            (void)skin.bool_value(element, name, false);
            (void)skin.int_value_or(element, name, 0);
            (void)skin.string_value(element, name, std::string());
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
