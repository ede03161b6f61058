/*
 * Builds a Node tree from an XML file through Kit::XMLParser and then merges into it any overlay
 * files registered for that name. read_tree turns the parser's start, end and text events into
 * nodes; merge_node and merge_overlay fold an overlay's tree into the roots by name; the rest
 * finds, creates and edits nodes and attributes by slash path and reads attribute values as
 * numbers. Each attribute sits in a name-keyed map with a rank, and ordered_attributes sorts by
 * that rank.
 */
#include "velto/kit/xml/document.h"

#include "kit/resources/xml_parser.h"
#include "kit/util/string_util.h"
#include "velto/kit/xml/detail/overlays.h"
#include "velto/log/log.h"

#include <algorithm>
#include <charconv>
#include <cwctype>
#include <limits>

namespace velto::kit::xml {

namespace {

// The tree, its writer and its destruction are recursive: the parser's nesting bound keeps them
// shallow.
static_assert(Kit::XMLParser::kMaxDepth <= 256);

// The overlays of documents read whole (the node reader keeps a list of its own).
detail::OverlayRegistry& document_overlays()
{
    static detail::OverlayRegistry registry;
    return registry;
}

// The value as ASCII from its first non-blank character (a number has no other characters).
std::string number_text(const std::wstring& value)
{
    std::size_t i = 0;
    // Leading blanks go, then copying stops at the first non-ASCII character: " 42px" gives
    // "42px", which from_chars reads as 42.
    while (i < value.size() && std::iswspace(static_cast<wint_t>(value[i])))
        ++i;
    std::string text;
    for (; i < value.size() && value[i] > 0 && value[i] < 0x80; ++i)
        text += static_cast<char>(value[i]);
    // from_chars takes no leading '+', so "+5" becomes "5"; "+-5" keeps its '+' and so fails to
    // parse.
    if (!text.empty() && text[0] == '+' && (text.size() < 2 || text[1] != '-'))
        text.erase(0, 1);
    return text;
}

// Reads the parser's elements into nodes appended to `roots`; text goes to the innermost open
// node, its last piece winning. Stops at the end or at a fault (the parser's own nesting bound
// among them).
std::string read_tree(Kit::XMLParser& parser, NodeList& roots)
{
    std::vector<NodePtr> open;
    Kit::XMLElement element;
    while (parser.NextElement(&element)) {
        switch (element.mType) {
        case Kit::XMLElement::TYPE_START: {
            auto node = boost::shared_ptr<Node>(new Node(Kit::WStringToString(element.mValue)));
            for (const auto& [name, value] : element.mAttributeList)
                node->add_attribute(Kit::WStringToString(name), value);
            (open.empty() ? roots : open.back()->children).push_back(node);
            open.push_back(node);
            break;
        }
        case Kit::XMLElement::TYPE_END:
            // An end with nothing open is ignored.
            if (!open.empty())
                open.pop_back();
            break;
        case Kit::XMLElement::TYPE_ELEMENT:
            // Each text piece overwrites the one before, so only the final piece of mixed text
            // remains.
            if (!open.empty())
                open.back()->value = element.mValue;
            break;
        default:
            break;
        }
    }
    // The nodes read so far stay in roots; the fault is logged and also returned.
    if (parser.HasFailed()) {
        const std::string fault = "line " + std::to_string(parser.GetCurrentLineNum()) + ": " +
                                  Kit::WStringToString(parser.GetErrorText());
        log_line(warning_log, parser.GetFileName())
            << "(" << parser.GetCurrentLineNum() << "): " << Kit::WStringToString(parser.GetErrorText()) << std::endl;
        return fault;
    }
    // A cut document ends without closing what it opened.
    if (!open.empty())
        return "the document ends inside <" + open.back()->name + ">";
    return {};
}

bool ends_with_dot(const std::string& name) { return !name.empty() && name.back() == '.'; }

// Merges an overlay node into the list of siblings and answers the node that holds it. A node
// added anew brings its subtree along, so the paths below it are never looked up.
NodePtr merge_node(NodeList& siblings, const NodePtr& overlay)
{
    NodePtr target;
    // Unnamed nodes and names ending in '.' never match a sibling, so they are always added as
    // new.
    if (!overlay->name.empty() && !ends_with_dot(overlay->name)) {
        const auto it = std::find_if(siblings.begin(), siblings.end(),
                                     [&](const NodePtr& node) { return node->name == overlay->name; });
        if (it != siblings.end())
            target = *it;
    }
    if (!target) {
        siblings.push_back(overlay);
        return overlay;
    }
    // The overlay's attribute values win; names new to the target get ranks after its existing
    // ones.
    for (const Attribute* attribute : overlay->ordered_attributes())
        target->set_attribute(attribute->name, attribute->value);
    for (const NodePtr& child : overlay->children)
        merge_node(target->children, child);
    return target;
}

void merge_overlay(NodeList& roots, const NodeList& overlay)
{
    for (const NodePtr& top : overlay) {
        const NodePtr merged = merge_node(roots, top);
        const auto it = std::find(roots.begin(), roots.end(), merged);
        // Moves each merged top-level node to the end, so roots [A, B] merged with overlay [A]
        // become [B, A].
        std::rotate(it, it + 1, roots.end());
    }
}

}  // namespace

std::int32_t attribute_as_int(const Attribute& attribute)
{
    const std::string text = number_text(attribute.value);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Out of range needs at least one digit, so text[0] exists; its sign picks the limit.
    if (error == std::errc::result_out_of_range)
        return text[0] == '-' ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    if (error != std::errc())
        return 0;
    // Values past 32 bits but within 64 are clamped as well: "3000000000" gives 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

float attribute_as_float(const Attribute& attribute)
{
    const std::string text = number_text(attribute.value);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Any parse fault, an out-of-range value included, gives 0.
    return error == std::errc() ? static_cast<float>(value) : 0.0f;
}

// Exact and case-sensitive: "True" or "1" read as false.
bool attribute_as_bool(const Attribute& attribute) { return attribute.value == L"true"; }

std::vector<const Attribute*> Node::ordered_attributes() const
{
    std::vector<const Attribute*> ordered;
    ordered.reserve(attributes_.size());
    for (const auto& [name, attribute] : attributes_)
        ordered.push_back(&attribute);
    // The stable sort keeps map order between equal ranks.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Attribute* a, const Attribute* b) { return a->order < b->order; });
    return ordered;
}

const Attribute* Node::find_attribute(std::string_view name) const
{
    const auto it = attributes_.find(name);
    return it == attributes_.end() ? nullptr : &it->second;
}

Attribute* Node::find_attribute(std::string_view name)
{
    const auto it = attributes_.find(name);
    return it == attributes_.end() ? nullptr : &it->second;
}

Attribute& Node::add_attribute(const std::string& name, const std::wstring& value)
{
    // An existing attribute is returned with its value untouched; set_attribute is the call that
    // overwrites.
    if (Attribute* existing = find_attribute(name))
        return *existing;
    // One past the highest rank, so an attribute added after a removal still comes last.
    std::int32_t order = 0;
    // Ranks 0, 1 and 2 with 1 removed still give 3, not 2.
    for (const auto& [key, attribute] : attributes_)
        order = std::max(order, attribute.order + 1);
    return attributes_.emplace(name, Attribute{name, value, order}).first->second;
}

Attribute& Node::set_attribute(const std::string& name, const std::wstring& value)
{
    Attribute& attribute = add_attribute(name, value);
    attribute.value = value;
    return attribute;
}

void Node::remove_attribute(std::string_view name)
{
    const auto it = attributes_.find(name);
    if (it != attributes_.end())
        attributes_.erase(it);
}

Document::Document(const std::string& file_name)
{
    // An empty name leaves an empty document without running the parser.
    if (!file_name.empty())
        read_nodes(*this, file_name);
}

namespace {

// Reads the file and its overlays; false when the file cannot be opened. `fault` tells why the file
// was not read whole, empty when it was.
bool read_document(Document& document, const std::string& file_name, std::string& fault)
{
    // Cleared first, so a file that cannot be opened leaves no old nodes behind.
    document.roots().clear();
    fault.clear();
    Kit::XMLParser parser;
    if (file_name.empty() || !parser.OpenFile(file_name)) {
        fault = "the file cannot be opened";
        return false;
    }
    // Any reader other than Utf8 is recorded as windows1251.
    document.set_encoding(parser.GetReader() == Kit::XMLParser::Reader::Utf8 ? Document::utf8 : Document::windows1251);
    fault = read_tree(parser, document.roots());

    // Overlays are looked up by the name as given; the registry treats "\" and "/" alike.
    for (const std::string& overlay_name : document_overlays().overlays(file_name)) {
        Kit::XMLParser overlay_parser;
        // An overlay that cannot be opened is skipped, and faults inside an overlay are ignored:
        // whatever part of it was read is still merged.
        if (overlay_name.empty() || !overlay_parser.OpenFile(overlay_name))
            continue;
        NodeList overlay;
        read_tree(overlay_parser, overlay);
        merge_overlay(document.roots(), overlay);
    }
    // True even when fault is set; the partly read tree is kept.
    return true;
}

}  // namespace

bool read_nodes(Document& document, const std::string& file_name)
{
    std::string fault;
    return read_document(document, file_name, fault);
}

bool read_whole_nodes(Document& document, const std::string& file_name, std::string& fault)
{
    // Only a file that opened and read without fault answers true.
    return read_document(document, file_name, fault) && fault.empty();
}

void add_overlay(const std::string& document, const std::string& overlay)
{
    document_overlays().add(document, overlay);
}

NodePtr find_child(const NodeList& nodes, const std::string& path)
{
    const NodeList* level = &nodes;
    NodePtr found;
    for (const std::string& segment : split_path(path)) {
        // An empty segment, as in "a//b", finds nothing, and a path with no segments answers null.
        if (!level || segment.empty())
            return {};
        // The first sibling of that name is taken.
        const auto it = std::find_if(level->begin(), level->end(),
                                     [&](const NodePtr& node) { return node->name == segment; });
        if (it == level->end())
            return {};
        found = *it;
        level = &found->children;
    }
    return found;
}

NodePtr find_child(const Node& node, const std::string& path) { return find_child(node.children, path); }

bool get_attribute(const Document& document, const std::string& element_path, const std::string& name,
                   std::wstring& value)
{
    const NodePtr element = find_child(document.roots(), element_path);
    const Attribute* attribute = element ? element->find_attribute(name) : nullptr;
    if (!attribute)
        return false;
    value = attribute->value;
    return true;
}

void remove_attribute(Document& document, const std::string& element_path, const std::string& name)
{
    if (const NodePtr element = find_child(document.roots(), element_path))
        element->remove_attribute(name);
}

NodePtr create_path(NodeList& nodes, const std::string& path)
{
    std::vector<std::string> segments = split_path(path);
    // Empty segments are dropped here, unlike in find_child, so "a//b" creates a and b.
    segments.erase(std::remove(segments.begin(), segments.end(), std::string()), segments.end());
    NodeList* level = &nodes;
    NodePtr node;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::string& name = segments[i];
        // The last segment is never looked up and always becomes a new node, so creating
        // "menu/play" twice gives two play elements under one menu.
        const auto it = i + 1 == segments.size() ? level->end()
                                                 : std::find_if(level->begin(), level->end(),
                                                                [&](const NodePtr& n) { return n->name == name; });
        if (it != level->end()) {
            node = *it;
        } else {
            node = boost::shared_ptr<Node>(new Node(name));
            level->push_back(node);
        }
        level = &node->children;
    }
    return node;
}

NodePtr set_attribute(NodeList& nodes, const std::string& element_path, const std::string& name,
                      const std::wstring& value)
{
    NodePtr element = find_child(nodes, element_path);
    // The element is created only when missing; an attribute already on it keeps its value, since
    // add_attribute does not overwrite.
    if (!element)
        element = create_path(nodes, element_path);
    if (element)
        element->add_attribute(name, value);
    return element;
}

NodePtr add_child(Node& parent, const std::string& name)
{
    // Appended even when a child of that name already exists.
    auto child = boost::shared_ptr<Node>(new Node(name));
    parent.children.push_back(child);
    return child;
}

}  // namespace velto::kit::xml
