#pragma once
#include <httplib.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// A player's side of the API over HTTP, for the tests and the load command: a player's
// credentials, its tickets, its submissions and their verdicts.
class BoardClient {
public:
    struct Answer {
        int status = 0;  // 0 when no answer came
        nlohmann::json body;
        std::string retryAfter;
    };

    BoardClient(const std::string& host, int port);

    // A fresh player (random id and secret), registered under `name`.
    Answer Register(const std::string& name);
    const std::string& player() const { return player_; }
    const std::string& secret() const { return secret_; }
    void setCredentials(std::string player, std::string secret);

    Answer Ticket();
    Answer Submit(const std::string& ticket, const std::string& gzippedReplay);
    Answer Get(const std::string& path);
    // Polls the run until it is accepted or refused (false after `seconds`).
    std::optional<Answer> Verdict(std::int64_t run, double seconds = 60);

    // Records a bot run of `gameSeconds` (at most) on `seed` with the game program; the
    // replay's bytes. With `daily`, the run climbs that date's daily course.
    static std::string RecordBotRun(const std::filesystem::path& game, std::uint32_t seed, double gameSeconds,
                                    const std::string& daily = "");

private:
    Answer send(const httplib::Result& result) const;
    httplib::Headers credentials() const;

    httplib::Client http_;
    std::string player_, secret_;
};
