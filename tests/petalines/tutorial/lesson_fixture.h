#pragma once
// What the first lesson's tests share: a session fake that records the game's suspension and the
// saving switch and hands out the board, and the player's input sent to the lesson's input filter
// as the screen system offers it (the pointer on a triangle, a press, a press on the balloon).
#include "petalines/cells/cell.h"
#include "petalines/controls/board_control.h"
#include "petalines/controls/board_control_selection.h"
#include "petalines/tutorial/detail/lesson_input_handler.h"
#include "petalines/tutorial/hint_balloon.h"
#include "petalines/tutorial/lesson_session.h"
#include "petalines/tutorial/tutorial_first_screen.h"
#include "petalines/users/user.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/input/cursor_events.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace lesson_test {

struct FakeLessonSession : velto::petalines::LessonSession {
    velto::petalines::User* current_user() override { return &user; }
    void set_tutorial_active(bool active) override
    {
        suspended = active;
        calls.push_back(active ? "suspend" : "resume");
    }
    void clear_board_selection() override {}
    void set_save_allowed(bool allowed) override
    {
        save_allowed = allowed;
        calls.push_back(allowed ? "save allowed" : "save forbidden");
    }
    velto::petalines::LessonBoard lesson_board() override { return board; }
    velto::petalines::BouquetsBuyers* bouquets() override { return nullptr; }

    velto::petalines::User user;
    velto::petalines::LessonBoard board;
    bool suspended = false, save_allowed = true;
    std::vector<std::string> calls;
};

template <class E>
E make_event(const velto::kit::Input& input)
{
    if constexpr (std::is_same_v<E, velto::kit::PositionEvent>)
        return E(input, velto::math::Point2<int>{1, 0});
    else
        return E(input);
}

// The event at the point, which the lesson's filter wants and keeps from the board below.
template <class E>
void send(velto::petalines::TutorialFirstScreen& lesson, velto::math::Point2<int> at)
{
    velto::kit::Input input;
    input.set_position(at);
    const E event = make_event<E>(input);
    ASSERT_NE(lesson.input_handler(), nullptr) << "the lesson has ended";
    velto::kit::TestResult wants;
    lesson.input_handler()->test(wants, event);
    EXPECT_TRUE(wants);
    velto::kit::ProcessResult handled;
    lesson.input_handler()->process(handled, event);
    EXPECT_TRUE(handled) << "the board below must not see it";
}

// The pointer on the triangle of the cells, then the press.
template <class Press>
void rotate_with(velto::petalines::TutorialFirstScreen& lesson, velto::petalines::BoardControl& control,
                 const velto::petalines::CellSet& cells)
{
    for (const velto::petalines::SelectionTriangle& t : control.selection().triangles())
        if (velto::petalines::CellSet{t.first, t.second, t.third} == cells) {
            send<velto::kit::PositionEvent>(lesson, t.centre);
            send<Press>(lesson, t.centre);
            return;
        }
    FAIL() << "no such triangle";
}

// A left press just inside the balloon's content.
inline void click_balloon(velto::petalines::TutorialFirstScreen& lesson)
{
    ASSERT_NE(lesson.balloon(), nullptr);
    send<velto::kit::SelectPressEvent>(lesson, lesson.balloon()->content().get_absolute_position() +
                                                   velto::math::Point2<int>{2, 2});
}

}  // namespace lesson_test
