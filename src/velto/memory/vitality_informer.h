#pragma once
// A liveness token: a watcher taken on an object learns whether the object was destroyed while
// the watcher held it. The block is made on first demand, so objects nobody watches carry one
// null pointer. Main thread only: the counts are plain.
namespace velto {

class VitalityWatcher;

class VitalityInformer {
public:
    VitalityInformer() = default;
    ~VitalityInformer();
    VitalityInformer(const VitalityInformer&) = delete;
    VitalityInformer& operator=(const VitalityInformer&) = delete;

private:
    friend class VitalityWatcher;
    struct Block {
        int count;
        bool alive;
    };
    Block* block_ = nullptr;
};

class VitalityWatcher {
public:
    explicit VitalityWatcher(VitalityInformer& informer);
    ~VitalityWatcher();
    VitalityWatcher(const VitalityWatcher& other);
    VitalityWatcher& operator=(const VitalityWatcher&) = delete;

    bool is_alive() const { return block_->alive; }

private:
    void release_();
    VitalityInformer::Block* block_;
};

}  // namespace velto
