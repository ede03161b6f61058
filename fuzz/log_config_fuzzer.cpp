// The log configuration (".log.ini"): the input is a configuration file, tokenised and applied.
#include "velto/log/log_config.h"

#include "fuzz_support.h"
#include "velto/errors/exception.h"

#include <sstream>

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in{std::string(fuzz::as_text(data, size))};
    try {
        velto::parse_log_config(in);
    } catch (const velto::Exception&) {
        // "+=" and "-=" are refused with an exception, as the file reader expects.
    }
    return 0;
}
