#pragma once
// The Direct3D 9 device over an OpenGL compatibility context on an SDL window.
//
// Drawing goes into a framebuffer object whose colour attachment is the current render target
// (the back buffer is one too); rows are stored top row first, so Direct3D screen coordinates
// are GL window coordinates plus the half-pixel offset between the two pixel-centre rules.
// Present copies the back buffer into the window, flipping it upright.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/gl_state.h"
#include "platform/d3d9/resources.h"
#include "platform/d3d9/test_hooks.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace platform::d3d9 {

class Direct3D;

// A vertex as the device hands it to GL: clip-space position, colours, fog coordinate and the
// coordinates of every texture unit.
struct GlVertex {
    float position[4];
    std::uint8_t color[4];
    std::uint8_t specular[4];
    float fog;
    float tex[8][4];
};

class Device final : public RefCounted<IDirect3DDevice9> {
public:
    // Made by Direct3D::CreateDevice; create() does the GL work.
    Device(Direct3D* d3d, UINT adapter, D3DDEVTYPE type, DWORD behavior, const D3DCAPS9& caps);
    ~Device() override;
    HRESULT create(SDL_Window* window, D3DPRESENT_PARAMETERS* params);

    // --- IDirect3DDevice9
    HRESULT TestCooperativeLevel() override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swap_chain, D3DDISPLAYMODE* mode) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND override_window, const RGNDATA* dirty) override;
    HRESULT GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** out) override;
    HRESULT SetSoftwareVertexProcessing(BOOL software) override;
    BOOL GetSoftwareVertexProcessing() override { return software_vp_; }

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** out, HANDLE* shared) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** out,
                               HANDLE* shared) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** out,
                              HANDLE* shared) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multisample,
                               DWORD quality, BOOL lockable, IDirect3DSurface9** out, HANDLE* shared) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multisample,
                                      DWORD quality, BOOL discard, IDirect3DSurface9** out, HANDLE* shared) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** out, HANDLE* shared) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                        const RECT* dest_rect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;

    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* target) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** out) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** out) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** out) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT SetPaletteEntries(UINT number, const PALETTEENTRY* entries) override;
    HRESULT SetCurrentTexturePalette(UINT number) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base, UINT min_index, UINT num_vertices, UINT start_index,
                                 UINT count) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* indices) override;

    // --- used by the resources and the test hooks
    void make_current();
    void add_resource(ResourceLink* resource) { resources_.insert(resource); }
    void remove_resource(ResourceLink* resource) { resources_.erase(resource); }
    const PALETTEENTRY* palette(UINT number) const;
    std::uint64_t palette_version() const { return palette_version_; }
    // Framebuffer used to read from or write to one colour texture outside drawing.
    GLuint scratch_framebuffer() const { return scratch_fbo_; }
    void restore_draw_framebuffer();
    // The GL state of the context as last sent; resources bind and delete textures through it.
    GlState& gl_state() { return gl_; }

    int live_default_resources() const;
    // Frames copied into the window (Present's work done whole).
    std::uint64_t frames_presented() const { return frames_presented_; }

    test::Health health = test::Health::Operational;
    int fail_creations = 0;
    HRESULT fail_creation_result = D3DERR_OUTOFVIDEOMEMORY;
    std::vector<test::Call>* call_sink = nullptr;

private:
    struct Stream {
        VertexBuffer* buffer = nullptr;
        UINT offset = 0;
        UINT stride = 0;
    };

    HRESULT make_back_buffers();
    void release_back_buffers();
    void reset_states();
    void attach_targets();
    // Outside Present the device reads from its own framebuffer, never the window's: while either
    // binding names the window, the driver asks its display for the window's size at the first
    // drawing after each swap, and a display gone meanwhile answers with garbage (see Present).
    void restore_read_framebuffer();
    void record(const char* method, std::uint64_t a = 0, std::uint64_t b = 0, std::uint64_t c = 0);
    bool lost() const { return health != test::Health::Operational; }
    HRESULT creation_failure();
    HRESULT reset(D3DPRESENT_PARAMETERS* params);
    // Frees every GL object and the context, with the context current.
    void release_context();
    // The device's window is about to be destroyed.
    void leave_window();
    static void leave_closing_window(SDL_Window* window);

    // Drawing (device_draw.cpp)
    HRESULT draw(D3DPRIMITIVETYPE type, UINT count, const std::uint8_t* vertices, UINT stride, UINT first,
                 UINT num_vertices, const GLuint* indices, UINT index_count);
    // Sends the fixed-function state; returns the number of texture units in use.
    int apply_state(bool pretransformed);
    // One enabled stage with its texture's GL name (0: none).
    void apply_stage(int unit, GLuint name);
    void apply_sampler(int unit, Texture* texture);
    void set_combine(int unit, bool alpha, DWORD op, DWORD arg0, DWORD arg1, DWORD arg2);
    void target_size(UINT& width, UINT& height) const;
    void assign_stream_zero();

    Direct3D* d3d_;
    UINT adapter_;
    D3DDEVTYPE type_;
    DWORD behavior_;
    D3DCAPS9 caps_;
    SDL_Window* window_ = nullptr;
    // A hidden window the context moved to when the application's window went first.
    SDL_Window* own_window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    D3DPRESENT_PARAMETERS params_{};
    bool fullscreen_applied_ = false;
    std::uint64_t frames_presented_ = 0;

    GlState gl_;
    GLuint draw_fbo_ = 0;
    GLuint scratch_fbo_ = 0;
    GLuint white_texture_ = 0;
    GLint max_units_ = 8;
    // The largest colour texture and depth buffer GL makes.
    GLint max_texture_size_ = 0;
    GLint max_renderbuffer_size_ = 0;

    Surface* back_buffer_ = nullptr;
    Surface* auto_depth_ = nullptr;
    Surface* render_target_ = nullptr;
    Surface* depth_stencil_ = nullptr;

    std::array<DWORD, 256> render_states_{};
    std::array<std::array<DWORD, 33>, 8> stage_states_{};
    std::array<std::array<DWORD, 14>, 16> sampler_states_{};
    std::array<IDirect3DBaseTexture9*, 8> textures_{};
    std::array<Stream, 16> streams_{};
    IndexBuffer* indices_ = nullptr;
    std::map<DWORD, D3DMATRIX> transforms_;
    D3DVIEWPORT9 viewport_{};
    RECT scissor_{};
    DWORD fvf_ = 0;
    BOOL software_vp_ = FALSE;
    bool in_scene_ = false;

    std::map<UINT, std::array<PALETTEENTRY, 256>> palettes_;
    UINT current_palette_ = 0xFFFF;
    std::uint64_t palette_version_ = 1;

    std::set<ResourceLink*> resources_;

    // Vertices and indices of the current draw in GL's layout; kept from draw to draw.
    std::vector<GlVertex> staging_;
    std::vector<GLuint> index_staging_;

    friend class Direct3D;
};

Device* device_of(IDirect3DDevice9* device);

}  // namespace platform::d3d9
