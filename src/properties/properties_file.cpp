/*
 * Reads an XML document into a manager's property sets and writes sets back into such a document.
 * Reading walks the elements depth first with an explicit stack and builds each element's
 * "/"-joined path. Paths ending in "." are numbered by a counter per path, and each element's
 * attributes fill the set of its path. Writing turns each set's path back into an element: paths
 * with numbered components pick the n-th child of each name, the others go through create_path.
 * Each saved property becomes an attribute. Paths or names that XML cannot hold are skipped with a
 * warning.
 */
#include "properties/properties_file.h"

#include "velto/kit/xml/node_reader.h"
#include "velto/log/log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velto::properties {

namespace {

// The highest count that five digits hold; the reader drops the later elements of a numbered path
// rather than give them a wider number.
constexpr int largest_number = 99999;
// Every element's path is kept in full, so a deeply nested file would cost the square of its
// depth; deeper paths than any layout needs are not read.
constexpr std::size_t longest_path = 4096;

// The five-digit number of a numbered path.
std::string numbered(const std::string& path, int number)
{
    // Sixteen bytes hold any int printed with "%05d", sign and terminator included;
    // numbered("panel/row.", 42) gives "panel/row.00042", while 123456 would print all six digits.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", number);
    return path + digits;
}

// An element without attributes creates no set, and an element whose path is already registered
// adds nothing, so its attributes are not read. The set is registered before it is filled, so each
// add_property already runs on a set that has a manager.
void define_set(PropertyManager& manager, const std::string& path, pugi::xml_node element)
{
    if (!element.first_attribute() || manager.properties(path))
        return;
    PropertiesPtr set(new Properties(path));
    manager.add_properties(set);
    for (pugi::xml_attribute attribute : element.attributes())
        set->add_property(PropertyPtr(new Property(attribute.name(), attribute.value())));
}

// Bytes from 0x80 up pass without decoding, so names in UTF-8 are accepted as written.
bool is_name_start(unsigned char c) { return c >= 0x80 || std::isalpha(c) || c == '_' || c == ':'; }
bool is_name_char(unsigned char c) { return is_name_start(c) || std::isdigit(c) || c == '.' || c == '-'; }

// An element or attribute name that reads back as written.
bool is_xml_name(const std::string& name)
{
    if (name.empty() || !is_name_start(static_cast<unsigned char>(name[0])))
        return false;
    for (unsigned char c : name)
        if (!is_name_char(c))
            return false;
    return true;
}

// Empty components are kept: "a//b" gives "a", "", "b", and a trailing "/" gives a trailing empty
// component.
std::vector<std::string> split_path(const std::string& path)
{
    std::vector<std::string> components;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = path.find('/', begin);
        components.push_back(path.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos)
            return components;
        begin = end + 1;
    }
}

void skip_set(const std::string& path, const char* why)
{
    log_line(warning_log, "Property set \"") << path << "\" is not saved: " << why << std::endl;
}

// The n-th child element of that name (1 for the first), appending elements of the name until
// there is one.
pugi::xml_node nth_child(pugi::xml_node parent, const std::string& name, int n)
{
    // Only siblings of the same name are counted; asking for the third "row." when one exists
    // appends two elements and returns the last.
    int seen = 0;
    for (pugi::xml_node child = parent.child(name.c_str()); child; child = child.next_sibling(name.c_str()))
        if (++seen == n)
            return child;
    pugi::xml_node appended;
    for (; seen < n; ++seen)
        appended = parent.append_child(name.c_str());
    return appended;
}

