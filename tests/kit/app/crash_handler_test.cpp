// Crash handler: "-crash" in a child process writing "crash.txt", the crash boxes and the
// upload of the report, whose request is checked byte for byte at a server on 127.0.0.1.
#include "kit/app/crash_handler.h"

#include "kit/app/app_test_fixture.h"
#include "kit/net/local_http_server.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using Kit::CrashHandler;
using Kit::HTTPTransfer;
using test_support::LocalHttpServer;

// A complete response with a two-byte body, which the local server sends back to every request.
const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// Appends each box the handler shows ("caption|type") to a file, and answers it; the retry
// prompt is answered "Retry" `retries` times, then "Cancel".
void answer_boxes(const std::string& log_path, int fatal_answer, int details_answer, int retries = 0)
{
    // The lambda copies what it captures and cannot change its copies, so the retry count lives
    // behind a shared pointer that each call counts down.
    auto retries_left = std::make_shared<int>(retries);
    platform::set_message_box_handler([=](const std::string&, const std::string& caption, unsigned type) {
        // The type is written in hex, which is why the expected logs read "10", "114", "101" and
        // "105".
        std::ofstream(log_path, std::ios::app) << caption << "|" << std::hex << type << "\n";
        if (caption == "Fatal Error!")
            return fatal_answer;
        if (caption == "Error Details")
            return details_answer;
        // Any other caption is taken as the retry prompt: with retries 1 it answers IDRETRY once,
        // then IDCANCEL from then on.
        return (*retries_left)-- > 0 ? IDRETRY : IDCANCEL;
    });
}

