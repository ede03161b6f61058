#pragma once
// A shipped language document as the data set's tests read its texts: the languages the data set
// ships, every text of a document under the key the game reads it by, and the words of a text.
#include "data/current_folder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace data_test {

// The languages with a document of their own: "xml/<L>/<L>.xml", sorted.
inline std::vector<std::string> shipped_languages()
{
    std::vector<std::string> languages;
    for (const auto& entry : std::filesystem::directory_iterator(kSource / "xml")) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && std::filesystem::is_regular_file(entry.path() / (name + ".xml")))
            languages.push_back(name);
    }
    std::sort(languages.begin(), languages.end());
    return languages;
}

// Every text of a language document with its key ("root/start_location/garden/p3/@text"): an
// attribute's value or an element's own text, each in wide characters.
inline std::vector<std::pair<std::string, std::wstring>> all_texts_of(const std::string& file)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(file.c_str())) << file;
    std::vector<std::pair<std::string, std::wstring>> texts;
    struct Walker : pugi::xml_tree_walker {
        std::vector<std::pair<std::string, std::wstring>>* out;
        bool for_each(pugi::xml_node& node) override
        {
            if (node.type() == pugi::node_pcdata)
                out->emplace_back(node.parent().path().substr(1), pugi::as_wide(node.value()));
            for (const pugi::xml_attribute attribute : node.attributes())
                out->emplace_back(node.path().substr(1) + "/@" + attribute.name(), pugi::as_wide(attribute.value()));
            return true;
        }
    } walker;
    walker.out = &texts;
    document.traverse(walker);
    return texts;
}

// The words of a text in lower case: runs of Latin or Cyrillic letters; anything else, the
// apostrophe and the hyphen too, parts them.
inline std::vector<std::wstring> words_of(const std::wstring& text)
{
    std::vector<std::wstring> words;
    std::wstring word;
    for (wchar_t c : text + L" ") {
        if ((c >= L'A' && c <= L'Z') || (c >= 0x410 && c <= 0x42F))
            c += 0x20;
        else if (c >= 0x400 && c <= 0x40F)
            c += 0x50;
        if ((c >= L'a' && c <= L'z') || (c >= 0x430 && c <= 0x45F)) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

}  // namespace data_test
