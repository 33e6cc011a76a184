#pragma once

// A banner's size in density-independent pixels.
struct AdSize {
    int width;
    int height;
    static constexpr AdSize Banner() { return {320, 50}; }
    friend bool operator==(const AdSize&, const AdSize&) = default;
};
