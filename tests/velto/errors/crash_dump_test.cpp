// Call stacks written into a stream, and the minidump this platform cannot write.
#include "velto/errors/crash_dump.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Kept out of line so that this function has its own frame and its name appears in the walked
// stack.
__attribute__((noinline)) std::string stack_of_named_caller()
{
    std::ostringstream out;
    velto::CallStackContext context;
    context.write_call_stack(out);
    return out.str();
}

TEST(CallStack, TheCallingThreadsFramesByName)
{
    const std::string text = stack_of_named_caller();
    // rfind from position 0 tests for a prefix: the text has to start with the header.
    EXPECT_EQ(text.rfind("\nCallStack:\n\n", 0), 0u) << text;
    EXPECT_NE(text.find("stack_of_named_caller();\n"), std::string::npos) << text;
    EXPECT_NE(text.find("CallStack_TheCallingThreadsFramesByName_Test::TestBody();\n"), std::string::npos) << text;
    // The last frame line ends with ";\n" and one blank line follows it.
    EXPECT_EQ(text.substr(text.size() - 3), ";\n\n");
}

TEST(CallStack, UnknownFramesShowTheirAddressAndTheWalkStopsAt512)
{
    // 600 frames, more than the 512 the writer prints.
    std::vector<platform::diag::StackFrame> frames(600);
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i].pc = 0x10 + i;  // no module holds these
    velto::CallStackContext context;
    context.set_frames(frames.data(), static_cast<int>(frames.size()));
    std::ostringstream out;
    context.write_call_stack(out);
    const std::string text = out.str();
    // Frames that no module holds are printed as eight-digit hex addresses.
    EXPECT_NE(text.find("\n0x00000010();\n0x00000011();\n"), std::string::npos) << text.substr(0, 200);
    std::size_t lines = 0;
    for (std::size_t at = text.find("();\n"); at != std::string::npos; at = text.find("();\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, 512u);
    // The 512th frame, at index 511, has address 0x10 + 511 = 0x20F; the next one, 0x210, is cut
    // off.
    EXPECT_NE(text.find("0x0000020F();\n"), std::string::npos);
    EXPECT_EQ(text.find("0x00000210();"), std::string::npos);
}

TEST(Minidump, IsNeverWrittenHereAndSaysSo)
{
    platform::diag::CrashInfo info;
    // On this platform write_minidump returns false and writes nothing.
    EXPECT_FALSE(velto::write_minidump(&info));
}

}  // namespace
