// Direct3D start-up over the headless OpenGL adapter: the log of d3d::init and the catalogue.
#include "d3d/d3d.h"
#include "d3d/log_reader.h"

#include <gtest/gtest.h>

namespace {

using namespace velto::g::d3d;

std::vector<D3DFORMAT> back_buffer_formats(const DeviceCaps& device)
{
    std::vector<D3DFORMAT> out;
    for (const auto& b : device.back_buffers)
        out.push_back(b->format);
    return out;
}

// Each piece given to in_order must occur after the end of the previous one, not right after it,
// so other log lines may lie between pieces. A piece that stops at "found " leaves the following
// mode count unchecked, and the modes are pinned by their own lines instead.
TEST(D3dInit, LogsEveryStepOfTheStartUp)
{
    // The mark is written before init(), so text() leaves out what any earlier start-up in the
    // same run logged.
    d3d_test::LogSince log;
    init();
    // exit() runs before the log is read, so its lines are in the file that whole_d3d_log reads by
    // name.
    exit();
    const std::string text = log.text();
    // Each text ends in a line break of its own, and the log ends the line after it.
    EXPECT_TRUE(d3d_test::in_order(
        text, {"--- begin d3d::init() ---\n\n"
               "calling Direct3DCreate9()...\n\n"
               "calling d3d_p->GetAdapterCount()...\n\n"
               "found 1 adapters\n\n"
               "geting adapters capabilities...\n\n"
               "\n- examining adapter 0...\n\n"
               "calling d3d_p->GetAdapterIdentifier()...\n\n"
               "Adapter Description = OpenGL display 0",
               "Adapter DeviceId = 0\n\nDriver = OpenGL (SDL offscreen)\n\nDriver Version = 0x0",
               "calling d3d_p->GetAdapterModeCount()...\n\nfound ", "mode 0: 640x480xD3DFMT_X8R8G8B8@60\n\n",
               "mode 1: 800x600xD3DFMT_X8R8G8B8@60\n\n",
               // A8R8G8B8, A2R10G10B10 and the 5-bit formats have no display modes
               "found 0 adapter modes...\n\nfound 0 adapter modes...\n\nfound 0 adapter modes...\n\n"
               "found 0 adapter modes...\n\nfound ",
               "mode 0: 640x480xD3DFMT_R5G6B5@60\n\n",
               // no reference rasteriser: its record has no back buffer
               "\n-- examining REF device...\n\n"
               "calling d3d_p->GetDeviceCaps()...\n\n"
               "Texture caps:\n\n -cube_map\n\n -volume_map\n\n"
               "enumerating back buffers...\n\n"
               "\n-- examining HAL_SOFTWARE_VP device...\n\n"
               "calling d3d_p->GetDeviceCaps()...\n\n"
               "Texture caps:\n\n -cube_map\n\n -volume_map\n\n"
               "enumerating back buffers...\n\n"
               "\nfound valid backbuffer format D3DFMT_X8R8G8B8\n\n"
               "--- examining backbuffer capabilities...\n\n"
               "enumerating depth buffers...\n\n"
               "found valid depth buffer format D3DFMT_D32\n\n"
               "found valid depth buffer format D3DFMT_D24X8\n\n"
               "found valid depth buffer format D3DFMT_D24S8\n\n"
               "found valid depth buffer format D3DFMT_D16\n\n"
               "enumerating multisampling types...\n\n"
               "found valid multisampling type 0\n\n"
               "\nfound valid backbuffer format D3DFMT_R5G6B5\n\n",
               "\nfound valid backbuffer format D3DFMT_X1R5G5B5\n\n", "\n-- examining HAL_HARDWARE_VP device...\n\n",
               "\n-- examining HAL_MIXED_VP device...\n\n",
               "\n--- end d3d::init() ---\n\n\n"
               "--- begin d3d::exit() ---\n\n"
               "deleting adapter capabilities structures...\n\n"
               "calling d3d_p->Release()...\n\n"
               "--- end d3d::exit() ---\n\n"}));
}

// This test calls init() without an exit() after the previous test, and the second init() below
// shows that starting again does not pile up a second catalogue.
TEST(D3dInit, CataloguesTheHardwareKindsWithTheirBackBuffers)
{
    init();
    // These are assertions, not expectations, because the lines after them dereference the adapter
    // and device records.
    ASSERT_NE(direct3d(), nullptr);
    ASSERT_EQ(adapters().size(), 1u);
    const AdapterCaps& adapter = *adapters()[0];
    EXPECT_EQ(adapter.ordinal, 0u);
    EXPECT_EQ(adapter.display_format, D3DFMT_X8R8G8B8);
    // The four records come in the order the log examines them, starting with REF and ending with
    // HAL_MIXED_VP.
    ASSERT_EQ(adapter.devices.size(), 4u);
    EXPECT_EQ(adapter.devices[0]->kind, DeviceKind::Ref);
    EXPECT_EQ(adapter.devices[1]->kind, DeviceKind::HalSoftwareVp);
    EXPECT_EQ(adapter.devices[2]->kind, DeviceKind::HalHardwareVp);
    EXPECT_EQ(adapter.devices[3]->kind, DeviceKind::HalMixedVp);
    // The REF record has no back buffer, matching the log, where its back-buffer enumeration finds
    // none.
    EXPECT_TRUE(adapter.devices[0]->back_buffers.empty());
    const DeviceCaps& software = *adapter.devices[1];
    // This is the order in which the log reports the valid back-buffer formats of the software
    // device.
    EXPECT_EQ(back_buffer_formats(software), (std::vector<D3DFORMAT>{D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}));
    // The software-vertex-processing record does not claim hardware transform and lighting.
    EXPECT_FALSE(software.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    // A zero value means the record claims none of the vertex-processing capabilities.
    EXPECT_EQ(software.caps.VertexProcessingCaps, 0u);
    // The hardware-vertex-processing record, unlike the software one, sets the
    // transform-and-lighting bit.
    EXPECT_TRUE(adapter.devices[2]->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    const BackBufferCaps& x8 = *software.back_buffers[0];
    // These are the depth formats in the order they are logged for the X8R8G8B8 back buffer, with
    // D32 first and D16 last.
    EXPECT_EQ(x8.depth_formats, (std::vector<D3DFORMAT>{D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D16}));
    EXPECT_EQ(x8.multisample_types, (std::vector<D3DMULTISAMPLE_TYPE>{D3DMULTISAMPLE_NONE}));
    EXPECT_TRUE(x8.texture_pel_equs.empty());  // filled when a device is created
    // The modes are searched instead of indexed, because the test does not fix how many modes come
    // before 800x600.
    bool has_800 = false;
    for (const auto& m : adapter.modes)
        has_800 |= m->width == 800 && m->height == 600 && m->format == D3DFMT_X8R8G8B8;
    EXPECT_TRUE(has_800);
    // find_adapter looks up by ordinal and returns the record held in the catalogue. Ordinal 1 is
    // beyond the single adapter, so it gives nullptr.
    EXPECT_EQ(find_adapter(0), &adapter);
    EXPECT_EQ(find_adapter(1), nullptr);

    // Starting again replaces the catalogue.
    init();
    // The size is still 1 and not 2 after the second start-up.
    EXPECT_EQ(adapters().size(), 1u);
    exit();
    // After exit() both the Direct3D object and the adapter list are gone.
    EXPECT_EQ(direct3d(), nullptr);
    EXPECT_TRUE(adapters().empty());
}

}  // namespace
