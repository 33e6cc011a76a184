/*
 * Both directions run OpenSSL's EVP block functions on a string sized up front, then cut it to the
 * real length.
 */
#include "util/Base64.h"

#include <openssl/evp.h>

#include <stdexcept>

std::string Base64::Encode(std::string_view bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    // EVP_EncodeBlock also writes a closing zero byte, which lands on the string's own terminator
    // and is not counted in the result. 5 input bytes give 4 * (7 / 3) = 8 characters.
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::string Base64::Decode(std::string_view text) {
    // EVP_DecodeBlock skips surrounding white space and keeps the padding's zero bytes, so
    // the form is checked here and the padding taken off afterwards.
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    const auto isAlphabet = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
               c == '/';
    };
    bool wellFormed = text.size() % 4 == 0;
    // The loop stops before the padding, so an "=" anywhere else is rejected.
    for (std::size_t i = 0; wellFormed && i < text.size() - padding; ++i) wellFormed = isAlphabet(text[i]);
    if (!wellFormed) throw std::invalid_argument("not valid Base64 text");

    std::string bytes(text.size() / 4 * 3, '\0');
    const int decoded =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (decoded < 0) throw std::invalid_argument("not valid Base64 text");
    // "TQ==" decodes to 3 bytes; taking off its padding of 2 leaves the single byte "M".
    bytes.resize(static_cast<std::size_t>(decoded) - padding);
    return bytes;
}
