// The application's settings in the registry: one key of the current user, "SOFTWARE\" followed
// by the application's registry key; a value name may carry a sub-key before its last "\".
#include "kit/app/kit_app_base.h"
#include "platform/registry/registry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kit {

namespace {

// Only one trailing separator of the key is dropped. For key "Co\Game\" and value name
// "Stats\Best", the path is "SOFTWARE\Co\Game\Stats" and the name is "Best".
void registry_location(const std::string& reg_key, const std::string& value_name, std::string& path, std::string& name)
{
    path = "SOFTWARE\\" + reg_key;
    if (path.back() == '\\' || path.back() == '/')
        path.pop_back();
    name = value_name;
    const std::size_t last = value_name.rfind('\\');
    if (last != std::string::npos) {
        path += '\\';
        path.append(value_name, 0, last);
        name = value_name.substr(last + 1);
    }
}

// Volumes are stored as percentages, truncated. The small allowance keeps a stored percentage
// from drifting down on every run (0.29 * 100 is 28.999...).
DWORD volume_percent(double volume) { return static_cast<DWORD>(static_cast<int>(std::trunc(volume * 100.0 + 1e-9))); }

// A setting applies only when it exists as a 4-byte REG_DWORD.
bool read_dword(KitAppBase& app, const char* value_name, int* value)
{
    // The length goes in as the buffer size and must come back as exactly 4. A 2-byte or 8-byte
    // value is rejected even when typed REG_DWORD.
    BYTE bytes[4] = {0, 0, 0, 0};
    int type = 0, length = 4;
    if (!app.ReadRegistryValue(value_name, &type, bytes, &length, HKEY_CURRENT_USER) || type != REG_DWORD ||
        length != 4)
        return false;
    std::int32_t v = 0;
    std::memcpy(&v, bytes, 4);
    *value = v;
    return true;
}

bool write_dword(KitAppBase& app, const char* value_name, int value)
{
    const std::int32_t v = value;
    BYTE bytes[4];
    std::memcpy(bytes, &v, 4);
    return app.WriteRegistryValue(value_name, REG_DWORD, bytes, 4);
}

}  // namespace

bool KitAppBase::WriteRegistryValue(const std::string& value_name, int type, const BYTE* data, int length)
{
    // Without a registry key nothing is written, and no demo record is made either.
    if (mRegKey.empty())
        return false;
    // A replay answers from the demo and leaves the registry alone.
    if (IsDemoPlaying()) {
        // Once a close is requested during playback, writes report success without consuming demo
        // data.
        if (mCloseRequested)
            return true;
        if (!ExpectDemoRecord(12, "a registry write"))
            return false;
        PeekDemoCommand();
        mDemoNeedsHeader = true;
        // The single bit read here is the one the recording branch writes for record 12.
        return mDemoBuffer.ReadBits(1, false) == 1;
    }
    std::string path, name;
    registry_location(mRegKey, value_name, path, name);
    HKEY key = nullptr;
    // An existing key is opened for writing. Otherwise the key and any missing parents are
    // created.
    const bool opened = RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_WRITE, &key) == ERROR_SUCCESS ||
                        RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, "Key", REG_OPTION_NON_VOLATILE,
                                        KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS;
    if (opened) {
        // The result of setting the value is not checked, so success reflects only whether the key
        // could be opened or created.
        RegSetValueExA(key, name.c_str(), 0, static_cast<DWORD>(type), data, static_cast<DWORD>(length));
        RegCloseKey(key);
    }
    if (IsDemoRecording()) {
        RecordDemoCommand(false, 12);
        mDemoBuffer.WriteBits(opened ? 1 : 0, 1);
    }
    return opened;
}

bool KitAppBase::RegistryWriteString(const std::string& value_name, const std::string& text)
{
    // The length is text.size(), so the terminating null is not stored.
    return WriteRegistryValue(value_name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<int>(text.size()));
}

