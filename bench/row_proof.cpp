// Proves that every row of the courses of seeds 0 to N-1 up to a height can be passed
// (bot/RowProof.h) and prints the figures and the time; exits 1 naming every row that cannot.
//   row_proof [SEEDS [HEIGHT]]     (200 seeds to 20,000 units by default)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bot/RowProof.h"

int main(int argc, char** argv) {
    const long seeds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 200;
    const long height = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 20000;
    if (seeds <= 0 || height <= 0 || seeds > 1'000'000 || height > 1'000'000) {
        std::fprintf(stderr, "usage: row_proof [SEEDS [HEIGHT]] (positive, at most 1000000)\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    RowProof proof;
    const RowProof::Result result = proof.Prove(static_cast<std::uint32_t>(seeds), static_cast<int>(height));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result.rows < seeds) {
        std::fprintf(stderr, "row_proof: no rows were searched\n");
        return 1;
    }
    for (const RowProof::Impassable& row : result.impassable)
        std::printf("impassable: seed %u, the row at height %d\n", row.seed, row.height);
    std::printf(
        "%ld seeds to %ld units: %ld rows, %ld row shapes searched, %ld states, %zu impassable, %.2f s\n",
        seeds, height, result.rows, result.searches, result.states, result.impassable.size(), seconds);
    return result.impassable.empty() ? 0 : 1;
}
