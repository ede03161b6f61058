#pragma once
// What the scripted lessons need beyond the one-balloon hints: the board of the current level
// with its view, input control and event listeners, the game's switch that forbids saving, and
// the level's bouquet buyers. The session implements it; tests give fakes over a real board.
#include "petalines/cells/cell.h"
#include "petalines/tutorial/tutorial_session.h"
#include "velto/math/point2.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Kit {
class Image;
}

namespace velto::kit {
class Control;
}

namespace velto::petalines {

class BoardControl;
class CellSkin;
class GameEventsListenerList;
template <class Env>
class BasicBoardManager;
struct BoardEnv;
using GameBoardManager = BasicBoardManager<BoardEnv>;

// The current level's board; all null between levels.
struct LessonBoard {
    CellSkin* skin = nullptr;
    GameBoardManager* manager = nullptr;
    BoardControl* control = nullptr;
    GameEventsListenerList* listeners = nullptr;
    // The flower kinds the level drops, ascending. The lesson's board file names its flowers by
    // their place in this list, so its chains are of kinds the level gathers whichever kinds the
    // level drew; when it is empty the file's kinds stand as they are.
    std::vector<CellType> kinds;
};

// The bouquet buyers of the current level.
class BouquetsBuyers {
public:
    virtual ~BouquetsBuyers() = default;
    // Every buyer has arrived in place.
    virtual bool all_buyers_ready() = 0;
    // The buyer under the screen point starts paying for its order: its order's control, the
    // image of the gold it pays and its screen position. False when no buyer is there.
    virtual bool take_comb(const math::Point2<int>& point, velto::kit::Control*& order,
                           boost::shared_ptr<Kit::Image>& gold, math::Point2<int>& position) = 0;
};

class LessonSession : public TutorialSession {
public:
    // The game is written to its file only while saving is allowed.
    virtual void set_save_allowed(bool allowed) = 0;
    virtual LessonBoard lesson_board() = 0;
    // Null when the level has no buyers.
    virtual BouquetsBuyers* bouquets() = 0;
};

}  // namespace velto::petalines
