/*
 * Owns the process-wide Direct3D 9 object and the capability tree built from it. init creates the
 * object and, for each adapter, an AdapterCaps that lists display modes and then one DeviceCaps
 * per usable device kind, each holding one BackBufferCaps per accepted back-buffer format. The
 * adapter records are raw pointers in one static list that exit deletes before releasing the
 * object, and init calls exit itself when an object already exists. The free functions map formats
 * to names, byte sizes and pel codes.
 */
#include "d3d/d3d.h"

#include "d3d/excd3d.h"
#include "d3d/log.h"

#include <cstdio>

namespace velto::g::d3d {

namespace {

// Set by init and cleared by exit; null when no object exists or creation failed.
IDirect3D9* g_d3d = nullptr;

// Display formats whose modes enumerate_adapters lists, in this order.
constexpr D3DFORMAT kDisplayFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A2R10G10B10,
                                         D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_R5G6B5};

// Back-buffer formats fill tests, each as both display and back-buffer format.
constexpr D3DFORMAT kBackBufferCandidates[] = {D3DFMT_R8G8B8,   D3DFMT_X8R8G8B8,    D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5,
                                               D3DFMT_X4R4G4B4, D3DFMT_R3G3B2,      D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4,
                                               D3DFMT_A8R3G3B2, D3DFMT_A2B10G10R10, D3DFMT_A1R5G5B5};

// Names for logging; a format missing from the table is printed as its number.
struct FormatName {
    D3DFORMAT format;
    const char* name;
};

#define FORMAT_NAME(f)                                                                                                 \
    {                                                                                                                  \
        f, #f                                                                                                          \
    }
constexpr FormatName kFormatNames[] = {
    FORMAT_NAME(D3DFMT_UNKNOWN),       FORMAT_NAME(D3DFMT_R8G8B8),        FORMAT_NAME(D3DFMT_A8R8G8B8),
    FORMAT_NAME(D3DFMT_X8R8G8B8),      FORMAT_NAME(D3DFMT_R5G6B5),        FORMAT_NAME(D3DFMT_X1R5G5B5),
    FORMAT_NAME(D3DFMT_A1R5G5B5),      FORMAT_NAME(D3DFMT_A4R4G4B4),      FORMAT_NAME(D3DFMT_R3G3B2),
    {D3DFMT_A8, "D3DFMT_A8 "},         FORMAT_NAME(D3DFMT_A8R3G3B2),      FORMAT_NAME(D3DFMT_X4R4G4B4),
    FORMAT_NAME(D3DFMT_A2B10G10R10),   FORMAT_NAME(D3DFMT_A8B8G8R8),      FORMAT_NAME(D3DFMT_X8B8G8R8),
    FORMAT_NAME(D3DFMT_G16R16),        FORMAT_NAME(D3DFMT_A2R10G10B10),   FORMAT_NAME(D3DFMT_A16B16G16R16),
    FORMAT_NAME(D3DFMT_A8P8),          {D3DFMT_P8, "D3DFMT_P8 "},         {D3DFMT_L8, "D3DFMT_L8 "},
    FORMAT_NAME(D3DFMT_A8L8),          FORMAT_NAME(D3DFMT_A4L4),          FORMAT_NAME(D3DFMT_V8U8),
    FORMAT_NAME(D3DFMT_L6V5U5),        FORMAT_NAME(D3DFMT_X8L8V8U8),      FORMAT_NAME(D3DFMT_Q8W8V8U8),
    FORMAT_NAME(D3DFMT_V16U16),        FORMAT_NAME(D3DFMT_A2W10V10U10),   FORMAT_NAME(D3DFMT_D16_LOCKABLE),
    FORMAT_NAME(D3DFMT_D32),           FORMAT_NAME(D3DFMT_D15S1),         FORMAT_NAME(D3DFMT_D24S8),
    FORMAT_NAME(D3DFMT_D24X8),         FORMAT_NAME(D3DFMT_D24X4S4),       FORMAT_NAME(D3DFMT_D16),
    FORMAT_NAME(D3DFMT_L16),           FORMAT_NAME(D3DFMT_D32F_LOCKABLE), FORMAT_NAME(D3DFMT_D24FS8),
    FORMAT_NAME(D3DFMT_VERTEXDATA),    FORMAT_NAME(D3DFMT_INDEX16),       FORMAT_NAME(D3DFMT_INDEX32),
    FORMAT_NAME(D3DFMT_Q16W16V16U16),  FORMAT_NAME(D3DFMT_R16F),          FORMAT_NAME(D3DFMT_G16R16F),
    FORMAT_NAME(D3DFMT_A16B16G16R16F), FORMAT_NAME(D3DFMT_R32F),          FORMAT_NAME(D3DFMT_G32R32F),
    FORMAT_NAME(D3DFMT_A32B32G32R32F), FORMAT_NAME(D3DFMT_CxV8U8),        FORMAT_NAME(D3DFMT_MULTI2_ARGB8),
    FORMAT_NAME(D3DFMT_DXT1),          FORMAT_NAME(D3DFMT_DXT2),          FORMAT_NAME(D3DFMT_YUY2),
    FORMAT_NAME(D3DFMT_DXT3),          FORMAT_NAME(D3DFMT_DXT4),          FORMAT_NAME(D3DFMT_DXT5),
    FORMAT_NAME(D3DFMT_G8R8_G8B8),     FORMAT_NAME(D3DFMT_R8G8_B8G8),     FORMAT_NAME(D3DFMT_UYVY),
};
#undef FORMAT_NAME

// Deletes each record, then empties the list so no freed pointer stays reachable.
void delete_adapters()
{
    for (AdapterCaps* a : adapters())
        delete a;
    adapters().clear();
}

}  // namespace

