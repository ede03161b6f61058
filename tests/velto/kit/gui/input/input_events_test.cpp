// Input state and input events: events read the live state, report their kind through their
// run-time type and carry the identity of the control that consumed them.
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/input/input.h"
#include "velto/kit/gui/input/keyboard_events.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using velto::kit::Input;
using velto::math::Point2;
namespace events = velto::kit::events;

// A fresh Input sits at (0, 0) with all 256 key codes up. The raw block returned by data() is
// pinned at 264 bytes, so a change to its layout fails here.
TEST(InputState, StartsAtTheOriginWithNoKeyDown)
{
    Input input;
    EXPECT_EQ(input.position(), Point2<int>(0, 0));
    for (int key = 0; key < 256; ++key)
        ASSERT_FALSE(input.key_down(key)) << key;
    EXPECT_EQ(sizeof(input.data()), 264u);
}

// Only codes 0 to 255 are stored, and only the value 1 reads as down. Writes outside the table are
// dropped, and reads outside it report up, even for a code as large as 1 << 20.
TEST(InputState, KeysOutsideTheTableAreNeitherRecordedNorReported)
{
    Input input;
    input.set_key(65, 1);
    input.set_key(66, 2);  // only 1 means down
    input.set_key(256, 1);
    input.set_key(-1, 1);
    EXPECT_TRUE(input.key_down(65));
    EXPECT_FALSE(input.key_down(66));
    EXPECT_FALSE(input.key_down(256));
    EXPECT_FALSE(input.key_down(-1));
    EXPECT_FALSE(input.key_down(1 << 20));
    // move_by adds to the position set before it: (10, 20) plus (-3, 5) gives (7, 25), and
    // data().x shows the same x.
    input.set_position({10, 20});
    input.move_by({-3, 5});
    EXPECT_EQ(input.position(), Point2<int>(7, 25));
    EXPECT_EQ(input.data().x, 7);
}

// Both events are built while key 65 is up and the cursor is at the origin, yet they see the later
// changes. So an event holds on to the Input it was made from rather than a snapshot.
TEST(InputEvents, EventsReadTheLiveStateNotACopy)
{
    Input input;
    const velto::kit::KeyPressEvent press(input, 65);
    const velto::kit::SelectPressEvent select(input);
    EXPECT_FALSE(press.is_key_down(65));
    input.set_key(65, 1);
    input.set_position({4, 9});
    EXPECT_TRUE(press.is_key_down(65));
    EXPECT_TRUE(select.is_key_down(65));
    EXPECT_EQ(select.get_position(), Point2<int>(4, 9));
}

// Each case holds one key code, whether any modifier should read down, a four-flag mask to ask
// about, and the expected answer. Code 16 answers only to the first flag, 17 to the second, 18 to
// the third, and both 91 and 92 to the fourth; 65 counts as no modifier at all.
TEST(InputEvents, ModifiersIncludeEitherWindowsKey)
{
    struct Case {
        int held;
        bool any;
        velto::kit::KeyModifiers asked;
        bool asked_down;
    };
    const Case cases[] = {
        {0, false, {true, true, true, true}, false},   {16, true, {true, false, false, false}, true},
        {16, true, {false, true, true, true}, false},  {17, true, {false, true, false, false}, true},
        {18, true, {false, false, true, false}, true}, {91, true, {false, false, false, true}, true},
        {92, true, {false, false, false, true}, true}, {92, true, {true, true, true, false}, false},
        {65, false, {true, true, true, true}, false},
    };
    for (const Case& c : cases) {
        Input input;
        // A held code of 0 means the case presses nothing.
        if (c.held)
            input.set_key(c.held, 1);
        // The event's own key plays no part; it is only a window on the state.
        const velto::kit::KeyReleaseEvent event(input, 65);
        EXPECT_EQ(event.is_modifier_down(), c.any) << c.held;
        EXPECT_EQ(event.is_modifier_down(c.asked), c.asked_down) << c.held;
    }
}

