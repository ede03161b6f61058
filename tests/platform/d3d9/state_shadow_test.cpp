// The device sends GL only the state that changed since its last draw. Whatever came before a
// draw (other states, clears, copies, presents, textures made, refreshed or freed, a reset, the
// context moving to another window, another device's context) must not show in its pixels: each
// draw here is compared with the same draw made first on a freshly reset device.
#include "platform/d3d9/gl_device_fixture.h"
#include "platform/win32/windows/window.h"

#include <functional>
#include <string>

namespace d3d9_test {
namespace {

// The quad starts four pixels into the cell (see draw), leaving a margin of background around it.
constexpr int kCell = 40;  // each draw gets a cell; its quad covers the middle 32 x 32 pixels
// Twenty columns of 40 pixels span 800 pixels, the back-buffer width the fixture's window gives;
// cell n sits in column n % 20 of row n / 20.
constexpr int kColumns = 20;
// The clear colour that every untouched pixel keeps; references() relies on it to tell a draw that
// shows nothing.
constexpr D3DCOLOR kBackground = 0xFF304050;

// Every state a draw of the table sets, so that a draw's result depends on its own row only.
struct DrawState {
    const char* name;
    int texture0;  // index of the fixture's textures, -1: none (stage 0 reads white)
    // Stage-0 colour operation and its two arguments, and the stage-0 alpha operation, whose
    // arguments apply() always sets to texture and diffuse.
    DWORD color_op0, color_arg1, color_arg2, alpha_op0;
    int texture1;  // -1: stage 1 disabled
    // Stage-1 colour operation, used only when texture1 is 0 or more; its arguments are always
    // texture and current.
    DWORD color_op1;
    D3DCOLOR diffuse;
    bool blend;
    // D3DBLEND values, used only when blend is true.
    DWORD src_blend, dest_blend;
    bool alpha_test;
    // Compared with D3DCMP_GREATEREQUAL (see apply), so a pixel passes when its alpha is at least
    // this value.
    DWORD alpha_ref;
    // D3DRS_COLORWRITEENABLE bits: 1 red, 2 green, 4 blue, 8 alpha; 15 writes every channel.
    DWORD write_mask;
    D3DCOLOR factor;
    // Applied to both U and V of both stages.
    DWORD address;
    // Used as both the minification and magnification filter of both stages.
    DWORD filter;
    // Linear fog into a fixed colour over the range 0 to 1, as set by apply().
    bool fog;
    bool scissor;  // the scissor rectangle keeps the quad's left half
    // The quad's vertex order makes it clockwise on screen, so D3DCULL_CW removes it and
    // D3DCULL_CCW keeps it.
    DWORD cull;
};

// Each row gives a different picture, as the first test checks, so a state left over from one row
// shows up in another row's cell.
const DrawState kStates[] = {
    {"modulated texture, blended",
     0,
     D3DTOP_MODULATE,
     D3DTA_TEXTURE,
     D3DTA_DIFFUSE,
     D3DTOP_MODULATE,
     -1,
     0,
     0xFFFFC080,
     true,
     D3DBLEND_SRCALPHA,
     D3DBLEND_INVSRCALPHA,
     false,
     0,
     15,
     0xFFFFFFFF,
     D3DTADDRESS_WRAP,
     D3DTEXF_POINT,
     false,
     false,
     D3DCULL_NONE},
    {"diffuse only, opaque",
     -1,
     D3DTOP_SELECTARG2,
     D3DTA_TEXTURE,
     D3DTA_DIFFUSE,
     D3DTOP_SELECTARG2,
     -1,
     0,
     0xFF20C040,
     false,
     D3DBLEND_ONE,
     D3DBLEND_ZERO,
     false,
     0,
     15,
     0xFFFFFFFF,
     D3DTADDRESS_WRAP,
     D3DTEXF_POINT,
     false,
     false,
     D3DCULL_NONE},
    {"two stages, clamped and filtered",
     1,
     D3DTOP_SELECTARG1,
     D3DTA_TEXTURE,
     D3DTA_DIFFUSE,
     D3DTOP_SELECTARG1,
     0,
     D3DTOP_ADD,
     0xFFFFFFFF,
     true,
     D3DBLEND_ONE,
     D3DBLEND_ONE,
     false,
     0,
     15,
     0xFFFFFFFF,
     D3DTADDRESS_CLAMP,
     D3DTEXF_LINEAR,
     false,
     false,
     D3DCULL_NONE},
    {"factor, alpha-tested, red and alpha written",
     1,
     D3DTOP_MODULATE,
     D3DTA_TEXTURE,
     D3DTA_TFACTOR,
     D3DTOP_SELECTARG1,
     -1,
     0,
     0xFFFFFFFF,
     false,
     D3DBLEND_ONE,
     D3DBLEND_ZERO,
     true,
     0x90,
     1 | 8,
     0xFF8040C0,
     D3DTADDRESS_MIRROR,
     D3DTEXF_POINT,
     false,
     false,
     D3DCULL_NONE},
    {"fogged and scissored",
     0,
     D3DTOP_ADD,
     D3DTA_TEXTURE,
     D3DTA_DIFFUSE,
     D3DTOP_SELECTARG2,
     -1,
     0,
     0x80402010,
     true,
     D3DBLEND_SRCALPHA,
     D3DBLEND_INVSRCALPHA,
     false,
     0,
     15,
     0xFFFFFFFF,
     D3DTADDRESS_WRAP,
     D3DTEXF_LINEAR,
     true,
     true,
     D3DCULL_NONE},
    {"second stage modulating a white first stage",
     -1,
     D3DTOP_SELECTARG1,
     D3DTA_TEXTURE,
     D3DTA_DIFFUSE,
     D3DTOP_SELECTARG1,
     1,
     D3DTOP_MODULATE,
     0xFFFFFFFF,
     true,
     D3DBLEND_DESTCOLOR,
     D3DBLEND_ZERO,
     false,
     0,
     2 | 4,
     0xFFFFFFFF,
     D3DTADDRESS_CLAMP,
     D3DTEXF_POINT,
     false,
     false,
     D3DCULL_NONE},
    {"culled away",
     0,
     D3DTOP_MODULATE,
     D3DTA_TEXTURE,
     D3DTA_DIFFUSE,
     D3DTOP_MODULATE,
     -1,
     0,
     0xFFFFFFFF,
     false,
     D3DBLEND_ONE,
     D3DBLEND_ZERO,
     false,
     0,
     15,
     0xFFFFFFFF,
     D3DTADDRESS_WRAP,
     D3DTEXF_POINT,
     false,
     false,
     D3DCULL_CW},
    {"kept by the other culling",
     0,
     D3DTOP_MODULATE,
     D3DTA_TEXTURE,
     D3DTA_DIFFUSE,
     D3DTOP_MODULATE,
     -1,
     0,
     0xFFFFFFFF,
     false,
     D3DBLEND_ONE,
     D3DBLEND_ZERO,
     false,
     0,
     15,
     0xFFFFFFFF,
     D3DTADDRESS_WRAP,
     D3DTEXF_POINT,
     false,
     false,
     D3DCULL_CCW},
};
constexpr int kStateCount = static_cast<int>(sizeof kStates / sizeof kStates[0]);

// 4 x 4 textures: a red ramp whose alpha varies, and a green and blue checker of two alphas.
std::vector<std::uint32_t> texels(int which)
{
    // Worked texel for i = 5 (x 1, y 1): table 0 gives alpha 0x70, red 0x80 and the fixed low bits
    // 0x1020, so 0x70801020; table 1 gives 0x802000E0 where x + y is even and 0xFF00C020 where it
    // is odd.
    std::vector<std::uint32_t> t(16);
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t x = static_cast<std::uint32_t>(i % 4), y = static_cast<std::uint32_t>(i / 4);
        t[static_cast<std::size_t>(i)] = which == 0 ? (0x40u + 0x30u * y) << 24 | (0x40u + 0x40u * x) << 16 | 0x1020u
                                                    : ((x + y) % 2 ? 0xFF00C020u : 0x802000E0u);
    }
    return t;
}

// The fixture adds two 4 x 4 textures, whose index is what a row's texture0 and texture1 name.
// Every draw fully sets its row's state through apply(), so a draw can only differ from its
// reference when the device's shadowing of GL state leaks.
class StateShadow : public GlDevice {
public:
    using GlDevice::make_texture;
    using GlDevice::read_back;

protected:
    void SetUp() override
    {
        // If the base set-up fails fatally, the function returns here before any texture is made.
        ASSERT_NO_FATAL_FAILURE(GlDevice::SetUp());
        for (int i = 0; i < 2; ++i)
            textures[i] = make_texture(4, 4, D3DFMT_A8R8G8B8, texels(i).data(), 4);
    }