D3DDEVTYPE d3d_device_type(DeviceKind kind)
{
    const int k = static_cast<int>(kind);
    // Kinds whose value is 1 to 3 use the hardware device; any other value, the reference device.
    return (k >= 1 && k <= 3) ? D3DDEVTYPE_HAL : D3DDEVTYPE_REF;
}

IDirect3D9* direct3d() { return g_d3d; }

std::vector<AdapterCaps*>& adapters()
{
    // A function-local static, created on first use, so the list exists before any caller touches
    // it.
    static std::vector<AdapterCaps*> list;
    return list;
}

// Linear search by ordinal, so the list's order does not matter; null when no record matches.
AdapterCaps* find_adapter(UINT ordinal)
{
    for (AdapterCaps* a : adapters())
        if (a->ordinal == ordinal)
            return a;
    return nullptr;
}

const char* d3d_format_name(D3DFORMAT format)
{
    for (const FormatName& f : kFormatNames)
        if (f.format == format)
            return f.name;
    // Unknown formats are written as decimal into one static buffer, which the next unknown format
    // overwrites; 16 bytes hold any 32-bit value.
    static char digits[16];
    std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(format));
    return digits;
}

int n_bytes(D3DFORMAT format)
{
    // Bytes per pel; DXT formats answer 1, and any format not listed goes to the throw hook.
    switch (format) {
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_G16R16:
    case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_V16U16:
    case D3DFMT_A2W10V10U10:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_INDEX32:
        return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8P8:
    case D3DFMT_A8L8:
    case D3DFMT_V8U8:
    case D3DFMT_L6V5U5:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
    case D3DFMT_D16:
    case D3DFMT_INDEX16:
        return 2;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_P8:
    case D3DFMT_L8:
    case D3DFMT_A4L4:
    case D3DFMT_DXT1:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        return 1;
    default:
        ::velto::hooked_throw(::velto::throw_location{__FILE__, __LINE__, "velto::g::d3d::n_bytes"},
                              velto::Exception("d3d::n_bytes(unknown format)"));
    }
}

