#pragma once
// The high-score table of a game mode: at most ten rows of a name and a score, best first, shared
// by every user and kept in "<mode>.hs" in the profiles folder. A row may be the running score of
// a game still being played; the next score of that user replaces it. A missing or damaged file
// is set aside and the table is filled from the language's default scores document.
#include "petalines/io/record_io.h"
#include "velto/io/stream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velto::petalines {

struct HighScoreEntry {
    std::string name;
    std::int32_t points = 0;
    // The running score of an unfinished game.
    bool in_game = false;

    bool operator==(const HighScoreEntry&) const = default;
};

class HighScoreTable {
public:
    HighScoreTable() = default;
    // Writes the table once more when a change could not be saved before.
    ~HighScoreTable();
    HighScoreTable(const HighScoreTable&) = delete;
    HighScoreTable& operator=(const HighScoreTable&) = delete;

    std::int32_t size() const { return static_cast<std::int32_t>(rows_.size()); }
    std::int32_t capacity() const { return capacity_; }
    const std::vector<HighScoreEntry>& rows() const { return rows_; }
    // The table's file; empty until the table is loaded.
    const std::string& path() const { return path_; }

    // std::out_of_range "invalid vector<T> subscript" for an index outside the rows.
    const HighScoreEntry& at(std::int32_t index) const;

    // Drops the running row of the entry's name, sorts the entry in after every row with as many
    // points or more, keeps the best `capacity` rows and saves. The row the entry took, or -1
    // when it did not stay in the table. A name longer than saved_name_bound (from a default
    // scores document, say) is left out, and the table stays as it was.
    std::int32_t insert(const HighScoreEntry& entry);
    // The running rows of the name become final scores; then the table is saved.
    void close_in_game(const std::string& name);

    // Reads the table file; a missing or damaged one (the latter set aside as "<file>.bad") gives
    // the rows of "root/scores/<mode>" of the default scores document, each inserted in turn.
    void load(const std::string& mode, const std::string& table_file, const std::string& default_scores_file);
    // Writes the table file through a temporary file; a failure keeps the old file and the rows.
    void save();

private:
    void load_defaults(const std::string& mode, const std::string& default_scores_file);

    std::vector<HighScoreEntry> rows_;
    std::int32_t capacity_ = 10;
    std::string path_;
    bool unsaved_ = false;
};

// A table holds ten rows of a name and two numbers: some hundred bytes.
inline constexpr SavedFileBounds high_score_bounds{64 << 10, saved_name_bound};

// Record of a row: version 0, name (a player's name, read and written under its bound), points,
// the in-game flag as one byte.
void write_high_score_entry(io::OStream& out, const HighScoreEntry& entry);
// The table file's body: the row count, then the rows best first.
void write_high_scores(io::OStream& out, const HighScoreTable& table);
// Replaces the rows with those of the stream, keeping at most the table's capacity. A stream that
// ends early fails; the rows read so far stay.
void read_high_scores(io::IStream& in, std::vector<HighScoreEntry>& rows, std::int32_t capacity);

// The file of a mode's table in the profiles folder: "<profiles>/<mode>.hs".
std::string high_scores_file(const std::string& profiles_folder, const std::string& mode);

}  // namespace velto::petalines
