/*
 * Keeps a mode's best scores in memory and writes the whole table to its file after every change;
 * load reads that file back, or falls back to the mode's rows in a default scores XML document
 * when the file is missing or damaged. A failed save leaves unsaved_ set, and the destructor tries
 * once more.
 */
#include "petalines/scores/high_score_table.h"

#include "petalines/io/record_io.h"
#include "petalines/io/stream_file.h"
#include "velto/files/file.h"
#include "velto/kit/xml/document.h"
#include "velto/log/log.h"

#include <algorithm>
#include <stdexcept>

namespace velto::petalines {

namespace {

// Version, name length, points and flag.
constexpr std::uint64_t smallest_row_bytes = 4 + 4 + 4 + 1;

// A failed conversion yields an empty name rather than a partial one.
std::string narrow(const std::wstring& text)
{
    std::string out;
    if (wide_to_multibyte(text.c_str(), static_cast<std::int32_t>(text.size()), out) < 0)
        out.clear();
    return out;
}

}  // namespace

HighScoreTable::~HighScoreTable()
{
    // unsaved_ is still set when the last save failed or the table has no path.
    if (unsaved_)
        save();
}

const HighScoreEntry& HighScoreTable::at(std::int32_t index) const
{
    if (index < 0 || index >= size())
        throw std::out_of_range("invalid vector<T> subscript");
    return rows_[static_cast<std::size_t>(index)];
}

std::int32_t HighScoreTable::insert(const HighScoreEntry& entry)
{
    // One such row would keep the whole table from being saved, every other player's scores with it.
    if (!fits_saved_name(entry.name)) {
        log_line(warning_log, "A name longer than a high-score table holds is left out: ")
            << entry.name.substr(0, 64) << "..." << std::endl;
        return -1;
    }
    // Removing the name's running rows first keeps at most one running row per name; that name's
    // final rows stay.
    std::erase_if(rows_, [&](const HighScoreEntry& row) { return row.in_game && row.name == entry.name; });
    // After every row with as many points: an equal score does not push an older one down.
    const auto place = std::find_if(rows_.begin(), rows_.end(),
                                    [&](const HighScoreEntry& row) { return row.points < entry.points; });
    // With points 500, 300, 300 and a new 300, find_if stops at the end, giving index 3; in a full
    // table of ten the new row would land at 10, be cut by the resize, and -1 is returned.
    std::int32_t index = static_cast<std::int32_t>(place - rows_.begin());
    rows_.insert(place, entry);
    if (size() > capacity_)
        rows_.resize(static_cast<std::size_t>(capacity_));
    if (index >= capacity_)
        index = -1;
    unsaved_ = true;
    save();
    return index;
}

void HighScoreTable::close_in_game(const std::string& name)
{
    for (HighScoreEntry& row : rows_)
        if (row.in_game && row.name == name)
            row.in_game = false;
    unsaved_ = true;
    save();
}

void HighScoreTable::load(const std::string& mode, const std::string& table_file,
                          const std::string& default_scores_file)
{
    path_ = table_file;
    const StreamFileRead result = read_stream_file(path_, high_score_bounds,
                                                   [&](io::IStream& in) { read_high_scores(in, rows_, capacity_); });
    if (result == StreamFileRead::read)
        return;
    // Only a damaged file is moved aside; a missing one just leads to the defaults. The rows are
    // cleared because a damaged read may have left some in rows_.
    if (result == StreamFileRead::damaged)
        set_aside_damaged(path_);
    rows_.clear();
    load_defaults(mode, default_scores_file);
}

void HighScoreTable::load_defaults(const std::string& mode, const std::string& default_scores_file)
{
    const kit::xml::Document document(default_scores_file);
    // Without a scores element for the mode, the table stays empty.
    const kit::xml::NodePtr scores = kit::xml::find_child(document.roots(), "root/scores/" + mode);
    if (!scores)
        return;
    for (const kit::xml::NodePtr& child : scores->children) {
        const kit::xml::Attribute* name = child->find_attribute("name");
        const kit::xml::Attribute* points = child->find_attribute("points");
        // Each default row goes through insert, so it is sorted, capped and saved like a player's
        // score; a child lacking either attribute is skipped.
        if (name && points)
            insert({narrow(name->value), kit::xml::attribute_as_int(*points), false});
    }
}

void HighScoreTable::save()
{
    if (path_.empty())
        return;
    if (write_stream_file(path_, [&](io::OStream& out) { write_high_scores(out, *this); }))
        unsaved_ = false;
    else
        log_line(warning_log, "The high scores cannot be written: ") << path_ << std::endl;
}

void write_high_score_entry(io::OStream& out, const HighScoreEntry& entry)
{
    write_record_version(out);
    write_player_name(out, entry.name);
    io::write_pod32(out, entry.points);
    const char in_game = entry.in_game ? 1 : 0;
    out.write_bytes(&in_game, 1);
}

void write_high_scores(io::OStream& out, const HighScoreTable& table)
{
    write_count(out, static_cast<std::uint32_t>(table.size()));
    for (const HighScoreEntry& row : table.rows()) {
        if (!out.usable())
            break;
        write_high_score_entry(out, row);
    }
}

void read_high_scores(io::IStream& in, std::vector<HighScoreEntry>& rows, std::int32_t capacity)
{
    rows.clear();
    std::uint32_t count = 0;
    // smallest_row_bytes per row lets read_count refuse a count the rest of the stream cannot
    // hold.
    if (!read_count(in, count, smallest_row_bytes))
        return;
    for (std::uint32_t i = 0; i < count && in.usable(); ++i) {
        HighScoreEntry row;
        read_record_version(in);
        read_player_name(in, row.name);
        io::read_pod32(in, row.points);
        char in_game = 0;
        in.read_byte(in_game);
        row.in_game = in_game != 0;
        // A row whose fields did not all read is dropped, not kept half-filled.
        if (!in.usable())
            break;
        // A file with more rows than a table holds keeps its best ones.
        if (rows.size() < static_cast<std::size_t>(std::max(capacity, 0)))
            rows.push_back(std::move(row));
    }
}

std::string high_scores_file(const std::string& profiles_folder, const std::string& mode)
{
    return profiles_folder + "/" + mode + ".hs";
}

}  // namespace velto::petalines