// Maps formats to small codes; DXT1 shares the code of A1R5G5B5, DXT2 to DXT5 that of A8R8G8B8,
// and anything else gives 0.
int d3d_pel_type(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R8G8B8:
        return 1;
    case D3DFMT_X8R8G8B8:
        return 2;
    case D3DFMT_A8R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
        return 4;
    case D3DFMT_X1R5G5B5:
        return 5;
    case D3DFMT_A1R5G5B5:
        return 6;
    case D3DFMT_X4R4G4B4:
        return 7;
    case D3DFMT_A4R4G4B4:
        return 8;
    case D3DFMT_P8:
        return 9;
    case D3DFMT_DXT1:
        return 6;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        return 3;
    default:
        return 0;
    }
}

void init()
{
    // A second init starts from nothing: the old records and object are released first.
    if (g_d3d)
        exit();
    d3d_log("--- begin d3d::init() ---\n");
    d3d_log("calling Direct3DCreate9()...\n");
    g_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    d3d_log("calling d3d_p->GetAdapterCount()...\n");
    // A failed Direct3DCreate9 is treated like an adapter count of 0, which throws.
    const UINT count = g_d3d ? g_d3d->GetAdapterCount() : 0;
    d3d_log("found %d adapters\n", static_cast<int>(count));
    if (count == 0)
        ::velto::hooked_throw(::velto::throw_location{__FILE__, __LINE__, "velto::g::d3d::init"},
                              velto::Exception("d3d::init. No one adapters can be found."));
    d3d_log("geting adapters capabilities...\n");
    for (UINT i = 0; i < count; ++i) {
        d3d_log("\n- examining adapter %d...\n", static_cast<int>(i));
        auto* adapter = new AdapterCaps;
        // Each record is listed before it is filled, so one that throws while enumerating is still
        // deleted by exit; inserting at the front leaves the list in descending ordinal order, so
        // ordinals 0, 1, 2 end up as 2, 1, 0.
        adapters().insert(adapters().begin(), adapter);
        adapter->enumerate_adapters(g_d3d, i);
    }
    d3d_log("\n--- end d3d::init() ---\n\n");
}

void exit()
{
    d3d_log("--- begin d3d::exit() ---\n");
    d3d_log("deleting adapter capabilities structures...\n");
    delete_adapters();
    d3d_log("calling d3d_p->Release()...\n");
    // Guarded so exit also runs when no object exists, as before init or after an earlier exit.
    if (g_d3d) {
        g_d3d->Release();
        g_d3d = nullptr;
    }
    d3d_log("--- end d3d::exit() ---\n");
}

void AdapterCaps::enumerate_adapters(IDirect3D9* d3d, UINT adapter)
{
    ordinal = adapter;
    d3d_log("calling d3d_p->GetAdapterIdentifier()...\n");
    d3d->GetAdapterIdentifier(adapter, 0, &identifier);
    d3d_log("Adapter Description = %s\n", identifier.Description);
    d3d_log("Adapter DeviceId = %d\n", static_cast<int>(identifier.DeviceId));
    d3d_log("Driver = %s\n", identifier.Driver);
    d3d_log("Driver Version = 0x0%08X\n", static_cast<unsigned>(identifier.DriverVersion.LowPart));
    D3DDISPLAYMODE display{};
    d3d->GetAdapterDisplayMode(adapter, &display);
    display_width = display.Width;
    display_height = display.Height;
    display_refresh_rate = display.RefreshRate;
    display_format = display.Format;

    d3d_log("calling d3d_p->GetAdapterModeCount()...\n");
    // Lists every mode of each display format in turn, so modes holds them grouped by format in
    // kDisplayFormats order.
    for (D3DFORMAT format : kDisplayFormats) {
        const UINT count = d3d->GetAdapterModeCount(adapter, format);
        d3d_log("found %d adapter modes...\n", static_cast<int>(count));
        for (UINT j = 0; j < count; ++j) {
            D3DDISPLAYMODE m{};
            d3d->EnumAdapterModes(adapter, format, j, &m);
            auto mode = boost::shared_ptr<AdapterMode>(new AdapterMode{m.Width, m.Height, m.RefreshRate, m.Format});
            d3d_log("mode %d: %dx%dx%s@%d\n", static_cast<int>(j), static_cast<int>(m.Width),
                    static_cast<int>(m.Height), d3d_format_name(m.Format), static_cast<int>(m.RefreshRate));
            modes.push_back(mode);
        }
    }

    d3d_log("\n-- examining REF device...\n");
    // The reference device is always recorded.
    boost::shared_ptr<DeviceCaps> ref(new DeviceCaps);
    ref->fill(d3d, adapter, DeviceKind::Ref);
    devices.push_back(ref);

    d3d_log("\n-- examining HAL_SOFTWARE_VP device...\n");
    boost::shared_ptr<DeviceCaps> software(new DeviceCaps);
    software->fill(d3d, adapter, DeviceKind::HalSoftwareVp);
    // A HAL with no accepted back buffer ends the probe: no software, hardware or mixed record is
    // added.
    if (software->back_buffers.empty())
        return;
    devices.push_back(software);

    d3d_log("\n-- examining HAL_HARDWARE_VP device...\n");
    boost::shared_ptr<DeviceCaps> hardware(new DeviceCaps);
    hardware->fill(d3d, adapter, DeviceKind::HalHardwareVp);
    // Hardware and mixed records are added only when the HAL reports hardware transform and
    // lighting; the mixed record needs no further check.
    if (!(hardware->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT))
        return;
    devices.push_back(hardware);
    d3d_log("\n-- examining HAL_MIXED_VP device...\n");
    boost::shared_ptr<DeviceCaps> mixed(new DeviceCaps);
    mixed->fill(d3d, adapter, DeviceKind::HalMixedVp);
    devices.push_back(mixed);
}