    void TearDown() override
    {
        // Unbinding first drops the device's references, so the Release calls below free the
        // textures; the device can be null when set-up stopped early.
        if (device) {
            device->SetTexture(0, nullptr);
            device->SetTexture(1, nullptr);
        }
        // Entries stay null when set-up stopped before making them, or while a test has just
        // released one.
        for (IDirect3DTexture9* t : textures)
            if (t)
                t->Release();
        GlDevice::TearDown();
    }

    // A reset device (every state at its default, GL state sent anew) with a cleared target.
    void start_over()
    {
        // Reset returns every device state to its default, as the lifecycle tests show. The two
        // settings after it are what each draw here relies on and are not part of a row.
        ASSERT_EQ(device->Reset(&params), D3D_OK);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetFVF(kTlFvf);
        // After the clear, any pixel a draw leaves alone holds kBackground.
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0), D3D_OK);
    }

    // For example, cell 23 is column 3 and row 1, at pixel (120, 40).
    static int cell_x(int cell) { return (cell % kColumns) * kCell; }
    static int cell_y(int cell) { return (cell / kColumns) * kCell; }

    // Every state a row names is set on every call, even where it equals the default, so the
    // requested device state depends on the row alone; only what the device then sends to GL can
    // carry over.
    void apply(const DrawState& s, int cell)
    {
        IDirect3DDevice9* d = device;
        d->SetTexture(0, s.texture0 >= 0 ? textures[s.texture0] : nullptr);
        d->SetTextureStageState(0, D3DTSS_COLOROP, s.color_op0);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, s.color_arg1);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, s.color_arg2);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, s.alpha_op0);
        // Stage-0 alpha arguments are fixed; only the alpha operation varies per row.
        d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        if (s.texture1 >= 0) {
            d->SetTexture(1, textures[s.texture1]);
            d->SetTextureStageState(1, D3DTSS_COLOROP, s.color_op1);
            d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
            d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
            d->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
            // The quad carries one coordinate pair, so stage 1 reads set 0 as well.
            d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
        } else {
            d->SetTexture(1, nullptr);
            // Disabling stage 1 ends the stage cascade at stage 0, so no texture on unit 1 can
            // take part.
            d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
            d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        }
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, s.blend);
        d->SetRenderState(D3DRS_SRCBLEND, s.src_blend);
        d->SetRenderState(D3DRS_DESTBLEND, s.dest_blend);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, s.alpha_test);
        // With ref 0x90, the texture's pixels with alpha of 0x90 or more are kept and the rest are
        // discarded.
        d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        d->SetRenderState(D3DRS_ALPHAREF, s.alpha_ref);
        d->SetRenderState(D3DRS_COLORWRITEENABLE, s.write_mask);
        d->SetRenderState(D3DRS_TEXTUREFACTOR, s.factor);
        // Both stages get the row's addressing and filtering, so a sampler state of stage 1 left
        // from another row cannot differ.
        for (DWORD stage = 0; stage < 2; ++stage) {
            d->SetSamplerState(stage, D3DSAMP_ADDRESSU, s.address);
            d->SetSamplerState(stage, D3DSAMP_ADDRESSV, s.address);
            d->SetSamplerState(stage, D3DSAMP_MINFILTER, s.filter);
            d->SetSamplerState(stage, D3DSAMP_MAGFILTER, s.filter);
        }
        d->SetRenderState(D3DRS_FOGENABLE, s.fog);
        d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
        d->SetRenderState(D3DRS_FOGCOLOR, 0xFF00FFFF);
        const float fog_start = 0.0f, fog_end = 1.0f;
        DWORD bits;
        // FOGSTART and FOGEND take a float's bit pattern in a DWORD; memcpy copies those bits
        // without reading a float through a DWORD pointer.
        std::memcpy(&bits, &fog_start, 4);
        d->SetRenderState(D3DRS_FOGSTART, bits);
        std::memcpy(&bits, &fog_end, 4);
        d->SetRenderState(D3DRS_FOGEND, bits);
        d->SetRenderState(D3DRS_SCISSORTESTENABLE, s.scissor);
        // The left half of the cell at full height; for cell 1 that is {40, 0, 60, 40}. It is set
        // even when the test is off, so enabling it later never uses another cell's rectangle.
        const RECT scissor{cell_x(cell), cell_y(cell), cell_x(cell) + kCell / 2, cell_y(cell) + kCell};
        d->SetScissorRect(&scissor);
        d->SetRenderState(D3DRS_CULLMODE, s.cull);
    }

