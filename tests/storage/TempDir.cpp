/*
 * Makes a uniquely named directory with mkdtemp, which fills in the X's of the template in place,
 * and deletes it on destruction.
 */
#include "tests/storage/TempDir.h"

#include <stdlib.h>

#include <stdexcept>

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "storage-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary directory");
    path_ = std::filesystem::canonical(tmpl);
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
