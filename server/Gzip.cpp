/*
 * Packs bytes into a gzip stream and unpacks one again within a size limit, both through zlib and
 * from memory to memory.
 */
#include "server/Gzip.h"

#include <zlib.h>

#include <stdexcept>

namespace gzip {

std::string Pack(std::string_view bytes) {
    z_stream stream{};
    // 15 is the largest window, and adding 16 selects the gzip wrapper instead of zlib's.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: no memory");
    // deflateBound covers the worst case, so one deflate call with Z_FINISH can end the stream;
    // the spare bytes are cut off below.
    std::string packed(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

Unpacked Unpack(std::string_view packed, std::size_t limit) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) throw std::runtime_error("gzip: no memory");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    Unpacked out;
    char chunk[64 * 1024];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        // Input that ends too early makes no more progress and leaves the loop with Z_BUF_ERROR,
        // which becomes NotGzip.
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.bytes.append(chunk, sizeof chunk - stream.avail_out);
        // Tested after each chunk, so the output overshoots the limit by at most 64 KiB before it
        // is dropped.
        if (out.bytes.size() > limit) {
            inflateEnd(&stream);
            return {Unpacked::Result::TooLarge, {}};
        }
    }
    inflateEnd(&stream);
    // One whole stream, nothing after it.
    if (status != Z_STREAM_END || stream.avail_in != 0) return {Unpacked::Result::NotGzip, {}};
    return out;
}

}  // namespace gzip