public:
    // The quad of a cell at depth 0.5 with texture coordinates 0..2 (so that addressing shows);
    // `stage0` replaces the row's texture of stage 0.
    void draw(const DrawState& s, int cell, IDirect3DTexture9* stage0 = nullptr)
    {
        apply(s, cell);
        // Set after apply() so it replaces the row's stage-0 texture.
        if (stage0)
            device->SetTexture(0, stage0);
        // Subtracting 0.5 puts the quad's edges on pixel edges under Direct3D 9's convention of
        // pixel centres at whole coordinates, so it covers exactly pixels 4 to 35 of the cell.
        const float x0 = static_cast<float>(cell_x(cell) + 4) - 0.5f, y0 = static_cast<float>(cell_y(cell) + 4) - 0.5f;
        const float x1 = x0 + 32, y1 = y0 + 32;
        // Coordinates 0 to 2 repeat the 4 x 4 texture twice over 32 pixels, four pixels to a
        // texel, so the address mode decides the second half.
        const TlVertex quad[4] = {{x0, y0, 0.5f, 1, s.diffuse, 0, 0},
                                  {x1, y0, 0.5f, 1, s.diffuse, 2, 0},
                                  {x0, y1, 0.5f, 1, s.diffuse, 0, 2},
                                  {x1, y1, 0.5f, 1, s.diffuse, 2, 2}};
        // ASSERT in a void member only returns from draw(); a failure here still fails the test
        // and is reported.
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TlVertex)), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
    }

    // Row-major copy of the cell's 40 x 40 pixels; index i is pixel (i % 40, i / 40), which
    // same_cells reports.
    std::vector<std::uint32_t> cell_pixels(const std::vector<std::uint32_t>& pixels, int cell) const
    {
        std::vector<std::uint32_t> out;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                out.push_back(at(pixels, cell_x(cell) + x, cell_y(cell) + y));
        return out;
    }

    // Each state of the table drawn first on a freshly reset device.
    std::vector<std::vector<std::uint32_t>> references()
    {
        // Each row is drawn in cell 0 right after a reset, with nothing before it, which makes it
        // that row's reference.
        std::vector<std::vector<std::uint32_t>> refs;
        for (const DrawState& s : kStates) {
            start_over();
            draw(s, 0);
            refs.push_back(cell_pixels(read_back(), 0));
        }
        return refs;
    }

    // The fixture's two textures, built from texels(0) and texels(1); StateShadow owns them and
    // releases them in TearDown.
    IDirect3DTexture9* textures[2] = {};
};

