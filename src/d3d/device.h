#pragma once
// The Direct3D device of the layer: creation from a device mode, a record of every state,
// texture, stream, transform, shader and vertex format it has set, scenes, clear, present,
// and recovery from a lost device by a reset that sends the records again. It also owns
// the registry of device resources (resources.h), which free their default-pool objects
// before each reset and make them again when next used, a default texture font made with the
// Direct3D device (its managed texture outlives resets), and the shader dictionary with its
// processor.
#include "d3d/d3d.h"
#include "d3d/device_mode.h"
#include "platform/d3d9/d3d9.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <array>
#include <memory>
#include <vector>

namespace velto::g::d3d {

class Font;
class Resource;
class ResourceD3D;
class ShadersDictionary;
class ShadersProcessor;
class Surface;
class VertexBuffer;

// What the device keeps for its resources: the registered ones, the shared buffer pools,
// the palette slots and the callback that drops the renderer's own video memory.
struct DeviceResources {
    // 256 entries of red, green, blue, flags.
    using PaletteBlock = std::array<PALETTEENTRY, 256>;

    // Resources sent the default-pool release before each reset; emptied by Device::free.
    std::vector<Resource*> registered;
    // Every resource that points to the device, registered or not.
    std::vector<Resource*> attached;
    std::vector<boost::shared_ptr<ResourceD3D>> shared_index_buffers;
    std::vector<boost::shared_ptr<ResourceD3D>> shared_vertex_buffers;
    std::vector<boost::shared_ptr<ResourceD3D>> shared_dynamic_index_buffers;
    std::vector<boost::shared_ptr<VertexBuffer>> shared_dynamic_vertex_buffers;
    std::vector<bool> palette_used;
    std::vector<std::unique_ptr<PaletteBlock>> palette_blocks;
    boost::function<void()> free_video_mem_callback;
};

class Device {
public:
    static constexpr int kStages = 8;
    static constexpr int kStageStates = 48;
    static constexpr int kSamplerStates = 16;
    static constexpr int kStreams = 16;
    static constexpr int kTransforms = 16;
    static constexpr UINT kMaxPalettes = 0x4000;

    // Records at their starting values; no Direct3D call.
    Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    virtual ~Device();

    // Creates the Direct3D device for the mode, sends the records to it and makes the default
    // font (bold 11-point "Arial", codes 32 to 128). A windowed mode gets the adapter's display
    // format and refresh rate 0 written into it.
    void create(DeviceMode& mode);
    void fill_present_parameters(DeviceKind kind, HWND window, DeviceMode& mode, D3DPRESENT_PARAMETERS& params,
                                 DWORD& behavior);
    // Deletes the default font, then releases the device and every default-pool object; the
    // records keep their values.
    void free();
    // Unbinds streams, textures and shaders, and lets the renderer and every registered
    // resource drop what lives in the default pool.
    void free_all_video_mem();
    // Resets a device that can be reset and sends the records and palettes again.
    void restore();
    // Presents; on a lost device waits until it can be reset, then restores it.
    void present(const RECT* source, const RECT* dest, HWND override_window);

    void begin_scene();
    void end_scene();
    // Clears count rectangles (null: the whole viewport).
    void clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, DWORD stencil, float z);
    void set_viewport(const D3DVIEWPORT9& viewport);
    void get_viewport(D3DVIEWPORT9& viewport);

