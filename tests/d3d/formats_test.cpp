// Format names and sizes, pixel types, device types, the result check and the log line limit.
#include "d3d/d3d.h"
#include "d3d/excd3d.h"
#include "d3d/log.h"
#include "d3d/log_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace velto::g::d3d;

// The names are compared byte for byte, so the blanks padding some of them are part of what is
// checked. A value with no name comes back as its decimal digits.
TEST(Formats, NamesAreTheSdkConstantsWithThreeTrailingBlanks)
{
    const struct {
        unsigned value;
        const char* name;
    } cases[] = {{0, "D3DFMT_UNKNOWN"},
                 {21, "D3DFMT_A8R8G8B8"},
                 {23, "D3DFMT_R5G6B5"},
                 {28, "D3DFMT_A8 "},
                 {41, "D3DFMT_P8 "},
                 {50, "D3DFMT_L8 "},
                 {75, "D3DFMT_D24S8"},
                 {101, "D3DFMT_INDEX16"},
                 {D3DFMT_DXT1, "D3DFMT_DXT1"},
                 {D3DFMT_UYVY, "D3DFMT_UYVY"},
                 {D3DFMT_MULTI2_ARGB8, "D3DFMT_MULTI2_ARGB8"},
                 {117, "D3DFMT_CxV8U8"},
                 {12345, "12345"}};
    for (const auto& c : cases)
        EXPECT_STREQ(d3d_format_name(static_cast<D3DFORMAT>(c.value)), c.name);
}

// Compressed formats report 1 byte and share a pixel type with an uncompressed format: DXT1 has 6
// like A1R5G5B5, and DXT3 has 3 like A8R8G8B8. Formats with type 0 still have a byte size.
TEST(Formats, BytesPerPixelAndPixelTypes)
{
    const struct {
        D3DFORMAT format;
        int bytes;
        int pel_type;
    } cases[] = {{D3DFMT_R8G8B8, 3, 1},   {D3DFMT_X8R8G8B8, 4, 2}, {D3DFMT_A8R8G8B8, 4, 3}, {D3DFMT_R5G6B5, 2, 4},
                 {D3DFMT_X1R5G5B5, 2, 5}, {D3DFMT_A1R5G5B5, 2, 6}, {D3DFMT_X4R4G4B4, 2, 7}, {D3DFMT_A4R4G4B4, 2, 8},
                 {D3DFMT_P8, 1, 9},       {D3DFMT_DXT1, 1, 6},     {D3DFMT_DXT3, 1, 3},     {D3DFMT_A8, 1, 0},
                 {D3DFMT_D24S8, 4, 0},    {D3DFMT_INDEX16, 2, 0},  {D3DFMT_A8P8, 2, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(n_bytes(c.format), c.bytes) << c.format;
        EXPECT_EQ(d3d_pel_type(c.format), c.pel_type) << c.format;
    }
    // Formats missing from the size table throw velto::Exception with a fixed message rather than
    // returning a size.
    for (D3DFORMAT unknown : {D3DFMT_UNKNOWN, D3DFMT_A16B16G16R16, D3DFMT_R32F}) {
        try {
            n_bytes(unknown);
            ADD_FAILURE() << "no throw for " << unknown;
        } catch (const ::velto::Exception& e) {
            EXPECT_STREQ(e.what(), "d3d::n_bytes(unknown format)");
        }
    }
}

TEST(Formats, DeviceKindsMapToDeviceTypes)
{
    EXPECT_EQ(d3d_device_type(DeviceKind::Ref), D3DDEVTYPE_REF);
    EXPECT_EQ(d3d_device_type(DeviceKind::HalSoftwareVp), D3DDEVTYPE_HAL);
    EXPECT_EQ(d3d_device_type(DeviceKind::HalMixedVp), D3DDEVTYPE_HAL);
    EXPECT_EQ(d3d_device_type(DeviceKind::HalHardwareVp), D3DDEVTYPE_HAL);
    // A kind value outside the enumerators maps to the reference type, as Ref does.
    EXPECT_EQ(d3d_device_type(static_cast<DeviceKind>(7)), D3DDEVTYPE_REF);
}

TEST(CheckRes, LostDeviceCodesAndSuccessPassFailuresThrowWithTheirName)
{
    EXPECT_NO_THROW(check_res(D3D_OK));
    EXPECT_NO_THROW(check_res(S_FALSE));
    // The lost and not-reset codes pass through check_res like success codes, without throwing.
    EXPECT_NO_THROW(check_res(D3DERR_DEVICELOST));
    EXPECT_NO_THROW(check_res(D3DERR_DEVICENOTRESET));
    const struct {
        HRESULT code;
        const char* message;
    } cases[] = {{D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL"},
                 {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY"},
                 {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
                 {static_cast<HRESULT>(0x88769999u), "0x88769999"}};
    for (const auto& c : cases) {
        try {
            check_res(c.code);
            ADD_FAILURE() << "no throw for " << c.message;
        } catch (const ExcD3d& e) {
            EXPECT_EQ(e.result(), c.code);
            EXPECT_STREQ(e.what(), c.message);
            // A copy of the exception keeps the same message.
            const ExcD3d copy(e);
            EXPECT_STREQ(copy.what(), c.message);
            EXPECT_STREQ(velto::exception_type_name(e), "class velto::g::d3d::ExcD3d");
        }
    }
}

TEST(D3dLog, LinesGoToTheLayerLogAndOverlongTextIsReplaced)
{
    d3d_log("marker %d of the log test", 41);
    // The 2000-character text is written as "too long message" in its place. The 1023-character
    // text below is written unchanged.
    d3d_log("%s", std::string(2000, 'x').c_str());
    d3d_log("%s", std::string(1023, 'y').c_str());  // fits exactly
    ASSERT_NE(d3d_log_channel().file_name(), nullptr);
    const std::string log = d3d_test::whole_d3d_log();
    // rfind finds the last marker, so earlier runs that wrote to the same log do not affect the
    // result.
    const std::size_t at = log.rfind("marker 41 of the log test\n");
    ASSERT_NE(at, std::string::npos);
    // The substring runs to the end of the log, so these three lines must be the last ones
    // written.
    EXPECT_EQ(log.substr(at), "marker 41 of the log test\ntoo long message\n" + std::string(1023, 'y') + "\n");
}

}  // namespace
