#pragma once
// The live editing overlay's register of rectangle property holders: the holders that can be
// framed and moved on screen, bottom first, and whether the overlay is shown. The rectangle
// holders register here for their whole life while an overlay is installed (visual_holders.h).
#include <list>
#include <memory>

namespace velto::kit {

class RectanglePropertyHolderBase;

class KitVisualHoldersManager {
public:
    KitVisualHoldersManager();
    ~KitVisualHoldersManager();
    KitVisualHoldersManager(const KitVisualHoldersManager&) = delete;
    KitVisualHoldersManager& operator=(const KitVisualHoldersManager&) = delete;

    bool is_active() const;
    // Show and hide; nothing when already in that state.
    void activate();
    void deactivate();

    // Moves the holder to the top (the end of the list), registering it when it is not.
    void register_holder(RectanglePropertyHolderBase* holder);
    void unregister_holder(RectanglePropertyHolderBase* holder);
    // Bottom first.
    const std::list<RectanglePropertyHolderBase*>& holders() const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