TEST(InputEvents, KeyAndCharacterPayloads)
{
    Input input;
    // The key payload is not limited to the 256-entry table: 300 comes back unchanged.
    const velto::kit::KeyPressEvent press(input, 300);
    const velto::kit::KeyReleaseEvent release(input, 13);
    EXPECT_EQ(press.get_key(), 300);
    EXPECT_TRUE(press.is_pressed());
    EXPECT_EQ(release.get_key(), 13);
    EXPECT_FALSE(release.is_pressed());

    // Above 255: the low byte for 8-bit readers, the whole character beside it.
    const velto::kit::CharEvent ch(input, static_cast<wchar_t>(0x141));
    // 0x141 keeps only its low byte 0x41, which compares equal to 'A'.
    EXPECT_EQ(ch.get_char(), 'A');
    EXPECT_EQ(ch.get_character(), static_cast<wchar_t>(0x141));
    EXPECT_TRUE(ch.is_pressed());
    // The optional third argument false marks a release, and the 8-bit reader gets only the low
    // byte 0xAC.
    const velto::kit::CharEvent euro(input, static_cast<wchar_t>(0x20AC), false);
    EXPECT_EQ(static_cast<unsigned char>(euro.get_char()), 0xACu);
    EXPECT_FALSE(euro.is_pressed());

    // Wheel deltas and move offsets pass through unchanged, sign included.
    const velto::kit::WheelEvent wheel(input, -240);
    EXPECT_EQ(wheel.get_delta(), -240);
    const velto::kit::PositionEvent moved(input, {3, -4});
    EXPECT_EQ(moved.get_offset(), Point2<int>(3, -4));
}

// Which kinds a control asking by type would take each event for.
std::string kinds_of(const events::Event& e)
{
    // Names are joined with single spaces in the fixed order of the checks below, so expected
    // strings must follow that order.
    std::string kinds;
    auto add = [&](bool is, const char* name) {
        if (is)
            kinds += (kinds.empty() ? "" : " ") + std::string(name);
    };
    // A failed pointer dynamic_cast yields null, which converts to false. The events namespace and
    // velto::kit each have a CursorEvent and a KeyboardEvent, and all four are checked.
    add(dynamic_cast<const events::CursorEvent*>(&e), "cursor");
    add(dynamic_cast<const events::KeyboardEvent*>(&e), "keyboard");
    add(dynamic_cast<const velto::kit::CursorEvent*>(&e), "kit-cursor");
    add(dynamic_cast<const velto::kit::KeyboardEvent*>(&e), "kit-keyboard");
    add(dynamic_cast<const velto::kit::KeyEvent*>(&e), "key");
    add(dynamic_cast<const velto::kit::KeyPressEvent*>(&e), "press");
    add(dynamic_cast<const velto::kit::SelectPressEvent*>(&e), "select");
    add(dynamic_cast<const velto::kit::ContextPressEvent*>(&e), "context");
    add(dynamic_cast<const events::ActivatedEvent*>(&e), "activated");
    return kinds;
}

// Each kit event must pass as both the events base and the kit base of its family. Open events are
// cursor events but not presses, and a key release is a key but not a press. A character is
// keyboard input but not a key, and an activated event belongs to neither family.
TEST(InputEvents, ControlsTellTheKindsApartByType)
{
    Input input;
    EXPECT_EQ(kinds_of(velto::kit::SelectPressEvent(input)), "cursor kit-cursor select");
    EXPECT_EQ(kinds_of(velto::kit::ContextPressEvent(input)), "cursor kit-cursor context");
    EXPECT_EQ(kinds_of(velto::kit::ContextOpenEvent(input)), "cursor kit-cursor");
    EXPECT_EQ(kinds_of(velto::kit::OpenEventA(input)), "cursor kit-cursor");
    EXPECT_EQ(kinds_of(velto::kit::PositionEvent(input, {1, 1})), "cursor kit-cursor");
    EXPECT_EQ(kinds_of(velto::kit::KeyPressEvent(input, 1)), "keyboard kit-keyboard key press");
    EXPECT_EQ(kinds_of(velto::kit::KeyReleaseEvent(input, 1)), "keyboard kit-keyboard key");
    EXPECT_EQ(kinds_of(velto::kit::CharEvent(input, L'a')), "keyboard kit-keyboard");
    EXPECT_EQ(kinds_of(events::CursorActivatedEvent(7)), "activated");
    // The number given to an activated event comes back from value().
    EXPECT_EQ(events::KeyboardActivatedEvent(7).value(), 7);
}

TEST(InputEvents, TheConsumedCellHoldsAWholePointer)
{
    Input input;
    int control = 0;
    // A control's address above 4 GB must survive whole.
    const void* above_32_bits = reinterpret_cast<const void*>(std::uintptr_t{0x7FF012345678});
    const velto::kit::SelectReleaseEvent event(input);
    const events::Event& seen = event;
    // Nothing has consumed a new event, so the cell starts null.
    EXPECT_EQ(seen.is_consumed(), nullptr);
    // set_consumed works through a const reference, so a control handed a const event can still
    // mark it.
    seen.set_consumed(&control);
    EXPECT_EQ(seen.is_consumed(), &control);
    seen.set_consumed(above_32_bits);
    EXPECT_EQ(event.is_consumed(), above_32_bits);
    // A keyboard event can be created already marked with its consumer.
    const events::KeyboardEvent preset(above_32_bits);
    EXPECT_EQ(preset.is_consumed(), above_32_bits);
}

}  // namespace
