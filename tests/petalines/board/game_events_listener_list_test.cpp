// The listener list: registration order, fan-out order, and the died event that only a move that
// turns a cell dead produces.
#include "petalines/board/game_events_listener_list.h"

#include "petalines/cells/cell_grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace velto::petalines;

// The list only hands the board manager on, so a stand-in address serves.
BoardManager& some_manager()
{
    static char storage alignas(std::max_align_t)[64];
    return *reinterpret_cast<BoardManager*>(storage);
}

// Logs "<name>.<event>(<x>,<y>)" for every call; its move hook may change the board.
class Recorder : public GameEventsListener {
public:
    // All recorders share one log, so the order of calls across listeners can be read from it.
    Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

    // Listener A's move hook changes the cell's health during the fan-out, which is what drives
    // the died cases.
    std::function<void(const CellIndex&)> on_move;
    // This remembers the manager reference seen last, so a test can check that the list passes on
    // the same one.
    const BoardManager* seen_manager = nullptr;

    void on_cell_moved(BoardManager& manager, const CellIndex& cell) override
    {
        record("moved", manager, cell);
        if (on_move)
            on_move(cell);
    }
    // Only the first cell of the match is logged, which for the match used here is (1,2).
    void on_chain_submit(BoardManager& manager, const CellSet& match) override
    {
        record("chain", manager, *match.begin());
    }
    void on_cell_removed(BoardManager& manager, const CellIndex& cell) override { record("removed", manager, cell); }
    void on_cell_died(BoardManager& manager, const CellIndex& cell) override { record("died", manager, cell); }
    // The comb pointer is ignored, so the test can pass nullptr.
    void on_comb_submit(BoardManager& manager, const boost::shared_ptr<Comb>&, const CellList& cells) override
    {
        record("comb", manager, cells.front());
    }
    void on_butterfly_arrive(BoardManager& manager, const CellIndex& cell) override
    {
        record("butterfly", manager, cell);
    }

private:
    void record(const char* event, BoardManager& manager, const CellIndex& cell)
    {
        seen_manager = &manager;
        log_.push_back(name_ + "." + event + "(" + std::to_string(cell.x) + "," + std::to_string(cell.y) + ")");
    }

    std::string name_;
    std::vector<std::string>& log_;
};

struct ListenerListTest : testing::Test {
    std::vector<std::string> log;
    // Three recorders share the one log.
    Recorder a{"A", log}, b{"B", log}, c{"C", log};
    GameEventsListenerList list;
    CellGrid board;

    ListenerListTest() { board.resize(3, 3); }
    std::vector<GameEventsListener*> order() const { return list.listeners(); }
};

TEST_F(ListenerListTest, AddingAgainMovesTheListenerToTheEnd)
{
    list.add(&a);
    list.add(&b);
    list.add(&c);
    // Adding a listener that is already present moves it to the end; adding the last one again
    // leaves the order unchanged.
    list.add(&a);
    EXPECT_EQ(order(), (std::vector<GameEventsListener*>{&b, &c, &a}));
    list.add(&a);
    EXPECT_EQ(order(), (std::vector<GameEventsListener*>{&b, &c, &a}));
}

TEST_F(ListenerListTest, RemoveErasesAndIgnoresAbsentListeners)
{
    list.add(&a);
    list.add(&b);
    // Removing a listener that is absent, or removing one twice, has no effect.
    list.remove(&c);
    list.remove(&a);
    EXPECT_EQ(order(), (std::vector<GameEventsListener*>{&b}));
    list.remove(&b);
    list.remove(&b);
    EXPECT_TRUE(order().empty());
}

TEST_F(ListenerListTest, EveryEventReachesTheListenersInRegistrationOrder)
{
    // B is registered before A, so B hears each event first.
    list.add(&b);
    list.add(&a);
    const CellIndex cell(1, 2);
    const CellSet match{cell, {2, 2}};
    const CellList comb_cells{cell};
    struct Event {
        const char* name;
        std::function<void()> fire;
    };
    const Event events[] = {
        {"chain", [&] { list.chain_submitted(some_manager(), match); }},
        {"removed", [&] { list.cell_removed(some_manager(), cell); }},
        {"died", [&] { list.cell_died(some_manager(), cell); }},
        {"comb", [&] { list.comb_submitted(some_manager(), nullptr, comb_cells); }},
        {"butterfly", [&] { list.butterfly_arrived(some_manager(), cell); }},
        {"moved", [&] { list.cell_moved(some_manager(), board, cell); }},
    };
    for (const Event& event : events) {
        SCOPED_TRACE(event.name);
        log.clear();
        event.fire();
        const std::string call = std::string(".") + event.name + "(1,2)";
        EXPECT_EQ(log, (std::vector<std::string>{"B" + call, "A" + call}));
        // The reference handed to the list reaches each listener unchanged.
        EXPECT_EQ(a.seen_manager, &some_manager());
    }
}

TEST_F(ListenerListTest, DiedFollowsOnlyTheChangeToDead)
{
    struct Case {
        const char* what;
        std::int32_t before;
        std::int32_t after;  // what the first listener's move hook leaves
        bool died;
    };
    const Case cases[] = {
        {"healthy stays healthy", cell_healthy, cell_healthy, false},
        {"healthy turns ill", cell_healthy, cell_ill, false},
        {"ill turns dead", cell_ill, cell_dead, true},
        {"healthy turns dead", cell_healthy, cell_dead, true},
        {"already dead", cell_dead, cell_dead, false},
    };
    list.add(&a);
    list.add(&b);
    const CellIndex cell(2, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        board.at(cell).set_health(c.before);
        // The hook captures the loop's case by reference, so it is rebound for each case.
        a.on_move = [&](const CellIndex& moved) { board.at(moved).set_health(c.after); };
        list.cell_moved(some_manager(), board, cell);
        std::vector<std::string> expected{"A.moved(2,1)", "B.moved(2,1)"};
        if (c.died) {
            expected.push_back("A.died(2,1)");
            expected.push_back("B.died(2,1)");
        }
        // The died events come after every moved event, and only when the health changed to dead
        // during the fan-out. A cell that was already dead before the move does not count.
        EXPECT_EQ(log, expected);
    }
}

TEST_F(ListenerListTest, ARotationOfHealthyCellsReportsThreeMovesEach)
{
    list.add(&a);
    list.add(&b);
    for (const CellIndex& cell : {CellIndex(0, 0), CellIndex(1, 0), CellIndex(0, 1)}) {
        // A fresh grid's cells are not dead, and nothing changes their health here, so only moved
        // events appear.
        list.cell_moved(some_manager(), board, cell);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"A.moved(0,0)", "B.moved(0,0)", "A.moved(1,0)", "B.moved(1,0)",
                                             "A.moved(0,1)", "B.moved(0,1)"}));
}

TEST_F(ListenerListTest, EmptyListDoesNothing)
{
    board.at(0, 0).set_health(cell_dead);
    // With no listeners, even a dead cell or an empty match produces no log entry.
    list.cell_moved(some_manager(), board, CellIndex(0, 0));
    list.cell_died(some_manager(), CellIndex(0, 0));
    list.chain_submitted(some_manager(), CellSet{});
    EXPECT_TRUE(log.empty());
}

}  // namespace