// The element a set is written into, or a null node when the set is left out.
pugi::xml_node element_for(pugi::xml_node document, const std::string& path)
{
    // The empty path has no element; an empty component elsewhere is judged below, depending on
    // whether the path has dots.
    if (path.empty())
        return {};
    const std::vector<std::string> components = split_path(path);
    for (const std::string& component : components)
        if (!component.empty() && !is_xml_name(component)) {
            skip_set(path, "its path is no chain of XML names");
            return {};
        }
    // A path without any "." skips the selector parse and goes straight to create_path.
    const bool dotted = path.find('.') != std::string::npos;
    std::vector<std::pair<std::string, int>> selectors;
    bool renumbered = false;
    if (dotted) {
        for (const std::string& component : components) {
            if (component.empty()) {
                skip_set(path, "its path has an empty component");
                return {};
            }
            // A component is numbered only when its last dot is followed by exactly five
            // characters. "row.00003" selects the third "row." element, and "a.b" is a plain name
            // taken as the first of its name. "row.00000" or "row.abcde" read as zero through atoi
            // and are refused.
            const std::size_t dot = component.rfind('.');
            if (dot != std::string::npos && component.size() - dot - 1 == 5) {
                const int n = std::atoi(component.c_str() + dot + 1);
                if (n <= 0) {
                    skip_set(path, "a numbered component names no positive number");
                    return {};
                }
                // The selector keeps the trailing dot, because the element name the reader saw
                // ended in it.
                selectors.emplace_back(component.substr(0, dot + 1), n);
                renumbered = true;
            } else {
                selectors.emplace_back(component, 1);
            }
        }
    }
    // Only paths with a numbered component walk the selectors; a dotted path whose components are
    // all plain falls through to create_path.
    if (renumbered) {
        pugi::xml_node element = document;
        for (const auto& [name, n] : selectors)
            element = nth_child(element, name, n);
        return element;
    }
    // Every component but the last as the first element of its name, the last one new; an empty
    // component gives a null node.
    return velto::kit::xml::create_path(document, path);
}

}  // namespace

void read_properties_document(PropertyManager& manager, pugi::xml_node document)
{
    // Counters are keyed by the full unnumbered path. "panel/row.00001/cell." and
    // "panel/row.00002/cell." each count their own cells from 1.
    std::unordered_map<std::string, int> counters;
    bool too_long_logged = false;
    // Depth first in document order, without recursion: nesting depth is the file's to choose.
    std::vector<std::pair<pugi::xml_node, std::string>> pending;
    // Children are pushed and then reversed, so the first child ends on top of the stack and is
    // popped first, which keeps document order.
    auto push_children = [&pending](pugi::xml_node parent, const std::string& path) {
        const std::size_t first = pending.size();
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element)
                pending.emplace_back(child, path);
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
    };
    push_children(document, std::string());
    while (!pending.empty()) {
        auto [element, parent_path] = std::move(pending.back());
        pending.pop_back();
        std::string path = parent_path.empty() ? std::string(element.name()) : parent_path + "/" + element.name();
        if (!path.empty() && path.back() == '.') {
            const int number = ++counters[path];
            // The warning is logged once per path, at count 100000. The continue also skips
            // push_children, so the descendants of a dropped element are not read.
            if (number > largest_number) {
                if (number == largest_number + 1)
                    log_line(warning_log, "Properties file: more than ")
                        << largest_number << " elements \"" << path << "\"; the rest are not read" << std::endl;
                continue;
            }
            path = numbered(path, number);
        }
        // The warning is logged once per read. The descendants of a skipped element are not
        // reached, because its children are never pushed.
        if (path.size() > longest_path) {
            if (!too_long_logged)
                log_line(warning_log, "Properties file: element paths longer than ")
                    << longest_path << " characters are not read" << std::endl;
            too_long_logged = true;
            continue;
        }
        // The set is defined before its children are pushed, so an earlier element of a path wins
        // over a later one in document order.
        define_set(manager, path, element);
        push_children(element, path);
    }
}

void write_properties_document(const std::map<std::string, PropertiesPtr>& sets, pugi::xml_node document)
{
    for (const auto& [path, set] : sets) {
        // A set without own properties gets no element, even when it has bases.
        if (set->property_list().empty())
            continue;
        pugi::xml_node element = element_for(document, path);
        if (!element)
            continue;
        // Attributes follow the set's insertion order.
        for (const Property* property : set->property_list()) {
            // A property forwarding to a saved property is left out, because its value is written
            // at its target.
            if (property->excluded_from_save() || property->forwards_to_saved())
                continue;
            if (!is_xml_name(property->name())) {
                log_line(warning_log, "Property \"") << property->name() << "\" of \"" << path
                                                     << "\" is not saved: its name is no XML name" << std::endl;
                continue;
            }
            element.append_attribute(property->name().c_str()).set_value(property->value().c_str());
        }
    }
}

}  // namespace velto::properties
