#include "petalines/screens/saved_file_boxes.h"

#include "kit/util/string_util.h"
#include "petalines/io/game_log.h"
#include "platform/saved_files.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/log/log.h"
#include "velto/text/placeholders.h"

#include <filesystem>

namespace velto::petalines {

namespace {

// Keys of the troubles that name nothing: they stand apart from any file name.
const std::string refused_folder = "\n";
const std::string no_room = "\n\n";
// A link to a place that cannot be reached is keyed by that place, apart from the things named,
// and so is the place once it is back with a saved file the game has not read.
const std::string unreachable_place = "\n\n\n";
const std::string place_back = "\n\n\n\n";

// The text of the key with the file, if any, on a line of its own: no blank begins or ends a line
// around it, nor the text.
std::wstring box_text(const char* key, const std::string& file)
{
    WPlaceholderMap placeholders;
    set_placeholder(placeholders, L"%file%", L"\n" + Kit::StringToWString(file) + L"\n");
    std::wstring text = kit::skin()->format_text(key, placeholders);
    for (std::size_t at = text.find(L" \n"); at != std::wstring::npos; at = text.find(L" \n", at))
        text.erase(at, 1);
    for (std::size_t at = text.find(L"\n "); at != std::wstring::npos; at = text.find(L"\n ", at))
        text.erase(at + 1, 1);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    return text;
}

}  // namespace

void SavedFileBoxes::saved_again(const std::string& file)
{
    log_line(game_log(), "Saved again after its trouble was told: ") << file << std::endl;
    // A save that worked says the trouble that kept it is past (the thing is gone, the folder takes
    // files, the disk has room): the next one is news, and a box still waiting to tell this one
    // would no longer be true.
    for (auto told = told_.begin(); told != told_.end();) {
        if (told->second.count(file) == 0) {
            ++told;
            continue;
        }
        std::erase_if(untold_, [&told](const Box& box) { return box.trouble == told->first; });
        told = told_.erase(told);
    }
}

void SavedFileBoxes::tell(const std::string& trouble, const std::string& file, const char* key,
                          const std::string& named)
{
    const auto [told, first] = told_.try_emplace(trouble);
    told->second.insert(file);
    if (first)
        untold_.push_back({box_text(key, named), trouble});
}

void SavedFileBoxes::gather()
{
    const platform::SavedFileTroubles troubles = platform::take_saved_file_troubles();
    // Saved since they were told: their troubles taken now came after.
    for (const std::string& file : troubles.saved_again)
        saved_again(file);
    for (const platform::SavedFileTrouble& file : troubles.damaged) {
        log_line(game_log(), "The player is told of the damaged file ")
            << file.file << ", kept as " << file.kept_as << std::endl;
        untold_.push_back({box_text("root/saved_files/@damaged", file.kept_as), {}});
    }
    // What stands in the way is named once, however many files it keeps from being saved: clearing
    // it lets each of them be saved. A save the folder itself refuses names nothing; one the full
    // disk has no room for names the folder the game saves in; one behind the player's link to a
    // place that cannot be reached names that place.
    for (const platform::SavedFileTrouble& file : troubles.unwritten) {
        auto entry = log_line(game_log(), "The player is told of the file that cannot be saved ");
        entry << file.file;
        if (!file.in_the_way.empty())
            entry << ", kept from it by " << file.in_the_way;
        else if (file.found)
            entry << ", where a saved file the game has not read was found behind the link to " << file.unreachable;
        else if (!file.unreachable.empty())
            entry << ", behind a link to " << file.unreachable << ", which cannot be reached";
        else if (file.out_of_room)
            entry << ", for want of room on the disk";
        entry << std::endl;
        if (!file.in_the_way.empty()) {
            // At the file's own name: a copy the player puts back there is left for the next start.
            const char* key = file.in_the_way == file.file ? "root/saved_files/@at_its_name"
                                                           : "root/saved_files/@in_the_way";
            tell(file.in_the_way, file.file, key, file.in_the_way);
        } else if (!file.unreachable.empty()) {
            // One box for every file behind the link: connecting the disk lets each be saved. Once
            // the disk is back, what keeps a file there is the saved file found in its place, which
            // the game leaves for the player to continue.
            if (file.found)
                tell(place_back + file.unreachable, file.file, "root/saved_files/@found", file.unreachable);
            else
                tell(unreachable_place + file.unreachable, file.file, "root/saved_files/@unreachable",
                     file.unreachable);
        } else if (file.out_of_room) {
            tell(no_room, file.file, "root/saved_files/@no_room",
                 std::filesystem::path(file.file).parent_path().string());
        } else {
            tell(refused_folder, file.file, "root/saved_files/@unwritten", {});
        }
    }
}

std::wstring SavedFileBoxes::take_next()
{
    if (untold_.empty())
        return {};
    std::wstring text = std::move(untold_.front().text);
    untold_.pop_front();
    return text;
}

}  // namespace velto::petalines
