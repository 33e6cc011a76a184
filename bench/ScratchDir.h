#pragma once
#include <filesystem>

// A fresh directory under the system's temporary folder ($TMPDIR, else /tmp), removed with
// everything in it when the object goes. Benchmarks keep all their files here and never
// touch the user's data folder; set TMPDIR to measure another disk.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
