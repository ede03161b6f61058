// The device on the headless OpenGL adapter: creation and its log, the state records sent
// to the device, the lost / not-reset sequence and the replay after the reset.
#include "d3d/device_fixture.h"
#include "d3d/excd3d.h"
#include "d3d/font.h"
#include "d3d/log_reader.h"
#include "d3d/shaders.h"
#include "d3d/texture.h"
#include "d3d/vertex_buffer.h"

#include <algorithm>
#include <set>

namespace d3d_test {
namespace {

using namespace velto::g::d3d;
using platform::d3d9::test::Call;

// The render states a whole-record pass sends, written out from their ranges.
std::vector<std::uint64_t> replayed_render_states()
{
    // Inclusive pairs in ascending order: {7, 9} gives 7, 8, 9 and {48, 48} gives only 48. The
    // sixteen ranges expand to 103 values, and the replay test compares them with the
    // SetRenderState calls in order, so the order here matters as much as the values.
    const std::pair<int, int> ranges[] = {{7, 9},     {14, 16},   {19, 20},   {22, 29},   {34, 38},   {48, 48},
                                          {52, 60},   {128, 137}, {139, 143}, {145, 148}, {151, 152}, {154, 163},
                                          {165, 168}, {170, 176}, {178, 195}, {198, 209}};
    std::vector<std::uint64_t> out;
    for (auto [first, last] : ranges)
        for (int s = first; s <= last; ++s)
            out.push_back(static_cast<std::uint64_t>(s));
    return out;
}

// Returns copies of the calls with that method name, in their recorded order. The result is empty
// when none match.
std::vector<Call> calls_named(const std::vector<Call>& calls, const std::string& method)
{
    std::vector<Call> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                 [&](const Call& c) { return c.method == method; });
    return out;
}

// Each search restarts one character past the last hit, so overlapping occurrences count: "aa" in
// "aaa" gives 2.
std::size_t count_of(const std::string& text, const std::string& piece)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

TEST_F(DeviceTest, WindowedCreationTakesTheDesktopFormatAndLogsEachStep)
{
    // The log reader is made before creation so that its text covers the whole DeviceMode and
    // Device creation sequence.
    LogSince log;
    create_device();
    EXPECT_EQ(mode.kind, DeviceKind::HalSoftwareVp);  // no reference rasteriser here
    EXPECT_EQ(mode.back_buffer_format, D3DFMT_X8R8G8B8);
    // A refresh rate of 0 matches the "@0" in the logged adapter mode line below.
    EXPECT_EQ(mode.refresh_rate, 0u);
    // There is no depth format, which agrees with EnableAutoDepthStencil being false further down.
    EXPECT_EQ(mode.depth_format, D3DFMT_UNKNOWN);
    const D3DPRESENT_PARAMETERS& p = device->present_parameters();
    EXPECT_EQ(p.BackBufferWidth, 800u);
    EXPECT_EQ(p.BackBufferHeight, 600u);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(p.BackBufferCount, 1u);
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_FLIP);
    EXPECT_TRUE(p.Windowed);
    EXPECT_FALSE(p.EnableAutoDepthStencil);
    EXPECT_EQ(p.PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE));
    // Adjacent string literals with no comma between them join into one piece, so the
    // Device::create lines must appear back to back in the log. Pieces separated by commas only
    // have to keep their order.
    EXPECT_TRUE(in_order(log.text(),
                         {"--- begin DeviceMode::create() ---\n", "running in windowed mode...\n",
                          "selected pixel format is D3DFMT_X8R8G8B8\n",
                          "selected adapter mode is 800x600xD3DFMT_X8R8G8B8@0\n", "--- end DeviceMode::create() ---\n",
                          "--- begin Device::create() ---\n"
                          "starting in window\n"
                          "calling d3d_p->CreateDevice()...\n"
                          "initializing pointer to adapter capabilities...\n"
                          "initializing pointer to device capabilities...\n"
                          "initializing pointer to back buffer capabilities...\n"
                          "calling Device::update_pel_equs()...\n"
                          "calling Device::update_render_state_vals()...\n"
                          "calling Device::update_texture_stage_state_vals()...\n"
                          "calling Device::update_texture_vals()...\n",
                          // The default font's texture, made last.
                          "texture size is 256x256\n", "texture D3DFORMAT is D3DFMT_A4R4G4B4\n",
                          "--- end Device::create() ---\n"}));

    // The records found in the catalogue; the device's own caps replace the enumerated ones.
    ASSERT_NE(device->back_buffer_caps(), nullptr);
    EXPECT_EQ(device->back_buffer_caps()->format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(device->device_caps()->kind, DeviceKind::HalSoftwareVp);
    // The caps are read from the live Direct3D device so that they can be compared with the copy
    // stored in the device's caps record.
    D3DCAPS9 caps{};
    d3d_device()->GetDeviceCaps(&caps);
    EXPECT_EQ(device->device_caps()->caps.MaxTextureBlendStages, caps.MaxTextureBlendStages);
    // The bit is expected in the stored caps even though the device kind uses software vertex
    // processing.
    EXPECT_TRUE(device->device_caps()->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    // The format equivalents are filled for the back buffer.
    const BackBufferCaps& b = *device->back_buffer_caps();
    // A format the back buffer supports maps to itself. DXT1 maps to A1R5G5B5, and formats_test
    // gives both of them pixel type 6.
    EXPECT_EQ(b.texture_pel_equs.at(D3DFMT_A4R4G4B4), D3DFMT_A4R4G4B4);
    EXPECT_EQ(b.texture_pel_equs.at(D3DFMT_DXT1), D3DFMT_A1R5G5B5);
    EXPECT_EQ(b.render_target_pel_equs.at(D3DFMT_X4R4G4B4), D3DFMT_X1R5G5B5);
    // count is used because at() would throw when the depth-stencil map has no entry for the
    // format.
    EXPECT_EQ(b.depth_stencil_pel_equs.count(D3DFMT_A8R8G8B8), 0u);
    EXPECT_FALSE(b.volume_pel_equs.empty());
}

TEST_F(DeviceTest, FullScreenRequestChoosesThePreferredFormatAndKeepsTheBackBufferCount)
{
    DeviceModeRequest request = windowed_request();
    request.full_screen = 1;
    request.back_buffer_preference = 2;  // R5G6B5, then X1R5G5B5
    // Refresh choice 1 is expected to give the 60 Hz checked below, both in the mode and in the
    // present parameters.
    request.refresh_choice = 1;
    mode.create(request);
    EXPECT_EQ(mode.kind, DeviceKind::HalSoftwareVp);
    EXPECT_EQ(mode.back_buffer_format, D3DFMT_R5G6B5);
    EXPECT_EQ(mode.refresh_rate, 60u);
    EXPECT_EQ(mode.full_screen, 1);

    LogSince log;
    device.reset(new Device);
    device->create(mode);
    // The single joined piece requires "starting in full screen mode" to follow the begin line
    // directly.
    EXPECT_TRUE(in_order(log.text(), {"--- begin Device::create() ---\nstarting in full screen mode\n"}));
    EXPECT_EQ(mode.back_buffer_format, D3DFMT_R5G6B5);  // full screen keeps the chosen format
    EXPECT_FALSE(device->present_parameters().Windowed);
    // The count is 2 here, against the 1 seen in the windowed test.
    EXPECT_EQ(device->present_parameters().BackBufferCount, 2u);
    EXPECT_EQ(device->present_parameters().FullScreen_RefreshRateInHz, 60u);
    EXPECT_EQ(device->back_buffer_caps()->format, D3DFMT_R5G6B5);
}

TEST_F(DeviceTest, CreationSendsTheRecordsIncludingWhereTheyDifferFromDirect3DDefaults)
{
    create_device();
    IDirect3DDevice9* d = d3d_device();
    // Every state in the replay list must hold on the device the same value that the device's
    // record returns.
    for (std::uint64_t s : replayed_render_states()) {
        DWORD value = 0;
        d->GetRenderState(static_cast<D3DRENDERSTATETYPE>(s), &value);
        EXPECT_EQ(value, device->get_render_state(static_cast<D3DRENDERSTATETYPE>(s))) << "render state " << s;
    }
    D3DCAPS9 caps{};
    d->GetDeviceCaps(&caps);
    // This is an ASSERT so that the loop covers at least stages 0 and 1, which the COLOROP
    // expectation treats differently.
    ASSERT_GE(caps.MaxTextureBlendStages, 2u);
    for (DWORD stage = 0; stage < caps.MaxTextureBlendStages; ++stage) {
        // index starts at 99 so that a Get that writes nothing cannot pass the check against 0.
        DWORD index = 99, border = 0, colorop = 0;
        d->GetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, &index);
        d->GetSamplerState(stage, D3DSAMP_BORDERCOLOR, &border);
        d->GetTextureStageState(stage, D3DTSS_COLOROP, &colorop);
        EXPECT_EQ(index, 0u) << "stage " << stage;  // not the stage number
        EXPECT_EQ(border, 15u) << "stage " << stage;
        EXPECT_EQ(colorop, stage == 0 ? DWORD(D3DTOP_MODULATE) : DWORD(D3DTOP_DISABLE));
    }

    // A freed device keeps its records, and the next creation sends them to the new device.
    device->set_render_state(D3DRS_ALPHABLENDENABLE, TRUE);
    // Sampler 1 is changed so that the replay has to cover a stage other than 0.
    device->set_sampler_state(1, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->free();
    EXPECT_EQ(device->get_direct3d_device(), nullptr);
    device->create(mode);
    DWORD blend = 0, filter = 0;
    d3d_device()->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    d3d_device()->GetSamplerState(1, D3DSAMP_MAGFILTER, &filter);
    EXPECT_EQ(blend, 1u);
    EXPECT_EQ(filter, DWORD(D3DTEXF_LINEAR));

    // Samplers past the recorded eight reach the device without touching the records.
    device->set_sampler_state(12, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d3d_device()->GetSamplerState(12, D3DSAMP_MAGFILTER, &filter);
    EXPECT_EQ(filter, DWORD(D3DTEXF_LINEAR));
    // Index 7 is the last recorded sampler, and it still holds POINT after the set on sampler 12.
    EXPECT_EQ(device->get_sampler_state(7, D3DSAMP_MAGFILTER), DWORD(D3DTEXF_POINT));
}

TEST_F(DeviceTest, LostDeviceWaitsUntilItCanBeResetThenReplaysTheRecords)
{
    create_device();
    IDirect3DDevice9* d = d3d_device();
    device->set_render_state(D3DRS_ALPHABLENDENABLE, TRUE);
    device->set_render_state(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->set_texture_stage_state(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->set_sampler_state(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->set_scissor_rect(1, 2, 30, 40);
    DeviceResources::PaletteBlock entries{};
    entries[5] = PALETTEENTRY{1, 2, 3, 4};
    // The returned slot is kept so the replay after the reset can be matched against it in the
    // SetPaletteEntries call.
    const UINT slot = device->pal_add(entries.data());
    int callbacks = 0;
    // The callback count is expected to be 0 while the device is only lost, and 1 once the reset
    // frees video memory.
    device->set_free_video_mem_callback([&] { ++callbacks; });
    // Default-pool objects in use: the reset only succeeds once they are dropped.
    Texture texture(device.get());
    texture.create(8, 8, D3DFMT_A8R8G8B8, 1, D3DPOOL_DEFAULT, 0, 0, nullptr);
    texture.set(0);
    VertexBuffer* buffer = device->get_dynamic_vertex_buffer(kTlFvf, sizeof(TlVertex), 4, 0);
    buffer->lock(0, 64, D3DLOCK_DISCARD);
    buffer->unlock();
    // Stream 0 is bound here, and the record is expected to show it unbound after the reset.
    buffer->set_stream_source(0, sizeof(TlVertex), 0);
    ASSERT_NE(texture.video_texture(), nullptr);

    // The recorder sees only calls on d made from here on, so the setup calls above are not
    // captured.
    CallRecorder recorder(d);
    std::vector<Call>& calls = recorder.calls;
    platform::d3d9::test::set_health(d, platform::d3d9::test::Health::Lost);
    {
        LogSince log;
        device->present(nullptr, nullptr, nullptr);
        // Two presents while lost give two warnings and no Reset attempt, because nothing is
        // retried until the device reports that it can be reset.
        device->present(nullptr, nullptr, nullptr);
        EXPECT_EQ(count_of(log.text(), "WARNING: Device lost!\n"), 2u);
        EXPECT_EQ(log.text().find("WARNING: Device cannot reset!"), std::string::npos);
        EXPECT_TRUE(calls_named(calls, "Reset").empty());
        EXPECT_EQ(callbacks, 0);
        EXPECT_NE(texture.video_texture(), nullptr);
    }
    // The calls are cleared so that the checks below see only the frame in which the reset
    // happens.
    calls.clear();
    platform::d3d9::test::set_health(d, platform::d3d9::test::Health::NotReset);
    LogSince log;
    device->present(nullptr, nullptr, nullptr);
    // One joined piece, so the restore log lines must be contiguous and in exactly this order.
    EXPECT_TRUE(in_order(log.text(), {"WARNING: Device lost!\n"
                                      "WARNING: Device cannot reset!\n"
                                      "--- begin Device::restore() ---\n"
                                      "caling Device::free_all_video_mem()...\n"
                                      "caling m_device_p->Reset()...\n"
                                      "caling Device::update_texture_stage_state_vals()...\n"
                                      "caling Device::update_texture_vals()...\n"
                                      "update render states...\n"
                                      "restoring palettes...\n"
                                      "--- end Device::restore() ---\n"}));
    EXPECT_EQ(platform::d3d9::test::health(d), platform::d3d9::test::Health::Operational);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(texture.video_texture(), nullptr);  // dropped before the reset, made again when next set
    EXPECT_TRUE(texture.dirty());

    // After the reset: the render states in the fixed ascending list, stage and sampler
    // states for every stage, every stage's texture, then the palettes.
    const auto reset_at = std::find_if(calls.begin(), calls.end(), [](const Call& c) { return c.method == "Reset"; });
    ASSERT_NE(reset_at, calls.end());
    const std::vector<Call> after(reset_at + 1, calls.end());
    std::vector<std::uint64_t> render_states;
    for (const Call& c : calls_named(after, "SetRenderState"))
        render_states.push_back(c.a);
    // The states must be sent in the same ascending order as the list, not only as the same set.
    EXPECT_EQ(render_states, replayed_render_states());
    D3DCAPS9 caps{};
    d->GetDeviceCaps(&caps);
    // A fixed 18 stage states and 13 sampler states are sent per stage, so the totals scale with
    // MaxTextureBlendStages.
    EXPECT_EQ(calls_named(after, "SetTextureStageState").size(), 18u * caps.MaxTextureBlendStages);
    EXPECT_EQ(calls_named(after, "SetSamplerState").size(), 13u * caps.MaxTextureBlendStages);
    const auto textures = calls_named(after, "SetTexture");
    EXPECT_EQ(textures.size(), caps.MaxTextureBlendStages);
    // b is the texture argument, and every stage gets a null texture because the default-pool
    // texture was dropped before the reset.
    EXPECT_TRUE(std::all_of(textures.begin(), textures.end(), [](const Call& c) { return c.b == 0; }));
    // Only the one palette added above is restored, and the next check requires it to be the last
    // call of the replay.
    EXPECT_EQ(calls_named(after, "SetPaletteEntries"), (std::vector<Call>{{"SetPaletteEntries", slot}}));
    EXPECT_EQ(after.back().method, "SetPaletteEntries");

    // The device holds the recorded values again, not Direct3D's defaults.
    DWORD value = 0;
    d->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, 1u);
    d->GetRenderState(D3DRS_SRCBLEND, &value);
    EXPECT_EQ(value, DWORD(D3DBLEND_SRCALPHA));
    d->GetTextureStageState(1, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_SELECTARG2));
    d->GetSamplerState(0, D3DSAMP_MINFILTER, &value);
    EXPECT_EQ(value, DWORD(D3DTEXF_LINEAR));
    // Textures and streams are unbound in the records as on the device.
    EXPECT_EQ(device->get_texture(0), nullptr);
    // The stream bound before the loss is not rebound, and the record agrees with that.
    EXPECT_EQ(device->get_stream_buffer(0), nullptr);

    // The scissor record is empty: the empty rectangle is not sent, any other one is.
    calls.clear();
    // The record was emptied by the reset, so setting the empty rectangle matches it and sends
    // nothing.
    device->set_scissor_rect(0, 0, 0, 0);
    EXPECT_TRUE(calls_named(calls, "SetScissorRect").empty());
    // The rectangle from before the loss is sent again, which shows that the record did not keep
    // it.
    device->set_scissor_rect(1, 2, 30, 40);
    EXPECT_EQ(calls_named(calls, "SetScissorRect").size(), 1u);

    // The texture comes back when it is next bound.
    texture.set(0);
    EXPECT_NE(texture.video_texture(), nullptr);
    EXPECT_EQ(device->get_texture(0), texture.video_texture());
}

TEST_F(DeviceTest, ResetThatFailsThrowsOutOfPresent)
{
    create_device();
    // A default-pool texture the device was not told about keeps the reset from succeeding.
    IDirect3DTexture9* stray = nullptr;
    // A default-pool texture created directly on the Direct3D device is unknown to Device, so
    // free_all_video_mem cannot drop it and Reset fails.
    ASSERT_EQ(d3d_device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &stray, nullptr), D3D_OK);
    platform::d3d9::test::set_health(d3d_device(), platform::d3d9::test::Health::NotReset);
    try {
        device->present(nullptr, nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const ExcD3d& e) {
        // The failing Reset surfaces from present as an ExcD3d carrying that code, with the code's
        // name as its message.
        EXPECT_EQ(e.result(), D3DERR_INVALIDCALL);
        EXPECT_STREQ(e.what(), "D3DERR_INVALIDCALL");
    }
    // Once the stray texture is released, the device is still in the not-reset state, so the next
    // present tries the reset again.
    stray->Release();
    // The next frame finds the device still waiting for a reset, and now it succeeds.
    device->present(nullptr, nullptr, nullptr);
    EXPECT_EQ(platform::d3d9::test::health(d3d_device()), platform::d3d9::test::Health::Operational);
}

TEST_F(DeviceTest, SecondCreateDeviceCallIsTheOneThatCounts)
{
    mode.create(windowed_request());
    // With one CreateDevice failure the creation still ends with a device. With two failures below
    // it throws NOTAVAILABLE, so the second attempt decides the outcome.
    platform::d3d9::test::fail_device_creation(direct3d(), 1);
    device.reset(new Device);
    device->create(mode);
    EXPECT_NE(device->get_direct3d_device(), nullptr);

    platform::d3d9::test::fail_device_creation(direct3d(), 2);
    Device failing;
    try {
        failing.create(mode);
        ADD_FAILURE() << "no exception";
    } catch (const ExcD3d& e) {
        EXPECT_EQ(e.result(), D3DERR_NOTAVAILABLE);
    }
    // A failed creation leaves no Direct3D device behind.
    EXPECT_EQ(failing.get_direct3d_device(), nullptr);
}

TEST_F(DeviceTest, RenderTargetWithoutDepthTurnsDepthOffInTheRecordOnce)
{
    create_device();
    IDirect3DSurface9* back = nullptr;
    d3d_device()->GetRenderTarget(0, &back);
    CallRecorder recorder(d3d_device());
    std::vector<Call>& calls = recorder.calls;
    // A target with no depth surface sends exactly these two calls: ZENABLE and ZWRITEENABLE off,
    // and nothing else.
    device->set_render_target(back, nullptr);
    EXPECT_EQ(calls,
              (std::vector<Call>{{"SetRenderState", D3DRS_ZENABLE, 0}, {"SetRenderState", D3DRS_ZWRITEENABLE, 0}}));
    EXPECT_EQ(device->get_render_state(D3DRS_ZENABLE), 0u);
    calls.clear();
    boost::shared_ptr<Surface> target = device->get_render_target(0);
    ASSERT_NE(target->direct3d_surface(), nullptr);
    EXPECT_EQ(target->width(), 800);
    EXPECT_EQ(target->d3d_format(), D3DFMT_X8R8G8B8);
    // The record already has depth off, so restoring the same target without depth sends nothing.
    // That is the "once" of the test name.
    device->restore_render_target(target.get(), nullptr);
    EXPECT_TRUE(calls.empty());
    // No depth buffer in this mode: the wrapped surface is empty.
    EXPECT_EQ(device->get_depth_stencil_surface()->direct3d_surface(), nullptr);
    // GetRenderTarget added a reference to the back buffer, and this Release balances it.
    back->Release();
}

TEST_F(DeviceTest, MixedDeviceSwitchesToSoftwareVertexProcessingOnceAndSendsEveryState)
{
    mode.create(windowed_request());
    // The kind is overridden after the mode is made, so the device is created with mixed vertex
    // processing.
    mode.kind = DeviceKind::HalMixedVp;
    device.reset(new Device);
    device->create(mode);
    IDirect3DDevice9* d = d3d_device();
    // The device starts with hardware vertex processing.
    EXPECT_FALSE(d->GetSoftwareVertexProcessing());
    device->set_stream_source(0, nullptr, 0, 0);
    CallRecorder recorder(d);
    std::vector<Call>& calls = recorder.calls;
    // The hardware has no vertex shaders (version 0.0): asking for 1.1 needs software processing.
    device->set_vertex_shader(nullptr, 0xFFFE0101);
    EXPECT_TRUE(d->GetSoftwareVertexProcessing());
    // 103 is the length of replayed_render_states(): the switch sends the whole render-state
    // record again.
    EXPECT_EQ(calls_named(calls, "SetRenderState").size(), 103u);
    calls.clear();
    device->set_vertex_shader(nullptr, 0xFFFE0101);
    // The device is already in software processing, so the second request sends no states.
    EXPECT_TRUE(calls_named(calls, "SetRenderState").empty());
}

TEST_F(DeviceTest, UserPointerDrawLeavesEveryStreamUnbound)
{
    create_device();
    VertexBuffer* buffer = device->get_dynamic_vertex_buffer(kTlFvf, sizeof(TlVertex), 4, 0);
    buffer->set_stream_source(0, sizeof(TlVertex), 0);
    ASSERT_EQ(device->get_stream_buffer(0), buffer->buffer());
    // After a draw from user memory, the record shows stream 0 unbound even though a buffer was
    // bound before.
    draw_quad(0, 0, 4, 4, 0xFFFFFFFF);
    EXPECT_EQ(device->get_stream_buffer(0), nullptr);
}

}  // namespace
}  // namespace d3d_test

namespace d3d_test {
namespace {

// Linear search of the device's attached resource list by pointer identity.
bool attached(Device& device, const Resource* resource)
{
    const auto& list = device.resources().attached;
    return std::find(list.begin(), list.end(), resource) != list.end();
}

// Two fonts match when the space width and every glyph entry, key and all four rect edges, are
// exactly equal. The four-iterator std::equal makes maps of different sizes unequal.
bool same_layout(const Font& a, const Font& b)
{
    auto same = [](const GlyphRect& x, const GlyphRect& y) {
        return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    };
    return a.space_width() == b.space_width() &&
           std::equal(a.glyph_map().begin(), a.glyph_map().end(), b.glyph_map().begin(), b.glyph_map().end(),
                      [&](const auto& x, const auto& y) { return x.first == y.first && same(x.second, y.second); });
}

TEST_F(DeviceTest, ConstructionMakesAnEmptyShaderDictionaryAndTheProcessorOfTheDevice)
{
    Device fresh;
    EXPECT_TRUE(fresh.shaders_dictionary().entries.empty());
    ASSERT_NE(fresh.shaders_processor(), nullptr);
    // The processor points back to this device, and it has a single entry that refers to both the
    // device and itself.
    EXPECT_EQ(fresh.shaders_processor()->device(), &fresh);
    ASSERT_EQ(fresh.shaders_processor()->entries().size(), 1u);
    EXPECT_EQ(fresh.shaders_processor()->entries()[0].device, &fresh);
    EXPECT_EQ(fresh.shaders_processor()->entries()[0].processor, fresh.shaders_processor().get());
    // Neither needs a Direct3D device, nor does the font exist before one.
    EXPECT_EQ(fresh.get_direct3d_device(), nullptr);
    EXPECT_EQ(fresh.default_font(), nullptr);
}

TEST_F(DeviceTest, CreateMakesTheDefaultFontAndFreeDeletesItBeforeTheDevice)
{
    create_device();
    ShadersDictionary* dictionary = &device->shaders_dictionary();
    Font* font = device->default_font();
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->texture(), nullptr);
    EXPECT_EQ(font->first_char(), 32);
    EXPECT_EQ(font->last_char(), 128);
    // Codes 32 through 128 inclusive give 97 glyphs.
    EXPECT_EQ(font->glyph_map().size(), 97u);
    {
        // Laid out as bold 11-point "Arial", not as the regular weight.
        Font bold, regular;
        bold.create(device.get(), "Arial", 11, true, false, 32, 128);
        regular.create(device.get(), "Arial", 11, false, false, 32, 128);
        // The same face and size drawn bold must reproduce the default font's layout exactly,
        // while the regular weight must not.
        EXPECT_TRUE(same_layout(*font, bold));
        EXPECT_FALSE(same_layout(*font, regular));
    }
    Texture* texture = font->texture();
    EXPECT_EQ(texture->width(), 256u);
    EXPECT_EQ(texture->format(), D3DFMT_A4R4G4B4);
    EXPECT_EQ(texture->pool(), D3DPOOL_MANAGED);
    EXPECT_EQ(texture->device(), device.get());
    // The font texture is in the managed pool and is expected on the device's attached list.
    EXPECT_TRUE(attached(*device, texture));

    {
        LogSince log;
        device->free();
        EXPECT_EQ(device->default_font(), nullptr);
        EXPECT_FALSE(attached(*device, texture));
        // The font and its texture are gone from the attached list before the logged release of
        // the Direct3D device.
        EXPECT_TRUE(in_order(log.text(), {"--- begin Device::free() ---\n", "caling m_device_p->Release()...\n"}));
    }

    // The next creation makes a new font on the new Direct3D device; the shader dictionary
    // stays the one the device was made with.
    device->create(mode);
    ASSERT_NE(device->default_font(), nullptr);
    EXPECT_EQ(device->default_font()->glyph_map().size(), 97u);
    EXPECT_TRUE(attached(*device, device->default_font()->texture()));
    EXPECT_EQ(&device->shaders_dictionary(), dictionary);
    const auto& list = device->resources().attached;
    // Exactly one 256-wide A4R4G4B4 texture is attached, so recreation does not leave the old font
    // texture attached next to the new one.
    EXPECT_EQ(std::count_if(list.begin(), list.end(),
                            [&](const Resource* r) {
                                auto* t = dynamic_cast<const Texture*>(r);
                                return t && t->format() == D3DFMT_A4R4G4B4 && t->width() == 256;
                            }),
              1);
}

TEST_F(DeviceTest, ModeOutsideTheCatalogueIsAnErrorNotACrash)
{
    using namespace velto::g::d3d;
    mode.create(windowed_request());
    // The catalogue no longer lists the chosen kind (as after a restart of the layer).
    auto& devices = find_adapter(0)->devices;
    // The entry at index 1 of adapter 0's device list is removed, and create is then expected to
    // throw the catalogue error rather than use a missing record.
    devices.erase(devices.begin() + 1);
    device.reset(new Device);
    try {
        device->create(mode);
        ADD_FAILURE() << "no exception";
    } catch (const velto::Exception& e) {
        EXPECT_STREQ(e.what(), "d3d::Device::create. The device mode is not in the catalogue.");
    }
    device.reset();  // releases the Direct3D device it made
}

}  // namespace
}  // namespace d3d_test
