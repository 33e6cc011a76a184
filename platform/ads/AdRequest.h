#pragma once
#include <map>
#include <string>
#include <vector>

// What an ad load asks for. The game sends empty requests.
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};