// Only the D3DCULL_CW row leaves its cell as the background.
bool draws_nothing(const DrawState& s) { return s.cull == D3DCULL_CW; }

// Where two cells differ: the first differing pixel.
::testing::AssertionResult same_cells(const std::vector<std::uint32_t>& actual,
                                      const std::vector<std::uint32_t>& expected)
{
    // Reports the first pixel where the cells differ, in cell coordinates, with both values in
    // hexadecimal.
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure() << "pixel (" << i % kCell << ", " << i / kCell << ") is 0x" << std::hex
                                                 << actual[i] << ", drawn alone 0x" << expected[i];
    return ::testing::AssertionSuccess();
}

TEST_F(StateShadow, EachDrawMatchesItsDrawOnAFreshDeviceWhateverCameBefore)
{
    const auto refs = references();
    // The references differ from one another, so a draw left in an earlier state would show.
    const std::vector<std::uint32_t> untouched(kCell * kCell, at(read_back(), 799, 599));
    for (int i = 0; i < kStateCount; ++i) {
        const auto& ref = refs[static_cast<std::size_t>(i)];
        // A reference equals the untouched cell exactly when its row draws nothing, which rules
        // out a blank reference passing unnoticed.
        EXPECT_EQ(ref == untouched, draws_nothing(kStates[i])) << kStates[i].name;
        // References must differ pairwise; otherwise a draw made with another row's state could
        // still match.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(ref, refs[static_cast<std::size_t>(j)]) << kStates[i].name << " and " << kStates[j].name;
    }

    // A, B, A for every neighbouring pair, then the whole table backwards.
    std::vector<int> order;
    // With eight rows, row 7's triple is 7, 0, 7, so every row follows and precedes its neighbour.
    // The whole order is 3 × 8 + 8 = 32 cells, which fit in the first two rows of cells.
    for (int i = 0; i < kStateCount; ++i)
        order.insert(order.end(), {i, (i + 1) % kStateCount, i});
    for (int i = kStateCount - 1; i >= 0; --i)
        order.push_back(i);
    // One reset for the whole sequence, so every draw after the first follows a different row's
    // state.
    start_over();
    for (std::size_t cell = 0; cell < order.size(); ++cell)
        draw(kStates[order[cell]], static_cast<int>(cell));
    const auto pixels = read_back();
    // Each cell is compared with the reference of the row drawn there.
    for (std::size_t cell = 0; cell < order.size(); ++cell)
        EXPECT_TRUE(
            same_cells(cell_pixels(pixels, static_cast<int>(cell)), refs[static_cast<std::size_t>(order[cell])]))
            << kStates[order[cell]].name << " drawn " << cell << "th";
}

// Something done between two identical draws, named for the parameterised test's output.
struct Interlude {
    const char* name;
    std::function<void(StateShadow&, IDirect3DDevice9*)> run;
};

// What GL state the device changes outside drawing, or textures it binds, between two identical
// draws: the second must come out as the first. The draw uses two stages, blending, a partial
// write mask and a scissor rectangle, so a clear's mask or scissor, a copy's framebuffer or an
// upload's texture binding left behind would all show.
class Interludes : public StateShadow, public ::testing::WithParamInterface<Interlude> {};

