/*
 * Implements the live editing overlay as a widget, _Impl_, that the public manager owns until the
 * widget tree keeps it. Mouse and key handlers turn input into hover and grab state, moves of the
 * property window's selection, alignment and undo, and pass keys and selection changes on to the
 * listeners added per holder. A move in progress lives in current_move; finish_current_move turns
 * it into an undo step, and replay shifts steps between the undo and redo lists. Drawing reads the
 * same state each frame: frames for the selection, then the grabbed or hovered holder with its
 * labels.
 */
#include "velto/kit/dev/visual_holders_manager.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "platform/win32/input/cursors.h"
#include "platform/win32/input/input.h"
#include "platform/win32/input/virtual_keys.h"
#include "velto/kit/dev/detail/holder_labels.h"
#include "velto/kit/dev/font_cache.h"
#include "velto/kit/dev/kit_property_holder.h"
#include "velto/kit/dev/property_wnd.h"
#include "velto/kit/dev/visual_holders_listener.h"

#include <algorithm>
#include <map>
#include <optional>

namespace velto::kit {

namespace {

using Holder = RectanglePropertyHolderBase;
using Point = math::Point2<int>;

// The high bit of GetKeyState is set while the key is down; presses use this, while drags and keys
// read the widget manager's key table through key_table_held.
bool system_key_held(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// Half-open test against the screen rectangle: a holder at x 10 with width 5 covers x 10 to 14, so
// two holders sharing an edge never both contain a point.
bool contains(Holder* holder, const Point& point)
{
    const Point at = holder->screen_position();
    const math::Dimensions2<int> size = holder->dimensions();
    return at.x <= point.x && point.x < at.x + size.width && at.y <= point.y && point.y < at.y + size.height;
}

// Offsets apply to position(), the coordinate set_position takes, while hit tests and drawing use
// screen_position().
void move_by(Holder* holder, const Point& offset) { holder->set_position(holder->position() + offset); }

// Keeps the list free of duplicates with a linear search, in order of first insertion.
void add_once(std::list<Holder*>& holders, Holder* holder)
{
    if (std::find(holders.begin(), holders.end(), holder) == holders.end())
        holders.push_back(holder);
}

// Adapter for the label layout, which gets the font only as an opaque pointer passed next to this
// function.
int font_width(const std::wstring& text, void* font) { return static_cast<Kit::Font*>(font)->StringWidth(text); }

// Label boxes are mostly opaque black with white text; the frame fills below use alpha 25 so the
// holder's control stays visible through them.
const Kit::Color label_fill(0, 0, 0, 180);
const Kit::Color label_text(255, 255, 255, 255);

struct FrameColors {
    Kit::Color fill, outline;
};
const FrameColors selected_frame{{155, 155, 255, 25}, {0, 0, 255, 255}};
const FrameColors hovered_frame{{255, 255, 255, 25}, {255, 0, 0, 255}};
const FrameColors grabbed_frame{{255, 255, 155, 25}, {255, 0, 0, 255}};

}  // namespace

// The overlay widget and all its state. visual_holders is the stacking order, bottom first;
// holder_listeners maps each holder to its listeners; current_move is the move being recorded and
// undo_moves and redo_moves the finished steps, oldest first. The area fields replace the
// application's manager and size once set_area has been called.
struct KitVisualHoldersManager::_Impl_ : Kit::Widget {
    ~_Impl_() override = default;

    void Draw(Kit::Graphics* g) override;
    void KeyChar(wchar_t c) override;
    void KeyDown(int key) override;
    void KeyUp(int key) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void MouseWheel(int delta) override;

    Holder* find_holder_at(const Point& point) const;
    // The holders of the property window's selection: selection order, then registration order.
    std::list<Holder*> selection_holders() const;
    // False when the widget has no widget manager.
    bool key_table_held(int key) const { return mWidgetManager && mWidgetManager->mKeyDown[key]; }
    Kit::WidgetManager* target_manager() const;
    int area_height() const;

