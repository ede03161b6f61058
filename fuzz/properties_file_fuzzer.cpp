// Properties files: the input is read into a property manager (a file that cannot be parsed is
// refused with std::runtime_error), its sets are read through a holder and written back into a
// document.
#include "properties/properties_file.h"

#include "fuzz_support.h"
#include "properties/kit_property_manager.h"
#include "properties/property_holder.h"

#include <pugixml.hpp>

#include <stdexcept>

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = fuzz::write_input(data, size, "properties.xml");
    velto::kit::KitPropertyManager manager;
    try {
        manager.load(path);
    } catch (const std::runtime_error&) {
        return 0;
    }
    manager.close_file();
    for (const auto& entry : manager.property_sets()) {
        velto::properties::PropertyHolder holder(&manager, entry.first);
        for (const velto::properties::Property* property : entry.second->property_list())
            (void)holder.int_value(property->name(), 0);
    }
    pugi::xml_document document;
    velto::properties::write_properties_document(manager.property_sets(), document);
    return 0;
}
