#pragma once
// The GUI layer's property manager: reads and writes properties files in the XML format of
// properties_file.h through the XML node reader. A save writes "<file>.tmp" first and only then
// moves the old file to "<file>.bak" and the new one into place, so a failed save leaves the file
// and its backup as they were.
#include "properties/property_manager.h"

namespace velto::kit {

class KitPropertyManager : public properties::PropertyManager {
public:
    KitPropertyManager() = default;
    // Saves a modified manager that still holds its file.
    ~KitPropertyManager() override;

protected:
    // A missing file is an empty document. A file that cannot be parsed throws std::runtime_error
    // naming the file, the parser's fault and the line with its text, and nothing is read.
    void read_file(const char* file_name) override;
    // A failure is logged as "Properties was not saved: <file>" (and shown in a box captioned
    // "Error" while the developer keys are on in a window).
    void write_file(const char* file_name) override;
};

}  // namespace velto::kit
