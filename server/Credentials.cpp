/*
 * Makes the server's signing key, signs and checks tickets with it, and judges the credentials and
 * display names that arrive as text. The functions keep no state: the caller holds the key from
 * LoadOrCreateKey and hands it to IssueTicket and CheckTicket, which both compute the tag with
 * tagOf and so agree on the signed text. HMAC digests and random bytes leave through Hex, whose
 * lowercase digits are the ones allHex accepts. Bad input is answered with an empty optional or a
 * reason, while a failing key file or random source throws.
 */
#include "server/Credentials.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <stdexcept>

#include "platform/system/FileText.h"

namespace credentials {
namespace {
bool allHex(std::string_view text, std::size_t length) {
    return text.size() == length && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

template <class T>
bool number(std::string_view text, T& value) {
    // from_chars refuses a leading space or plus sign and values out of T's range, and stops at
    // the first foreign character: for "12x" end points at the x, so the text is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::string tagOf(std::string_view key, const std::string& player, std::uint32_t seed, std::int64_t issued) {
    // The separators keep neighbouring fields apart: seed 1 with time 23 signs "1|23", seed 12
    // with time 3 signs "12|3".
    return HmacSha256Hex(key, "ticket|" + player + "|" + std::to_string(seed) + "|" + std::to_string(issued));
}

// The code points of `text`, or none when it is not UTF-8 (overlong forms and surrogates included).
std::optional<std::u32string> decodeUtf8(std::string_view text) {
    std::u32string points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        if (length == 0 || i + length > text.size()) return std::nullopt;
        // The mask leaves the lead byte's payload: for 0xC3 0xA9 it is 0x1f, giving 3, and the
        // loop makes (3 << 6) | 0x29 = 0xE9.
        char32_t point = length == 1 ? lead : lead & (0x7f >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 2) return std::nullopt;
            point = (point << 6) | (next & 0x3f);
        }
        // Indexed by length, the least point that needs so many bytes: 0xC0 0x80 decodes to 0,
        // below 0x80, and is refused.
        constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < kLeast[length] || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
            return std::nullopt;
        points.push_back(point);
        i += length;
    }
    return points;
}
}  // namespace

std::string LoadOrCreateKey(const std::filesystem::path& file) {
    // O_EXCL makes the test for the file and its creation one step, so an existing key is not
    // overwritten; EEXIST leads on to reading it.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const std::string key = RandomHex(32);
        const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
                             ::write(fd, "\n", 1) == 1 && ::fsync(fd) == 0;
        ::close(fd);
        if (!written) throw std::runtime_error(file.string() + " cannot be written");
    } else if (errno != EEXIST) {
        throw std::runtime_error(file.string() + " cannot be made");
    }
    struct stat info {};
    // Checked for a new file too; 077 covers group and others, so 0640 leaves 040 and is refused.
    if (::stat(file.c_str(), &info) != 0 || (info.st_mode & 077) != 0)
        throw std::runtime_error(file.string() + " may be read by others: make it mode 0600 (chmod 600)");
    std::string key = FileText::Read(file, 1024);
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
    if (!allHex(key, 64)) throw std::runtime_error(file.string() + " holds no key (64 hex digits)");
    return key;
}

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        // Without the cast a byte above 0x7f, negative where char is signed, would give a negative
        // index.
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

std::string RandomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("no random bytes to be had");
    return Hex(raw);
}

// Returns the 32 raw bytes, not hex digits.
std::string Sha256(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string HmacSha256Hex(std::string_view key, std::string_view message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
    return Hex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

bool SameBytes(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Ignores ticket.tag and signs afresh. The player is signed but not written out, so CheckTicket
// must be given the same one.
std::string IssueTicket(std::string_view key, const std::string& player, const Ticket& ticket) {
    return std::to_string(ticket.seed) + "." + std::to_string(ticket.issued) + "." +
           tagOf(key, player, ticket.seed, ticket.issued);
}

TicketCheck CheckTicket(std::string_view key, const std::string& player, const std::string& text,
                        std::int64_t now) {
    const auto first = text.find('.');
    // Without a first dot the search must stop here, since npos + 1 wraps to 0.
    const auto second = first == std::string::npos ? first : text.find('.', first + 1);
    Ticket ticket;
    if (second == std::string::npos || !number(std::string_view(text).substr(0, first), ticket.seed) ||
        !number(std::string_view(text).substr(first + 1, second - first - 1), ticket.issued))
        return {std::nullopt, "the ticket is forged"};
    ticket.tag = text.substr(second + 1);
    // The tag is compared before the expiry is judged, as until it matches the issue time is just
    // the sender's word.
    if (!SameBytes(ticket.tag, tagOf(key, player, ticket.seed, ticket.issued)))
        return {std::nullopt, "the ticket is forged"};
    // An age of exactly kTicketLifeMs, 21,600,000 ms, still passes.
    if (now - ticket.issued > kTicketLifeMs) return {std::nullopt, "the ticket has expired"};
    return {ticket, ""};
}

bool IsPlayerId(std::string_view text) {
    return allHex(text, 32);
}
bool IsSecret(std::string_view text) {
    return allHex(text, 64);
}

std::optional<Bearer> ParseBearer(std::string_view header) {
    constexpr std::string_view kScheme = "Bearer ";
    if (header.substr(0, kScheme.size()) != kScheme) return std::nullopt;
    header.remove_prefix(kScheme.size());
    const auto colon = header.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    Bearer bearer{std::string(header.substr(0, colon)), std::string(header.substr(colon + 1))};
    // A second colon stays in the secret, where IsSecret refuses it.
    if (!IsPlayerId(bearer.player) || !IsSecret(bearer.secret)) return std::nullopt;
    return bearer;
}

std::optional<std::string> NameRefusal(std::string_view name) {
    const auto points = decodeUtf8(name);
    if (!points) return "the name is not UTF-8";
    // Counts code points, not bytes: "Zoë" is four bytes in composed form but three characters,
    // and passes.
    if (points->size() < 3 || points->size() > 20) return "the name must have 3 to 20 characters";
    for (const char32_t c : *points) {
        if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029)
            return "the name has a control character";
        if ((c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069))
            return "the name has a bidi override character";
    }
    return std::nullopt;
}

}  // namespace credentials
