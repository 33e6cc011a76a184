/*
 * Lets mkdtemp pick a unique name by rewriting the template in place, and keeps that path for the
 * removal.
 */
#include "bench/ScratchDir.h"

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <system_error>

ScratchDir::ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "drone-climb-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        throw std::system_error(errno, std::generic_category(), "cannot create " + tmpl);
    path_ = tmpl;
}

ScratchDir::~ScratchDir() {
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
