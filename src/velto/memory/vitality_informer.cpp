/*
 * Lets watchers learn whether their informer was destroyed, through one heap block that counts the
 * informer and each watcher as a share and that the last share to go deletes.
 */
#include "velto/memory/vitality_informer.h"

namespace velto {

VitalityInformer::~VitalityInformer()
{
    // The count includes the informer's own share, so while watchers remain the block outlives the
    // informer and they read alive as false.
    if (block_ && --block_->count == 0)
        delete block_;
    else if (block_)
        block_->alive = false;
}

VitalityWatcher::VitalityWatcher(VitalityInformer& informer)
{
    if (!informer.block_)
        informer.block_ = new VitalityInformer::Block{1, true};  // the informer's own share
    block_ = informer.block_;
    ++block_->count;
}

VitalityWatcher::VitalityWatcher(const VitalityWatcher& other) : block_(other.block_) { ++block_->count; }

VitalityWatcher::~VitalityWatcher() { release_(); }

void VitalityWatcher::release_()
{
    if (--block_->count == 0)
        delete block_;
}

}  // namespace velto
