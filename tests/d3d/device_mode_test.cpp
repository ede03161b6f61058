// Device mode selection over a catalogue built by hand.
#include "d3d/device_mode.h"

#include "d3d/log_reader.h"
#include "velto/errors/exception.h"

#include <gtest/gtest.h>

namespace {

using namespace velto::g::d3d;

// Builds one back-buffer record for a hand-made catalogue. By default it lists no depth formats
// and only D3DMULTISAMPLE_NONE, so a buffer made with the defaults can only take preference 0 for
// depth and gets no multisampling.
boost::shared_ptr<BackBufferCaps> back_buffer(D3DFORMAT format, std::vector<D3DFORMAT> depth = {},
                                              std::vector<D3DMULTISAMPLE_TYPE> multisample = {D3DMULTISAMPLE_NONE})
{
    boost::shared_ptr<BackBufferCaps> b(new BackBufferCaps);
    b->format = format;
    b->depth_formats = std::move(depth);
    b->multisample_types = std::move(multisample);
    return b;
}

// Builds one device-kind record. dev_caps lands in caps.DevCaps; standard_devices uses it to give
// only the hardware vertex processing kind the transform-and-lighting and pure-device bits.
boost::shared_ptr<DeviceCaps> device(DeviceKind kind, std::vector<boost::shared_ptr<BackBufferCaps>> buffers,
                                     DWORD dev_caps = 0)
{
    boost::shared_ptr<DeviceCaps> d(new DeviceCaps);
    d->kind = kind;
    d->caps.DevCaps = dev_caps;
    d->back_buffers = std::move(buffers);
    return d;
}

// One adapter (ordinal 0) in the catalogue for the length of a test.
class DeviceModeTest : public ::testing::Test {
protected:
    // Gives adapter 0 a 1024x768 X8R8G8B8 desktop and seven modes: 800x600 and 1024x768 in
    // X8R8G8B8 at 60, 75 and 70 Hz, plus one 800x600 R5G6B5 mode at 85 Hz. The device list is left
    // empty for each test to fill.
    void SetUp() override
    {
        adapter = new AdapterCaps;
        adapter->display_width = 1024;
        adapter->display_height = 768;
        adapter->display_format = D3DFMT_X8R8G8B8;
        // The rates are not added in ascending order. The full-screen table expects 75 for refresh
        // choice 1, the largest of 60, 75 and 70, not the one added last.
        for (UINT refresh : {60u, 75u, 70u}) {
            add_mode(800, 600, refresh, D3DFMT_X8R8G8B8);
            add_mode(1024, 768, refresh, D3DFMT_X8R8G8B8);
        }
        add_mode(800, 600, 85, D3DFMT_R5G6B5);
        // The catalogue holds the raw pointer, so this adapter is index 0. A request for adapter 3
        // lies outside this one-entry list.
        adapters().push_back(adapter);
    }
    // The fixture owns the adapter and the catalogue only points at it. Clearing the catalogue
    // after the delete keeps that pointer from reaching the next test.
    void TearDown() override
    {
        delete adapter;
        adapters().clear();
    }
    void add_mode(UINT w, UINT h, UINT refresh, D3DFORMAT f)
    {
        // The aggregate fields go in as width, height, refresh rate, format, matching the order
        // add_mode takes them.
        adapter->modes.push_back(boost::shared_ptr<AdapterMode>(new AdapterMode{w, h, refresh, f}));
    }
    // No reference rasteriser (no back buffers), then the hardware kinds.
    void standard_devices(std::vector<D3DFORMAT> depth = {})
    {
        // create walks the kinds in list order, and the windowed log shows kind 0 rejected before
        // kind 1 is taken. Both hardware kinds offer X8R8G8B8 and R5G6B5 back buffers with the
        // same depth list. They differ only in the DevCaps bits.
        adapter->devices = {
            device(DeviceKind::Ref, {}),
            device(DeviceKind::HalSoftwareVp, {back_buffer(D3DFMT_X8R8G8B8, depth), back_buffer(D3DFMT_R5G6B5, depth)}),
            device(DeviceKind::HalHardwareVp, {back_buffer(D3DFMT_X8R8G8B8, depth), back_buffer(D3DFMT_R5G6B5, depth)},
                   D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE)};
    }
    // Returns the message of a velto::Exception thrown by create, or "no failure" if create
    // returns, so a test can compare the cause as text. Other exception types are not caught.
    static std::string failure_of(DeviceMode& mode, const DeviceModeRequest& request)
    {
        try {
            mode.create(request);
        } catch (const ::velto::Exception& e) {
            return e.what();
        }
        return "no failure";
    }
    // Set in SetUp and deleted in TearDown; null outside a test.
    AdapterCaps* adapter = nullptr;
};

TEST_F(DeviceModeTest, WindowedRequestTakesTheDesktopFormatOnTheFirstUsableKind)
{
    standard_devices();
    DeviceModeRequest request;
    // Any handle value serves here. The test only checks that mode.window ends up equal to it.
    request.window = reinterpret_cast<HWND>(0x1234);
    request.full_screen = 0;
    request.width = 800;
    request.height = 600;
    request.depth_preference = 0;
    request.refresh_choice = 1;  // ignored when windowed
    d3d_test::LogSince log;
    DeviceMode mode;
    mode.create(request);
    // The reference kind has no back buffers, so the first usable kind is HalSoftwareVp, next in
    // list order.
    EXPECT_EQ(mode.kind, DeviceKind::HalSoftwareVp);
    // Windowed, the back buffer takes the adapter's desktop format from SetUp rather than a
    // preference row.
    EXPECT_EQ(mode.back_buffer_format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(mode.width, 800u);
    // The rate stays 0 even though refresh_choice is 1.
    EXPECT_EQ(mode.refresh_rate, 0u);
    EXPECT_EQ(mode.window, request.window);
    EXPECT_EQ(mode.full_screen, 0);
    // Preference 0 with no depth formats listed gives D3DFMT_UNKNOWN without failing create.
    EXPECT_EQ(mode.depth_format, D3DFMT_UNKNOWN);
    // The first fragment covers kind 0 being skipped and kind 1 being accepted. The second covers
    // the format, mode, multisampling and depth choices for kind 1 through the end marker of
    // create.
    EXPECT_TRUE(d3d_test::in_order(
        log.text(), {"--- begin DeviceMode::create() ---\naskable adapter is 0\nsearching for ascable adapter...\n"
                     "ascable adapter was found\n- searching for best valid device...\n"
                     "checking next device...\nchecking device type...\ndevice type (0) valid\n"
                     "searching for valid adapter pixel format...\nrunning in windowed mode...\n"
                     "checking adapter mode...\ninvalid device. skipping...\n"
                     "checking next device...\nchecking device type...\ndevice type (1) valid\n",
                     "selected pixel format is D3DFMT_X8R8G8B8\nsearching for valid adapter mode...\n"
                     "selected adapter mode is 800x600xD3DFMT_X8R8G8B8@0\n"
                     "getting capabilities for selected pixel format\n"
                     "searching for valid multisampling type...\nenumerating multisampling types...\n"
                     "selected multisampling type is 0\nsearching for valid depth buffer format...\n"
                     "enumerating depth buffer formats...\nselected depth buffer type is D3DFMT_UNKNOWN\n"
                     "valid device was founded\n--- end DeviceMode::create() ---\n"}));
}

TEST_F(DeviceModeTest, FullScreenRequestFollowsThePreferenceRowAndRefreshChoice)
{
    standard_devices();
    // Four request fields come first, then four expected results. From the rows, refresh choices 0
    // and 7 give rate 0. Choice 1 gives 75 for the X8R8G8B8 800x600 mode and 85 for the single
    // R5G6B5 mode.
    const struct {
        int preference;
        int refresh_choice;
        int kind_selector;
        int pure;
        D3DFORMAT format;
        UINT refresh;
        DeviceKind kind;
        int pure_device;
    } cases[] = {
        {3, 0, 0, 0, D3DFMT_X8R8G8B8, 0, DeviceKind::HalSoftwareVp, 0},
        {3, 1, 0, 0, D3DFMT_X8R8G8B8, 75, DeviceKind::HalSoftwareVp, 0},
        {2, 1, 0, 0, D3DFMT_R5G6B5, 85, DeviceKind::HalSoftwareVp, 0},
        {0, 0, 0, 0, D3DFMT_R5G6B5, 0, DeviceKind::HalSoftwareVp, 0},    // X1R5G5B5 has no back buffer
        {1, 0, 3, 1, D3DFMT_X8R8G8B8, 0, DeviceKind::HalHardwareVp, 1},  // selector 3: hardware vertex processing
        {1, 0, 0, 1, D3DFMT_X8R8G8B8, 0, DeviceKind::HalSoftwareVp, 0},  // no pure device on that kind
        {1, 7, 0, 0, D3DFMT_X8R8G8B8, 0, DeviceKind::HalSoftwareVp, 0},  // other refresh choices: default rate
    };
    // Each row uses a fresh request and DeviceMode, so no choice carries over from the row before.
    for (const auto& c : cases) {
        DeviceModeRequest request;
        request.width = 800;
        request.height = 600;
        request.back_buffer_preference = c.preference;
        request.refresh_choice = c.refresh_choice;
        request.kind_selector = c.kind_selector;
        request.pure_device_wanted = c.pure;
        request.depth_preference = 0;
        DeviceMode mode;
        mode.create(request);
        // The label shows only the preference, and preference 1 appears in three rows. Telling
        // those rows apart needs the refresh and selector values as well.
        EXPECT_EQ(mode.back_buffer_format, c.format) << "row " << c.preference;
        EXPECT_EQ(mode.refresh_rate, c.refresh) << "row " << c.preference;
        EXPECT_EQ(mode.kind, c.kind) << "row " << c.preference;
        // A pure device is granted only when it is asked for and the chosen kind has the
        // pure-device bit. With selector 0 the software kind is chosen, so pure stays 0.
        EXPECT_EQ(mode.pure_device, c.pure_device) << "row " << c.preference;
        // No row sets a multisampling choice, and every back buffer lists only NONE.
        EXPECT_EQ(mode.multisample_type, D3DMULTISAMPLE_NONE);
        // full_screen is never set on the request, and these results show its default gives full
        // screen.
        EXPECT_EQ(mode.full_screen, 1);
    }
}

TEST_F(DeviceModeTest, DepthFormatFollowsPreferenceAndStencilKind)
{
    // Both hardware kinds list D24X8 first, then D16.
    standard_devices({D3DFMT_D24X8, D3DFMT_D16});
    const struct {
        int preference;
        int stencil;
        D3DFORMAT expected;  // UNKNOWN: no device fits
    } cases[] = {{2, 0, D3DFMT_D24X8},   {1, 0, D3DFMT_D16},     {0, 0, D3DFMT_UNKNOWN}, {1, 3, D3DFMT_UNKNOWN},
                 {2, 1, D3DFMT_UNKNOWN}, {3, 0, D3DFMT_UNKNOWN}, {1, 9, D3DFMT_UNKNOWN}};
    for (const auto& c : cases) {
        DeviceModeRequest request;
        // Windowed, so the desktop format is used and no full-screen mode has to match.
        request.full_screen = 0;
        request.depth_preference = c.preference;
        request.stencil_kind = c.stencil;
        DeviceMode mode;
        // A non-zero preference with no fitting format makes create throw. Preference 0 asks for
        // no depth format and succeeds with UNKNOWN. Rows with stencil kind 1, 3 or 9, and the row
        // with preference 3, find nothing in D24X8 or D16.
        if (c.expected == D3DFMT_UNKNOWN && c.preference != 0) {
            EXPECT_EQ(failure_of(mode, request), "d3d::DeviceMode::create. No one valid Direct3D devices can be found.")
                << c.preference << "/" << c.stencil;
        } else {
            mode.create(request);
            EXPECT_EQ(mode.depth_format, c.expected) << c.preference << "/" << c.stencil;
        }
    }
}

TEST_F(DeviceModeTest, MultisamplingTakesTheLargestTypeOnlyForChoiceOne)
{
    adapter->devices = {device(
        DeviceKind::HalSoftwareVp,
        {back_buffer(D3DFMT_X8R8G8B8, {}, {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_2_SAMPLES, D3DMULTISAMPLE_4_SAMPLES})})};
    // Choice 1 takes the largest listed type, 4 samples. Choice 2 keeps NONE even though more
    // types are listed.
    for (int choice : {1, 2}) {
        DeviceModeRequest request;
        request.full_screen = 0;
        request.depth_preference = 0;
        request.multisampling_choice = choice;
        DeviceMode mode;
        mode.create(request);
        EXPECT_EQ(mode.multisample_type, choice == 1 ? D3DMULTISAMPLE_4_SAMPLES : D3DMULTISAMPLE_NONE);
    }
}

TEST_F(DeviceModeTest, FailuresNameTheirCause)
{
    standard_devices();
    DeviceModeRequest request;
    // With no depth wanted, each failure below comes only from the adapter, the kind or the mode.
    // The same DeviceMode and request are reused, changing one field at a time.
    request.depth_preference = 0;
    DeviceMode mode;
    // Only index 0 exists in the catalogue.
    request.adapter = 3;
    EXPECT_EQ(failure_of(mode, request), "d3d::DeviceMode::create. Invalid adapter number.");
    request.adapter = 0;
    request.kind_selector = 4;  // only the reference rasteriser, which takes no back buffer
    EXPECT_EQ(failure_of(mode, request), "d3d::DeviceMode::create. No one valid Direct3D devices can be found.");
    request.kind_selector = 0;
    request.width = 1280;  // no such full-screen mode
    request.height = 1024;
    // Full screen needs an adapter mode of exactly this size. SetUp lists only 800x600 and
    // 1024x768.
    EXPECT_EQ(failure_of(mode, request), "d3d::DeviceMode::create. No one valid Direct3D devices can be found.");
    // A desktop format outside the display formats finds no windowed back buffer.
    adapter->display_format = D3DFMT_A2R10G10B10;
    // Windowed, the desktop format replaces the mode search, so the unlisted format is what now
    // fails.
    request.full_screen = 0;
    EXPECT_EQ(failure_of(mode, request), "d3d::DeviceMode::create. No one valid Direct3D devices can be found.");
}

}  // namespace
