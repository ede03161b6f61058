#pragma once
// The base of the reference-counted interfaces of the platform layer (Direct3D objects, drop
// targets, data objects).
#include "platform/win32/windows_types.h"

struct IUnknown {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};
