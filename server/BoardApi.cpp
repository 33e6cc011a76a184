/*
 * Serves players, tickets, run submissions and score boards as JSON over HTTP. A client registers
 * with a PUT, asks for a ticket, posts a gzipped replay under that ticket and then reads the run's
 * state by its id. The handlers run on the server's pool threads and share store_, which they
 * touch only while holding storeMutex_. Refusals carry a JSON "reason".
 */
#include "server/BoardApi.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <regex>

#include "platform/replay/ReplayFile.h"
#include "server/Credentials.h"
#include "server/Gzip.h"

namespace {
using Json = nlohmann::json;

void answer(httplib::Response& response, int status, const Json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& response, int status, const std::string& reason) {
    answer(response, status, Json{{"reason", reason}});
}

// Checks the form and the ranges of month and day, not the length of the month: 2024-13-01 fails,
// while 2024-02-31 passes.
bool isDate(const std::string& text) {
    static const std::regex kDate("[0-9]{4}-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])");
    return std::regex_match(text, kDate);
}

std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // Filled into a local struct, since gmtime's shared buffer could be overwritten by another
    // handler thread. Being UTC, the date does not depend on the server's time zone.
    gmtime_r(&now, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}
}  // namespace

void BoardApi::Mount(httplib::Server& server) {
    server.set_payload_max_length(kMaxBody);
    server.set_tcp_nodelay(true);
    // A connection holds its thread while it is kept open: threads enough for many clients.
    server.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    server.Put(R"(/players/([0-9a-f]{32}))", [this](const auto& q, auto& r) { putPlayer(q, r); });
    server.Post("/tickets", [this](const auto& q, auto& r) { postTicket(q, r); });
    server.Post("/runs", [this](const auto& q, auto& r) { postRun(q, r); });
    // The pattern is also the number check for getRun: at most 18 digits, so the largest id,
    // 999999999999999999, fits the 64-bit integer it is parsed into.
    server.Get(R"(/runs/([0-9]{1,18}))", [this](const auto& q, auto& r) { getRun(q, r); });
    server.Get(R"(/boards/(all|daily))", [this](const auto& q, auto& r) { getBoard(q, r); });
    server.Get("/health", [this](const auto& q, auto& r) { getHealth(q, r); });
    // httplib's own answers (an unknown path, a body over the limit) get a reason as well.
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // A handler's own refusal reaches this point with its body already set and must keep its
        // more exact reason.
        if (!response.body.empty()) return;
        refuse(response, response.status,
               response.status == 413   ? "the body is larger than 2 MiB"
               : response.status == 404 ? "no such resource"
                                        : "the request was refused");
    });
}

// Returns the player's id, or writes the 401 itself and returns nothing, so a caller only has to
// return. A malformed header, an unknown player and a wrong secret get the same answer, which does
// not reveal whether the id exists. The lock is released on return; callers take it again for
// their own store work.
std::optional<std::string> BoardApi::authenticated(const httplib::Request& request,
                                                   httplib::Response& response) {
    const auto bearer = credentials::ParseBearer(request.get_header_value("Authorization"));
    if (bearer) {
        const std::lock_guard lock(storeMutex_);
        const auto player = store_.player(bearer->player);
        if (player && credentials::SameBytes(player->secretHash, credentials::Sha256(bearer->secret)))
            return bearer->player;
    }
    refuse(response, 401, "unknown player or wrong secret");
    return std::nullopt;
}

// Registers a player or changes the name of a known one. The first PUT for an id fixes its secret,
// as a hash; later ones must bring the same secret. The id in the path must be the one in the
// Authorization header.
void BoardApi::putPlayer(const httplib::Request& request, httplib::Response& response) {
    const std::string id = request.matches[1];
    const auto bearer = credentials::ParseBearer(request.get_header_value("Authorization"));
    if (!bearer || bearer->player != id) return refuse(response, 401, "unknown player or wrong secret");
    // With exceptions turned off, malformed JSON gives a discarded value, which is not an object
    // and so falls into the 400 below.
    const Json body = Json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("name") || !body["name"].is_string())
        return refuse(response, 400, "the body must be a JSON object with a \"name\"");
    const std::string name = body["name"];
    if (const auto why = credentials::NameRefusal(name)) return refuse(response, 400, *why);
    const std::string hash = credentials::Sha256(bearer->secret);
    // Held over both the lookup and the write, so two first PUTs for one id cannot both find it
    // unknown and overwrite each other's secret.
    const std::lock_guard lock(storeMutex_);
    const auto known = store_.player(id);
    if (known && !credentials::SameBytes(known->secretHash, hash))
        return refuse(response, 401, "unknown player or wrong secret");
    store_.PutPlayer({id, hash, name}, credentials::NowMs());
    answer(response, known ? 200 : 201, Json{{"player", id}, {"name", name}});
}

// Issues a ticket bound to the player through key_. Nothing is written to the store here; a ticket
// is first recorded when a run is submitted with it.
void BoardApi::postTicket(const httplib::Request& request, httplib::Response& response) {
    const auto player = authenticated(request, response);
    if (!player) return;
    credentials::Ticket ticket;
    ticket.seed = static_cast<std::uint32_t>(std::stoul(credentials::RandomHex(4), nullptr, 16));
    ticket.issued = credentials::NowMs();
    answer(response, 201,
           Json{{"ticket", credentials::IssueTicket(key_, *player, ticket)},
                {"seed", ticket.seed},
                {"issued", ticket.issued},
                {"expires", ticket.issued + credentials::kTicketLifeMs}});
}

