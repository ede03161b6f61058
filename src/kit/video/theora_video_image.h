#pragma once
// The video image of Ogg/Theora files: the process-wide Theora manager decodes the file on its
// worker thread; the image turns the times its owner sets into clock steps and seeks of the clip
// and copies the due frame into its pixels.
#include "kit/pak/pak_file.h"
#include "kit/video/video_image.h"
#include "theora/theora_data_source.h"

#include <memory>

class TheoraVideoClip;
class TheoraVideoManager;

namespace Kit {

// The bytes of a video file through the pak file functions.
class PakTheoraFileDataSource : public TheoraDataSource {
public:
    // Throws the std::string "Can't open video file: " + path when the file cannot be opened.
    explicit PakTheoraFileDataSource(const std::string& path);
    ~PakTheoraFileDataSource() override;
    PakTheoraFileDataSource(const PakTheoraFileDataSource&) = delete;
    PakTheoraFileDataSource& operator=(const PakTheoraFileDataSource&) = delete;

    int read(void* buffer, int count) override;
    std::string repr() override { return mName; }
    void seek(int position) override;
    int size() override { return mSize; }
    int tell() override;

    PakFile* mFile = nullptr;
    std::string mName;
    int mSize = 0;
};

class TheoraVideoImage : public VideoImage {
public:
    // Commands of Control.
    enum Command { Command_Stop = 0, Command_PlayOnce = 1, Command_Pause = 2, Command_PlayLooping = 3 };

    TheoraVideoImage() = default;
    ~TheoraVideoImage() override;

    float GetDuration() override;
    // Throws when the file cannot be opened or its stream is broken; the image then has no clip.
    void Open(const std::string& path) override;
    void Close() override;
    void TimeChanged(float previousTime) override;
    void Update() override;
    void Control(int command) override;

    // The longest forward step taken without a seek: the time the clip's queue holds.
    float SeekThreshold() const;

    float mAppliedTime = 0.0f;
    bool mStarted = false;
    TheoraVideoClip* mClip = nullptr;
    TheoraVideoManager* mManager = nullptr;
    std::string mPath;

private:
    // Until the clip's queue was half full once after Open, playback waits.
    bool ReadyToPlay();
    void CopyPicture();

    std::unique_ptr<PakTheoraFileDataSource> mSource;
};

}  // namespace Kit
