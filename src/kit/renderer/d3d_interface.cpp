// The renderer object: start-up on the application window, the device-reset callback, errors,
// the texture data of images, and the end of a frame.
#include "kit/renderer/d3d_interface.h"

#include "d3d/d3d.h"
#include "d3d/device.h"
#include "d3d/device_mode.h"
#include "d3d/excd3d.h"
#include "kit/app/developer_overlay.h"
#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/renderer/d3d_image.h"
#include "kit/renderer/texture_data.h"
#include "platform/process_memory.h"
#include "platform/win32/windows/window.h"
#include "velto/errors/exception.h"
#include "velto/log/log.h"
#include "velto/time/stopwatch.h"

#include <boost/bind/bind.hpp>

#include <cstring>
#include <mutex>

namespace Kit {

namespace {

// Guards the last error text and code below; every function in this file that reads or writes them
// takes it.
std::mutex g_error_mutex;
std::string g_last_error;
HRESULT g_last_error_code = D3D_OK;

// The memory report's view of an image's textures.
bool read_texture_stats(MemoryImage* image, int* format, std::int64_t* bytes)
{
    // An image with no texture data yet gives false, and both outputs are left untouched.
    const TextureData* data = image->mTextureData;
    if (!data)
        return false;
    *format = data->mPixelFormat;
    *bytes = data->mTexMemSize;
    return true;
}

velto::LogChannel& dx_error_channel()
{
    // A function-local static, so the channel is made on first use and initialised once even if
    // two threads log the first error together.
    static velto::LogChannel channel("CheckDXError", 1, 0);
    return channel;
}

}  // namespace

bool CheckDXError(HRESULT result, const std::string& message)
{
    // Negative results are failures, so success codes such as S_FALSE return false here and leave
    // the stored error as it was.
    if (result >= 0)
        return false;
    char scratch[16];
    const std::string text = message + ": " + velto::g::d3d::result_name(result, scratch);
    {
        // Only the stored text and code are held under the lock; the registry write and the log
        // line happen after it is released.
        std::lock_guard<std::mutex> lock(g_error_mutex);
        g_last_error = text;
        g_last_error_code = result;
    }
    // Before the application object exists, the error is still stored and logged but not written
    // to the registry.
    if (kit_app_instance)
        kit_app_instance->RegistryWriteString("Test3D\\RuntimeError", text);
    velto::log_line(dx_error_channel(), text) << std::endl;
    return true;
}

std::string GetLastDXError()
{
    std::lock_guard<std::mutex> lock(g_error_mutex);
    return g_last_error;
}

HRESULT GetLastDXErrorCode()
{
    std::lock_guard<std::mutex> lock(g_error_mutex);
    return g_last_error_code;
}

void ClearLastDXError()
{
    std::lock_guard<std::mutex> lock(g_error_mutex);
    // Only the text is emptied; the stored code keeps the value of the last failure.
    g_last_error.clear();
}

D3DInterface::D3DInterface(KitAppBase* app)
    : mApp(app), mDevice(new velto::g::d3d::Device), mBatch(new velto::g::d3d::BatchRenderer<_D3DTLVERTEX>)
{
    // Texture limits go back to their defaults here; Init fills them from the device caps once a
    // device exists.
    GetTextureLimits() = TextureLimits();
    SetTextureStatsReader(&read_texture_stats);
    // The device calls back into this object, so the device must not outlive it; the destructor
    // resets mDevice last.
    mDevice->set_free_video_mem_callback(boost::bind(&D3DInterface::FreeVideoMemory, this));
    // When no adapter can be opened, mD3D stays null and every later Init returns false.
    try {
        velto::g::d3d::init();
        mD3D = velto::g::d3d::direct3d();
    } catch (const velto::Exception&) {
        // No adapter: Init reports that no device can be made.
        mD3D = nullptr;
    }
}

D3DInterface::~D3DInterface()
{
    // A scene still open at destruction is closed only when the nesting count falls to zero and a
    // device exists, the same way Flush closes it.
    if (mNestedBeginDraw > 0 && --mNestedBeginDraw == 0 && mDevice->get_direct3d_device()) {
        mBatch->End();
        mDevice->end_scene();
    }
    // The device is freed before the Direct3D object it was made from is released by exit.
    mDevice->free();
    if (mD3D)
        velto::g::d3d::exit();
    delete mBatch;
    delete mScreenImage;
    mScreenImage = nullptr;
    mCursorDrawer.reset();
    mDevice.reset();
}

bool D3DInterface::Setup(HWND hwnd, bool windowed)
{
    // Errors from an earlier set-up are cleared so they do not show as this attempt's failure.
    ClearLastDXError();
    mHWnd = hwnd;
    RECT client{0, 0, 0, 0};
    GetClientRect(hwnd, &client);
    // GetClientRect always gives a left and top of 0, so right and bottom are the client width and
    // height; an 800x600 client area gives a display size of 800x600.
    mDisplayWidth = client.right;
    mDisplayHeight = client.bottom;
    // Without an application, the logical size keeps its 640x480 defaults.
    if (mApp) {
        mWidth = mApp->mWidth;
        mHeight = mApp->mHeight;
    }
    mIsWindowed = windowed;
    return Init();
}

bool D3DInterface::Init()
{
    if (!mD3D)
        return false;

    UINT adapter = 0;
    bool perfHud = false;
    // The first adapter whose description contains "PerfHUD" is used, with the reference device
    // kind; otherwise adapter 0 and the kind that create chose.
    for (UINT i = 0; i < mD3D->GetAdapterCount(); ++i) {
        D3DADAPTER_IDENTIFIER9 id{};
        if (mD3D->GetAdapterIdentifier(i, 0, &id) >= 0 && std::strstr(id.Description, "PerfHUD")) {
            adapter = i;
            perfHud = true;
            break;
        }
    }

    try {
        velto::g::d3d::DeviceModeRequest request;
        request.window = mHWnd;
        request.width = static_cast<UINT>(mDisplayWidth);
        request.height = static_cast<UINT>(mDisplayHeight);
        request.back_buffer_preference = 3;
        request.refresh_choice = 0;
        request.full_screen = mIsWindowed ? 0 : 1;
        request.kind_selector = perfHud ? 4 : 0;
        request.back_buffer_count = 2;
        request.lockable_back_buffer = 0;
        request.multisampling_choice = 0;
        request.depth_preference = 0;
        request.stencil_kind = 0;
        request.pure_device_wanted = 0;
        velto::g::d3d::DeviceMode mode;
        mode.create(request);
        // These fields are set after create so they are the values the device is made with.
        mode.adapter = adapter;
        mode.multithreaded = 1;
        if (perfHud)
            mode.kind = velto::g::d3d::DeviceKind::Ref;
        // Any velto::Exception from building the mode or the device makes Init fail with no
        // device.
        mDevice->create(mode);
    } catch (const velto::Exception&) {
        return false;
    }

    D3DDISPLAYMODE displayMode{};
    // The display mode is read from adapter 0 whichever adapter was chosen; an unknown format
    // counts as failure.
    if (CheckDXError(mD3D->GetAdapterDisplayMode(0, &displayMode), "") || displayMode.Format == D3DFMT_UNKNOWN)
        return false;
    mRefreshRate = static_cast<int>(displayMode.RefreshRate);
    // A display that reports no rate keeps the default interval.
    mMillisecondsPerFrame = mRefreshRate > 0 ? 1000 / mRefreshRate : 16;

    IDirect3DDevice9* device = mDevice->get_direct3d_device();
    D3DCAPS9 caps{};
    if (!device || device->GetDeviceCaps(&caps) < 0)
        return false;
    FillTextureLimits(caps);

    SetViewportToWindow();
    mDevice->clear(0, nullptr, D3DCLEAR_TARGET, 0, 0, 1.0f);

    // Init can run again on the same object, so the earlier screen image is deleted first.
    delete mScreenImage;
    mScreenImage = new D3dScreenImage(this);
    mScreenImage->mStretchToWindow = mApp ? mApp->mStretchToWindow : true;
    mScreenImage->Create(mWidth, mHeight);
    // The screen image works out where the logical screen sits in the window; Flush clears the
    // area outside this rectangle.
    mPresentationRect = mScreenImage->mDestRect;
    return true;
}

void D3DInterface::SetViewportToWindow()
{
    RECT client{0, 0, 0, 0};
    GetClientRect(mHWnd, &client);
    // Both client corners are converted to screen space and subtracted, giving the client size;
    // the viewport itself always starts at 0,0.
    POINT topLeft{client.left, client.top}, bottomRight{client.right, client.bottom};
    ClientToScreen(mHWnd, &topLeft);
    ClientToScreen(mHWnd, &bottomRight);
    mViewport = D3DVIEWPORT9{
        0, 0, static_cast<DWORD>(bottomRight.x - topLeft.x), static_cast<DWORD>(bottomRight.y - topLeft.y), 0.0f, 1.0f};
    mDevice->set_viewport(mViewport);
}

void D3DInterface::FreeVideoMemory()
{
    // Every registered image loses its texture data and leaves the sets, so the next
    // CreateImageTexture rebuilds it from scratch; render-target images also drop their surfaces,
    // losing their contents.
    AutoCrit lock(mCritSect);
    for (MemoryImage* image : mImageSet) {
        delete image->mTextureData;
        image->mTextureData = nullptr;
    }
    mImageSet.clear();
    for (RTImage* image : mRTImageSet) {
        delete image->mTextureData;
        image->mTextureData = nullptr;
        image->cleanup();
    }
    mRTImageSet.clear();
    if (mScreenImage)
        mScreenImage->Release();
}

bool D3DInterface::CreateImageTexture(MemoryImage* image)
{
    // A render-target image's texture data is a single piece wrapping its own render texture, with
    // UVs up to 1; it is not added to mImageSet.
    if (IDirect3DTexture9* renderTexture = image->GetRenderTarget()) {
        // Pieces made from the software bits while the render texture was gone (after a reset)
        // would hide everything drawn into the new one.
        const TextureData* old = image->mTextureData;
        // Data with several pieces, or one piece holding a different texture (as after a reset),
        // is thrown away and rebuilt around the current render texture.
        if (old && (old->mPieces.size() != 1 || old->mPieces[0].mTexture != renderTexture))
            RemoveTextureImage(image);
        if (!image->mTextureData) {
            TextureData* data = new TextureData;
            // The piece holds its own COM reference to the render texture.
            renderTexture->AddRef();
            data->mPieces.push_back(TexturePiece{renderTexture, image->GetWidth(), image->GetHeight()});
            data->mWidth = data->mPieceWidth = image->GetWidth();
            data->mHeight = data->mPieceHeight = image->GetHeight();
            data->mColumns = data->mRows = 1;
            data->mMaxTotalU = data->mMaxTotalV = 1.0f;
            data->mPixelFormat = PixelFormat_A8R8G8B8;
            data->mBitsVersion = image->mBitsVersion;
            data->mTextureFlags = image->mTextureFlags;
            image->mTextureData = data;
        }
        return true;
    }
    bool purge = false;
    TextureData* data = image->mTextureData;
    // The first call for a software image registers it and reads its purge flag; later calls never
    // purge.
    if (!data) {
        data = new TextureData;
        image->mTextureData = data;
        purge = image->mPurgeBits;
        AutoCrit lock(mCritSect);
        mImageSet.insert(image);
    }
    // Textures are rebuilt when none exist or when size, bits version or texture flags changed
    // since they were made; writing new pixels that bumps mBitsVersion forces a new upload.
    if (data->mPixelFormat == PixelFormat_None || data->mWidth != image->GetWidth() ||
        data->mHeight != image->GetHeight() || data->mBitsVersion != image->mBitsVersion ||
        data->mTextureFlags != image->mTextureFlags)
        data->create_direct3d_textures(image, mDevice.get(), mD3D);
    // The bits are purged only after the upload, once the textures hold the pixels.
    if (purge)
        image->PurgeBits();
    // Success means texture creation produced a pixel format.
    return data->mPixelFormat != PixelFormat_None;
}

void D3DInterface::RemoveTextureImage(MemoryImage* image)
{
    if (!image || !image->mTextureData)
        return;
    // The data is deleted outside the lock; only the set change is made under it.
    delete image->mTextureData;
    image->mTextureData = nullptr;
    AutoCrit lock(mCritSect);
    mImageSet.erase(image);
}

bool D3DInterface::Flush()
{
    if (mApp) {
        // A flush with no draws since the previous one is logged, then the count restarts.
        if (mApp->mDrawsSinceFlush == 0)
            velto::log_line(velto::message_log, "Flush without drawing") << std::endl;
        mApp->mDrawsSinceFlush = 0;
    }
    // Without a device nothing is presented, yet the call still reports success.
    if (!mDevice->get_direct3d_device())
        return true;
    if (mSceneBegun) {
        // The intermediate target is copied into the window before the scene is closed.
        if (mScreenImage)
            mScreenImage->Finish();
        if (mNestedBeginDraw > 0 && --mNestedBeginDraw == 0) {
            mBatch->End();
            mDevice->end_scene();
        }
        mSceneBegun = false;
        ClearLastDXError();
    }
    mDevice->present(nullptr, nullptr, nullptr);

    // With a 1024x768 display and a presentation rect of {128,0,896,768}, the bars are
    // {0,0,128,768} and {896,0,1024,768}; none above or below, so count is 2.
    const LONG px = mPresentationRect.left, py = mPresentationRect.top;
    const LONG pw = mPresentationRect.right - px, ph = mPresentationRect.bottom - py;
    const LONG W = mDisplayWidth, H = mDisplayHeight;
    RECT bars[4];
    DWORD count = 0;
    if (px > 0)
        bars[count++] = RECT{0, 0, px, H};
    if (px + pw < W)
        bars[count++] = RECT{px + pw, 0, W, H};
    if (py > 0)
        bars[count++] = RECT{0, 0, W, py};
    if (py + ph < H)
        bars[count++] = RECT{0, py + ph, W, H};
    if (mDevice->get_direct3d_device())
        mDevice->clear(count, count ? bars : nullptr, D3DCLEAR_TARGET, 0, 0, 1.0f);
    return true;
}

bool D3DInterface::Present(const RECT*)
{
    AutoCrit lock(mCritSect);
    // A sweep runs after 120 presents or 2000 ms since the last sweep, whichever comes first.
    if (++mPresentsSinceSweep >= kBitsSweepPresents || mSweepClock.elapsed_ms() >= 2000)
        PurgeIdleBits();
    if (mCursorDrawer && mScreenImage) {
        // This stopwatch is static, so it is shared by every renderer object; the cursor advances
        // by the time since the previous cursor draw.
        static velto::Stopwatch cursorClock;
        const float seconds = static_cast<float>(cursorClock.elapsed_ms()) / 1000.0f;
        mCursorDrawer->Update(seconds);
        cursorClock.restart();
        int x = 0, y = 0;
        mCursorPos.Get(x, y);
        // The cursor is drawn last, onto the screen image, before Flush closes the scene.
        Graphics g(mScreenImage);
        mCursorDrawer->Draw(&g, x, y);
    }
    return Flush();
}

namespace {

// Whether a picture restored from its compressed copy may give up its bits again; under its lock.
// Only pictures with a compressed copy: purging them again compresses nothing.
bool PurgesAgain(const MemoryImage& image) { return image.mPurgeBits && image.mBits && image.mCompressedBits; }

}  // namespace

void D3DInterface::PurgeIdleBits()
{
    AutoCrit lock(mCritSect);
    // Both sweep triggers restart here, also when PurgeIdleBits is called directly.
    mPresentsSinceSweep = 0;
    mSweepClock.restart();
    // Every picture of the application, also those only software draws from (glyph sheets drawn
    // into other pictures): the compressed copy holds their pixels as much as a texture does.
    for (MemoryImage* image : mApp ? mApp->mMemoryImageSet : mImageSet) {
        // Under the picture's own lock, as a restore by another thread takes it.
        AutoCrit pictureLock(image->mLock);
        // exchange both reads and clears the asked flag, so a picture whose bits were asked for
        // keeps them one more sweep and is purged at the next unless asked again.
        if (PurgesAgain(*image) && !image->mBitsAsked.exchange(false, std::memory_order_relaxed))
            image->PurgeBits();
    }
    // The heap memory freed by the purges is handed back to the system.
    platform::return_free_heap_memory();
}

void D3DInterface::PurgeRestoredBits(const std::vector<MemoryImage*>& images)
{
    AutoCrit lock(mCritSect);
    const auto& set = mApp ? mApp->mMemoryImageSet : mImageSet;
    for (MemoryImage* image : images) {
        // Pictures no longer in the set are skipped before they are touched.
        if (set.find(image) == set.end())
            continue;
        AutoCrit pictureLock(image->mLock);
        // Unlike the sweep, the asked flag is not consulted here.
        if (PurgesAgain(*image))
            image->PurgeBits();
    }
    platform::return_free_heap_memory();
}

bool D3DInterface::SetCursorDrawer(const BaseCursorDrawerPtr& drawer)
{
    AutoCrit lock(mCritSect);
    // Passing the drawer already set changes nothing and returns false.
    if (drawer == mCursorDrawer)
        return false;
    mCursorDrawer = drawer;
    return true;
}

bool D3DInterface::SetCursorImage(const ImagePtr& image)
{
    // A fresh drawer is always made, so it never equals the current one and the call replaces it.
    return SetCursorDrawer(BaseCursorDrawerPtr(new CursorImageDrawer(image)));
}

bool D3DInterface::SetCursorImage(Image* image)
{
    AutoCrit lock(mCritSect);
    if (!image)
        return SetCursorDrawer(BaseCursorDrawerPtr());
    auto* current = dynamic_cast<CursorImageDrawer*>(mCursorDrawer.get());
    // Asking for the image the current drawer already shows changes nothing and returns false.
    if (current && current->GetImage() == image)
        return false;
    return SetCursorDrawer(BaseCursorDrawerPtr(new CursorImageDrawer(image)));
}

Image* D3DInterface::GetScreenImage() { return mScreenImage; }

}  // namespace Kit
