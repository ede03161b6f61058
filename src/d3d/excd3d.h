#pragma once
// The device layer's exception of a failed Direct3D call, and the result check every tested
// call goes through. The two lost-device codes pass: calls made while the device is lost fail
// quietly until Device::present recovers it.
#include "platform/d3d9/d3d9.h"
#include "velto/errors/exception.h"

namespace velto::g::d3d {

class ExcD3d : public velto::Exception {
public:
    explicit ExcD3d(HRESULT result) noexcept : result_(result) {}

    HRESULT result() const { return result_; }
    const char* type_name() const noexcept override { return "class velto::g::d3d::ExcD3d"; }

protected:
    // The message is the symbolic name of the result code ("D3DERR_INVALIDCALL").
    void format_message(char* buffer) const override;

private:
    HRESULT result_;
};

// Throws ExcD3d (through the exception hook) for a failed result other than
// D3DERR_DEVICELOST and D3DERR_DEVICENOTRESET.
void check_res(HRESULT result);

// The symbolic name of a Direct3D or COM result code; unknown codes give their hexadecimal value.
const char* result_name(HRESULT result, char (&scratch)[16]);

}  // namespace velto::g::d3d
