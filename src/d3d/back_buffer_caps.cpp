/*
 * Probes one back-buffer format on one adapter and device kind through IDirect3D9. enumerate
 * records the adapter, kind and format, then keeps the depth-stencil formats and multisampling
 * types the runtime accepts with that format. build_pel_equs must come after it, as it reads those
 * three fields to pick, for each requested format, the first candidate the device accepts. Each
 * fixed candidate list below opens with the requested format, so an exact match is tried first.
 */
#include "d3d/back_buffer_caps.h"

#include "d3d/d3d.h"
#include "d3d/log.h"

#include <initializer_list>
#include <utility>

namespace velto::g::d3d {

namespace {

using Candidates = std::initializer_list<D3DFORMAT>;

// One requested format and the formats tried in its place, in order of preference.
struct CandidateList {
    D3DFORMAT requested;
    Candidates candidates;  // starts with the requested format itself
};

// Colour formats, used for every usage without the depth-stencil flag.
const CandidateList kColourLists[] = {
    {D3DFMT_R8G8B8, {D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}},
    {D3DFMT_A8R8G8B8, {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A8R3G3B2, D3DFMT_A2B10G10R10, D3DFMT_A1R5G5B5}},
    {D3DFMT_X8R8G8B8, {D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}},
    {D3DFMT_R5G6B5, {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8}},
    {D3DFMT_X1R5G5B5, {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X4R4G4B4, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8}},
    {D3DFMT_A1R5G5B5, {D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_A8R3G3B2, D3DFMT_A2B10G10R10}},
    {D3DFMT_A4R4G4B4, {D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_A8R3G3B2, D3DFMT_A2B10G10R10, D3DFMT_A1R5G5B5}},
    {D3DFMT_A8, {D3DFMT_A8}},
    {D3DFMT_R3G3B2, {D3DFMT_R3G3B2, D3DFMT_X4R4G4B4, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8}},
    {D3DFMT_A8R3G3B2, {D3DFMT_A8R3G3B2, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A2B10G10R10, D3DFMT_A1R5G5B5}},
    {D3DFMT_X4R4G4B4, {D3DFMT_X4R4G4B4, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R3G3B2}},
    {D3DFMT_A2B10G10R10, {D3DFMT_A2B10G10R10, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5}},
    {D3DFMT_G16R16, {D3DFMT_G16R16, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8}},
    {D3DFMT_A8P8, {D3DFMT_A8P8, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5}},
    {D3DFMT_P8, {D3DFMT_P8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}},
    {D3DFMT_L8, {D3DFMT_L8}},
    {D3DFMT_A8L8, {D3DFMT_A8L8, D3DFMT_A4L4}},
    {D3DFMT_A4L4, {D3DFMT_A4L4, D3DFMT_A8L8}},
    {D3DFMT_V8U8, {D3DFMT_V8U8, D3DFMT_V16U16, D3DFMT_Q8W8V8U8}},
    {D3DFMT_Q8W8V8U8, {D3DFMT_Q8W8V8U8}},
    {D3DFMT_V16U16, {D3DFMT_V16U16, D3DFMT_V8U8, D3DFMT_Q8W8V8U8}},
    {D3DFMT_L6V5U5, {D3DFMT_L6V5U5, D3DFMT_X8L8V8U8}},
    {D3DFMT_X8L8V8U8, {D3DFMT_X8L8V8U8, D3DFMT_L6V5U5}},
    {D3DFMT_A2W10V10U10, {D3DFMT_A2W10V10U10}},
    {D3DFMT_UYVY, {D3DFMT_UYVY}},
    {D3DFMT_YUY2, {D3DFMT_YUY2}},
    {D3DFMT_DXT1, {D3DFMT_DXT1, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}},
    {D3DFMT_DXT2, {D3DFMT_DXT2, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}},
    {D3DFMT_DXT3, {D3DFMT_DXT3, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}},
    {D3DFMT_DXT4, {D3DFMT_DXT4, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}},
    {D3DFMT_DXT5, {D3DFMT_DXT5, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}},
};

// Vertex and index data formats, looked up for every usage; each only maps to itself.
const CandidateList kDataLists[] = {
    {D3DFMT_VERTEXDATA, {D3DFMT_VERTEXDATA}},
    {D3DFMT_INDEX16, {D3DFMT_INDEX16}},
    {D3DFMT_INDEX32, {D3DFMT_INDEX32}},
};

// Depth formats, used only when the usage has the depth-stencil flag.
const CandidateList kDepthLists[] = {
    {D3DFMT_D16_LOCKABLE, {D3DFMT_D16_LOCKABLE}},
    {D3DFMT_D32, {D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D16, D3DFMT_D15S1}},
    {D3DFMT_D15S1, {D3DFMT_D15S1, D3DFMT_D24X4S4, D3DFMT_D24S8}},
    {D3DFMT_D24S8, {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1}},
    {D3DFMT_D16, {D3DFMT_D16, D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1}},
    {D3DFMT_D24X8, {D3DFMT_D24X8, D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D16, D3DFMT_D15S1}},
    {D3DFMT_D24X4S4, {D3DFMT_D24X4S4, D3DFMT_D24S8, D3DFMT_D15S1}},
};

// Tried by enumerate in this order, which depth_formats keeps.
constexpr D3DFORMAT kDepthCandidates[] = {D3DFMT_D32,     D3DFMT_D24X8, D3DFMT_D24S8,
                                          D3DFMT_D24X4S4, D3DFMT_D16,   D3DFMT_D15S1};

}  // namespace

bool check_device_format(IDirect3D9* d3d, UINT adapter, DeviceKind kind, D3DFORMAT adapter_format, D3DFORMAT format,
                         DWORD usage, D3DRESOURCETYPE resource)
{
    // The format under test goes last, after the resource type, as CheckDeviceFormat orders its
    // arguments; adapter_format is the display format the check is made against.
    return d3d->CheckDeviceFormat(adapter, d3d_device_type(kind), adapter_format, usage, resource, format) == D3D_OK;
}

void BackBufferCaps::enumerate(IDirect3D9* d3d, UINT adapter_ordinal, DeviceKind kind, D3DFORMAT back_buffer_format)
{
    // Set before probing because check_device_format here and build_pel_equs later read these
    // fields.
    format = back_buffer_format;
    adapter = adapter_ordinal;
    device_kind = kind;
    const D3DDEVTYPE type = d3d_device_type(kind);
    d3d_log("enumerating depth buffers...\n");
    for (D3DFORMAT depth : kDepthCandidates) {
        // A depth format counts only if the device can make it a depth-stencil surface and it
        // matches the back buffer, with the back-buffer format also given as the display format.
        if (check_device_format(d3d, adapter, kind, format, depth, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE) &&
            d3d->CheckDepthStencilMatch(adapter, type, format, format, depth) == D3D_OK) {
            d3d_log("found valid depth buffer format %s\n", d3d_format_name(depth));
            depth_formats.push_back(depth);
        }
    }
    d3d_log("enumerating multisampling types...\n");
    // Tries every multisample type value from 0 to 15 except the non-maskable one, full-screen
    // (windowed FALSE) and without asking for quality levels; type 0, no multisampling, is kept
    // like any other accepted type.
    for (int t = 0; t < 16; ++t) {
        if (t == D3DMULTISAMPLE_NONMASKABLE)
            continue;
        const auto type_value = static_cast<D3DMULTISAMPLE_TYPE>(t);
        if (d3d->CheckDeviceMultiSampleType(adapter, type, format, FALSE, type_value, nullptr) == D3D_OK) {
            d3d_log("found valid multisampling type %d\n", t);
            multisample_types.push_back(type_value);
        }
    }
}

void BackBufferCaps::build_pel_equs(IDirect3D9* d3d, PelEquMap& target, D3DRESOURCETYPE resource, DWORD usage) const
{
    // The table in ascending order of the requested format.
    std::map<D3DFORMAT, Candidates> table;
    // The depth-stencil flag chooses between colour and depth lists, and data lists go in either
    // way; the map orders the lists by requested format value.
    const bool depth = (usage & D3DUSAGE_DEPTHSTENCIL) != 0;
    if (!depth)
        for (const CandidateList& l : kColourLists)
            table.emplace(l.requested, l.candidates);
    for (const CandidateList& l : kDataLists)
        table.emplace(l.requested, l.candidates);
    if (depth)
        for (const CandidateList& l : kDepthLists)
            table.emplace(l.requested, l.candidates);
    for (const auto& [requested, candidates] : table) {
        // Every requested format in the table gets an entry, reset to D3DFMT_UNKNOWN; formats
        // outside the table keep whatever target held.
        D3DFORMAT& entry = target[requested];
        entry = D3DFMT_UNKNOWN;
        // The first accepted candidate wins: for R5G6B5 as a texture, if R5G6B5 fails but X1R5G5B5
        // passes, the entry is X1R5G5B5; if all fail it stays unknown.
        for (D3DFORMAT candidate : candidates)
            if (check_device_format(d3d, adapter, device_kind, format, candidate, usage, resource)) {
                entry = candidate;
                break;
            }
    }
}

}  // namespace velto::g::d3d
