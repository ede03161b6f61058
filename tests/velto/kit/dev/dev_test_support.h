#pragma once
// A selecter with the common and the language manager installed process-wide for one test, their
// files in a temporary folder.
#include "support/temp_dir.h"
#include "velto/kit/dev/property_manager_selecter.h"

#include <string>

namespace dev_test {

class InstalledManagers {
public:
    // Each file is written with its content unless the content is empty.
    InstalledManagers(const std::string& common_xml, const std::string& lang_xml)
        : common_file(dir.file("properties.xml")), lang_file(dir.file("properties_en.xml"))
    {
        if (!common_xml.empty())
            test_support::write_file(common_file, common_xml);
        if (!lang_xml.empty())
            test_support::write_file(lang_file, lang_xml);
        selecter.reset(new velto::kit::PropertyManagerSelecter);
        velto::kit::set_property_manager_selecter(selecter);
        selecter->register_property_manager(velto::kit::common_property_manager_id, common_file);
        selecter->register_property_manager(velto::kit::lang_property_manager_id, lang_file);
    }
    ~InstalledManagers() { uninstall(); }

    // Unregisters both managers (which save their edits) and removes the selecter.
    void uninstall()
    {
        if (!selecter)
            return;
        selecter->unregister_property_manager(velto::kit::common_property_manager_id);
        selecter->unregister_property_manager(velto::kit::lang_property_manager_id);
        velto::kit::set_property_manager_selecter(velto::kit::PropertyManagerSelecterPtr());
        selecter.reset();
    }

    test_support::TempDir dir;
    std::string common_file;
    std::string lang_file;
    velto::kit::PropertyManagerSelecterPtr selecter;
};

}  // namespace dev_test