TEST(CrashHandlerReport, TheCrashSwitchWritesTheReportInTheCurrentFolder)
{
    app_test::use_temporary_user_data();
    test_support::TempDir dir;
    // EXPECT_EXIT runs the block in a child process that must die of SIGSEGV. A failed chdir exits
    // with 1 instead, so the test fails rather than finding a report written elsewhere.
    EXPECT_EXIT(
        {
            if (chdir(dir.path().c_str()) != 0)
                std::exit(1);
            answer_boxes(dir.file("boxes.txt"), IDNO, IDCANCEL);
            app_test::TestApp app;
            platform::set_command_line({"petalines", "-crash"});
            app.ParseCommandLine();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    // The parent reads the report from the folder the child moved into.
    const std::string report = test_support::read_file(dir.file("crash.txt"));
    // rfind with position 0 can only match at the start, so this checks the prefix of the report's
    // first line.
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << report;
    EXPECT_NE(report.find("\r\nModule: "), std::string::npos);
    EXPECT_NE(report.find("\r\nLogical Address: "), std::string::npos);
    EXPECT_NE(report.find("RAX:"), std::string::npos);
    EXPECT_NE(report.find("\r\nRIP:"), std::string::npos);
    EXPECT_NE(report.find("\r\nFlags:"), std::string::npos);
    // The stack names the functions that crashed on the switch (the switch's own handler ends in
    // a tail call of raise, which leaves no frame of its own).
    EXPECT_NE(report.find(" Kit::KitAppBase::ParseCmdLineArg("), std::string::npos) << report;
    EXPECT_NE(report.find(" Kit::KitAppBase::ParseCommandLine()"), std::string::npos) << report;
    // The report ends with a line feed.
    EXPECT_EQ(report.back(), '\n');
    // No report host: the box offers no sending.
    EXPECT_EQ(test_support::read_file(dir.file("boxes.txt")), "Fatal Error!|10\n");
}

// Keeps the text of the "Fatal Error!" box in a file and closes it.
void keep_fatal_box_text(const std::string& path)
{
    // Written in binary so the line ends reach the file as the box had them.
    platform::set_message_box_handler([=](const std::string& text, const std::string& caption, unsigned) {
        if (caption == "Fatal Error!")
            std::ofstream(path, std::ios::binary) << text;
        return IDOK;
    });
}

// The box shows a few short lines that fit any screen: what happened and where the report went.
void expect_short_box_naming(const std::string& box, const std::string& report_path)
{
    EXPECT_NE(box.find("An unexpected error has occured!"), std::string::npos) << box;
    EXPECT_NE(box.find("Exception: Access Violation (code 0xc0000005)"), std::string::npos) << box;
    EXPECT_NE(box.find("\n" + report_path), std::string::npos) << box;
    EXPECT_EQ(box.find("RAX:"), std::string::npos) << box;
    EXPECT_EQ(box.find("Logical Address"), std::string::npos) << box;
    // Counts lines split at each line feed. Because the loop also runs when start equals the size,
    // text ending in a line feed counts an empty last line: "a\nb" is 2 lines, and so is "a\n".
    int lines = 0;
    std::size_t start = 0;
    for (std::size_t end; start <= box.size(); start = end + 1, ++lines) {
        end = std::min(box.find('\n', start), box.size());
        // The line naming the report may be as long as its path plus 100.
        EXPECT_LE(end - start, 100u + report_path.size()) << box;
    }
    EXPECT_LE(lines, 8) << box;
}

TEST(CrashHandlerReport, TheBoxSaysWhatHappenedAndWhereTheReportIs)
{
    app_test::use_temporary_user_data();
    test_support::TempDir dir;
    EXPECT_EXIT(
        {
            if (chdir(dir.path().c_str()) != 0)
                std::exit(1);
            keep_fatal_box_text(dir.file("box.txt"));
            app_test::TestApp app;
            platform::set_command_line({"petalines", "-crash"});
            app.ParseCommandLine();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    // The box stays short while the file still holds the registers.
    expect_short_box_naming(test_support::read_file(dir.file("box.txt")), dir.file("crash.txt"));
    EXPECT_NE(test_support::read_file(dir.file("crash.txt")).find("RAX:"), std::string::npos);
}

// When neither the current folder nor the user-data folder takes the report, it goes to the
// temporary folder, as the log does, and the box names it there.
TEST(CrashHandlerReport, TheReportFallsBackToTheTemporaryFolder)
{
    test_support::TempDir dir;
    std::filesystem::create_directories(dir.file("gone"));
    std::filesystem::create_directories(dir.file("tmp"));
    // A plain file named "file", so the data folder "file/data" the child points at cannot be
    // created.
    test_support::write_file(dir.file("file"), "");
    EXPECT_EXIT(
        {
            // A current folder that was removed takes no file; nor does a data folder below a file.
            if (chdir(dir.file("gone").c_str()) != 0 || rmdir(dir.file("gone").c_str()) != 0)
                std::exit(1);
            setenv("XDG_DATA_HOME", dir.file("file/data").c_str(), 1);
            setenv("TMPDIR", dir.file("tmp").c_str(), 1);
            keep_fatal_box_text(dir.file("box.txt"));
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    // The report lands in the TMPDIR the child set.
    const std::string report = test_support::read_file(dir.file("tmp/crash.txt"));
    EXPECT_EQ(report.rfind("Exception: Access Violation", 0), 0u) << report;
    expect_short_box_naming(test_support::read_file(dir.file("box.txt")), dir.file("tmp/crash.txt"));
}

TEST(CrashHandlerReport, ACrashBeforeTheApplicationExistsStillWritesTheReport)
{
    test_support::TempDir dir;
    EXPECT_EXIT(
        {
            if (chdir(dir.path().c_str()) != 0)
                std::exit(1);
            answer_boxes(dir.file("boxes.txt"), IDYES, IDOK);
            CrashHandler::mReportHost = "127.0.0.1:9";
            std::raise(SIGILL);
        },
        ::testing::KilledBySignal(SIGILL), "");
    // With no application the report is still written, starting with the illegal-instruction line.
    const std::string report = test_support::read_file(dir.file("crash.txt"));
    EXPECT_EQ(report.rfind("Exception: Illegal Instruction (code 0xc000001d) at address ", 0), 0u) << report;
    // Without the application "Send Report" is not offered, even with a report host.
    EXPECT_EQ(test_support::read_file(dir.file("boxes.txt")), "Fatal Error!|10\n");
}

TEST(CrashHandlerReport, SendReportUploadsTheReportFromTheCrashedProcess)
{
    app_test::use_temporary_user_data();
    test_support::TempDir dir;
    // The server keeps every request it receives, so the parent can read what the dead child sent.
    LocalHttpServer server(kOk);
    EXPECT_EXIT(
        {
            if (chdir(dir.path().c_str()) != 0)
                std::exit(1);
            answer_boxes(dir.file("boxes.txt"), IDYES, IDOK);
            CrashHandler::mReportHost = server.url();
            app_test::TestApp app;
            app.mRecordingDemo = true;
            app.mDemoFileName = dir.file("run.dmo");
            platform::set_command_line({"petalines", "-crash"});
            app.ParseCommandLine();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    // Answering IDYES to the first box and IDOK to the details box sends the report, and one
    // request reaches the server.
    EXPECT_EQ(test_support::read_file(dir.file("boxes.txt")), "Fatal Error!|114\nError Details|101\n");
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    const std::string report = test_support::read_file(dir.file("crash.txt"));
    // The upload is a POST to the report host's path /dumps/dump.php.
    EXPECT_EQ(request.rfind("POST /dumps/dump.php HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(request.find("name=\"prod\"\r\n\r\nPetalinesTest\r\n"), std::string::npos);
    EXPECT_NE(request.find("name=\"errortitle\"\r\n\r\nException at 0"), std::string::npos);
    // The demo being recorded was saved at the crash and went with the report.
    const std::string demo = test_support::read_file(dir.file("run.dmo"));
    ASSERT_FALSE(demo.empty());
    EXPECT_NE(
        request.find("name=\"demofile\"; filename=\"error.dmo\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
                     demo + "\r\n"),
        std::string::npos);
    // The error text is the report (the file adds its line feed).
    EXPECT_NE(request.find("name=\"errortext\"\r\n\r\n" + report.substr(0, report.size() - 1) + "\r\n"),
              std::string::npos);
}

TEST(CrashHandlerReport, AFailedUploadOffersRetryUntilCancelled)
{
    app_test::use_temporary_user_data();
    test_support::TempDir dir;
    EXPECT_EXIT(
        {
            if (chdir(dir.path().c_str()) != 0)
                std::exit(1);
            answer_boxes(dir.file("boxes.txt"), IDYES, IDOK, 1);
            CrashHandler::mReportHost = "127.0.0.1:" + std::to_string(LocalHttpServer::unused_port());
            app_test::TestApp app;
            std::raise(SIGBUS);
        },
        ::testing::KilledBySignal(SIGBUS), "");
    // An unused port refuses the connection. With retries 1 the prompt is answered Retry once and
    // Cancel the second time, so it shows twice.
    EXPECT_EQ(test_support::read_file(dir.file("boxes.txt")),
              "Fatal Error!|114\nError Details|101\nConnection Failed|105\nConnection Failed|105\n");
}

// Adds two fields of its own to the report; they lead the expected body in key order, "build"
// before "zone".
class FieldsApp : public app_test::TestApp {
public:
    void GetCrashReportFields(std::map<std::string, std::string>& fields) override
    {
        fields["zone"] = "z";
        fields["build"] = "b1";
    }
};

// The expected request only matches if the handler separates its parts with this same boundary.
const std::string kBoundary = "---------------------------7d3e1f30eec";

TEST(CrashHandlerUpload, TheRequestBytesAreExact)
{
    app_test::use_temporary_user_data();
    test_support::TempDir dir;
    const std::string demo = dir.file("run.dmo");
    // The demo bytes include a NUL and 0xFF, so the body has to carry them byte for byte.
    test_support::write_file(demo, std::string("DMO\0\x01\xFF", 6));
    LocalHttpServer server(kOk);
    FieldsApp app;
    app.mProductVersion = "1.2.3";
    CrashHandler::mReportHost = server.url();
    CrashHandler::mUserText = "it broke";
    CrashHandler::mErrorTitle = "Exception at 0002:00001A2B";
    CrashHandler::mErrorText = "Exception: Access Violation\r\n";
    CrashHandler::mDemoFilePath = demo;
    // No file exists at this path, so the dump part carries its file name with empty contents.
    CrashHandler::mDumpFilePath = dir.file("missing.dmp");

    CrashHandler::SubmitReport();
    // The test waits for the transfer to complete before reading its result and the server's
    // record.
    CrashHandler::Transfer().WaitForCompletion();
    EXPECT_EQ(CrashHandler::Transfer().GetResultCode(), HTTPTransfer::RESULT_DONE);

    const std::string b = "--" + kBoundary + "\r\n";
    const std::string body =
        b + "Content-Disposition: form-data; name=\"build\"\r\n\r\nb1\r\n" + b +
        "Content-Disposition: form-data; name=\"zone\"\r\n\r\nz\r\n" + b +
        "Content-Disposition: form-data; name=\"prod\"\r\n\r\nPetalinesTest\r\n" + b +
        "Content-Disposition: form-data; name=\"version\"\r\n\r\n1.2.3\r\n" + b +
        "Content-Disposition: form-data; name=\"usertext\"\r\n\r\nit broke\r\n" + b +
        "Content-Disposition: form-data; name=\"errortitle\"\r\n\r\nException at 0002:00001A2B\r\n" + b +
        "Content-Disposition: form-data; name=\"errortext\"\r\n\r\nException: Access Violation\r\n\r\n" + b +
        "Content-Disposition: form-data; name=\"demofile\"; filename=\"error.dmo\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n" +
        std::string("DMO\0\x01\xFF", 6) + "\r\n" + b +
        "Content-Disposition: form-data; name=\"dumpfile\"; filename=\"" + dir.file("missing.dmp") +
        "\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n\r\n" +
        "--" + kBoundary + "--\r\n";
    // Content-Length must equal the body's size, and Host is the server's url as given.
    const std::string expected = "POST /dumps/dump.php HTTP/1.1\r\n"
                                 "Content-Type: multipart/form-data; boundary=" +
                                 kBoundary +
                                 "\r\n"
                                 "User-Agent: Mozilla/4.0 (compatible; kit)\r\n"
                                 "Host: " +
                                 server.url() +
                                 "\r\n"
                                 "Content-Length: " +
                                 std::to_string(body.size()) +
                                 "\r\n"
                                 "Connection: close\r\n\r\n" +
                                 body;
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], expected);

    // This test runs in the test process, not in a child, so the static fields it set are cleared
    // for the tests that follow.
    CrashHandler::mReportHost.clear();
    CrashHandler::mUserText.clear();
    CrashHandler::mErrorTitle.clear();
    CrashHandler::mErrorText.clear();
    CrashHandler::mDemoFilePath.clear();
    CrashHandler::mDumpFilePath.clear();
}

TEST(CrashHandlerUpload, LoadFileBytesReplacesTheBufferOrLeavesIt)
{
    test_support::TempDir dir;
    test_support::write_file(dir.file("a.bin"), std::string("\0ab", 3));
    Kit::Buffer buffer;
    buffer.WriteByte(7);
    // A missing file returns false and keeps the buffer's one byte.
    EXPECT_FALSE(Kit::KitAppBase::LoadFileBytes(dir.file("none.bin"), buffer));
    EXPECT_EQ(buffer.ByteSize(), 1);
    ASSERT_TRUE(Kit::KitAppBase::LoadFileBytes(dir.file("a.bin"), buffer));
    // A read replaces the contents rather than appending to them: 3 bytes, not 4.
    ASSERT_EQ(buffer.ByteSize(), 3);
    // The leading NUL survives, so the bytes are read whole.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.Data()), 3), std::string("\0ab", 3));
}

}  // namespace
