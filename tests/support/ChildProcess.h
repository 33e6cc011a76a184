#pragma once
#include <filesystem>
#include <functional>
#include <string>

// Runs code in a forked child, as a fresh launch of the game would: the process-wide
// stores and settings start unset there. The child works in the given data directory and
// hands back a text for the test to compare.
class ChildProcess {
public:
    // The body's text; "threw: <message>" when it throws, "ended abnormally" when it dies.
    static std::string Run(const std::filesystem::path& dataDir, const std::function<std::string()>& body);
};
