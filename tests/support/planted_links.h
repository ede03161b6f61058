#pragma once
// Symbolic links planted at names a program creates, each pointing at a "victim" file in a folder
// of its own: a link to a victim that exists, or a dangling one naming a victim not yet there. A
// program that writes its files safely leaves every victim as it was, and every dangling one
// missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

enum class LinkKind { to_file, dangling };

class PlantedLinks {
public:
    // The victims are made in this folder (made when missing).
    explicit PlantedLinks(std::filesystem::path victims);

    // Plants a link at the name (its folder made when missing), pointing at a victim of its own.
    void plant(const std::string& at, LinkKind kind = LinkKind::to_file);
    // The two kinds, for tests that try each.
    static std::vector<LinkKind> kinds() { return {LinkKind::to_file, LinkKind::dangling}; }

    // Every victim holds the bytes it was made with, and every dangling link's victim is missing.
    ::testing::AssertionResult untouched() const;

private:
    struct Victim {
        std::filesystem::path path;
        std::string bytes;  // empty: must not exist
    };
    std::filesystem::path victims_;
    std::vector<Victim> planted_;
};

const char* link_kind_name(LinkKind kind);

}  // namespace test_support