// The checks run in a deliberate order. The address limit comes before authentication, so attempts
// with wrong credentials count against it too; the player limit needs the id that authentication
// yields. The ticket is checked before the body is unpacked, which spares that work for a bad
// ticket, and the store is changed last.
void BoardApi::postRun(const httplib::Request& request, httplib::Response& response) {
    const auto now = std::chrono::steady_clock::now();
    if (const long wait = perAddress_.Take(request.remote_addr, now)) {
        response.set_header("Retry-After", std::to_string(wait));
        return refuse(response, 429, "too many submissions from this address");
    }
    const auto player = authenticated(request, response);
    if (!player) return;
    if (const long wait = perPlayer_.Take(*player, now)) {
        response.set_header("Retry-After", std::to_string(wait));
        return refuse(response, 429, "too many submissions from this player");
    }
    // Wall-clock time, as the ticket's issue time is; the steady clock above serves only the two
    // rate limits.
    const std::int64_t submitted = credentials::NowMs();
    const auto check = credentials::CheckTicket(key_, *player, request.get_header_value("Ticket"), submitted);
    if (!check.ticket) return refuse(response, 422, check.refusal);
    // Unpacked only to prove that the body is valid gzip within the size limit. What is stored
    // below is the body as sent, still packed.
    const gzip::Unpacked unpacked = gzip::Unpack(request.body, ReplayFile::kMaxSize);
    if (unpacked.result == gzip::Unpacked::Result::TooLarge)
        return refuse(response, 413, "the replay is larger than 64 MiB unpacked");
    if (unpacked.result != gzip::Unpacked::Result::Ok)
        return refuse(response, 400, "the body must be a gzipped replay");
    const std::lock_guard lock(storeMutex_);
    // The ticket is used up only here, so a submission refused earlier, for instance for a broken
    // gzip body, leaves it usable. No id back means the ticket was already used.
    const auto id = store_.AddRun(
        {*player, check.ticket->tag, check.ticket->seed, check.ticket->issued, submitted, request.body});
    if (!id) return refuse(response, 422, "the ticket was used already");
    // 202 rather than 201, because the run is only queued; its result is read later through
    // getRun.
    answer(response, 202, Json{{"id", *id}, {"state", "queued"}});
}

void BoardApi::getRun(const httplib::Request& request, httplib::Response& response) {
    const std::int64_t id = std::stoll(request.matches[1]);
    const std::lock_guard lock(storeMutex_);
    const auto status = store_.status(id);
    if (!status) return refuse(response, 404, "no run " + std::to_string(id));
    Json body{{"id", id}, {"state", status->state}};
    // A refused run answers 422 although the lookup succeeded, with its id and state beside the
    // reason. Other states answer 200, and only an accepted run has a score and a rank.
    if (status->state == "refused") {
        body["reason"] = status->reason;
        return answer(response, 422, body);
    }
    if (status->state == "accepted") {
        body["score"] = status->score;
        body["rank"] = status->rank;
        // An empty daily date marks a run of the all-time board, which then gets no "date" field.
        body["board"] = status->daily.empty() ? "all" : "daily";
        body["list"] = status->list;
        if (!status->daily.empty()) body["date"] = status->daily;
    }
    answer(response, 200, body);
}

// Checks the whole query before taking the lock, so a bad request never waits for the store. The
// list defaults to "plain" and the daily date to today in UTC; a date on the "all" board is
// refused rather than ignored.
void BoardApi::getBoard(const httplib::Request& request, httplib::Response& response) {
    const std::string board = request.matches[1];
    BoardStore::BoardQuery query;
    query.list = request.has_param("list") ? request.get_param_value("list") : "plain";
    if (query.list != "plain" && query.list != "continued" && query.list != "assisted")
        return refuse(response, 400, "list must be plain, continued or assisted");
    if (request.has_param("around")) {
        query.around = request.get_param_value("around");
        if (!credentials::IsPlayerId(*query.around))
            return refuse(response, 400, "around must be a player id");
    }
    Json body{{"board", board}, {"list", query.list}};
    if (board == "daily") {
        const std::string date = request.has_param("date") ? request.get_param_value("date") : today();
        if (!isDate(date)) return refuse(response, 400, "date must be YYYY-MM-DD");
        query.daily = date;
        body["date"] = date;
    } else if (request.has_param("date")) {
        return refuse(response, 400, "only the daily board has a date");
    }
    Json entries = Json::array();
    {
        // The lock covers only reading the entries; the answer is serialized after its release, so
        // other handlers do not wait for that.
        const std::lock_guard lock(storeMutex_);
        for (const auto& entry : store_.board(query))
            entries.push_back({{"rank", entry.rank},
                               {"player", entry.player},
                               {"name", entry.name},
                               {"score", entry.score}});
    }
    body["entries"] = entries;
    answer(response, 200, body);
}

// The counts are taken in one call under the lock. The answer therefore also waits while another
// handler holds the store.
void BoardApi::getHealth(const httplib::Request&, httplib::Response& response) {
    const std::lock_guard lock(storeMutex_);
    const auto counts = store_.counts();
    answer(response, 200,
           Json{{"status", "ok"},
                {"queued", counts.queued},
                {"verifying", counts.verifying},
                {"accepted", counts.accepted},
                {"refused", counts.refused}});
}
