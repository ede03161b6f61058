#pragma once
// Property views: the recorded uses of properties, by holder path and property name, for the
// live property editor. Nothing fills the two process-wide registry pointers by default; holders
// then record nothing and the editor's lookups answer null.
#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <string>

namespace velto::properties {

class PropertyView {
public:
    explicit PropertyView(std::string kind) : kind(std::move(kind)) {}
    virtual ~PropertyView() = default;
    // "string", "bool", "integer", "float"; the GUI layer adds "color", "position", "dimensions".
    std::string kind;
};
using PropertyViewPtr = boost::shared_ptr<PropertyView>;

PropertyViewPtr make_property_view(const std::string& kind);

class PropertyViewRegistry {
public:
    // Recording under an existing key replaces the view.
    void add(const std::string& holder_path, const std::string& name, const PropertyViewPtr& view);
    PropertyView* view(const std::string& holder_path, const std::string& name) const;
    // The views of one holder path, or null.
    const std::map<std::string, PropertyViewPtr>* views(const std::string& holder_path) const;

private:
    std::map<std::string, std::map<std::string, PropertyViewPtr>> views_;
};

// The registry holders record into, and the one the live editor's callback looks editing
// information up in; either may be empty. A registry present at process exit is deleted.
extern std::unique_ptr<PropertyViewRegistry> property_view_registry;
extern std::unique_ptr<PropertyViewRegistry> property_info_registry;

// The editor's lookups in property_info_registry: by (holder path, name), and by name alone (kept
// under the empty holder path); null without a registry or an entry.
PropertyView* property_info(const std::string& holder_path, const std::string& name);
PropertyView* property_info(const std::string& name);

}  // namespace velto::properties
