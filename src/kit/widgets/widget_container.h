#pragma once
// The node of the widget tree: an ordered list of child widgets with a rectangle, a dirty flag
// and the recursive update, draw and hit-test walks. Kit::Widget adds the state of a visible
// element; the widget manager is the root. Containers do not own their children.
#include "kit/graphics/rect.h"

#include <cstdint>
#include <list>

namespace Kit {

class Graphics;
class Widget;
class WidgetManager;

// What the walks may do with a widget: the bits of the widget flags.
enum WidgetFlags : int {
    WIDGETFLAGS_UPDATE = 1,        // Update and UpdateF run
    WIDGETFLAGS_MARK_DIRTY = 2,    // UpdateAll marks the widget dirty on every pass
    WIDGETFLAGS_DRAW = 4,          // the widget's own Draw runs
    WIDGETFLAGS_CLIP = 8,          // drawing is clipped to the widget (when its clip flag is set)
    WIDGETFLAGS_ALLOW_MOUSE = 16,  // the widget can be found under the pointer
    WIDGETFLAGS_ALLOW_FOCUS = 32,  // the widget keeps the keyboard focus below a modal widget
};

// Changes a set of widget flags: (flags | add) & ~remove.
struct FlagsModifier {
    int mAddFlags = 0;
    int mRemoveFlags = 0;

    int Apply(int flags) const { return (flags | mAddFlags) & ~mRemoveFlags; }
    bool operator==(const FlagsModifier&) const = default;
};

// The flags travelling down one update or draw walk. Widgets before the base modal widget use
// the under flags, the modal widget and everything after it the over flags.
struct ModalFlagSet {
    int mOverFlags = 0;
    int mUnderFlags = 0;
    bool mIsOver = false;

    int GetFlags() const { return mIsOver ? mOverFlags : mUnderFlags; }
};

class WidgetContainer {
public:
    typedef std::list<Widget*> WidgetList;

    WidgetContainer();
    // Unlinks the children (they are not destroyed). A widget leaves its parent in ~Widget.
    virtual ~WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    // Geometry, in the parent's coordinates.
    virtual Rect GetRect();
    // The two rectangles overlap with a positive area.
    virtual bool Intersects(WidgetContainer* other);

    // Children and their order. Operations naming a widget that is not a child do nothing.
    virtual void AddWidget(Widget* widget);
    virtual void RemoveWidget(Widget* widget);
    virtual bool HasWidget(Widget* widget);
    // Called when a widget is disabled or leaves the tree; the manager forgets it.
    virtual void DisableWidget(Widget* widget);
    virtual void RemoveAllWidgets(bool doDelete = false, bool recursive = false);
    virtual void SetFocus(Widget* widget);
    // True when a comes before b in a depth-first walk of the subtree (a widget before its
    // children): a lies behind b.
    virtual bool IsBelow(Widget* a, Widget* b);
    virtual void MarkAllDirty();
    // Moves within the children by z-order: in front of or behind the equals, or next to a
    // reference child (the end of the list when the reference is not a child).
    virtual void BringToFront(Widget* widget);
    virtual void BringToBack(Widget* widget);
    virtual void PutBehind(Widget* widget, Widget* reference);
    virtual void PutInfront(Widget* widget, Widget* reference);
    // Own position plus those of all parents.
    virtual Point GetAbsPos();

    // Dirty marking. The root spreads a mark to the overlapping children in front of the dirty
    // one; a full mark also repaints what lies behind it.
    virtual void MarkDirty(WidgetContainer* child);
    virtual void MarkDirty();
    virtual void MarkDirtyFull(WidgetContainer* child);
    virtual void MarkDirtyFull();

    virtual void AddedToManager(WidgetManager* manager);
    virtual void RemovedFromManager(WidgetManager* manager);

    // The walks. Update counts; UpdateF and Draw do nothing here.
    virtual void Update();
    virtual void UpdateAll(ModalFlagSet* flags);
    virtual void UpdateF(float fraction);
    virtual void UpdateFAll(ModalFlagSet* flags, float fraction);
    virtual void Draw(Graphics* g);
    virtual void DrawAll(ModalFlagSet* flags, Graphics* g);
    virtual void SysColorChangedAll();
    virtual void SysColorChanged();

    // The frontmost widget under (x, y), relative to this container, that the flags let the
    // mouse find, or null; found tells whether a child claimed the point (a claiming child hides
    // everything behind it even when it reports no widget). The out values receive the position
    // relative to the returned widget.
    Widget* FindWidgetAt(int x, int y, int flags, bool* found, int* widgetX, int* widgetY);
    // Takes the widget (a child) and its subtree out of the manager, clearing every reference
    // the manager holds to them.
    void DetachFromManager(Widget* widget);

    WidgetList mWidgets;  // back to front, sorted by ascending z-order
    WidgetManager* mWidgetManager = nullptr;
    WidgetContainer* mParent = nullptr;
    bool mUpdateIteratorModified = false;
    WidgetList::iterator mUpdateIterator;
    std::uint32_t mLastWMUpdateCount = 0;
    int mUpdateCnt = 0;
    bool mDirty = false;
    int mX = 0, mY = 0, mWidth = 0, mHeight = 0;
    bool mHasAlpha = false;  // a dirty widget with alpha repaints everything it overlaps
    bool mClip = true;
    FlagsModifier mWidgetFlagsMod;
    int mZOrder = 0;

protected:
    // Inserts by z-order, searching from the start position.
    void InsertByZOrder(WidgetList::iterator start, Widget* widget);
    // Unlinks a child; a walk standing on it goes on with the next child.
    void Unlink(WidgetList::iterator it);
    WidgetList::iterator Find(const WidgetContainer* widget);
    // Sorts one child anew, searching from the start position the function gives after the
    // widget was unlinked.
    template <class StartFn>
    void Reinsert(Widget* widget, StartFn start);
};

}  // namespace Kit
