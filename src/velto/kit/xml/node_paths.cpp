/*
 * Finds, reads and builds elements of a pugixml document by paths of names separated by '/'. Plain
 * lookups use first_element_by_path, so each step takes the first child of that name. create_path
 * walks the same way, appends whatever is missing and always ends in a new element. ensure_path
 * instead runs each growing prefix of the path as an XPath query over the whole document. When a
 * query finds nothing, it appends elements under the last match until the query matches, and
 * removes them again if it never does. The reader overloads start from the reader's document root.
 */
#include "kit/util/string_util.h"
#include "velto/kit/xml/node_reader.h"
#include "velto/log/log.h"

#include <algorithm>
#include <vector>

namespace velto::kit::xml {

namespace {

// More elements than this for one positional predicate are not made.
constexpr long max_position = 4096;

// The segment without its last bracketed part: "item[3]" gives "item".
std::string bare_name(const std::string& segment)
{
    // The last '[' and the last ']' are used, so only the final bracketed part is cut. A segment
    // without brackets, or with ']' before '[', comes back whole. Example: for "a[1]b[2]", open is
    // 5 and close is 7, which gives "a[1]b".
    const std::size_t open = segment.rfind('[');
    const std::size_t close = segment.rfind(']');
    if (open == std::string::npos || close == std::string::npos || open > close)
        return segment;
    return segment.substr(0, open) + segment.substr(close + 1);
}

// How many new elements may be needed: n for a segment ending with the position "[n]", else one.
long appends_allowed(const std::string& segment)
{
    // Only the digits between the last '[' and a final ']' count, and there must be at least one
    // ("item[]" gives 1). "item[0]" and non-digit predicates such as "[@id='x']" also give 1,
    // while "item[12]" gives 12.
    const std::size_t open = segment.rfind('[');
    if (open == std::string::npos || segment.size() < open + 3 || segment.back() != ']')
        return 1;
    long position = 0;
    for (std::size_t i = open + 1; i + 1 < segment.size(); ++i) {
        const char c = segment[i];
        if (c < '0' || c > '9')
            return 1;
        // The cap at max_position + 1 keeps a long digit run from overflowing, and the result
        // still reads as over the bound.
        position = std::min(position * 10 + (c - '0'), max_position + 1);
    }
    return position >= 1 ? position : 1;
}

enum class Query { found, none, invalid };

// Only the first match is kept in `found`. A malformed XPath throws pugi::xpath_exception, which
// is logged and reported as invalid rather than as no match, so callers append nothing for it.
Query select(pugi::xml_node document, const std::string& query, pugi::xml_node& found)
{
    try {
        found = document.select_node(query.c_str()).node();
        return found ? Query::found : Query::none;
    } catch (const pugi::xpath_exception& e) {
        log_line(warning_log, "XML path \"") << query << "\" is no XPath: " << e.what() << std::endl;
        return Query::invalid;
    }
}

}  // namespace

pugi::xml_node find_element(pugi::xml_node node, const std::string& path)
{
    return node.first_element_by_path(path.c_str(), '/');
}

pugi::xml_node find(const PugiXmlNodeReader& reader, const std::string& path)
{
    return find_element(reader.root(), path);
}

// Returns false both when the element is missing and when it lacks the attribute; `value` is left
// untouched in either case.
bool get_attribute(const PugiXmlNodeReader& reader, const std::string& element_path, const std::string& name,
                   std::wstring& value)
{
    const pugi::xml_node element = find(reader, element_path);
    if (!element)
        return false;
    const pugi::xml_attribute attribute = element.attribute(name.c_str());
    if (!attribute)
        return false;
    value = Kit::StringToWString(attribute.value());
    return true;
}

void remove_attribute(PugiXmlNodeReader& reader, const std::string& element_path, const std::string& name)
{
    pugi::xml_node element = find(reader, element_path);
    if (element)
        element.remove_attribute(name.c_str());
}

pugi::xml_node append_child(pugi::xml_node node, const std::string& name)
{
    node.append_child(name.c_str());
    return node;
}

// Every segment but the last reuses the first child of that name or appends one, while the last
// segment always gets a new element. Calling this twice with "a/b" therefore gives one a with two
// b children. When split_path yields no segments, the start node itself is returned. An empty
// segment returns a null node, and the middle elements appended before it stay in the document.
pugi::xml_node create_path(pugi::xml_node node, const std::string& path)
{
    const std::vector<std::string> segments = split_path(path);
    if (segments.empty())
        return node;
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
        if (segments[i].empty())
            return {};
        pugi::xml_node child = node.child(segments[i].c_str());
        node = child ? child : node.append_child(segments[i].c_str());
    }
    if (segments.back().empty())
        return {};
    return node.append_child(segments.back().c_str());
}

pugi::xml_node create_path(PugiXmlNodeReader& reader, const std::string& path)
{
    return create_path(reader.root(), path);
}

pugi::xml_node set_attribute(pugi::xml_node node, const std::string& element_path, const std::string& name,
                             const std::wstring& value)
{
    // The search starts from the document root whatever node is passed, so element_path is always
    // absolute.
    const pugi::xml_node document = node.root();
    pugi::xml_node element = find_element(document, element_path);
    if (!element)
        element = create_path(document, element_path);
    // A second attribute of the same name would make the saved file unreadable.
    if (element && !element.attribute(name.c_str()))
        element.append_attribute(name.c_str()).set_value(Kit::WStringToString(value).c_str());
    return element;
}

// Each segment may carry an XPath predicate. When the prefix ending in the segment matches
// nothing, bare-named children are appended to the previous match one at a time, with a new query
// after each, up to appends_allowed(segment). Example: "list/item[3]" with one existing item
// appends two, after which item[3] matches.
pugi::xml_node ensure_path(PugiXmlNodeReader& reader, const std::string& path)
{
    const std::vector<std::string> segments = split_path(path);
    const pugi::xml_node document = reader.root();
    pugi::xml_node current = document;
    std::string query;
    for (const std::string& segment : segments) {
        if (segment.empty())
            return {};
        // The query is the whole path so far and is run from the document, not as one step from
        // `current`.
        query += query.empty() ? segment : "/" + segment;
        pugi::xml_node found;
        Query result = select(document, query, found);
        if (result == Query::none) {
            const long allowed = appends_allowed(segment);
            // appends_allowed caps at max_position + 1, so an oversized position is refused here,
            // before anything is appended.
            if (allowed > max_position) {
                log_line(warning_log, "XML path \"") << query << "\" asks for too many elements" << std::endl;
                return {};
            }
            const std::string name = bare_name(segment);
            std::vector<pugi::xml_node> added;
            for (long i = 0; i < allowed && result == Query::none; ++i) {
                added.push_back(current.append_child(name.c_str()));
                result = select(document, query, found);
            }
            if (result != Query::found) {
                // New elements cannot satisfy this predicate: take back what was tried.
                for (pugi::xml_node node : added)
                    current.remove_child(node);
                log_line(warning_log, "XML path \"") << query << "\": no new element satisfies it" << std::endl;
                return {};
            }
        }
        // Only an XPath that failed on the first query gets here, and nothing has been appended
        // then.
        if (result != Query::found)
            return {};
        current = found;
    }
    return current;
}

}  // namespace velto::kit::xml