    template <class Call>
    void tell_listeners(const std::list<Holder*>& holders, Call call);
    template <class Call>
    void tell_all_listeners(Call call);
    // Moves the holders and records them in the current move, made when needed.
    void move_recorded(const std::list<Holder*>& holders, const Point& offset);
    void align(int key);
    // Ends the current move: a move that went somewhere becomes the next undo step.
    void finish_current_move();
    void replay(std::list<HolderMoveRecord>& from, std::list<HolderMoveRecord>& to, int sign);
    void draw_frame(Kit::Graphics* g, Holder* holder, const FrameColors& colors);
    void draw_labels(Kit::Graphics* g, Holder* holder);

    std::list<Holder*> visual_holders;
    std::map<Holder*, std::list<KitVisualHoldersEventListener*>> holder_listeners;
    bool overlay_shown = false;
    bool control_held = false;
    bool saved_force_custom_cursor = false;
    bool saved_cursor_shown = true;
    int saved_cursor_kind = 0;
    Point pointer_position;
    Holder* grabbed_holder = nullptr;
    Holder* hovered_holder = nullptr;
    Point drag_anchor;
    std::list<HolderMoveRecord> undo_moves;
    std::list<HolderMoveRecord> redo_moves;
    std::optional<HolderMoveRecord> current_move;

