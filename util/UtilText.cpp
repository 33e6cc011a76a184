/*
 * Rotates, capitalises and digests text, each function building a new string and leaving its
 * argument untouched. The rotation works on single bytes, the capitalisation on the first whole
 * code point, and the digest on an ASCII reduction of the text.
 */
#include "util/UtilText.h"

#include <openssl/evp.h>

#include <locale>
#include <stdexcept>

#include "util/TextCodec.h"

std::optional<std::string> Util::ROT47Str(const std::optional<std::string>& value) {
    if (!value || value->empty()) return value;
    std::string text = *value;
    for (char& c : text) {
        const auto code = static_cast<unsigned char>(c);
        // 'A' (65) becomes 33 + 79 = 112, 'p'; 'p' gives 126 mod 94 = 32 and so returns to 65.
        if (code >= 33 && code <= 126) c = static_cast<char>(33 + (code + 14) % 94);
    }
    return text;
}

std::optional<std::string> Util::ToTitleCase(const std::optional<std::string>& word) {
    if (!word || word->empty()) return word;
    std::size_t rest = 0;
    const std::optional<char32_t> first = TextCodec::NextCodePoint(*word, rest);
    if (!first) return word;  // a malformed first byte has no case
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(std::locale());
    std::string titled;
    TextCodec::AppendUtf8(titled, static_cast<char32_t>(ctype.toupper(static_cast<wchar_t>(*first))));
    // rest now points just past the first code point, so a multi-byte first character is replaced
    // whole, even if its upper-case form has another length.
    titled.append(*word, rest);
    return titled;
}

std::string Util::SHA1Encode(std::string_view plainText) {
    const std::string ascii = TextCodec::ToAscii(plainText);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(ascii.data(), ascii.size(), digest, &length, EVP_sha1(), nullptr))
        throw std::runtime_error("SHA-1 could not be computed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0F];
    }
    return hex;
}
