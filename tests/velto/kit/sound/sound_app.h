#pragma once
// An application whose sound manager mixes into an in-memory output, inside a fresh current
// folder, with the sound functions' state forgotten.
#include "kit/app/app_test_fixture.h"
#include "kit/sound/sound_fixture.h"
#include "velto/kit/sound/sound.h"

#include <memory>

namespace sound_test {

class SoundApp : public SoundFileFolder {
public:
    SoundApp()
    {
        app_test::use_temporary_user_data();
        app = std::make_unique<app_test::TestApp>();
        manager = new Kit::DSoundManager(fake_window(), false);
        manager->SetCacheFolder(file("cache"));
        output = memory.last();
        app->mSoundManager = manager;
        velto::kit::reset_sound_functions();
    }
    ~SoundApp() { velto::kit::reset_sound_functions(); }

    platform::dsound::test::UseMemoryOutput memory;
    std::unique_ptr<app_test::TestApp> app;
    Kit::DSoundManager* manager = nullptr;  // owned by the application
    platform::dsound::MemoryOutput* output = nullptr;
};

}  // namespace sound_test