    Kit::WidgetManager* area_manager = nullptr;
    int area_width = 0;
    int area_height_ = 0;
    bool area_set = false;
};

// Where activate adds the overlay: the set_area manager once set, even a null one, otherwise the
// application's widget manager, or null without an application.
Kit::WidgetManager* KitVisualHoldersManager::_Impl_::target_manager() const
{
    if (area_set)
        return area_manager;
    return Kit::kit_app_instance ? Kit::kit_app_instance->mWidgetManager : nullptr;
}

// Used to place the labels; falls back to the widget's own height when there is neither a set area
// nor an application.
int KitVisualHoldersManager::_Impl_::area_height() const
{
    if (area_set)
        return area_height_;
    return Kit::kit_app_instance ? Kit::kit_app_instance->mHeight : mHeight;
}

// Walks from the top of the stack down, so among overlapping holders the last registered or last
// raised wins; holders that are not editable are passed over as if absent.
Holder* KitVisualHoldersManager::_Impl_::find_holder_at(const Point& point) const
{
    for (auto it = visual_holders.rbegin(); it != visual_holders.rend(); ++it)
        if ((*it)->is_editable() && contains(*it, point))
            return *it;
    return nullptr;
}

// Maps the window's selected sets back to registered holders: a set with several holders yields
// all of them and a set with none yields nothing, so the result can be empty while the window has
// a selection.
std::list<Holder*> KitVisualHoldersManager::_Impl_::selection_holders() const
{
    std::list<properties::Properties*> selection;
    std::list<Holder*> holders;
    if (!PropertyWnd::instance()->selected_properties(selection))
        return holders;
    for (properties::Properties* set : selection)
        for (Holder* holder : visual_holders)
            if (holder->properties() == set)
                add_once(holders, holder);
    return holders;
}

// Calls the listeners of each given holder, in the holders' order and then the order they were
// added; holders without listeners are skipped.
template <class Call>
void KitVisualHoldersManager::_Impl_::tell_listeners(const std::list<Holder*>& holders, Call call)
{
    for (Holder* holder : holders) {
        const auto found = holder_listeners.find(holder);
        if (found == holder_listeners.end())
            continue;
        for (KitVisualHoldersEventListener* listener : found->second)
            call(listener, holder);
    }
}

// Used for the Control and Shift flags, which every listener keeps whether or not its holder is
// selected.
template <class Call>
void KitVisualHoldersManager::_Impl_::tell_all_listeners(Call call)
{
    for (auto& [holder, listeners] : holder_listeners)
        for (KitVisualHoldersEventListener* listener : listeners)
            call(listener);
}

// Appends to a move already being recorded, so the Shift nudges or drag steps before the next key
// release become one undo step: three Shift+Right presses give one record with offset (3, 0).
void KitVisualHoldersManager::_Impl_::move_recorded(const std::list<Holder*>& holders, const Point& offset)
{
    if (holders.empty())
        return;
    if (!current_move)
        current_move.emplace();
    for (Holder* holder : holders) {
        move_by(holder, offset);
        add_once(current_move->holders, holder);
    }
    current_move->offset += offset;
}

// Requires a current move. A zero offset, as from a drag released where it started or an
// alignment, is dropped; a real step clears the redo list, since the redo steps were recorded
// before this edit.
void KitVisualHoldersManager::_Impl_::finish_current_move()
{
    if (current_move->offset != Point()) {
        undo_moves.push_back(*current_move);
        redo_moves.clear();
    }
    current_move.reset();
}

// Pops the newest step from one list, moves its holders by offset times sign and pushes it onto
// the other; undoing a record of (30, -5) moves its holders by (-30, 5). Nothing happens on an
// empty list.
void KitVisualHoldersManager::_Impl_::replay(std::list<HolderMoveRecord>& from, std::list<HolderMoveRecord>& to,
                                             int sign)
{
    if (from.empty())
        return;
    HolderMoveRecord record = from.back();
    from.pop_back();
    const Point offset(record.offset.x * sign, record.offset.y * sign);
    for (Holder* holder : record.holders)
        move_by(holder, offset);
    to.push_back(std::move(record));
}

// The reference is the first holder of the first selected set. Left and Up match its left or top
// edge; Right and Down match its right or bottom edge: a reference at x 10 with width 100 puts a
// holder of width 40 at x 70.
void KitVisualHoldersManager::_Impl_::align(int key)
{
    const std::list<Holder*> holders = selection_holders();
    if (holders.empty())
        return;
    Holder* reference = holders.front();
    const Point r = reference->position();
    const math::Dimensions2<int> rs = reference->dimensions();
    for (Holder* holder : holders) {
        if (holder == reference)
            continue;
        Point at = holder->position();
        const math::Dimensions2<int> own = holder->dimensions();
        switch (key) {
        case VK_LEFT:
            at.x = r.x;
            break;
        case VK_RIGHT:
            at.x = r.x + rs.width - own.width;
            break;
        case VK_UP:
            at.y = r.y;
            break;
        default:
            at.y = r.y + rs.height - own.height;
            break;
        }
        holder->set_position(at);
    }
    // Recorded without an offset, so an alignment is no undo step of its own.
    if (!current_move)
        current_move.emplace(HolderMoveRecord{holders, Point()});
}

// Selection frames come first so the grabbed or hovered frame draws over them; a grab wins over
// the hover. The colour is put back as it was on entry.
void KitVisualHoldersManager::_Impl_::Draw(Kit::Graphics* g)
{
    const Kit::Color saved = g->GetColor();
    for (Holder* holder : selection_holders())
        draw_frame(g, holder, selected_frame);
    if (grabbed_holder) {
        draw_frame(g, grabbed_holder, grabbed_frame);
        draw_labels(g, grabbed_holder);
    } else if (hovered_holder) {
        draw_frame(g, hovered_holder, hovered_frame);
        draw_labels(g, hovered_holder);
    }
    g->SetColor(saved);
}

// Fill and outline share one rectangle in screen coordinates; the fill is translucent, the outline
// opaque.
void KitVisualHoldersManager::_Impl_::draw_frame(Kit::Graphics* g, Holder* holder, const FrameColors& colors)
{
    const Point at = holder->screen_position();
    const math::Dimensions2<int> size = holder->dimensions();
    const Kit::Rect rect(at.x, at.y, size.width - 1, size.height - 1);
    g->SetColor(colors.fill);
    g->FillRect(rect);
    g->SetColor(colors.outline);
    g->DrawRect(rect);
}

// Labels the holder with the last segment of its name, so ui/menu/ok gives ok, or the whole name
// without a slash; each char is widened to one wchar_t. holder_labels lays out boxes from the
// screen rectangle, the font metrics and the area height, and the font is put back afterwards.
void KitVisualHoldersManager::_Impl_::draw_labels(Kit::Graphics* g, Holder* holder)
{
    Kit::FontPtr font = get_font("Courier New", 8);
    const Point at = holder->screen_position();
    const math::Dimensions2<int> size = holder->dimensions();
    const std::string& path = holder->name();
    const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    const detail::LabelFont metrics{font->GetHeight(), font->GetAscent(), font_width, font.get()};
    const auto labels = detail::holder_labels(at.x, at.y, size.width, size.height,
                                              std::wstring(name.begin(), name.end()), metrics, area_height());
    const Kit::FontPtr saved_font = g->GetFont();
    g->SetFont(font);
    for (const detail::HolderLabel& label : labels) {
        g->SetColor(label_fill);
        g->FillRect(label.box_x, label.box_y, label.box_width, label.box_height);
        g->SetColor(label_text);
        g->DrawString(label.text, label.text_x, label.baseline);
    }
    g->SetFont(saved_font);
}

// Hover follows the pointer only on plain moves; MouseDrag updates pointer_position but leaves
// hovered_holder as it was.
void KitVisualHoldersManager::_Impl_::MouseMove(int x, int y)
{
    pointer_position = Point(x, y);
    hovered_holder = find_holder_at(pointer_position);
}

// Left button: grabs the topmost editable holder unless Shift is held, in which case the press
// only sets the anchor for dragging the selection; presses are ignored while a move is still
// recorded. Right button: changes the window's selection, telling the old selection's listeners
// they are deselected and the new one's they are selected. Other buttons do nothing.
void KitVisualHoldersManager::_Impl_::MouseDown(int x, int y, int button, int)
{
    if (button == 0) {
        if (current_move)
            return;
        drag_anchor = Point(x, y);
        if (!system_key_held(VK_SHIFT))
            grabbed_holder = find_holder_at(drag_anchor);
        // While the press lasts the record's offset holds the start point.
        if (grabbed_holder)
            current_move.emplace(HolderMoveRecord{{grabbed_holder}, Point(x, y)});
        return;
    }
    if (button != 1)
        return;
    tell_listeners(selection_holders(), [](auto* l, Holder* h) { l->on_holder_deselected(h); });
    PropertyWnd* window = PropertyWnd::instance();
    if (Holder* holder = find_holder_at(Point(x, y))) {
        // select_at takes screen coordinates: the point is made absolute in the widget tree, then
        // converted from the application window's client area when that window exists.
        const Kit::Point abs = GetAbsPos();
        POINT screen{x + abs.mX, y + abs.mY};
        if (Kit::kit_app_instance && Kit::kit_app_instance->mHWnd)
            ClientToScreen(Kit::kit_app_instance->mHWnd, &screen);
        if (system_key_held(VK_CONTROL)) {
            window->add_to_selection(holder->properties());
        } else {
            window->select(holder->properties());
            window->select_at(holder->properties(), screen.x, screen.y);
        }
    } else {
        window->clear_selection();
    }
    tell_listeners(selection_holders(), [](auto* l, Holder* h) { l->on_holder_selected(h); });
}

// Without Shift the grabbed holder follows each step's delta directly and is recorded only as a
// whole on release. With Shift and no grab the selection moves by the delta, recorded step by
// step; with Shift during a grab only the anchor advances and nothing moves.
void KitVisualHoldersManager::_Impl_::MouseDrag(int x, int y)
{
    pointer_position = Point(x, y);
    const bool shift = key_table_held(VK_SHIFT);
    if (grabbed_holder && !shift) {
        grabbed_holder->set_position(grabbed_holder->position() + pointer_position - drag_anchor);
        drag_anchor = pointer_position;
    } else if (shift) {
        const Point d = pointer_position - drag_anchor;
        drag_anchor = pointer_position;
        if (d != Point() && !grabbed_holder)
            move_recorded(selection_holders(), d);
    }
}

// Turns the record's start point into the whole drag: pressed at (100, 50) and released at (130,
// 45) gives the undo step (30, -5). A release without a grab leaves a Shift drag recorded until a
// key goes up.
void KitVisualHoldersManager::_Impl_::MouseUp(int x, int y, int button, int)
{
    if (button != 0)
        return;
    if (current_move && grabbed_holder) {
        current_move->offset = Point(x, y) - current_move->offset;
        finish_current_move();
    }
    grabbed_holder = nullptr;
}

// Cycles the editable holders under the pointer: scrolling up sends the topmost to the bottom of
// the whole stack, scrolling down raises the lowest to the top. The hover is found again because
// the top holder there may have changed.
void KitVisualHoldersManager::_Impl_::MouseWheel(int delta)
{
    auto stacked = [&](Holder* holder) { return contains(holder, pointer_position) && holder->is_editable(); };
    if (delta > 0) {
        const auto found = std::find_if(visual_holders.rbegin(), visual_holders.rend(), stacked);
        if (found != visual_holders.rend()) {
            Holder* holder = *found;
            // A reverse iterator's base points one past its element, so next(found).base() is the
            // forward iterator of the found holder.
            visual_holders.erase(std::next(found).base());
            visual_holders.push_front(holder);
        }
    } else if (delta < 0) {
        const auto found = std::find_if(visual_holders.begin(), visual_holders.end(), stacked);
        if (found != visual_holders.end()) {
            Holder* holder = *found;
            visual_holders.erase(found);
            visual_holders.push_back(holder);
        }
    }
    hovered_holder = find_holder_at(pointer_position);
}

// Shift is read from the key table and sent to every listener on each press. Arrows align with
// Control or nudge by one pixel with Shift, so Shift+Up moves by (0, -1), neither during a grab;
// every key then reaches the selection's listeners.
void KitVisualHoldersManager::_Impl_::KeyDown(int key)
{
    if (key == VK_CONTROL) {
        control_held = true;
        tell_all_listeners([](KitVisualHoldersEventListener* l) { l->set_control_held(true); });
    }
    const bool shift = key_table_held(VK_SHIFT);
    tell_all_listeners([shift](KitVisualHoldersEventListener* l) { l->set_shift_held(shift); });

    // The Windows arrow codes are contiguous: Left, Up, Right, Down.
    if (key >= VK_LEFT && key <= VK_DOWN) {
        if (key_table_held(VK_CONTROL)) {
            if (!grabbed_holder)
                align(key);
        } else if (shift && !grabbed_holder) {
            const int step = key == VK_LEFT || key == VK_UP ? -1 : 1;
            const Point nudge = key == VK_LEFT || key == VK_RIGHT ? Point(step, 0) : Point(0, step);
            move_recorded(selection_holders(), nudge);
        }
    }
    tell_listeners(selection_holders(), [key](auto* l, Holder* h) { l->on_key_down(h, key); });
}

// Any key release ends a move that is not a grab, such as a run of nudges, a Shift drag or an
// alignment; a grab ends only on mouse release.
void KitVisualHoldersManager::_Impl_::KeyUp(int key)
{
    if (!grabbed_holder && current_move)
        finish_current_move();
    if (key == VK_CONTROL) {
        control_held = false;
        tell_all_listeners([](KitVisualHoldersEventListener* l) { l->set_control_held(false); });
    }
}

// Character 26 is what Control+Z types; with Shift it redoes. Every character, 26 included, still
// reaches the selection's listeners.
void KitVisualHoldersManager::_Impl_::KeyChar(wchar_t c)
{
    if (c == 26) {
        if (key_table_held(VK_SHIFT))
            replay(redo_moves, undo_moves, 1);
        else
            replay(undo_moves, redo_moves, -1);
    }
    tell_listeners(selection_holders(), [c](auto* l, Holder* h) { l->on_char(h, c); });
}

// Visible from the start; it only shows once activate adds it to a widget manager.
KitVisualHoldersManager::KitVisualHoldersManager() : impl_(std::make_unique<_Impl_>()) { impl_->SetVisible(true); }

KitVisualHoldersManager::~KitVisualHoldersManager()
{
    // A widget still in the tree belongs to it from now on.
    if (impl_->mParent)
        impl_.release();
}

// Activate sets this flag even when no widget manager was found.
bool KitVisualHoldersManager::is_active() const { return impl_->overlay_shown; }

// Only stored for the next activate; area_set stays true, so the application's manager and size
// are not used again.
void KitVisualHoldersManager::set_area(Kit::WidgetManager* manager, int width, int height)
{
    impl_->area_manager = manager;
    impl_->area_width = width;
    impl_->area_height_ = height;
    impl_->area_set = true;
}

// Saves the cursor state that deactivate restores before switching to the arrow cursor;
// ShowCursor(TRUE) raises the Windows display counter by one.
void KitVisualHoldersManager::activate()
{
    _Impl_& s = *impl_;
    if (s.overlay_shown)
        return;
    Kit::KitAppBase* app = Kit::kit_app_instance;
    const int width = s.area_set ? s.area_width : app ? app->mWidth : 0;
    const int height = s.area_set ? s.area_height_ : app ? app->mHeight : 0;
    s.Resize(0, 0, width, height);
    Kit::WidgetManager* manager = s.target_manager();
    if (manager)
        manager->AddWidget(&s);
    s.overlay_shown = true;
    if (manager)
        manager->SetFocus(&s);
    s.tell_listeners(s.selection_holders(), [](auto* l, Holder* h) { l->on_holder_selected(h); });
    if (app) {
        s.saved_cursor_shown = app->mSysCursor;
        s.saved_cursor_kind = app->GetCursorKind();
        s.saved_force_custom_cursor = app->mCustomCursorsEnabled;
        app->SetCursorKind(0);
        app->SetForceCustomCursor(false);
        ShowCursor(TRUE);
    }
}

// The undo and redo steps are dropped here, so Control+Z after showing again has nothing to
// replay.
void KitVisualHoldersManager::deactivate()
{
    _Impl_& s = *impl_;
    if (!s.overlay_shown)
        return;
    if (s.mParent)
        s.mParent->RemoveWidget(&s);
    s.overlay_shown = false;
    if (Kit::KitAppBase* app = Kit::kit_app_instance) {
        app->SetCursorKind(s.saved_cursor_kind);
        app->SetForceCustomCursor(s.saved_force_custom_cursor);
        // Takes back the raise of the display count made on showing, which restores the
        // cursor's visibility whatever it was.
        ShowCursor(FALSE);
    }
    s.tell_listeners(s.selection_holders(), [](auto* l, Holder* h) { l->on_holder_deselected(h); });
    s.undo_moves.clear();
    s.redo_moves.clear();
}

// Removing first keeps each holder in the list once, so registering again also raises it to the
// top.
void KitVisualHoldersManager::register_holder(RectanglePropertyHolderBase* holder)
{
    impl_->visual_holders.remove(holder);
    impl_->visual_holders.push_back(holder);
}

// Records left without holders are dropped so undo never replays an empty step.
void KitVisualHoldersManager::unregister_holder(RectanglePropertyHolderBase* holder)
{
    _Impl_& s = *impl_;
    if (std::find(s.visual_holders.begin(), s.visual_holders.end(), holder) == s.visual_holders.end())
        return;
    if (s.hovered_holder == holder)
        s.hovered_holder = nullptr;
    if (s.grabbed_holder == holder)
        s.grabbed_holder = nullptr;
    for (auto* moves : {&s.undo_moves, &s.redo_moves}) {
        for (HolderMoveRecord& record : *moves)
            record.holders.remove(holder);
        moves->remove_if([](const HolderMoveRecord& record) { return record.holders.empty(); });
    }
    // A move being recorded forgets the holder too, so nothing later moves a dead holder.
    if (s.current_move)
        s.current_move->holders.remove(holder);
    s.holder_listeners.erase(holder);
    s.visual_holders.remove(holder);
}

const std::list<RectanglePropertyHolderBase*>& KitVisualHoldersManager::holders() const
{
    return impl_->visual_holders;
}

// Seeds only the Control flag; Shift is set on the next key press. A listener added twice is
// called twice.
void KitVisualHoldersManager::add_listener(RectanglePropertyHolderBase* holder, KitVisualHoldersEventListener* listener)
{
    listener->set_control_held(impl_->control_held);
    impl_->holder_listeners[holder].push_back(listener);
}

RectanglePropertyHolderBase* KitVisualHoldersManager::hovered_holder() const { return impl_->hovered_holder; }
RectanglePropertyHolderBase* KitVisualHoldersManager::grabbed_holder() const { return impl_->grabbed_holder; }
// Returned by value, so later moves do not change what a caller holds.
std::list<HolderMoveRecord> KitVisualHoldersManager::undo_moves() const { return impl_->undo_moves; }
std::list<HolderMoveRecord> KitVisualHoldersManager::redo_moves() const { return impl_->redo_moves; }

// Takes coordinates in the overlay's space, as the mouse events do.
RectanglePropertyHolderBase* KitVisualHoldersManager::holder_at(int x, int y) const
{
    return impl_->find_holder_at(Point(x, y));
}

}  // namespace velto::kit
