#pragma once
// A sound manager over an in-memory output inside a fresh current folder: tests write sound files
// there, load them by relative name and pull the mixed frames.
#include "kit/pak/pak_test_folder.h"
#include "kit/sound/dsound_instance.h"
#include "kit/sound/dsound_manager.h"
#include "kit/sound/sound_files.h"
#include "platform/dsound/test_hooks.h"
#include "support/temp_dir.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sound_test {

// Any non-null handle: the sound layer only passes the window on.
inline HWND fake_window() { return reinterpret_cast<HWND>(std::uintptr_t{0x1000}); }

// The samples of a loaded id, read back through a lock of its buffer.
inline std::string buffer_bytes(Kit::DSoundManager& manager, Kit::SoundId id)
{
    IDirectSoundBuffer* buffer = manager.mSourceSounds[id];
    if (!buffer)
        return "<none>";
    void* data = nullptr;
    DWORD bytes = 0;
    if (buffer->Lock(0, manager.mSourceDataSizes[id], &data, &bytes, nullptr, nullptr, 0) != DS_OK)
        return "<locked>";
    std::string out(static_cast<const char*>(data), bytes);
    buffer->Unlock(data, bytes, nullptr, 0);
    return out;
}

inline WAVEFORMATEX buffer_format(Kit::DSoundManager& manager, Kit::SoundId id)
{
    WAVEFORMATEX format{};
    if (manager.mSourceSounds[id])
        manager.mSourceSounds[id]->GetFormat(&format, sizeof format, nullptr);
    return format;
}

// A fresh current folder with an archive layer of its own, where tests write sound files.
class SoundFileFolder {
public:
    void write(const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        test_support::write_file(file(name), bytes);
    }
    std::string file(const std::string& name) const { return folder.mDir.file(name); }

    pak_test::PakFolder folder;
};

class SoundFolder : public SoundFileFolder {
public:
    SoundFolder()
    {
        manager = std::make_unique<Kit::DSoundManager>(fake_window(), false);
        output = memory.last();
        manager->SetCacheFolder(file("cache"));
    }

    platform::dsound::test::UseMemoryOutput memory;
    std::unique_ptr<Kit::DSoundManager> manager;
    platform::dsound::MemoryOutput* output = nullptr;
};

}  // namespace sound_test
