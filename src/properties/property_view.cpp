/*
 * Holds the two process-wide view registries and the lookups into them. A registry keys its views
 * first by holder path, then by property name, and its lookups hand out raw pointers to views that
 * the stored shared pointers own.
 */
#include "properties/property_view.h"

namespace velto::properties {

std::unique_ptr<PropertyViewRegistry> property_view_registry;
std::unique_ptr<PropertyViewRegistry> property_info_registry;

PropertyViewPtr make_property_view(const std::string& kind) { return PropertyViewPtr(new PropertyView(kind)); }

void PropertyViewRegistry::add(const std::string& holder_path, const std::string& name, const PropertyViewPtr& view)
{
    // The outer operator[] creates the inner map on a holder path's first view, so views() finds
    // that path from then on.
    views_[holder_path][name] = view;
}

PropertyView* PropertyViewRegistry::view(const std::string& holder_path, const std::string& name) const
{
    const auto* by_name = views(holder_path);
    if (!by_name)
        return nullptr;
    const auto found = by_name->find(name);
    return found == by_name->end() ? nullptr : found->second.get();
}

const std::map<std::string, PropertyViewPtr>* PropertyViewRegistry::views(const std::string& holder_path) const
{
    const auto found = views_.find(holder_path);
    return found == views_.end() ? nullptr : &found->second;
}

PropertyView* property_info(const std::string& holder_path, const std::string& name)
{
    // With no registry installed, every lookup answers null without touching any map.
    return property_info_registry ? property_info_registry->view(holder_path, name) : nullptr;
}

PropertyView* property_info(const std::string& name) { return property_info(std::string(), name); }

}  // namespace velto::properties