// On entry *length is the buffer size. Only on success are *type and *length overwritten with the
// value's type and its byte count.
bool KitAppBase::ReadRegistryValue(const std::string& value_name, int* type, BYTE* data, int* length, HKEY root)
{
    if (mRegKey.empty())
        return false;
    if (IsDemoPlaying())
        return ReplayRegistryRead(type, data, length);
    std::string path, name;
    registry_location(mRegKey, value_name, path, name);
    HKEY key = nullptr;
    bool ok = false;
    DWORD value_type = 0;
    DWORD size = static_cast<DWORD>(*length);
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        // A value larger than the buffer makes the query fail, so ok stays false.
        ok = RegQueryValueExA(key, name.c_str(), nullptr, &value_type, data, &size) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    // Record 11 holds a success bit and, only on success, the type, size and bytes.
    // ReplayRegistryRead reads them back in this order.
    if (IsDemoRecording()) {
        RecordDemoCommand(false, 11);
        mDemoBuffer.WriteBits(ok ? 1 : 0, 1);
        if (ok) {
            mDemoBuffer.WriteInt32(static_cast<std::int32_t>(value_type));
            mDemoBuffer.WriteInt32(static_cast<std::int32_t>(size));
            mDemoBuffer.WriteBytes(data, static_cast<int>(size));
        }
    }
    if (!ok)
        return false;
    *type = static_cast<int>(value_type);
    *length = static_cast<int>(size);
    return true;
}

bool KitAppBase::ReplayRegistryRead(int* type, BYTE* data, int* length)
{
    if (mCloseRequested || !ExpectDemoRecord(11, "a registry read"))
        return false;
    PeekDemoCommand();
    mDemoNeedsHeader = true;
    Buffer& b = mDemoBuffer;
    if (b.ReadBits(1, false) != 1)
        return false;
    *type = b.ReadInt32();
    const int recorded = b.ReadInt32();
    // Only a damaged demo holds more than the caller's buffer or than the demo itself.
    const int left = (b.mDataBitSize - b.mReadBitPos) / 8;
    // For example, a recorded size of 10 with 6 bytes left and a 4-byte buffer gives stored 6 and
    // kept 4. Four bytes are copied, 2 are skipped, and *length becomes 4.
    const int stored = std::clamp(recorded, 0, std::max(left, 0));
    const int kept = std::min(stored, std::max(*length, 0));
    b.ReadBytes(data, kept);
    for (int i = kept; i < stored; ++i)
        b.ReadByte();
    *length = kept;
    return true;
}

void KitAppBase::ReadFromRegistry()
{
    // The flag is set even when there is no key to read from.
    mReadFromRegistry = true;
    if (mRegKey.empty())
        return;
    int v = 0;
    if (read_dword(*this, "MusicVolume", &v))
        mMusicVolume = v / 100.0;
    if (read_dword(*this, "SfxVolume", &v))
        mSfxVolume = v / 100.0;
    if (read_dword(*this, "Muted", &v))
        mMuteCount = v;
    if (read_dword(*this, "PreferredX", &v))
        mPreferredX = v;
    if (read_dword(*this, "PreferredY", &v))
        mPreferredY = v;
    if (read_dword(*this, "CustomCursors", &v)) {
        mCustomCursorsEnabled = v != 0;
        ApplyCursor();
    }
    if (read_dword(*this, "WaitForVSync", &v))
        mWaitForVSync = v != 0;
    // WriteToRegistry stores 0 and the start of each run stores 1, so a 1 found here means the
    // last run ended without writing its settings.
    if (read_dword(*this, "InProgress", &v))
        mLastShutdownWasGraceful = v == 0;
    if (!mIsScreenSaver)
        write_dword(*this, "InProgress", 1);
}

void KitAppBase::WriteToRegistry()
{
    // The fraction 0.29 is stored as 29.
    write_dword(*this, "MusicVolume", static_cast<int>(volume_percent(mMusicVolume)));
    write_dword(*this, "SfxVolume", static_cast<int>(volume_percent(mSfxVolume)));
    // Muted is stored only when manual mutes outnumber automatic ones. A count of 2 with 1
    // automatic mute stores 1, while 1 automatic mute alone stores 0.
    write_dword(*this, "Muted", mMuteCount - mAutoMuteCount > 0 ? 1 : 0);
    write_dword(*this, "PreferredX", mPreferredX);
    write_dword(*this, "PreferredY", mPreferredY);
    write_dword(*this, "CustomCursors", mCustomCursorsEnabled ? 1 : 0);
    write_dword(*this, "InProgress", 0);
    write_dword(*this, "WaitForVSync", mWaitForVSync ? 1 : 0);
}

}  // namespace Kit