TEST_P(Interludes, LeaveTheNextDrawAsItWouldBeAlone)
{
    // Row 2 uses both stages, blending and linear filtering. The mask keeps red, green and alpha
    // but not blue, and the scissor is turned on, so an interlude that resets either of them
    // changes the second draw.
    DrawState s = kStates[2];
    s.write_mask = 1 | 2 | 8;
    s.scissor = true;
    start_over();
    draw(s, 0);
    // The interlude runs with the first cell's draw already made and the next not yet sent.
    GetParam().run(*this, device);
    draw(s, 1);
    const auto pixels = read_back();
    // Both cells come from one read-back, so only what happened between the draws can make them
    // differ.
    EXPECT_TRUE(same_cells(cell_pixels(pixels, 1), cell_pixels(pixels, 0)));
}

// Googletest prints a parameter through this overload, so failures name the interlude.
void PrintTo(const Interlude& interlude, std::ostream* out) { *out << interlude.name; }

IDirect3DSurface9* render_target(IDirect3DDevice9* d, UINT size)
{
    IDirect3DSurface9* s = nullptr;
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void; on
    // failure the caller gets a null pointer.
    EXPECT_EQ(d->CreateRenderTarget(size, size, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &s, nullptr), D3D_OK);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    StateShadow, Interludes,
    ::testing::Values(Interlude{"ClearOfAnotherRectangle",
                                [](StateShadow&, IDirect3DDevice9* d) {
                                    // This rectangle lies away from cells 0 and 1 (which span x 0
                                    // to 79, y 0 to 39), so only state the clear leaves behind can
                                    // change cell 1.
                                    const D3DRECT far{700, 500, 760, 560};
                                    ASSERT_EQ(d->Clear(1, &far, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
                                }},
                      Interlude{"ColourFillOfAnotherTarget",
                                [](StateShadow&, IDirect3DDevice9* d) {
                                    // The fill goes into a 16 x 16 target, not the back buffer, so
                                    // only the framebuffer and state the fill uses can carry over.
                                    IDirect3DSurface9* s = render_target(d, 16);
                                    const RECT r{2, 2, 10, 10};
                                    ASSERT_EQ(d->ColorFill(s, &r, 0xFF00FF00), D3D_OK);
                                    s->Release();
                                }},
                      Interlude{"StretchBetweenOtherTargets",
                                [](StateShadow&, IDirect3DDevice9* d) {
                                    // Two targets of different sizes make the copy a scaled one
                                    // with linear filtering.
                                    IDirect3DSurface9* a = render_target(d, 16);
                                    IDirect3DSurface9* b = render_target(d, 32);
                                    ASSERT_EQ(d->StretchRect(a, nullptr, b, nullptr, D3DTEXF_LINEAR), D3D_OK);
                                    a->Release();
                                    b->Release();
                                }},
                      Interlude{"Present",
                                [](StateShadow&, IDirect3DDevice9* d) {
                                    ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
                                }},
                      Interlude{"ReadBackOfTheTarget", [](StateShadow& t, IDirect3DDevice9*) { t.read_back(); }},
                      Interlude{"DrawingIntoATextureTarget",
                                [](StateShadow&, IDirect3DDevice9* d) {
                                    // The back buffer is held so that render target 0 can be set
                                    // back to it after drawing into the texture.
                                    IDirect3DSurface9* back = nullptr;
                                    ASSERT_EQ(d->GetRenderTarget(0, &back), D3D_OK);
                                    IDirect3DTexture9* texture = nullptr;
                                    ASSERT_EQ(d->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                               D3DPOOL_DEFAULT, &texture, nullptr),
                                              D3D_OK);
                                    IDirect3DSurface9* level = nullptr;
                                    texture->GetSurfaceLevel(0, &level);
                                    // Clearing the texture's level makes the device bind that
                                    // surface for drawing before going back to the back buffer.
                                    ASSERT_EQ(d->SetRenderTarget(0, level), D3D_OK);
                                    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF00FF, 1.0f, 0), D3D_OK);
                                    ASSERT_EQ(d->SetRenderTarget(0, back), D3D_OK);
                                    level->Release();
                                    texture->Release();
                                    back->Release();
                                }},
                      Interlude{"SecondStageTextureRewrittenUnchanged",
                                [](StateShadow& t, IDirect3DDevice9*) {
                                    // Refreshed before the next draw: the upload binds it while unit 0 holds another.
                                    D3DLOCKED_RECT locked;
                                    // In row 2, textures[0] is the stage-1 texture (texture1 is 0)
                                    // and textures[1] is on stage 0; locking and unlocking without
                                    // writing is enough to make the device upload it.
                                    ASSERT_EQ(t.textures[0]->LockRect(0, &locked, nullptr, 0), D3D_OK);
                                    ASSERT_EQ(t.textures[0]->UnlockRect(0), D3D_OK);
                                }},
                      Interlude{"ATextureMadeUsedAndFreed",
                                [](StateShadow& t, IDirect3DDevice9* d) {
                                    const auto blue = std::vector<std::uint32_t>(16, 0xFF0000FF);
                                    // The blue texture replaces row 0's stage-0 texture for a draw
                                    // in cell 2, so it is made, drawn with, unbound and freed
                                    // before the draw in cell 1.
                                    IDirect3DTexture9* other = t.make_texture(4, 4, D3DFMT_A8R8G8B8, blue.data(), 4);
                                    t.draw(kStates[0], 2, other);
                                    d->SetTexture(0, nullptr);
                                    other->Release();
                                }}),
    [](const ::testing::TestParamInfo<Interlude>& info) { return std::string(info.param.name); });

