// The application's group resource manager: its state file and the path localizer of the
// language.
#include "kit/pak/pak_file.h"
#include "resources/group_resource_manager.h"
#include "velto/kit/a3d/streams/resource_a3d.h"
#include "velto/kit/app/app.h"
#include "velto/kit/app/detail/app_impl.h"
#include "velto/kit/app/path_localizer.h"
#include "velto/kit/config/config_value.h"
#include "velto/kit/io/pak_ifstream.h"
#include "velto/kit/io/path_manager.h"
#include "velto/kit/sound/resource_sound.h"
#include "velto/kit/text/language.h"

#include <boost/make_shared.hpp>

namespace velto::kit {

namespace detail {

namespace {

// A read-only configuration value that defaults to false; when it is true the manager's state goes
// to the data folder instead of the user's folder.
ConfigValueReadOnly<bool> grm_create("app/@grm_create", false);

}  // namespace

bool app_grm_create() { return grm_create.value(); }

}  // namespace detail

void App::CreateGroupResourceManager()
{
    auto* manager = new resources::GroupResourceManager;
    // The state files are read through the archives, so that a copy shipped inside one is found.
    manager->set_state_file_access(
        resources::StateFileAccess{[](const std::string& path) { return pak_file_exists(path.c_str()); },
                                   [](const std::string& path) -> std::unique_ptr<io::IStream> {
                                       return std::make_unique<PakIFStream>(path.c_str());
                                   }});
    // The manager takes ownership and, as the next lines show, is installed before the previous
    // manager is deleted.
    manager->set_loader_count(4);
    resources::ResourceManager* previous = mGroupResourceManager;
    mGroupResourceManager = manager;
    delete previous;

    // Writable unless grm_create is on and the data folder cannot be written; the destructor then
    // only stops the loader threads instead of saving.
    impl_->grm_state_writable = !detail::app_grm_create() || can_write_program_file(detail::grm_state_in_data);
    // With grm_create the data-folder file is the only state path; otherwise the per-user
    // "grm.dat" comes first and the data-folder file is passed as the second path.
    if (detail::app_grm_create())
        manager->start(detail::grm_state_in_data, std::string(), impl_->grm_start_argument);
    else
        manager->start(PathManager::make_path("grm.dat"), detail::grm_state_in_data, impl_->grm_start_argument);
}

void App::RegisterResourceLoaders()
{
    if (mGroupResourceManager) {
        mGroupResourceManager->register_loader(a3d_animation_resource_type(), boost::make_shared<ResourceA3dLoader>());
        mGroupResourceManager->register_loader(sound_resource_type(), boost::make_shared<ResourceSoundLoader>());
    }
    // The path localizer is installed only when a language is set, and before the framework
    // registers its own loaders.
    if (mGroupResourceManager && language_set())
        mGroupResourceManager->set_path_localizer(new PathLocalizer(language()));
    KitAppBase::RegisterResourceLoaders();
}

}  // namespace velto::kit
