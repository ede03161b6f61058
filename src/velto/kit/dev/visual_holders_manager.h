#pragma once
// The live editing overlay: a widget over the whole application area that frames the rectangle
// property holders of the top screen, labels the one under the pointer with its position, name
// and size, picks holders for the property window (property_wnd.h) with the right button, and
// moves them by dragging, by Shift with the arrow keys or a drag (the property window's
// selection) and aligns the selection with Control and the arrow keys. Moves are undone with
// Control+Z and redone with Shift+Control+Z until the overlay is hidden. Every move goes through
// RectanglePropertyHolderBase::set_position, so the property changes and its control follows.
//
// The rectangle holders register here for their whole life while the overlay is installed
// (visual_holders.h), the last registered on top. Main thread only.
#include "velto/math/point2.h"

#include <list>
#include <memory>

namespace Kit {
class WidgetManager;
}

namespace velto::kit {

class RectanglePropertyHolderBase;
class KitVisualHoldersEventListener;

// A recorded move: the holders it moved and by how much.
struct HolderMoveRecord {
    std::list<RectanglePropertyHolderBase*> holders;
    math::Point2<int> offset;
};

class KitVisualHoldersManager {
public:
    KitVisualHoldersManager();
    ~KitVisualHoldersManager();
    KitVisualHoldersManager(const KitVisualHoldersManager&) = delete;
    KitVisualHoldersManager& operator=(const KitVisualHoldersManager&) = delete;

    bool is_active() const;
    // Show and hide; nothing when already in that state. Showing puts the overlay on top of the
    // widget tree with the keyboard focus and the arrow cursor; hiding restores the cursor and
    // forgets the undo and redo steps.
    void activate();
    void deactivate();

    // Where the overlay shows: the application's widget manager and area unless set here.
    void set_area(Kit::WidgetManager* manager, int width, int height);

    // Moves the holder to the top (the end of the list), registering it when it is not.
    void register_holder(RectanglePropertyHolderBase* holder);
    // Also takes the holder out of the hover, the grab and the recorded moves.
    void unregister_holder(RectanglePropertyHolderBase* holder);
    // Bottom first.
    const std::list<RectanglePropertyHolderBase*>& holders() const;
    void add_listener(RectanglePropertyHolderBase* holder, KitVisualHoldersEventListener* listener);

    // What the overlay shows and remembers.
    RectanglePropertyHolderBase* hovered_holder() const;
    RectanglePropertyHolderBase* grabbed_holder() const;
    // Oldest first; the last is the next to undo (or redo).
    std::list<HolderMoveRecord> undo_moves() const;
    std::list<HolderMoveRecord> redo_moves() const;
    // The holder the overlay finds at a point of the application area: the topmost editable one.
    RectanglePropertyHolderBase* holder_at(int x, int y) const;

private:
    struct _Impl_;
    // The overlay widget; left to the widget tree when it is still in it at the end.
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
