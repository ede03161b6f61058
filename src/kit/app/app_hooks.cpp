// The application's hooks: empty in the base, for the derived application to override.
#include "kit/app/kit_app_base.h"

namespace Kit {

void KitAppBase::InitDoneHook() {}
void KitAppBase::PreShutdown() {}
void KitAppBase::ShutdownHook() {}
void KitAppBase::PreMakeWindowHook() {}
void KitAppBase::UnusedHook(int) {}
void KitAppBase::GotFocusHook() {}
void KitAppBase::LostFocusHook() {}
void KitAppBase::CloseRequestHook() {}
void KitAppBase::UnusedHookNoArgs() {}

std::string KitAppBase::UnusedHookString() { return std::string(); }

bool KitAppBase::UnusedHookBool() { return false; }

bool KitAppBase::KeepWorkingDirectory(const std::string&) { return false; }

bool KitAppBase::KeyDownHook(int, bool, bool) { return false; }

}  // namespace Kit
