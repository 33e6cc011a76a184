/*
 * Ties a uniquely named directory to the object's lifetime, registered with StopSignals from its
 * creation until the destructor deletes it.
 */
#include "platform/system/ScratchDir.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

#include "platform/system/StopSignals.h"

ScratchDir::ScratchDir(const std::string& prefix, const std::filesystem::path& base) {
    const std::filesystem::path parent = base.empty() ? std::filesystem::temp_directory_path() : base;
    std::string tmpl = (parent / (prefix + "-XXXXXX")).string();
    // mkdtemp fills in the X's within tmpl itself, so path_ is set from it afterwards.
    if (!::mkdtemp(tmpl.data()))
        throw std::system_error(errno, std::generic_category(), "cannot create " + tmpl);
    path_ = tmpl;
    StopSignals::RemoveOnForcedStop(path_);
}

ScratchDir::~ScratchDir() {
    StopSignals::KeepOnForcedStop(path_);
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
