#pragma once
// The XML benchmark's document, and what pugixml makes of it told as the framework's pull parser
// tells a document: the same elements in the same order.
#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace baseline {

// Levels of screens, each with widgets carrying several attributes, some text with entities,
// comments and a declaration: UTF-8 with a byte-order mark, as the game's own data files.
inline std::string game_data_document(std::size_t target)
{
    std::string xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>\n";
    for (int screen = 0; xml.size() < target; ++screen) {
        xml += "  <screen name=\"screen" + std::to_string(screen) + "\" music=\"music/theme" +
               std::to_string(screen % 7) + ".ogg\">\n    <!-- widgets of the screen -->\n";
        for (int w = 0; w < 20; ++w) {
            xml += "    <widget id=\"w" + std::to_string(w) + "\" x=\"" + std::to_string(w * 13 % 800) + "\" y=\"" +
                   std::to_string(w * 29 % 600) + "\" image=\"images/button_" + std::to_string(w % 5) +
                   ".png\" visible=\"true\">";
            if (w % 4 == 0)
                xml += "Play &amp; win &#x41F;&#x43B;&#x430;&#x439;";
            else
                xml += "\n      <font face=\"Tahoma\" size=\"12\" colour=\"ffcc00\"/>\n    ";
            xml += "</widget>\n";
        }
        xml += "  </screen>\n";
    }
    xml += "</data>\n";
    return xml;
}

// One element as the pull parser reports it: kind (1 start, 2 end, 3 text), section, name or
// text, attributes in the document's order; UTF-8.
struct PulledElement {
    int kind;
    std::string section, value;
    std::vector<std::pair<std::string, std::string>> attributes;
    bool operator==(const PulledElement&) const = default;
};

// pugixml's tree walked in document order: a start and an end for each element, the text between
// (pugixml drops text of blanks alone, as the pull parser does).
inline void pull(const pugi::xml_node& node, std::string& section, std::vector<PulledElement>& out)
{
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata) {
            out.push_back({3, section, child.value(), {}});
        } else if (child.type() == pugi::node_element) {
            PulledElement start{1, section, child.name(), {}};
            for (const pugi::xml_attribute& a : child.attributes())
                start.attributes.emplace_back(a.name(), a.value());
            out.push_back(start);
            const std::size_t had = section.size();
            section += (had ? "/" : "") + std::string(child.name());
            pull(child, section, out);
            out.push_back({2, section, child.name(), {}});
            section.resize(had);
        }
    }
}

inline std::vector<PulledElement> pull(const pugi::xml_document& document)
{
    std::vector<PulledElement> out;
    std::string section;
    pull(document, section, out);
    return out;
}

}  // namespace baseline
