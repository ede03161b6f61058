#pragma once
// A disk of a few kilobytes at a test's folder, to be filled up as a player's disk fills: a tmpfs
// mounted there (mounting takes the super-user; tests that cannot mount skip with the reason). It
// is unmounted when it goes, before the folder it stands in. Made read-only, it stands for a folder
// that refuses the game whoever runs the test.
#include <cstddef>
#include <string>

namespace test_support {

class SmallDisk {
public:
    SmallDisk() = default;
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Mounts a disk of `kilobytes` at the folder, made if missing. False, with the reason in `why`,
    // when it cannot.
    bool mount(const std::string& folder, int kilobytes, std::string& why);
    // Takes every byte left with a file of its own at the disk's top; `fill` again after `make_room`
    // takes it back.
    void fill();
    // Removes what `fill` wrote.
    void make_room();
    // Mounts the disk read-only, as a folder that refuses the game, or writable again.
    void set_read_only(bool read_only);
    // Gives back that many bytes of what `fill` wrote (whole blocks of the disk as its pages fall).
    void make_room(std::size_t bytes);

private:
    std::string folder_;
    std::string options_;
};

}  // namespace test_support
