#include "platform/win32/shell/shell_execute.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::uintptr_t code(HINSTANCE h) { return reinterpret_cast<std::uintptr_t>(h); }

TEST(ShellExecute, OpenHandsTheTargetToTheOpener)
{
    std::vector<std::string> opened;
    bool accept = true;
    platform::set_shell_open_handler([&](const std::string& target) {
        opened.push_back(target);
        return accept;
    });
    EXPECT_GT(code(ShellExecuteA(nullptr, "open", "https://example.org/a b", nullptr, nullptr, SW_SHOWNORMAL)), 32u);
    EXPECT_GT(code(ShellExecuteA(nullptr, nullptr, "file.txt", nullptr, nullptr, SW_SHOWNORMAL)), 32u);
    accept = false;
    EXPECT_LE(code(ShellExecuteA(nullptr, "open", "refused", nullptr, nullptr, SW_SHOWNORMAL)), 32u);
    // Unknown verbs and empty targets never reach the opener.
    EXPECT_LE(code(ShellExecuteA(nullptr, "print", "file.txt", nullptr, nullptr, SW_SHOWNORMAL)), 32u);
    EXPECT_LE(code(ShellExecuteA(nullptr, "open", "", nullptr, nullptr, SW_SHOWNORMAL)), 32u);
    platform::set_shell_open_handler({});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a b", "file.txt", "refused"}));
}

}  // namespace
