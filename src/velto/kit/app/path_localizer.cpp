/*
 * Picks the language's data folder once, at construction. It then rewrites each name by replacing
 * its first "data/" and then its first "data\" with that folder.
 */
#include "velto/kit/app/path_localizer.h"

#include "kit/pak/pak_file.h"

namespace velto::kit {

namespace {

void replace_first(std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
}

}  // namespace

PathLocalizer::PathLocalizer(const std::string& language) : language_(language)
{
    // The order sets priority: when both "data/en" and "data_en" exist, "data/en" is used.
    for (const char* prefix : {"data/", "data_", "data-"}) {
        const std::string folder = prefix + language;
        if (pak_file_exists(folder.c_str())) {
            localized_folder_ = folder;
            break;
        }
    }
}

std::string PathLocalizer::localize(const std::string& path)
{
    if (localized_folder_.empty())
        return path;
    std::string result = path;
    replace_first(result, "data/", localized_folder_ + "/");
    // With folder "data_en", "data\images\logo.png" becomes "data_en/images\logo.png": only that
    // first separator changes.
    replace_first(result, "data\\", localized_folder_ + "/");
    return result;
}

}  // namespace velto::kit