// First record of the kind, or null, for example for a hardware kind on an adapter whose probe
// stopped early.
DeviceCaps* AdapterCaps::device(DeviceKind kind) const
{
    for (const auto& d : devices)
        if (d->kind == kind)
            return d.get();
    return nullptr;
}

void DeviceCaps::fill(IDirect3D9* d3d, UINT adapter, DeviceKind device_kind)
{
    kind = device_kind;
    d3d_log("calling d3d_p->GetDeviceCaps()...\n");
    d3d->GetDeviceCaps(adapter, d3d_device_type(kind), &caps);
    // The software-vertex-processing record hides hardware transform and lighting and zeroes the
    // limits that come with it, so it reports no hardware vertex processing.
    if (kind == DeviceKind::HalSoftwareVp && (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)) {
        caps.DevCaps &= ~static_cast<DWORD>(D3DDEVCAPS_HWTRANSFORMANDLIGHT);
        caps.VertexProcessingCaps = 0;
        caps.MaxActiveLights = 0;
        caps.MaxUserClipPlanes = 0;
        caps.MaxVertexBlendMatrices = 0;
        caps.MaxVertexBlendMatrixIndex = 0;
    }
    d3d_log("Texture caps:\n");
    d3d_log((caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP) ? " +cube_map\n" : " -cube_map\n");
    d3d_log((caps.TextureCaps & D3DPTEXTURECAPS_VOLUMEMAP) ? " +volume_map\n" : " -volume_map\n");
    d3d_log("enumerating back buffers...\n");
    // Back buffers are tested full-screen (windowed FALSE) with the display format equal to the
    // back-buffer format; each accepted one gets its own record, probed by enumerate.
    for (D3DFORMAT format : kBackBufferCandidates) {
        if (d3d->CheckDeviceType(adapter, d3d_device_type(kind), format, format, FALSE) != S_OK)
            continue;
        d3d_log("\nfound valid backbuffer format %s\n", d3d_format_name(format));
        d3d_log("--- examining backbuffer capabilities...\n");
        boost::shared_ptr<BackBufferCaps> record(new BackBufferCaps);
        record->enumerate(d3d, adapter, kind, format);
        back_buffers.push_back(record);
    }
}

// First record with the format, or null if the device did not accept it.
BackBufferCaps* DeviceCaps::back_buffer(D3DFORMAT format) const
{
    for (const auto& b : back_buffers)
        if (b->format == format)
            return b.get();
    return nullptr;
}

}  // namespace velto::g::d3d