// A texture freed while GL still had it bound: GL binds nothing in its place and may hand its name
// to the next texture made (Mesa does when told to, as other drivers do anyway). Each texture
// must still draw its own texels.
class ReusedNames : public StateShadow {
protected:
    void SetUp() override
    {
        // The variable is set before the device and its textures are made in the base set-up, and
        // unset only after they are freed.
        setenv("force_gl_names_reuse", "true", 1);
        StateShadow::SetUp();
    }
    void TearDown() override
    {
        StateShadow::TearDown();
        unsetenv("force_gl_names_reuse");
    }
};

TEST_F(ReusedNames, TexturesMadeAfterAFreedOneDrawTheirOwnTexels)
{
    start_over();
    // Row 1 changed to show stage 0's texture alone, so a cell's colour is the texture's colour.
    DrawState s = kStates[1];
    s.color_op0 = D3DTOP_SELECTARG1;
    s.texture0 = 0;
    draw(s, 0);
    // Unbinding, then releasing, frees the texture; the slot is nulled so TearDown does not
    // release it twice.
    device->SetTexture(0, nullptr);
    textures[0]->Release();
    textures[0] = nullptr;

    const auto green = std::vector<std::uint32_t>(16, 0xFF00FF00);
    const auto blue = std::vector<std::uint32_t>(16, 0xFF0000FF);
    // These two textures are made just after the free, so either may be given its name.
    textures[0] = make_texture(4, 4, D3DFMT_A8R8G8B8, green.data(), 4);
    IDirect3DTexture9* third = make_texture(4, 4, D3DFMT_A8R8G8B8, blue.data(), 4);
    draw(s, 1);
    s.texture0 = 1;
    // textures[1] is not bound at this point. The blue texture takes its slot, so row texture
    // index 1 now means blue and TearDown releases it.
    textures[1]->Release();
    textures[1] = third;
    draw(s, 2);
    s.texture0 = 0;
    // Back to the green texture after the blue one, so a binding kept from the previous draw would
    // show blue here.
    draw(s, 3);
    const auto pixels = read_back();
    // Pixel (20, 20) of a cell lies inside its quad (pixels 4 to 35); the textures are uniform, so
    // any pixel there shows them.
    EXPECT_EQ(at(pixels, cell_x(1) + 20, cell_y(1) + 20), 0xFF00FF00u);
    EXPECT_EQ(at(pixels, cell_x(2) + 20, cell_y(2) + 20), 0xFF0000FFu);
    EXPECT_EQ(at(pixels, cell_x(3) + 20, cell_y(3) + 20), 0xFF00FF00u);
}

// Texels written into textures already bound: the next draws show the new ones, whichever unit
// GL had active and whichever stage the texture is on.
TEST_F(StateShadow, BoundTexturesRewrittenDrawTheirNewTexels)
{
    start_over();
    DrawState s = kStates[5];  // white first stage, texture 1 modulating on the second
    // With blending off and every channel written, the pixel is the stage result alone: white
    // modulated by texture 1, which gives texture 1's colour.
    s.blend = false;
    s.write_mask = 15;
    draw(s, 0);
    // Row 1 with textures[0] selected on stage 0. After the two draws, textures[0] is on unit 0
    // and textures[1] on unit 1 when they are rewritten.
    DrawState t = kStates[1];
    t.texture0 = 0;
    t.color_op0 = D3DTOP_SELECTARG1;
    draw(t, 1);
    const auto rewrite = [&](int which, std::uint32_t color) {
        D3DLOCKED_RECT locked;
        // Writes the colour into all 16 texels, stepping rows by the locked Pitch, which may
        // exceed 16 bytes.
        ASSERT_EQ(textures[which]->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + 4 * x, &color, 4);
        ASSERT_EQ(textures[which]->UnlockRect(0), D3D_OK);
    };
    rewrite(0, 0xFF112233);
    rewrite(1, 0xFF445566);
    // The draws come in the opposite order from before the rewrite, so neither sees its own state
    // last.
    draw(t, 2);
    draw(s, 3);
    const auto pixels = read_back();
    // Each cell must show the rewritten colour, not the texels from before.
    EXPECT_EQ(at(pixels, cell_x(2) + 20, cell_y(2) + 20), 0xFF112233u);
    EXPECT_EQ(at(pixels, cell_x(3) + 20, cell_y(3) + 20), 0xFF445566u);
}

