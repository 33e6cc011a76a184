#pragma once
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// gzip files (RFC 1952, by zlib) of the replays the game keeps.
class Gzip {
public:
    // A gzip file that is damaged, cut short or larger than allowed once decompressed.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Compresses text as it is appended, so that a long recording costs its compressed size
    // in memory and a file of it can be finished at any moment without compressing it anew.
    class Writer {
    public:
        Writer();
        ~Writer();
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;

        void Append(std::string_view text);
        // The whole gzip file of everything appended followed by `tail`; the writer goes on
        // as if `tail` had not been given.
        std::string FileWith(std::string_view tail) const;
        // The uncompressed size of what was appended, and the compressed bytes held.
        std::size_t textBytes() const { return textBytes_; }
        std::size_t heldBytes() const { return compressed_.size(); }

    private:
        struct Stream;
        std::unique_ptr<Stream> stream_;
        std::string compressed_;
        std::size_t textBytes_ = 0;
    };

    static bool Is(std::string_view bytes);
    // The text of a whole gzip file, decompressed up to `limit` bytes: more (a gzip bomb),
    // damage, a file cut short or anything after its end is an Error saying which.
    static std::string Decompress(std::string_view gzip, std::size_t limit);
};
