#pragma once
// The boxes that tell the player what went wrong with the saved files during the run: a damaged
// file set aside (naming where its bytes are kept), a save the folder refuses, a save the full disk
// has no room for, a save something stands in the way of (naming it). A box holds one name, as it
// stands (shortened in its middle only when too long for the box), and so each file has a box of
// its own, shown one after the other wherever the game may show one (the main menu, the map
// between levels): every file the record of saved files holds reaches a box, whenever it was
// found. What stands in the way of several files is named once, and the refusing folder's box and
// the full disk's show once, while what they told holds: once a file they told of has been saved
// again, the trouble is past, and a later one is told again, also for another file it still keeps
// from being saved. A box still waiting for a trouble that has passed so is dropped, as no longer
// true.
//
// One for the application's run, shared by the screens that tell.
#include "petalines/screens/named_text.h"

#include <deque>
#include <map>
#include <set>
#include <string>

namespace velto::petalines {

class SavedFileBoxes {
public:
    // Takes what the record of saved files holds into the boxes still to show, and logs each file
    // as told.
    void gather();
    // The text of the next box to show, no longer waiting, with the name it holds apart (shown as
    // it stands, shortened to fit); empty when none waits.
    NamedText take_next();

private:
    struct Box {
        NamedText text;
        std::string trouble;  // the key in told_ of what it tells; empty for damage
    };

    void saved_again(const std::string& file);
    // A box for the trouble of the file, unless one told it while the files it told of still
    // cannot be saved.
    void tell(const std::string& trouble, const std::string& file, const char* key, const std::string& named);

    std::deque<Box> untold_;
    // Each trouble told and not past (the thing in the way by its name, the refusing folder and the
    // full disk by keys of their own) with the files it kept from being saved.
    std::map<std::string, std::set<std::string>> told_;
};

}  // namespace velto::petalines