// A draw of more vertices than any before it moves the device's vertex staging: GL must read
// this draw's positions and texture coordinates, not those left where the last draw's were.
TEST_F(StateShadow, ADrawLargerThanAnyBeforeReadsItsOwnVertices)
{
    // Sixteen distinct colours; for example, entry 1 is red 16, green 239, blue 7, which is
    // 0xFF10EF07.
    std::vector<std::uint32_t> palette(16);
    for (std::uint32_t i = 0; i < 16; ++i)
        palette[i] = 0xFF000000u | (i * 16u) << 16 | (255u - i * 16u) << 8 | (i * 7u);
    IDirect3DTexture9* colours = make_texture(4, 4, D3DFMT_A8R8G8B8, palette.data(), 4);
    start_over();
    DrawState t = kStates[1];
    t.color_op0 = D3DTOP_SELECTARG1;
    // The first draw passes four vertices through the device's staging.
    draw(t, 0, colours);

    // 64 quads of six vertices give 384 vertices, far more than the four drawn before.
    constexpr int kQuads = 64;
    std::vector<TlVertex> list;
    for (int q = 0; q < kQuads; ++q) {
        // Quad q goes in cell q + 1, leaving cell 0 to the first draw, and takes palette entry q %
        // 16.
        const int cell = q + 1, texel = q % 16;
        const float x0 = static_cast<float>(cell_x(cell) + 4) - 0.5f, y0 = static_cast<float>(cell_y(cell) + 4) - 0.5f;
        // Every vertex of a quad samples one texel's centre; for texel 5, u and v are both 1.5 / 4
        // = 0.375, so the whole quad is that one colour.
        const float u = (static_cast<float>(texel % 4) + 0.5f) / 4, v = (static_cast<float>(texel / 4) + 0.5f) / 4;
        const TlVertex c[4] = {{x0, y0, 0, 1, 0xFFFFFFFF, u, v},
                               {x0 + 32, y0, 0, 1, 0xFFFFFFFF, u, v},
                               {x0, y0 + 32, 0, 1, 0xFFFFFFFF, u, v},
                               {x0 + 32, y0 + 32, 0, 1, 0xFFFFFFFF, u, v}};
        // Two triangles per quad as a list. Culling stays off from row 1's state, so the winding
        // of each triangle does not matter.
        list.insert(list.end(), {c[0], c[1], c[2], c[2], c[1], c[3]});
    }
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // 128 triangles: two for each of the 64 quads.
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2 * kQuads, list.data(), sizeof(TlVertex)), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    const auto pixels = read_back();
    // A quad drawn from vertices left by the earlier draw would show the wrong palette colour or
    // no colour.
    for (int q = 0; q < kQuads; ++q)
        EXPECT_EQ(at(pixels, cell_x(q + 1) + 20, cell_y(q + 1) + 20), palette[static_cast<std::size_t>(q % 16)])
            << "quad " << q;
    device->SetTexture(0, nullptr);
    colours->Release();
}

// A draw, a reset that returns every state to its default, and the same draw again.
TEST_F(StateShadow, ADrawAfterAResetMatchesTheSameDrawBeforeIt)
{
    // Row 3 before row 4 leaves alpha testing, a partial write mask and mirror addressing set,
    // none of which row 4 uses.
    start_over();
    draw(kStates[3], 0);
    draw(kStates[4], 1);
    const auto before = read_back();
    // After the reset and clear, row 4 is drawn alone in the same cell; only cell 1 is compared,
    // since cell 0 is cleared away.
    start_over();
    draw(kStates[4], 1);
    const auto after = read_back();
    EXPECT_TRUE(same_cells(cell_pixels(after, 1), cell_pixels(before, 1)));
}

