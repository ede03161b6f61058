#pragma once
// The boxes that tell the player what went wrong with the saved files during the run: a damaged
// file set aside (naming where its bytes are kept), a save the folder refuses, a save something
// stands in the way of (naming it). A box holds one name in full, and so each file has a box of
// its own, shown one after the other wherever the game may show one (the main menu, the map
// between levels): every file the record of saved files holds reaches a box, whenever it was
// found. What stands in the way of several files is named once, and the refusing folder's box,
// which names no file, shows once: each holds for every later save of the run.
//
// One for the application's run, shared by the screens that tell.
#include <deque>
#include <set>
#include <string>

namespace velto::petalines {

class SavedFileBoxes {
public:
    // Takes what the record of saved files holds into the boxes still to show, and logs each file
    // as told.
    void gather();
    // The text of the next box to show, no longer waiting; empty when none waits.
    std::wstring take_next();

private:
    std::deque<std::wstring> untold_;
    std::set<std::string> told_in_the_way_;
    bool told_refused_ = false;
};

}  // namespace velto::petalines
