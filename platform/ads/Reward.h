#pragma once
#include <string>

// What a rewarded ad gives once it has been watched to its end.
struct Reward {
    std::string Type;
    double Amount = 0;
};
