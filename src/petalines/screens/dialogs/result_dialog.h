#pragma once
// What the result dialogs share: a two-column table of statistics (a label and a number per row)
// under one or two headlines, with one OK button. The dialogs (a won level, a lost level while
// lives remain, the game over, the finished adventure) read their numbers once, when they are
// made. OK, Escape and Enter only pop the dialog; the screen that pushed it decides what follows
// when it is activated again.
#include "petalines/screens/effects/fader_push_screen_effect.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/buttons/string_push_button.h"
#include "velto/kit/gui/spots/string_spot.h"
#include "velto/kit/gui/spots/string_table_spot.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velto::petalines {

class GameStat;

// The OK button, the fade-in, the headlines and the table, read under the dialog's skin path.
class ResultDialog : public velto::kit::BasicScreen {
public:
    // A label and its value, as shown.
    using Row = std::pair<std::wstring, std::wstring>;

    ~ResultDialog() override;

    void on_escape() override;
    void on_enter() override;
    // The headlines, then the table.
    void on_draw(Kit::Graphics* g) override;
    velto::kit::ScreenEffect* create_push_effect() override;

    void close();

    // The rows filled, from row 0 down.
    const std::vector<Row>& rows() const { return rows_; }
    int table_rows() const { return table_.get_row_count(); }
    const std::vector<std::unique_ptr<velto::kit::StringSpot>>& headers() const { return headers_; }
    velto::kit::StringPushButton& ok_button() { return ok_; }

protected:
    // The skin path of the level statistics dialog, whose row labels every result dialog uses.
    static const std::string stat_path;

    ResultDialog(const std::string& skin_path, int table_rows);

    // position_key under the skin path; text_key a language text.
    void add_header(const std::string& position_key, const std::string& text_key);
    // The next free row: the label's language text and the value.
    void add_row(const std::string& label_key, const std::wstring& value);
    // The nine rows of the game's totals.
    void add_game_rows(const GameStat& stat);

private:
    velto::kit::StringPushButton ok_;
    FaderPushScreenEffect fader_;
    std::vector<std::unique_ptr<velto::kit::StringSpot>> headers_;
    velto::kit::StringTableSpot table_;
    std::vector<Row> rows_;
};

}  // namespace velto::petalines
