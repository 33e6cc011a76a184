#include "bench/ScratchDir.h"

#include <stdlib.h>

#include <system_error>

#include "platform/system/DataPaths.h"

ScratchDir::ScratchDir() {
    std::string tmpl = (DataPaths::dataDir() / "bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        throw std::system_error(errno, std::generic_category(), "cannot create " + tmpl);
    path_ = tmpl;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
