#include "velto/kit/dev/visual_holders_manager.h"

namespace velto::kit {

struct KitVisualHoldersManager::_Impl_ {
    std::list<RectanglePropertyHolderBase*> holders;
    bool shown = false;
};

KitVisualHoldersManager::KitVisualHoldersManager() : impl_(std::make_unique<_Impl_>()) {}
KitVisualHoldersManager::~KitVisualHoldersManager() = default;

bool KitVisualHoldersManager::is_active() const { return impl_->shown; }
void KitVisualHoldersManager::activate() { impl_->shown = true; }
void KitVisualHoldersManager::deactivate() { impl_->shown = false; }

void KitVisualHoldersManager::register_holder(RectanglePropertyHolderBase* holder)
{
    impl_->holders.remove(holder);
    impl_->holders.push_back(holder);
}

void KitVisualHoldersManager::unregister_holder(RectanglePropertyHolderBase* holder) { impl_->holders.remove(holder); }

const std::list<RectanglePropertyHolderBase*>& KitVisualHoldersManager::holders() const { return impl_->holders; }

}  // namespace velto::kit
