#include "petalines/screens/saved_file_boxes.h"

#include "kit/util/string_util.h"
#include "petalines/io/game_log.h"
#include "platform/saved_files.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/text_spot.h"
#include "velto/log/log.h"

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

// Drops the blanks at either side of each line break of the words.
void drop_blanks_at_breaks(std::wstring& words)
{
    for (std::size_t at = words.find(L" \n"); at != std::wstring::npos; at = words.find(L" \n", at))
        words.erase(at, 1);
    for (std::size_t at = words.find(L"\n "); at != std::wstring::npos; at = words.find(L"\n ", at))
        words.erase(at + 1, 1);
}

void drop_end(std::wstring& words)
{
    while (!words.empty() && (words.back() == L'\n' || words.back() == L' '))
        words.pop_back();
}

// The text of the key with the file, if any, on a line of its own: no blank begins or ends a line
// around it, nor the text. The words' escapes become their characters before the name goes in, so
// the name, which may hold the same characters, is shown as it stands.
NamedText box_text(const char* key, const std::string& file)
{
    const std::wstring placeholder = L"%file%";
    const std::wstring words = kit::resolve_text_escapes(kit::skin()->text(key));
    const std::size_t at = words.find(placeholder);
    NamedText text;
    if (at == std::wstring::npos) {
        text.before = words;
    } else {
        text.before = words.substr(0, at) + L"\n";
        text.name = Kit::StringToWString(file);
        text.after = L"\n" + words.substr(at + placeholder.size());
    }
    drop_blanks_at_breaks(text.before);
    drop_blanks_at_breaks(text.after);
    drop_end(text.after);
    if (text.after.empty() && text.name.empty())
        drop_end(text.before);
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

NamedText SavedFileBoxes::take_next()
{
    if (untold_.empty())
        return {};
    NamedText text = std::move(untold_.front().text);
    untold_.pop_front();
    return text;
}

}  // namespace velto::petalines
