/*
 * Wraps zlib's streaming calls, moving data through a fixed chunk on the stack into a growing
 * string. A Writer keeps one compressor open across appends and finishes a copy of it whenever a
 * file is wanted, while Decompress runs a whole file in one go and checks its size and its end.
 */
#include "platform/replay/Gzip.h"

#include <zlib.h>

#include "platform/system/FileText.h"

namespace {
// Window bits that make zlib write and read the gzip wrapper.
constexpr int kGzipWindow = 15 + 16;
constexpr std::size_t kChunk = 64 * 1024;

// Runs deflate over the input until it is consumed (and, with Z_FINISH, the stream ended),
// appending what comes out.
void deflateInto(z_stream& stream, std::string_view input, int flush, std::string& out) {
    // The cast only satisfies zlib's field type; deflate does not write to its input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    char chunk[kChunk];
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        const int status = deflate(&stream, flush);
        if (status == Z_STREAM_ERROR) throw Gzip::Error("gzip: the compressor failed");
        out.append(chunk, sizeof chunk - stream.avail_out);
        // Without Z_FINISH, room left in the chunk shows that the input is used up, while a full
        // chunk may have more waiting behind it. If nothing was, the next round gets Z_BUF_ERROR
        // with the chunk untouched, which is no failure and returns here.
        if (flush == Z_FINISH ? status == Z_STREAM_END : stream.avail_out != 0) return;
    }
}
}  // namespace

struct Gzip::Writer::Stream {
    z_stream z{};
    // Also runs when the setup or the copy failed; on a zeroed stream deflateEnd just returns an
    // error code.
    ~Stream() { deflateEnd(&z); }
};

Gzip::Writer::Writer() : stream_(std::make_unique<Stream>()) {
    if (deflateInit2(&stream_->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw Error("gzip: the compressor cannot start (out of memory)");
}

Gzip::Writer::~Writer() = default;

void Gzip::Writer::Append(std::string_view text) {
    deflateInto(stream_->z, text, Z_NO_FLUSH, compressed_);
    textBytes_ += text.size();
}

std::string Gzip::Writer::FileWith(std::string_view tail) const {
    Stream copy;
    if (deflateCopy(&copy.z, &stream_->z) != Z_OK) throw Error("gzip: the compressor cannot be copied");
    // compressed_ has only what the compressor has put out so far; the text it still holds back is
    // in the copied state and comes out with the tail.
    std::string file = compressed_;
    deflateInto(copy.z, tail, Z_FINISH, file);
    return file;
}

bool Gzip::Is(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
           static_cast<unsigned char>(bytes[1]) == 0x8b;
}

std::string Gzip::Decompress(std::string_view gzip, std::size_t limit) {
    z_stream z{};
    if (inflateInit2(&z, kGzipWindow) != Z_OK) throw Error("gzip: the decompressor cannot start");
    struct End {
        z_stream& z;
        ~End() { inflateEnd(&z); }
    } end{z};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
    z.avail_in = static_cast<uInt>(gzip.size());
    std::string text;
    char chunk[kChunk];
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        const int status = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = sizeof chunk - z.avail_out;
        // Tested before the append, so the text never grows past the limit and the excess is at
        // most one chunk.
        if (text.size() + produced > limit)
            throw Error("it holds more than " + FileText::SizeText(limit) + " once decompressed");
        text.append(chunk, produced);
        if (status == Z_STREAM_END) break;
        if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR)
            throw Error(std::string("it is damaged (") + (z.msg ? z.msg : "not gzip data") + ")");
        // Input gone with room left in the chunk means that the stream's end never came; an empty
        // input ends here as well.
        if (status == Z_BUF_ERROR || (z.avail_in == 0 && z.avail_out != 0)) throw Error("it is cut short");
    }
    // A second gzip member counts as such bytes, so joined gzip files are refused.
    if (z.avail_in != 0) throw Error("it holds bytes after its end");
    return text;
}
