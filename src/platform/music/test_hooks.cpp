/*
 * Installs a MemoryOutput factory for the life of the guard. The engine is closed at both ends, so
 * the next open uses the factory and the SDL default comes back afterwards.
 */
#include "platform/music/test_hooks.h"

#include "platform/music/detail/engine.h"

namespace platform::music::test {

UseMemoryOutput::UseMemoryOutput() : last_(std::make_shared<dsound::MemoryOutput*>(nullptr))
{
    Engine::instance().close();
    auto last = last_;
    Engine::instance().set_output_factory([last] {
        auto output = std::make_unique<dsound::MemoryOutput>();
        *last = output.get();
        return output;
    });
}

UseMemoryOutput::~UseMemoryOutput()
{
    Engine::instance().close();
    Engine::instance().set_output_factory(nullptr);
}

}  // namespace platform::music::test