// Two devices on two windows draw in turn, each on its own context; then the first one's window
// goes and its context moves to a hidden window. The first device's draws stay as they were.
TEST(StateShadowContexts, DrawsSurviveAnotherDevicesContextAndAMoveToAnotherWindow)
{
    // The result is not checked; creating the windows below fails if the class is missing.
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"StateShadowTest";
    RegisterClassW(&wc);
    // Each window is four cells wide and one cell tall, 160 x 40 pixels.
    HWND first_window = CreateWindowExW(0, L"StateShadowTest", L"first", WS_POPUP, 0, 0, 4 * kCell, kCell, nullptr,
                                        nullptr, nullptr, nullptr);
    HWND second_window = CreateWindowExW(0, L"StateShadowTest", L"second", WS_POPUP, 0, 0, 4 * kCell, kCell, nullptr,
                                         nullptr, nullptr, nullptr);
    ASSERT_NE(first_window, nullptr);
    ASSERT_NE(second_window, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    IDirect3DDevice9* devices[2] = {};
    for (int i = 0; i < 2; ++i) {
        // Each device gets its own window; immediate presentation and discard swapping match the
        // fixture's device.
        D3DPRESENT_PARAMETERS params{};
        params.Windowed = TRUE;
        params.SwapEffect = D3DSWAPEFFECT_DISCARD;
        params.hDeviceWindow = i == 0 ? first_window : second_window;
        params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, params.hDeviceWindow, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                    &params, &devices[i]),
                  D3D_OK);
        // Culling is off so the strip's winding never removes a quad, and the clear gives both
        // targets the same background.
        devices[i]->SetRenderState(D3DRS_LIGHTING, FALSE);
        devices[i]->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        devices[i]->SetFVF(kTlFvf);
        devices[i]->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    }
    // Blended, red and alpha only, then opaque with every channel: each device in turn.
    const auto quad = [&](IDirect3DDevice9* d, int cell, bool blended) {
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, blended);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetRenderState(D3DRS_COLORWRITEENABLE, blended ? 1 | 8 : 15);
        // Both stage-0 operations select the diffuse colour, so no texture is needed.
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        // The cells sit in one row; 3.5 puts the quad's top edge on a pixel edge, four pixels
        // down.
        const float x0 = static_cast<float>(cell * kCell + 4) - 0.5f, y0 = 3.5f;
        const D3DCOLOR c = blended ? 0x80FFFF00 : 0xFF2060A0;
        const TlVertex v[4] = {{x0, y0, 0, 1, c, 0, 0},
                               {x0 + 32, y0, 0, 1, c, 1, 0},
                               {x0, y0 + 32, 0, 1, c, 0, 1},
                               {x0 + 32, y0 + 32, 0, 1, c, 1, 1}};
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex)), D3D_OK);
        ASSERT_EQ(d->EndScene(), D3D_OK);
    };
    // The devices alternate so each draw follows the other device's context. The first window is
    // destroyed between draws, so cells 2 and 3 of the first device are drawn after its context
    // has moved.
    quad(devices[0], 0, true);
    quad(devices[1], 0, false);
    quad(devices[0], 1, true);
    ASSERT_TRUE(DestroyWindow(first_window));
    quad(devices[1], 1, true);
    quad(devices[0], 2, true);
    quad(devices[0], 3, false);
    quad(devices[1], 2, false);

    UINT width = 0;
    // read_render_target sets width to the target's row length, which pixel() uses below.
    std::vector<std::uint32_t> first = read_render_target(devices[0], width);
    std::vector<std::uint32_t> second = read_render_target(devices[1], width);
    // 4 × 40 × 40 = 6400 pixels, the size of each window.
    ASSERT_EQ(first.size(), 4u * kCell * kCell);
    ASSERT_EQ(second.size(), first.size());
    const auto pixel = [&](const std::vector<std::uint32_t>& p, int cell) {
        // Pixel (cell × 40 + 20, 20), the middle of that cell's quad.
        return p[static_cast<std::size_t>(20 * width + cell * kCell + 20)];
    };
    // Red from the blend, green and blue kept from the background.
    const std::uint32_t blended = pixel(first, 0);
    EXPECT_EQ(blended & 0x00FFFF, kBackground & 0x00FFFF);
    EXPECT_NE(blended & 0xFF0000, kBackground & 0xFF0000);
    // The blended result must be the same on both devices and before and after the window was
    // destroyed.
    EXPECT_EQ(pixel(first, 1), blended);
    EXPECT_EQ(pixel(first, 2), blended);
    EXPECT_EQ(pixel(second, 1), blended);
    EXPECT_EQ(pixel(first, 3), 0xFF2060A0u);
    EXPECT_EQ(pixel(second, 0), 0xFF2060A0u);
    EXPECT_EQ(pixel(second, 2), 0xFF2060A0u);

    // Each Release must return 0, so nothing else still holds either device.
    for (IDirect3DDevice9* d : devices)
        EXPECT_EQ(d->Release(), 0u);
    d3d->Release();
    // The second window is destroyed only after its device is released.
    DestroyWindow(second_window);
}

}  // namespace
}  // namespace d3d9_test
