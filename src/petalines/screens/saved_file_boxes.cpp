#include "petalines/screens/saved_file_boxes.h"

#include "kit/util/string_util.h"
#include "petalines/io/game_log.h"
#include "platform/saved_files.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/log/log.h"
#include "velto/text/placeholders.h"

namespace velto::petalines {

namespace {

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

void SavedFileBoxes::gather()
{
    const platform::SavedFileTroubles troubles = platform::take_saved_file_troubles();
    for (const platform::SavedFileTrouble& file : troubles.damaged) {
        log_line(game_log(), "The player is told of the damaged file ")
            << file.file << ", kept as " << file.kept_as << std::endl;
        untold_.push_back(box_text("root/saved_files/@damaged", file.kept_as));
    }
    // What stands in the way is named once a run, however many files it keeps from being saved:
    // clearing it lets each of them be saved. A save the folder itself refuses names nothing.
    bool refused = false;
    std::deque<std::wstring> to_clear;
    for (const platform::SavedFileTrouble& file : troubles.unwritten) {
        auto entry = log_line(game_log(), "The player is told of the file that cannot be saved ");
        entry << file.file;
        if (!file.in_the_way.empty())
            entry << ", kept from it by " << file.in_the_way;
        entry << std::endl;
        if (file.in_the_way.empty())
            refused = true;
        else if (told_in_the_way_.insert(file.in_the_way).second)
            to_clear.push_back(box_text("root/saved_files/@in_the_way", file.in_the_way));
    }
    if (refused && !told_refused_) {
        told_refused_ = true;
        untold_.push_back(box_text("root/saved_files/@unwritten", {}));
    }
    untold_.insert(untold_.end(), to_clear.begin(), to_clear.end());
}

std::wstring SavedFileBoxes::take_next()
{
    if (untold_.empty())
        return {};
    std::wstring text = std::move(untold_.front());
    untold_.pop_front();
    return text;
}

}  // namespace velto::petalines
