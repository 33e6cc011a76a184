/*
 * Checks a gzip writer that can hand out a complete file at any point, and the decompressor that
 * reads such files back. Text goes in through Append; FileWith returns the file so far with an
 * ending added, and that ending does not show up in later files. Decompress takes a size limit and
 * throws Gzip::Error for input it refuses.
 */
#include "platform/replay/Gzip.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string sampleLines(int count) {
    std::string text;
    // For i = 1 the line is {"f":1,"mono":[[0.016000,1]]}, as to_string prints six decimals.
    for (int i = 0; i < count; ++i)
        text += R"({"f":)" + std::to_string(i) + R"(,"mono":[[)" + std::to_string(i * 0.016) + ",1]]}\n";
    return text;
}

// A file can be taken at any moment; the writer goes on as if it had not been.
TEST(Gzip, AFileTakenMidwayHoldsWhatCameBeforeAndTheWriterGoesOn) {
    Gzip::Writer writer;
    const std::string first = sampleLines(2000), second = sampleLines(300);
    writer.Append(first);
    const std::string midway = writer.FileWith("{\"end\":1}\n");
    writer.Append(second);
    const std::string whole = writer.FileWith("");
    EXPECT_TRUE(Gzip::Is(midway));
    EXPECT_EQ(Gzip::Decompress(midway, 1 << 20), first + "{\"end\":1}\n");
    EXPECT_EQ(Gzip::Decompress(whole, 1 << 20), first + second);
    EXPECT_EQ(writer.textBytes(), first.size() + second.size());
    EXPECT_LT(whole.size(), (first.size() + second.size()) / 5) << "lines alike compress well";
}

// What decompression refuses, and why it says.
TEST(Gzip, ABombDamageACutAndTrailingBytesAreRefusedSayingWhich) {
    Gzip::Writer bomb;
    bomb.Append(std::string(8 << 20, 'x'));  // 8 MiB of one letter: some 8 KiB compressed
    Gzip::Writer small;
    small.Append(sampleLines(500));
    const std::string good = small.FileWith("");
    std::string damaged = good;
    // XOR with a nonzero value is sure to change the byte.
    damaged[damaged.size() / 2] ^= 0x55;
    struct Case {
        const char* what;
        std::string file;
        std::size_t limit;
        const char* says;
    };
    // Cutting 9 bytes takes gzip's 8 byte trailer and one byte before it.
    const Case cases[] = {
        {"a bomb", bomb.FileWith(""), 1 << 20, "more than 1 MiB once decompressed"},
        {"damaged", damaged, 1 << 20, "damaged"},
        {"cut short", good.substr(0, good.size() - 9), 1 << 20, "cut short"},
        {"trailing bytes", good + "more", 1 << 20, "bytes after its end"},
        {"no gzip at all", "{\"replay\":\"drone-climb\"}\n", 1 << 20, "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Gzip::Decompress(c.file, c.limit);
            // Reached only if nothing was thrown.
            ADD_FAILURE() << "decompressed";
        } catch (const Gzip::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // The limit is inclusive: exactly 8 MiB passes.
    EXPECT_EQ(Gzip::Decompress(bomb.FileWith(""), 8 << 20).size(), std::size_t{8} << 20)
        << "within its limit";
}
}  // namespace
