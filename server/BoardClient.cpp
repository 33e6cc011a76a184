/*
 * Plays one player against the board over HTTP and records bot runs to submit. Requests that act
 * for the player carry the id and secret held here, so Register or setCredentials has to come
 * before Ticket and Submit. Replies pass through send, which turns them into an Answer even when
 * the connection failed. A full round is Register, Ticket, RecordBotRun, Submit and then Verdict
 * with the new run's id.
 */
#include "server/BoardClient.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/system/FileText.h"
#include "platform/system/ScratchDir.h"
#include "server/Credentials.h"

BoardClient::BoardClient(const std::string& host, int port) : http_(host, port) {
    http_.set_connection_timeout(10);
    http_.set_read_timeout(30);
    http_.set_tcp_nodelay(true);
}

// Sends nothing, so an already registered player can be taken up again.
void BoardClient::setCredentials(std::string player, std::string secret) {
    player_ = std::move(player);
    secret_ = std::move(secret);
}

httplib::Headers BoardClient::credentials() const {
    return {{"Authorization", "Bearer " + player_ + ":" + secret_}};
}

// Parsing runs without exceptions: a body that is no JSON becomes a discarded value, and the
// status still reaches the caller.
BoardClient::Answer BoardClient::send(const httplib::Result& result) const {
    if (!result) return {};
    Answer answer{result->status, nlohmann::json::parse(result->body, nullptr, false),
                  result->get_header_value("Retry-After")};
    return answer;
}

BoardClient::Answer BoardClient::Register(const std::string& name) {
    // The new credentials are in place before the request goes out, so player() names the new id
    // even if the registration fails.
    setCredentials(credentials::RandomHex(16), credentials::RandomHex(32));
    return send(http_.Put("/players/" + player_, credentials(), nlohmann::json{{"name", name}}.dump(),
                          "application/json"));
}

BoardClient::Answer BoardClient::Ticket() {
    return send(http_.Post("/tickets", credentials(), "{}", "application/json"));
}

BoardClient::Answer BoardClient::Submit(const std::string& ticket, const std::string& gzippedReplay) {
    // The ticket travels as a header because the body is the raw gzip bytes.
    httplib::Headers headers = credentials();
    headers.emplace("Ticket", ticket);
    return send(http_.Post("/runs", headers, gzippedReplay, "application/gzip"));
}

BoardClient::Answer BoardClient::Get(const std::string& path) {
    return send(http_.Get(path.c_str()));
}

std::optional<BoardClient::Answer> BoardClient::Verdict(std::int64_t run, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        Answer answer = Get("/runs/" + std::to_string(run));
        // Any status but 200 ends the wait, including 0 for a lost connection, so the caller has
        // to look at the status.
        if (answer.status != 200 || answer.body.value("state", "") == "accepted") return answer;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

std::string BoardClient::RecordBotRun(const std::filesystem::path& game, std::uint32_t seed,
                                      double gameSeconds, const std::string& daily) {
    ScratchDir scratch("drone-climb-board-run");
    const std::filesystem::path file = scratch.path() / "run.replay";
    std::vector<std::string> arguments = {game.string(),
                                          "--bot",
                                          "1",
                                          "--seed",
                                          std::to_string(seed),
                                          "--time-limit",
                                          std::to_string(gameSeconds),
                                          "--record",
                                          file.string()};
    if (!daily.empty()) arguments.insert(arguments.end(), {"--daily", daily});
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int nothing = ::open("/dev/null", O_WRONLY);
        // Only standard output is dropped; the game's error messages still reach the caller's
        // terminal.
        dup2(nothing, 1);
        execv(argv[0], argv.data());
        // Reached only when execv fails; the 127 makes the parent throw below.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the bot run failed");
    return FileText::Read(file, std::size_t{64} << 20);
}
