/*
 * Keeps each container's children in a list ordered by z order, back first, and walks that tree to
 * update, draw, hit-test and mark dirty regions. Update walks go through the container's
 * mUpdateIterator, which Unlink advances when the current child is removed, so the walks tolerate
 * edits to the list. Drawing goes back to front and hit-testing front to back over the list
 * itself. Every walk carries a ModalFlagSet that each container modifies for its subtree and that
 * switches to the over flags at the manager's base modal widget. Only the root container spreads
 * repaints to overlapping siblings.
 */
#include "kit/widgets/widget_container.h"

#include "kit/graphics/graphics.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"

#include <algorithm>

namespace Kit {

namespace {

// Saves the over and under flags of a walk, applies a container's modifier to both and restores
// them when the container is done; is over keeps what the walk made of it.
class ScopedModalFlags {
public:
    ScopedModalFlags(ModalFlagSet* flags, const FlagsModifier& modifier)
        : mFlags(flags), mOver(flags->mOverFlags), mUnder(flags->mUnderFlags)
    {
        // Both sets are modified because mIsOver may switch the walk from one to the other partway
        // through this subtree.
        flags->mOverFlags = modifier.Apply(flags->mOverFlags);
        flags->mUnderFlags = modifier.Apply(flags->mUnderFlags);
    }
    ~ScopedModalFlags()
    {
        // Restoring in the destructor also covers UpdateAll's early return.
        mFlags->mOverFlags = mOver;
        mFlags->mUnderFlags = mUnder;
    }
    ScopedModalFlags(const ScopedModalFlags&) = delete;
    ScopedModalFlags& operator=(const ScopedModalFlags&) = delete;

private:
    ModalFlagSet* mFlags;
    int mOver, mUnder;
};

// Visits the children in list order through the container's update iterator, so that children
// removed or moved by a visit neither stop the walk nor make it skip one. Reaching the base
// modal widget switches the walk to the over flags.
template <class Visit>
void walk_children(WidgetContainer& container, ModalFlagSet* flags, Visit visit)
{
    for (container.mUpdateIterator = container.mWidgets.begin();
         container.mUpdateIterator != container.mWidgets.end() && container.mWidgetManager;) {
        // Unlink sets the flag after advancing the iterator itself; clearing it before each visit
        // prevents a second step.
        container.mUpdateIteratorModified = false;
        Widget* child = *container.mUpdateIterator;
        // Children listed after the base modal widget lie above it, so they use the over flags.
        if (child == container.mWidgetManager->mBaseModalWidget)
            flags->mIsOver = true;
        visit(child);
        if (!container.mUpdateIteratorModified)
            ++container.mUpdateIterator;
    }
    container.mUpdateIterator = container.mWidgets.end();
    // An enclosing walk of this same container must not step past the end.
    container.mUpdateIteratorModified = true;
}

bool rect_contains(const Rect& r, int x, int y)
{
    return x >= r.mX && y >= r.mY && static_cast<long long>(x) < static_cast<long long>(r.mX) + r.mWidth &&
           static_cast<long long>(y) < static_cast<long long>(r.mY) + r.mHeight;
}

}  // namespace

// The iterator starts at end, so outside a walk Unlink never matches a listed child.
WidgetContainer::WidgetContainer() : mUpdateIterator(mWidgets.end()) {}

WidgetContainer::~WidgetContainer()
{
    // Clearing mParent keeps each child's destructor from calling RemoveWidget on this container
    // once it is destroyed.
    for (Widget* child : mWidgets)
        child->mParent = nullptr;
}

Rect WidgetContainer::GetRect() { return Rect(mX, mY, mWidth, mHeight); }

bool WidgetContainer::Intersects(WidgetContainer* other)
{
    const Rect a = GetRect(), b = other->GetRect();
    const long long left = std::max(a.mX, b.mX), top = std::max(a.mY, b.mY);
    const long long right = std::min(static_cast<long long>(a.mX) + a.mWidth, static_cast<long long>(b.mX) + b.mWidth);
    const long long bottom = std::min(static_cast<long long>(a.mY) + a.mHeight,
                                      static_cast<long long>(b.mY) + b.mHeight);
    // Touching rectangles do not intersect: a at x 0 with width 10 and b at x 10 give right 10 and
    // left 10.
    return right > left && bottom > top;
}

WidgetContainer::WidgetList::iterator WidgetContainer::Find(const WidgetContainer* widget)
{
    // The comparison is made as WidgetContainer* so that a pointer to the base part of a widget
    // also matches.
    return std::find_if(mWidgets.begin(), mWidgets.end(),
                        [widget](Widget* child) { return static_cast<WidgetContainer*>(child) == widget; });
}

void WidgetContainer::InsertByZOrder(WidgetList::iterator start, Widget* widget)
{
    // The list stays sorted by mZOrder, and start only decides where the widget goes among
    // children of equal z. With z orders [0, 0, 5] and z 0, start at end gives [0, 0, new, 5],
    // while start at begin gives [new, 0, 0, 5].
    const int z = widget->mZOrder;
    WidgetList::iterator it = start;
    // Forward: stop at the first child that is not below the widget.
    for (; it != mWidgets.end(); ++it) {
        if ((*it)->mZOrder >= z) {
            // At the head of the list, or at an equal z, the widget goes directly before that
            // child.
            if (it == mWidgets.begin() || (*it)->mZOrder == z) {
                mWidgets.insert(it, widget);
                return;
            }
            break;
        }
    }
    // Backward: after the first child that is not above the widget.
    while (it != mWidgets.begin()) {
        --it;
        if ((*it)->mZOrder <= z) {
            mWidgets.insert(std::next(it), widget);
            return;
        }
    }
    // Reached when the list is empty or every child before start lies above the widget.
    mWidgets.push_front(widget);
}

void WidgetContainer::Unlink(WidgetList::iterator it)
{
    if (it == mUpdateIterator) {
        // The walk's iterator is advanced before the erase so that it stays valid, and the flag
        // tells walk_children not to step again.
        ++mUpdateIterator;
        mUpdateIteratorModified = true;
    }
    mWidgets.erase(it);
}

void WidgetContainer::AddWidget(Widget* widget)
{
    // Adding a widget that is already a child does nothing.
    if (widget == nullptr || HasWidget(widget))
        return;
    // A widget is in one list only.
    if (widget->mParent)
        widget->mParent->RemoveWidget(widget);
    // Inserting from the end puts the widget in front of children with the same z order.
    InsertByZOrder(mWidgets.end(), widget);
    widget->mWidgetManager = mWidgetManager;
    widget->mParent = this;
    if (mWidgetManager) {
        // mWidgetManager is set before the call, so the subtree learns the same manager.
        widget->AddedToManager(mWidgetManager);
        widget->MarkDirtyFull();
        mWidgetManager->RetestMouse();
    }
    MarkDirty();
}

void WidgetContainer::RemoveWidget(Widget* widget)
{
    if (Find(widget) == mWidgets.end())
        return;
    // Detaching runs while the widget is still listed and its mParent is still set, so its full
    // repaint goes through this container and finds it among its siblings.
    DetachFromManager(widget);
    widget->mParent = nullptr;
    // The detach calls handlers that may have changed the list.
    const WidgetList::iterator it = Find(widget);
    if (it != mWidgets.end())
        Unlink(it);
}

bool WidgetContainer::HasWidget(Widget* widget) { return Find(widget) != mWidgets.end(); }

void WidgetContainer::DisableWidget(Widget*) {}

void WidgetContainer::RemoveAllWidgets(bool doDelete, bool recursive)
{
    // Taking the current front each time keeps the loop correct even if handlers remove other
    // children.
    while (!mWidgets.empty()) {
        Widget* child = mWidgets.front();
        RemoveWidget(child);
        // The subtree is emptied only after the child has left this list.
        if (recursive)
            child->RemoveAllWidgets(doDelete, recursive);
        if (doDelete)
            delete child;
    }
}

void WidgetContainer::SetFocus(Widget*) {}

namespace {

// 1: a met first, 2: b met first, 0: neither in the subtree.
int first_of(const WidgetContainer* container, const Widget* a, const Widget* b)
{
    // Depth first: a child is met before its own descendants and before any later sibling, which
    // is the back-to-front drawing order.
    for (const Widget* child : container->mWidgets) {
        if (child == a)
            return 1;
        if (child == b)
            return 2;
        if (const int found = first_of(child, a, b))
            return found;
    }
    return 0;
}

}  // namespace

bool WidgetContainer::IsBelow(Widget* a, Widget* b) { return first_of(this, a, b) == 1; }

void WidgetContainer::MarkAllDirty()
{
    MarkDirty();
    for (Widget* child : mWidgets) {
        // Setting mDirty first makes the child's MarkDirty stop at its parent's dirty check, so no
        // overlap walk runs for it.
        child->mDirty = true;
        child->MarkAllDirty();
    }
}

template <class StartFn>
void WidgetContainer::Reinsert(Widget* widget, StartFn start)
{
    const WidgetList::iterator it = Find(widget);
    // A widget that is not a child of this container is left unchanged.
    if (it == mWidgets.end())
        return;
    Unlink(it);
    InsertByZOrder(start(), widget);
    widget->OnZOrderChanged();
}

void WidgetContainer::BringToFront(Widget* widget)
{
    // Starting at end places the widget after its equals; BringToBack's start at begin places it
    // before them.
    Reinsert(widget, [this] { return mWidgets.end(); });
}

void WidgetContainer::BringToBack(Widget* widget)
{
    Reinsert(widget, [this] { return mWidgets.begin(); });
}

void WidgetContainer::PutBehind(Widget* widget, Widget* reference)
{
    Reinsert(widget, [this, reference] { return Find(reference); });
}

void WidgetContainer::PutInfront(Widget* widget, Widget* reference)
{
    Reinsert(widget, [this, reference] {
        const WidgetList::iterator it = Find(reference);
        // If the reference is missing, the search starts from end, as BringToFront does.
        return it == mWidgets.end() ? it : std::next(it);
    });
}

Point WidgetContainer::GetAbsPos()
{
    Point pos;
    pos.mX = mX;
    pos.mY = mY;
    if (mParent) {
        // The recursion adds each ancestor's offset up to the root.
        const Point parent = mParent->GetAbsPos();
        pos.mX += parent.mX;
        pos.mY += parent.mY;
    }
    return pos;
}

void WidgetContainer::MarkDirty()
{
    if (mParent)
        mParent->MarkDirty(this);
    else
        mDirty = true;
}

void WidgetContainer::MarkDirty(WidgetContainer* child)
{
    // A child that is already dirty ends the propagation. This also stops overlapping siblings
    // from marking each other endlessly.
    if (child->mDirty)
        return;
    MarkDirty();
    child->mDirty = true;
    // Only the root continues with siblings; deeper containers just pass the mark upward.
    if (mParent)
        return;
    if (child->mHasAlpha) {
        // With alpha, what lies behind the child shows through, so the full mark also repaints the
        // widgets behind.
        MarkDirtyFull(child);
        return;
    }
    WidgetList::iterator it = Find(child);
    if (it == mWidgets.end())
        return;
    // Only visible siblings in front of the child that overlap it are repainted.
    for (++it; it != mWidgets.end(); ++it) {
        Widget* front = *it;
        if (front->mVisible && front->Intersects(child))
            MarkDirty(front);
    }
}

void WidgetContainer::MarkDirtyFull()
{
    if (mParent)
        mParent->MarkDirtyFull(this);
    else
        mDirty = true;
}

void WidgetContainer::MarkDirtyFull(WidgetContainer* child)
{
    // Unlike MarkDirty there is no early return for a child that is already dirty.
    MarkDirtyFull();
    child->mDirty = true;
    if (mParent)
        return;
    const WidgetList::iterator at = Find(child);
    if (at == mWidgets.end())
        return;

    // Behind: an opaque widget that covers the child ends the repaint.
    const Rect area = child->GetRect().Intersection(Rect(0, 0, mWidth, mHeight));
    for (WidgetList::iterator it = at; it != mWidgets.begin();) {
        Widget* behind = *--it;
        if (!behind->mVisible)
            continue;
        // An opaque widget behind covers the area when both corners lie inside it: an area (10,
        // 10, 20, 20) tests (10, 10) and (29, 29).
        if (!behind->mHasTransparencies && !behind->mHasAlpha && behind->Contains(area.mX, area.mY) &&
            behind->Contains(area.mX + area.mWidth - 1, area.mY + area.mHeight - 1)) {
            // That cover is repainted, and widgets further back are left alone.
            behind->MarkDirty();
            break;
        }
        if (behind->Intersects(child))
            MarkDirty(behind);
    }
    // In front, and the child itself.
    for (WidgetList::iterator it = at; it != mWidgets.end(); ++it) {
        Widget* front = *it;
        if (front->mVisible && front->Intersects(child))
            MarkDirty(front);
    }
}

void WidgetContainer::AddedToManager(WidgetManager* manager)
{
    for (Widget* child : mWidgets) {
        // The manager is set before recursing, so grandchildren receive the same pointer.
        child->mWidgetManager = manager;
        child->AddedToManager(manager);
        MarkDirty();
    }
}

void WidgetContainer::RemovedFromManager(WidgetManager* manager)
{
    for (Widget* child : mWidgets) {
        // Children that DetachFromManager took out already have been told.
        if (child->mWidgetManager == nullptr)
            continue;
        manager->DisableWidget(child);
        child->RemovedFromManager(manager);
        child->mWidgetManager = nullptr;
    }
    // Clears the manager's mPopupCommandWidget if it points at this container.
    if (manager->mPopupCommandWidget == this)
        manager->mPopupCommandWidget = nullptr;
}

void WidgetContainer::DetachFromManager(Widget* widget)
{
    WidgetManager* manager = widget->mWidgetManager;
    if (manager == nullptr)
        return;
    // Children are detached depth first, so the RemovedFromManager call later skips them by their
    // null manager.
    for (Widget* child : widget->mWidgets)
        widget->DetachFromManager(child);
    manager->DisableWidget(widget);
    // Clears the pre-modal entries that point at the detached widget.
    for (PreModalInfo& info : manager->mPreModalInfoList) {
        if (info.mPrevBaseModalWidget == widget)
            info.mPrevBaseModalWidget = nullptr;
        if (info.mPrevFocusWidget == widget)
            info.mPrevFocusWidget = nullptr;
    }
    if (manager->mDefaultTab == widget)
        manager->mDefaultTab = nullptr;
    widget->RemovedFromManager(manager);
    // The repaint is marked while the widget still has its manager; the manager is cleared only
    // afterwards.
    widget->MarkDirtyFull(widget);
    widget->mWidgetManager = nullptr;
}

// Counts this container's updates; Widget::Update adds NotifyShown before it.
void WidgetContainer::Update() { ++mUpdateCnt; }

void WidgetContainer::UpdateAll(ModalFlagSet* flags)
{
    ScopedModalFlags scoped(flags, mWidgetFlagsMod);
    if (flags->GetFlags() & WIDGETFLAGS_MARK_DIRTY)
        MarkDirty();
    if (mWidgetManager == nullptr)
        return;
    // At most one update per manager tick, even for a widget that moves within its parent's
    // list during the walk.
    if ((flags->GetFlags() & WIDGETFLAGS_UPDATE) &&
        mLastWMUpdateCount != static_cast<std::uint32_t>(mWidgetManager->mUpdateCnt)) {
        mLastWMUpdateCount = static_cast<std::uint32_t>(mWidgetManager->mUpdateCnt);
        Update();
    }
    walk_children(*this, flags, [flags](Widget* child) { child->UpdateAll(flags); });
}

void WidgetContainer::UpdateF(float) {}

void WidgetContainer::UpdateFAll(ModalFlagSet* flags, float fraction)
{
    ScopedModalFlags scoped(flags, mWidgetFlagsMod);
    // Unlike UpdateAll there is no once-per-tick guard and no manager check before the walk.
    if (flags->GetFlags() & WIDGETFLAGS_UPDATE)
        UpdateF(fraction);
    walk_children(*this, flags, [flags, fraction](Widget* child) { child->UpdateFAll(flags, fraction); });
}

void WidgetContainer::Draw(Graphics*) {}

void WidgetContainer::DrawAll(ModalFlagSet* flags, Graphics* g)
{
    ScopedModalFlags scoped(flags, mWidgetFlagsMod);
    if (mClip && (flags->GetFlags() & WIDGETFLAGS_CLIP))
        g->ClipRect(0, 0, mWidth, mHeight);

    WidgetManager* manager = mWidgetManager;
    WidgetsFaderEffect* fader = manager && manager->mWidgetsFader && manager->mWidgetsFader->IsActive()
                                    ? manager->mWidgetsFader.get()
                                    : nullptr;
    Widget* faded = fader ? manager->mFadedWidget : nullptr;
    const bool fading = faded && faded->mVisible;
    // The backdrop is drawn only at the faded widget itself, inside its own push and pop.
    if (fading && faded == this) {
        g->PushState();
        fader->DrawBackdrop(g);
        g->PopState();
    }
    if (flags->GetFlags() & WIDGETFLAGS_DRAW) {
        if (fading) {
            // While a visible faded widget exists, every container reached here draws through the
            // fader instead of its own Draw.
            fader->DrawWidget(this, g);
        } else if (mWidgets.empty()) {
            Draw(g);
        } else {
            // With children present, the push and pop keep Draw's state changes out of the copies
            // made for the children.
            g->PushState();
            Draw(g);
            g->PopState();
        }
    }

    Widget* modal = manager ? manager->mBaseModalWidget : nullptr;
    for (Widget* child : mWidgets) {
        if (!child->mVisible)
            continue;
        if (child == modal)
            flags->mIsOver = true;
        // Each child gets its own copy translated to its origin, so its clips and moves do not
        // reach its siblings.
        Graphics copy(*g);
        copy.Translate(child->mX, child->mY);
        child->NotifyShown();
        child->DrawAll(flags, &copy);
        // The dirty flag is cleared only after the child's subtree has been drawn.
        child->mDirty = false;
    }
}

void WidgetContainer::SysColorChangedAll()
{
    SysColorChanged();
    for (Widget* child : mWidgets)
        child->SysColorChangedAll();
}

void WidgetContainer::SysColorChanged() {}

Widget* WidgetContainer::FindWidgetAt(int x, int y, int flags, bool* found, int* widgetX, int* widgetY)
{
    flags = mWidgetFlagsMod.Apply(flags);
    bool belowModal = false;
    Widget* modal = mWidgetManager ? mWidgetManager->mBaseModalWidget : nullptr;
    // Searching from the back of the list tests the frontmost children first.
    for (WidgetList::reverse_iterator it = mWidgets.rbegin(); it != mWidgets.rend(); ++it) {
        Widget* child = *it;
        int childFlags = child->mWidgetFlagsMod.Apply(flags);
        // Children met after the base modal widget lie behind it and also get the manager's
        // below-modal modifier.
        if (belowModal)
            childFlags = mWidgetManager->mBelowModalFlagsMod.Apply(childFlags);
        if ((childFlags & WIDGETFLAGS_ALLOW_MOUSE) && child->mVisible) {
            bool childFound = false;
            // Descendants are tested first in the child's coordinates, so an inner widget is found
            // before its container.
            Widget* inner = child->FindWidgetAt(x - child->mX, y - child->mY, childFlags, &childFound, widgetX,
                                                widgetY);
            // A found flag without a widget also ends the search, so widgets behind are not tried.
            if (inner || childFound) {
                *found = true;
                return inner;
            }
            // A child with mMouseVisible false is skipped here, letting the pointer reach widgets
            // behind it.
            if (child->mMouseVisible && rect_contains(child->GetInsetRect(), x, y) &&
                child->IsPointVisible(x - child->mX, y - child->mY)) {
                *found = true;
                if (widgetX)
                    *widgetX = x - child->mX;
                if (widgetY)
                    *widgetY = y - child->mY;
                return child;
            }
        }
        // The flag is set after the modal widget itself has been tested, so the modal widget keeps
        // its unmodified flags.
        if (child == modal)
            belowModal = true;
    }
    *found = false;
    return nullptr;
}

}  // namespace Kit
