/*
 * Fills a DeviceMode from a DeviceModeRequest by walking the chosen adapter's device records in
 * order and keeping the first one that passes every check. create finds the adapter and calls
 * try_device for each device. try_device checks the kind selector, then picks the back-buffer
 * format, the refresh rate, the multisample type and the depth format in that order, writing each
 * into the mode's fields as it goes. Formats come from fixed preference tables and are accepted
 * only when the adapter lists a matching mode and the device has capabilities for the format. An
 * unknown adapter or no fitting device throws through fail.
 */
#include "d3d/device_mode.h"

#include "d3d/log.h"
#include "velto/errors/exception.h"

#include <initializer_list>

namespace velto::g::d3d {

namespace {

using Formats = std::initializer_list<D3DFORMAT>;

// Full-screen back-buffer format orders, indexed by request.back_buffer_preference. Row 0 tries
// the 16-bit formats first and row 1 the 32- and 24-bit ones first. Row 2 holds only the 16-bit
// formats and row 3 only the 32- and 24-bit ones. The first format that passes mode_available
// wins.
const Formats kBackBufferPreferences[] = {
    {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8},
    {D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5},
    {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5},
    {D3DFMT_X8R8G8B8, D3DFMT_R8G8B8},
};

// [depth preference - 1][stencil kind]
const Formats kDepthPreferences[2][6] = {
    {
        {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D32, D3DFMT_D15S1, D3DFMT_D24X4S4, D3DFMT_D24S8},
        {D3DFMT_D15S1, D3DFMT_D24X4S4, D3DFMT_D24S8},
        {D3DFMT_D15S1, D3DFMT_D24S8, D3DFMT_D24X4S4},
        {D3DFMT_D24S8},
        {D3DFMT_D24X4S4, D3DFMT_D24S8},
        {D3DFMT_D15S1, D3DFMT_D24X4S4, D3DFMT_D24S8},
    },
    {
        {D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D16, D3DFMT_D15S1},
        {D3DFMT_D24X4S4, D3DFMT_D24S8, D3DFMT_D15S1},
        {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1},
        {D3DFMT_D24S8},
        {D3DFMT_D24X4S4, D3DFMT_D24S8},
        {D3DFMT_D24X4S4, D3DFMT_D24S8, D3DFMT_D15S1},
    },
};

// Throws velto::Exception with the message through hooked_throw, recording this file, the caller's
// line and DeviceMode::create as the location, so every failure in this file reports as coming
// from create.
[[noreturn]] void fail(int line, const char* message)
{
    ::velto::hooked_throw(::velto::throw_location{__FILE__, line, "velto::g::d3d::DeviceMode::create"},
                          velto::Exception(message));
}

}  // namespace

void DeviceMode::create(const DeviceModeRequest& request)
{
    d3d_log("--- begin DeviceMode::create() ---");
    d3d_log("askable adapter is %d", static_cast<int>(request.adapter));
    d3d_log("searching for ascable adapter...");
    // find_adapter gives null for an adapter number the catalogue doesn't hold, and that is the
    // only case that throws before any device is tried.
    AdapterCaps* adapter_caps = find_adapter(request.adapter);
    if (!adapter_caps)
        fail(__LINE__, "d3d::DeviceMode::create. Invalid adapter number.");
    adapter = request.adapter;
    d3d_log("ascable adapter was found");
    d3d_log("- searching for best valid device...");
    // Devices are tried in catalogue order, so the first record that fits wins even if a later one
    // would fit better. Each try overwrites the mode's fields as it goes, so after a failed try
    // they can hold that device's partial values until a later try succeeds.
    for (const auto& device : adapter_caps->devices) {
        d3d_log("checking next device...");
        if (try_device(request, *adapter_caps, *device)) {
            kind = device->kind;
            // pure_device is 1 only when the request asks for it and the device caps carry
            // D3DDEVCAPS_PUREDEVICE; a request on a device without the flag gives 0.
            pure_device = (request.pure_device_wanted && (device->caps.DevCaps & D3DDEVCAPS_PUREDEVICE)) ? 1 : 0;
            d3d_log("valid device was founded");
            d3d_log("--- end DeviceMode::create() ---");
            return;
        }
        d3d_log("invalid device. skipping...");
    }
    // Reached when the adapter has no device records or every try_device returned false; the
    // fields keep whatever the last try wrote.
    fail(__LINE__, "d3d::DeviceMode::create. No one valid Direct3D devices can be found.");
}

bool DeviceMode::try_device(const DeviceModeRequest& request, const AdapterCaps& adapter_caps, const DeviceCaps& device)
{
    d3d_log("checking device type...");
    // Selector 1, 2 or 3 keeps only the device whose kind has that value, and 4 keeps only the
    // reference rasteriser. Any other value, the default 0 included, lets every kind through. For
    // example, selector 2 rejects everything but HalMixedVp.
    const int selector = request.kind_selector;
    if (selector >= 1 && selector <= 3 && static_cast<int>(device.kind) != selector)
        return false;
    if (selector == 4 && device.kind != DeviceKind::Ref)
        return false;
    d3d_log("device type (%d) valid", static_cast<int>(device.kind));
    window = request.window;

    d3d_log("searching for valid adapter pixel format...");
    back_buffer_format = choose_back_buffer_format(request, adapter_caps, device);
    if (back_buffer_format == D3DFMT_UNKNOWN)
        return false;
    d3d_log("selected pixel format is %s", d3d_format_name(back_buffer_format));

    d3d_log("searching for valid adapter mode...");
    width = request.width;
    height = request.height;
    // Windowed modes and refresh choice 0 leave the rate at 0, which stands for the adapter's
    // default.
    if (!request.full_screen || request.refresh_choice == 0) {
        refresh_rate = 0;
    } else if (request.refresh_choice == 1) {
        // Choice 1 takes the highest rate among the listed modes whose size and format equal the
        // chosen ones. For example, modes at 640x480 with 60 and 75 give 75; if no such mode is
        // listed the rate stays 0.
        refresh_rate = 0;
        for (const auto& m : adapter_caps.modes)
            if (m->width == width && m->height == height && m->format == back_buffer_format &&
                m->refresh_rate > refresh_rate)
                refresh_rate = m->refresh_rate;
    } else {
        // Any other choice asks for nothing the adapter lists: the adapter's default rate.
        refresh_rate = 0;
    }
    d3d_log("selected adapter mode is %dx%dx%s@%d", static_cast<int>(width), static_cast<int>(height),
            d3d_format_name(back_buffer_format), static_cast<int>(refresh_rate));

    full_screen = request.full_screen;
    back_buffer_count = request.back_buffer_count;
    d3d_log("getting capabilities for selected pixel format");
    const BackBufferCaps* caps = device.back_buffer(back_buffer_format);
    if (!caps)
        return false;  // not reached: the format was chosen among the device's back buffers

    d3d_log("searching for valid multisampling type...");
    multisample_type = choose_multisample_type(request, *caps);
    d3d_log("selected multisampling type is %d", static_cast<int>(multisample_type));

    d3d_log("searching for valid depth buffer format...");
    // With depth_preference 0 this returns D3DFMT_UNKNOWN and the device is still accepted without
    // a depth buffer; any other preference that finds no format rejects the device.
    depth_format = choose_depth_format(request, *caps);
    if (depth_format == D3DFMT_UNKNOWN && request.depth_preference != 0)
        return false;
    d3d_log("selected depth buffer type is %s", d3d_format_name(depth_format));
    lockable_back_buffer = request.lockable_back_buffer;
    return true;
}

D3DFORMAT DeviceMode::choose_back_buffer_format(const DeviceModeRequest& request, const AdapterCaps& adapter_caps,
                                                const DeviceCaps& device)
{
    // In a window the back buffer must use the adapter's current display format. The mode check
    // uses the display's size, not the requested width and height.
    if (!request.full_screen) {
        d3d_log("running in windowed mode...");
        const D3DFORMAT format = adapter_caps.display_format;
        d3d_log("checking adapter mode...");
        return mode_available(adapter_caps, device, adapter_caps.display_width, adapter_caps.display_height, format)
                   ? format
                   : D3DFMT_UNKNOWN;
    }
    d3d_log("running in fullscreen mode...");
    d3d_log("enumerating pixel formats...");
    const int row = request.back_buffer_preference;
    if (row < 0 || row > 3)
        return D3DFMT_UNKNOWN;  // no such row: nothing is preferred
    for (D3DFORMAT format : kBackBufferPreferences[row])
        if (mode_available(adapter_caps, device, request.width, request.height, format))
            return format;
    return D3DFMT_UNKNOWN;
}

bool DeviceMode::mode_available(const AdapterCaps& adapter_caps, const DeviceCaps& device, UINT w, UINT h,
                                D3DFORMAT format) const
{
    // A format is available only when the device has back-buffer caps for it and the adapter lists
    // a mode of exactly that width, height and format; the refresh rate is not compared.
    if (!device.back_buffer(format))
        return false;
    for (const auto& m : adapter_caps.modes)
        if (m->width == w && m->height == h && m->format == format)
            return true;
    return false;
}

D3DMULTISAMPLE_TYPE DeviceMode::choose_multisample_type(const DeviceModeRequest& request, const BackBufferCaps& caps)
{
    d3d_log("enumerating multisampling types...");
    // Only choice 1 enables multisampling. It then takes the largest D3DMULTISAMPLE_TYPE value the
    // back-buffer caps list, or D3DMULTISAMPLE_NONE when that list is empty.
    if (request.multisampling_choice != 1)
        return D3DMULTISAMPLE_NONE;
    D3DMULTISAMPLE_TYPE best = D3DMULTISAMPLE_NONE;
    for (D3DMULTISAMPLE_TYPE t : caps.multisample_types)
        if (t > best)
            best = t;
    return best;
}

D3DFORMAT DeviceMode::choose_depth_format(const DeviceModeRequest& request, const BackBufferCaps& caps)
{
    d3d_log("enumerating depth buffer formats...");
    // The depth table is indexed [depth_preference - 1][stencil_kind]. Row 0 starts with D16 in
    // set 1 and with D32 in set 2. Rows 1 to 5 hold only stencil formats, and row 3 is D24S8
    // alone.
    const int set = request.depth_preference;
    const int row = request.stencil_kind;
    if (set != 1 && set != 2)
        return D3DFMT_UNKNOWN;
    if (row < 0 || row > 5)
        return D3DFMT_UNKNOWN;  // no such row: no depth format fits
    // The table's order decides, not the order of the caps list: the first candidate the caps
    // accept is returned. For example, set 2, row 2, with caps accepting D24X4S4 and D24S8,
    // returns D24S8.
    for (D3DFORMAT candidate : kDepthPreferences[set - 1][row])
        for (D3DFORMAT accepted : caps.depth_formats)
            if (accepted == candidate)
                return candidate;
    return D3DFMT_UNKNOWN;
}

}  // namespace velto::g::d3d
