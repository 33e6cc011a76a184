#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The server's key and what it signs, and the players' credentials.
namespace credentials {

// The key in `file` (64 hex digits), made with mode 0600 when the file is absent. A file
// that others may read, or that holds no key, is a std::runtime_error naming it.
std::string LoadOrCreateKey(const std::filesystem::path& file);

// The system clock in milliseconds since the epoch, as tickets and runs keep it.
std::int64_t NowMs();

std::string Hex(std::string_view bytes);
std::string RandomHex(std::size_t bytes);
std::string Sha256(std::string_view bytes);
std::string HmacSha256Hex(std::string_view key, std::string_view message);
// Compares in a time that does not depend on where they differ.
bool SameBytes(std::string_view a, std::string_view b);

constexpr std::int64_t kTicketLifeMs = std::int64_t{6} * 60 * 60 * 1000;

// A ticket fixes the seed a run is recorded with, for one player, from its issue time:
// "SEED.ISSUED.TAG", the tag an HMAC-SHA256 of the player, seed and time under the key.
struct Ticket {
    std::uint32_t seed = 0;
    std::int64_t issued = 0;  // ms since the epoch
    std::string tag;
};
std::string IssueTicket(std::string_view key, const std::string& player, const Ticket& ticket);
// The ticket in `text` when it is the server's, for this player and not expired; otherwise
// the reason it is refused.
struct TicketCheck {
    std::optional<Ticket> ticket;
    std::string refusal;
};
TicketCheck CheckTicket(std::string_view key, const std::string& player, const std::string& text,
                        std::int64_t now);

// A player id is 32 lowercase hex digits, a secret 64.
bool IsPlayerId(std::string_view text);
bool IsSecret(std::string_view text);
// The credentials of `Authorization: Bearer PLAYER:SECRET`, when well formed.
struct Bearer {
    std::string player;
    std::string secret;
};
std::optional<Bearer> ParseBearer(std::string_view header);

// Why a display name is refused (3 to 20 characters of UTF-8, no control or bidi
// embedding, override or isolate characters), or none.
std::optional<std::string> NameRefusal(std::string_view name);

}  // namespace credentials