    // Setters call Direct3D every time and then record the value: callers compare with
    // the record first, so that only changes reach the device.
    void set_render_state(D3DRENDERSTATETYPE state, DWORD value);
    void set_texture_stage_state(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value);
    void set_sampler_state(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value);
    void set_texture(DWORD stage, IDirect3DBaseTexture9* texture);
    // Acts only when buffer, stride or offset differ from the record.
    void set_stream_source(UINT stream, IDirect3DVertexBuffer9* buffer, UINT stride, UINT offset);
    void apply_stream_source(UINT stream, IDirect3DVertexBuffer9* buffer, UINT stride, UINT offset);
    void set_fvf(DWORD fvf);
    void set_vertex_shader(IDirect3DVertexShader9* shader, DWORD required_version);
    DWORD get_vertex_shader_version() const;
    void set_pixel_shader(IDirect3DPixelShader9* shader, DWORD companion);
    void set_transform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix);
    // Acts only when the rectangle differs from the record.
    void set_scissor_rect(LONG left, LONG top, LONG right, LONG bottom);
    void draw_primitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT count);
    void draw_primitive_up(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride);

    // A null depth surface turns depth testing and writing off in the record.
    void set_render_target(IDirect3DSurface9* color, IDirect3DSurface9* depth);
    void restore_render_target(Surface* color, Surface* depth);
    boost::shared_ptr<Surface> get_render_target(DWORD index);
    boost::shared_ptr<Surface> get_depth_stencil_surface();
    IDirect3DDevice9* get_direct3d_device() const { return m_device_p; }
    void set_free_video_mem_callback(const boost::function<void()>& callback);

    // The records.
    DWORD get_render_state(D3DRENDERSTATETYPE state) const { return render_states_[state]; }
    DWORD get_texture_stage_state(DWORD stage, D3DTEXTURESTAGESTATETYPE state) const
    {
        return stage_states_[stage][state];
    }
    DWORD get_sampler_state(DWORD sampler, D3DSAMPLERSTATETYPE state) const { return sampler_states_[sampler][state]; }
    IDirect3DBaseTexture9* get_texture(DWORD stage) const { return textures_[stage]; }
    DWORD get_fvf() const { return fvf_; }
    IDirect3DVertexBuffer9* get_stream_buffer(UINT stream) const { return streams_[stream].buffer; }
    // The recorded matrix of a view, projection, world or texture transform (identity
    // until set); null for any other state.
    const D3DMATRIX* get_transform(D3DTRANSFORMSTATETYPE state) const;
    RECT get_scissor_rect() const { return scissor_; }
    const D3DPRESENT_PARAMETERS& present_parameters() const { return params_; }
    DeviceKind kind() const { return kind_; }
    AdapterCaps* adapter_caps() const { return adapter_caps_; }
    DeviceCaps* device_caps() const { return device_caps_; }
    BackBufferCaps* back_buffer_caps() const { return back_buffer_caps_; }

    // Sending whole records: after creation, a reset or a change of vertex processing.
    void update_render_state_vals();
    void update_texture_stage_state_vals();
    void update_texture_vals();
    void update_all_states();
    void update_pel_equs();

    // --- Resources (device_resources.cpp)
    void register_resource(Resource* resource);
    void unregister_resource(Resource* resource);
    IDirect3DTexture9* create_direct3d_texture(UINT width, UINT height, D3DFORMAT format, UINT levels, DWORD usage,
                                               D3DPOOL pool);
    IDirect3DVertexBuffer9* create_vertex_buffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    // Fits a texture size to the device's limits: no zero side, maximum sizes, powers of
    // two, square only and the aspect ratio, as the caps ask.
    void adjust_texture_size(UINT& width, UINT& height) const;
    // The format the device uses for a texture of this format and usage; 0 for none.
    D3DFORMAT pel_equ(D3DFORMAT format, DWORD usage);
    // A shared dynamic buffer of the pool with room for max(count, 10000) vertices that
    // nobody holds locked; made or replaced when none fits.
    VertexBuffer* get_dynamic_vertex_buffer(DWORD fvf, UINT stride, UINT count, DWORD extra_usage);
    // Takes the lowest free palette slot for the 256 entries; throws when all 16384 are used.
    UINT pal_add(const PALETTEENTRY* entries);
    void pal_release(UINT slot);
    void set_palette_entries(UINT slot, const PALETTEENTRY* entries);
    void set_current_texture_palette(UINT slot);
    DeviceResources& resources() { return *resources_; }

    // Null before create and after free.
    Font* default_font() const { return default_font_.get(); }
    ShadersDictionary& shaders_dictionary() const { return *shaders_dictionary_; }
    const boost::shared_ptr<ShadersProcessor>& shaders_processor() const { return shaders_processor_; }

private:
    struct Stream {
        IDirect3DVertexBuffer9* buffer = nullptr;
        UINT stride = 0;
        UINT offset = 0;
    };

    void reset_records();
    // Stage and stream counts of the device record, within the records' sizes.
    DWORD stage_count() const;
    DWORD stream_count() const;
    void unbind_streams();

    IDirect3DDevice9* m_device_p = nullptr;
    std::unique_ptr<DeviceResources> resources_;
    D3DPRESENT_PARAMETERS params_{};
    HWND focus_window_ = nullptr;
    DeviceKind kind_ = DeviceKind::Ref;
    AdapterCaps* adapter_caps_ = nullptr;
    DeviceCaps* device_caps_ = nullptr;
    BackBufferCaps* back_buffer_caps_ = nullptr;

    std::array<DWORD, 256> render_states_{};
    std::array<std::array<DWORD, kStageStates>, kStages> stage_states_{};
    std::array<std::array<DWORD, kSamplerStates>, kStages> sampler_states_{};
    std::array<IDirect3DBaseTexture9*, kStages> textures_{};
    std::array<Stream, kStreams> streams_{};
    std::array<D3DMATRIX, kTransforms> transforms_{};
    IDirect3DVertexShader9* vertex_shader_ = nullptr;
    DWORD vertex_shader_version_ = 0;
    IDirect3DPixelShader9* pixel_shader_ = nullptr;
    DWORD pixel_shader_value_ = 0;
    DWORD fvf_ = 0;
    RECT scissor_{};
    std::unique_ptr<Font> default_font_;
    boost::shared_ptr<ShadersProcessor> shaders_processor_;
    std::unique_ptr<ShadersDictionary> shaders_dictionary_;
};

}  // namespace velto::g::d3d
