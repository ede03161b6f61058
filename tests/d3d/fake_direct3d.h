/*
 * A fake IDirect3D9 whose capability answers a test sets up beforehand. Reference counting does
 * nothing and returns 1. Adapter, mode, identifier and caps queries, CheckDeviceType and
 * CreateDevice all fail, with one adapter reported. CheckDeviceFormat records every (format,
 * usage, resource type) triple it is asked about, then answers from accept_all or the accepted
 * set. Multisample checks pass only for listed types, and depth-stencil matches pass unless the
 * depth format is listed as a mismatch, so a test can read back which checks the code made.
 */
#pragma once
// A Direct3D object whose answers a test sets: which formats, depth matches and multisample
// types it accepts. Only the checks the capability records ask are answered.
#include "platform/d3d9/d3d9.h"

#include <set>
#include <tuple>

namespace d3d_test {

class FakeDirect3D : public IDirect3D9 {
public:
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER9*) override { return D3DERR_INVALIDCALL; }
    UINT GetAdapterModeCount(UINT, D3DFORMAT) override { return 0; }
    HRESULT EnumAdapterModes(UINT, D3DFORMAT, UINT, D3DDISPLAYMODE*) override { return D3DERR_INVALIDCALL; }
    HRESULT GetAdapterDisplayMode(UINT, D3DDISPLAYMODE*) override { return D3DERR_INVALIDCALL; }
    HRESULT CheckDeviceType(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, BOOL) override { return D3DERR_NOTAVAILABLE; }
    HRESULT CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format) override
    {
        // Recorded before the answer is chosen, so checked holds rejected queries as well as
        // accepted ones.
        checked.insert({format, usage, type});
        if (accept_all)
            return D3D_OK;
        return accepted.count({format, usage, type}) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE type, DWORD*) override
    {
        return multisample.count(type) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT depth) override
    {
        return depth_mismatch.count(depth) ? D3DERR_NOTAVAILABLE : D3D_OK;
    }
    HRESULT GetDeviceCaps(UINT, D3DDEVTYPE, D3DCAPS9*) override { return D3DERR_INVALIDCALL; }
    HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*, IDirect3DDevice9**) override
    {
        return D3DERR_NOTAVAILABLE;
    }

    void accept(D3DFORMAT format, DWORD usage, D3DRESOURCETYPE type) { accepted.insert({format, usage, type}); }

    bool accept_all = false;
    std::set<std::tuple<D3DFORMAT, DWORD, D3DRESOURCETYPE>> accepted;
    std::set<std::tuple<D3DFORMAT, DWORD, D3DRESOURCETYPE>> checked;
    std::set<D3DMULTISAMPLE_TYPE> multisample;
    std::set<D3DFORMAT> depth_mismatch;
};

}  // namespace d3d_test
