/*
 * Exercises HttpRequest over real loopback sockets. Get and Post return a request that proceeds by
 * itself; a test waits for isDone and then reads status, error, text and headers. Network trouble
 * is reported as error text on the finished request, while headers that cannot be sent make Post
 * throw at once. LoopbackServer answers by path and records what arrived, and the two helper
 * classes below stand for peers that never complete a connection or cannot prove who they are.
 */
#include "platform/net/HttpRequest.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/LoopbackServer.h"

using namespace std::chrono_literals;

namespace {
// Copies by length, so a NUL inside the text is kept.
std::vector<std::uint8_t> toBytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// The assertion leaves only this function: after a timeout the calling test goes on with its own
// checks.
void finish(HttpRequest& request) {
    ASSERT_TRUE(eventually([&] { return request.isDone(); })) << request.url();
}

// A listener whose queue is full: the kernel ignores further connection attempts, so a
// client's connect never completes.
class FullBacklog {
public:
    FullBacklog() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The order matters, and || stops at the first failure. Port 0 lets the kernel choose,
        // getsockname writes the chosen port into address, and connect and port_ then use it. On
        // Linux a backlog of 0 still holds one connection; the filler takes that place, and
        // nothing ever accepts it.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 0) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
            ::connect(filler_, reinterpret_cast<sockaddr*>(&address), size) != 0)
            throw std::runtime_error("cannot set up a full listener");
        port_ = ntohs(address.sin_port);
    }
    ~FullBacklog() {
        ::close(filler_);
        ::close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int port_ = 0;
};

// An HTTPS server whose certificate nobody signed: a verifying client must refuse it.
class SelfSignedServer {
public:
    SelfSignedServer() {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from now for 3600 seconds, so the dates give a client no ground to refuse it.
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, and the signature is made with the certificate's
        // own key: that is what makes it self-signed.
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
        server_ = std::make_unique<httplib::SSLServer>(cert, key);
        // OpenSSL counts references, and the server's context holds its own, so the local ones can
        // be given up here.
        X509_free(cert);
        EVP_PKEY_free(key);
        server_->Get("/echo", [this](const httplib::Request&, httplib::Response& response) {
            served_ = true;
            response.set_content("secret", "text/plain");
        });
        // Binding before the thread starts makes the port known to url() without any waiting on
        // the thread.
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        if (!eventually([this] { return server_->is_running(); }))
            throw std::runtime_error("the TLS server did not start");
    }
    ~SelfSignedServer() {
        // stop() makes listen_after_bind return; a join without it would wait forever, and
        // destroying a thread not yet joined would end the program.
        server_->stop();
        thread_.join();
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/echo"; }
    bool served() const { return served_; }

private:
    std::unique_ptr<httplib::SSLServer> server_;
    // Written on a server thread and read by the test, hence atomic.
    std::atomic<bool> served_ = false;
    int port_ = 0;
    std::thread thread_;
};
}  // namespace

class HttpRequestTest : public ::testing::Test {
protected:
    LoopbackServer server;
};

TEST_F(HttpRequestTest, PostSendsTheBodyBytesAndHeadersExactly) {
    // The length is given because the text holds a NUL: 15 bytes of JSON, counting two for the
    // last letter of the name, then the NUL and the 4 of "tail" make 20. Without it the string
    // would stop at the NUL.
    const std::string body = std::string("{\"name\":\"Zo\xc3\xab\"}\0tail", 20);
    auto request = HttpRequest::Post(server.url("/echo"), toBytes(body),
                                     {{"Content-Type", "application/json"}, {"X-Tag", "a b"}});
    finish(*request);
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->text(), body);

    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].body, body);
    const auto& h = received[0].headers;
    EXPECT_EQ(h.count("Content-Type"), 1u);
    EXPECT_EQ(h.find("Content-Type")->second, "application/json");
    EXPECT_EQ(h.find("Content-Length")->second, std::to_string(body.size()));
    EXPECT_EQ(h.find("X-Tag")->second, "a b");
    // libcurl can add an Expect header to an upload by itself; none may show up here.
    EXPECT_EQ(h.count("Expect"), 0u);
}

TEST_F(HttpRequestTest, PostWithoutContentTypeSendsNoneAndAnEmptyBodyIsSent) {
    auto request = HttpRequest::Post(server.url("/echo"), {}, {});
    finish(*request);
    EXPECT_EQ(request->error(), "");
    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].body, "");
    // libcurl gives a POST a form content type of its own unless told otherwise, so an absent
    // header means that this default was held back.
    EXPECT_EQ(received[0].headers.count("Content-Type"), 0u);
    EXPECT_EQ(received[0].headers.find("Content-Length")->second, "0");
}

TEST_F(HttpRequestTest, GetReadsBinaryBodyAndResponseHeaders) {
    auto request = HttpRequest::Get(server.url("/bytes"));
    finish(*request);
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->status(), 200);
    const std::string_view expected = LoopbackServer::kBytesBody;
    EXPECT_EQ(request->text(), expected);
    ASSERT_EQ(request->bytes().size(), expected.size());
    // char may be signed: without the cast a byte such as 0xFF would compare as -1 against 255.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), request->bytes().begin(),
                           [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; }));
    const auto& headers = request->responseHeaders();
    ASSERT_TRUE(headers.contains("x-twice")) << "names are looked up without regard to case";
    // A header sent twice becomes one entry, its values joined by a comma and a space.
    EXPECT_EQ(headers.find("X-TWICE")->second, "one, two");
    EXPECT_EQ(headers.find("Content-Type")->second, "application/octet-stream");
    EXPECT_EQ(server.received().at(0).method, "GET");
}

TEST_F(HttpRequestTest, FailuresFinishWithAnErrorText) {
    struct Case {
        std::string url;
        long status;
        std::string error;  // exact, or empty: any text
        std::string body;
    };
    // The port of a server that has just been destroyed: a valid number on which nothing listens
    // any more.
    const int closedPort = [] {
        LoopbackServer gone;
        return gone.port();
    }();
    const std::vector<Case> cases = {
        {server.url("/missing"), 404, "HTTP error 404 Not Found", "no such thing"},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", 0, "", ""},
        {"file:///etc/hostname", 0, "", ""},
        {"not a url", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = HttpRequest::Get(c.url);
        finish(*request);
        // Status 0 means that no HTTP response came. A 404 is a response, so it keeps its status
        // and its body beside the error text.
        EXPECT_EQ(request->status(), c.status);
        EXPECT_FALSE(request->error().empty());
        if (!c.error.empty()) {
            EXPECT_EQ(request->error(), c.error);
        }
        EXPECT_EQ(request->text(), c.body);
    }
}

TEST_F(HttpRequestTest, APeerThatNeverAnswersIsEndedByTheLimits) {
    FullBacklog neverAccepts;
    struct Case {
        std::string name;
        std::string url;
        HttpRequest::Limits limits;
        std::string errorMentions;
    };
    // Each case sets one limit and leaves the others at their defaults, and the error must name
    // that one. The connect limit needs a peer that never completes the connection; the other two
    // connect at once and then wait on a silent server.
    const std::vector<Case> cases = {
        {"connect", neverAccepts.url(), {.connect = 200ms}, "ended by the connect limit of 200 ms: "},
        {"low speed",
         server.url("/silent"),
         {.lowSpeedTime = 1s},
         "ended by the low-speed limit of 1 bytes/s over 1 s: "},
        {"total", server.url("/silent"), {.total = 300ms}, "ended by the total limit of 300 ms: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = HttpRequest::Get(c.url, c.limits);
        finish(*request);
        EXPECT_EQ(request->status(), 0);
        EXPECT_TRUE(request->error().starts_with(c.errorMentions)) << request->error();
    }
}

// A body past the request's limit ends it at once, announced or not, whatever the server
// would go on sending; one of the limit's size is whole.
TEST_F(HttpRequestTest, ABodyPastTheLimitEndsTheRequestSayingSo) {
    constexpr std::size_t kMiB = 1024 * 1024;
    struct Case {
        std::string path;
        std::size_t limit;
        std::string error;  // empty: the whole body arrives
    };
    // 16777217 is 16 * 1024 * 1024 + 1, one byte over the default limit, and 1000 against 1001
    // tests the same edge with a small one. The message uses the largest unit that divides the
    // limit evenly: 65536 reads as 64 KiB, 1000 stays in bytes.
    const std::vector<Case> cases = {
        {"/streamed?bytes=16777217", HttpRequest::Limits{}.maxBodyBytes,
         "the response is larger than 16 MiB"},
        {"/sized?bytes=17000000", HttpRequest::Limits{}.maxBodyBytes, "the response is larger than 16 MiB"},
        {"/streamed?bytes=1000", 1000, ""},
        {"/streamed?bytes=1001", 1000, "the response is larger than 1000 bytes"},
        {"/sized?bytes=65537", 64 * 1024, "the response is larger than 64 KiB"},
        {"/streamed?bytes=1073741824", 3 * kMiB, "the response is larger than 3 MiB"},
    };
    EXPECT_EQ(HttpRequest::Limits{}.maxBodyBytes, 16 * kMiB);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = HttpRequest::Get(server.url(c.path), {.maxBodyBytes = c.limit});
        finish(*request);
        EXPECT_EQ(request->error(), c.error);
        // The status stays 200 even when the body is refused, since the headers came before it;
        // the part already received is dropped, so text() is empty.
        EXPECT_EQ(request->status(), 200);
        EXPECT_EQ(request->text().size(), c.error.empty() ? c.limit : 0);
    }
}

// Under a memory limit a body that the memory cannot hold ends its request, in our words,
// and the program goes on; nothing is thrown through libcurl.
TEST(HttpRequestMemory, ABodyTheMemoryCannotHoldEndsTheRequest) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer ends the program at an allocation that fails";
#endif
    // The threadsafe style runs the test program anew for the child instead of only forking, which
    // matters where threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto fetchUnderALimit = [] {
        // Started before the memory in use is read, so its own start-up is already part of that
        // figure.
        LoopbackServer server;
        // Large blocks come from mappings of their own, which the limit counts at once.
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line) && !line.starts_with("VmData:")) {
        }
        // substr(7) skips "VmData:"; stoull passes over the blanks and stops before the unit. The
        // kernel gives the value in units of 1024 bytes.
        const rlim_t inUse = std::stoull(line.substr(7)) * 1024;
        // Leaves 64 MiB beyond what is in use, for a body of 1 GiB. The request's own limit, 1u <<
        // 30, is exactly that size and so does not step in first. Only the child process lives
        // under this limit.
        const rlimit limit{inUse + 64 * 1024 * 1024, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_DATA, &limit) != 0) std::exit(3);
        auto request = HttpRequest::Get(server.url("/streamed?bytes=1073741824"), {.maxBodyBytes = 1u << 30});
        while (!request->isDone()) std::this_thread::sleep_for(1ms);
        // EXPECT_EXIT matches its pattern against the child's standard error, so the result has to
        // be printed there.
        std::fprintf(stderr, "error: %s, body: %zu\n", request->error().c_str(), request->text().size());
        std::exit(0);
    };
    EXPECT_EXIT(fetchUnderALimit(), ::testing::ExitedWithCode(0),
                "error: there is not enough memory for the response, body: 0");
}

TEST_F(HttpRequestTest, DestroyingARunningRequestCancelsIt) {
    auto request = HttpRequest::Get(server.url("/trickle"));
    // Waits until part of the body is readable while the request still runs, so that the reset
    // below meets a live transfer.
    ASSERT_TRUE(eventually([&] { return !request->isDone() && !request->text().empty(); }));
    request.reset();
    // The proof comes from the other end: the server sees its client leave.
    EXPECT_TRUE(eventually([&] { return server.trickleClientLeft(); }));
}

TEST_F(HttpRequestTest, HeadersThatCouldBreakTheRequestAreRefused) {
    // In order: a line break that would start a second header, a NUL (the length 3 keeps it in the
    // string), and names with a space, with nothing in them and with a colon.
    const std::vector<HttpRequest::Headers> bad = {
        {{"X-Tag", "a\r\nX-Injected: 1"}},
        {{"X-Tag", std::string("a\0b", 3)}},
        {{"Bad Name", "v"}},
        {{"", "v"}},
        {{"X-Tag:", "v"}},
    };
    for (const auto& headers : bad)
        EXPECT_THROW(HttpRequest::Post(server.url("/echo"), {}, headers), std::invalid_argument);
    // Post throws before anything is sent, so the server has seen no request.
    EXPECT_TRUE(server.received().empty());
}

TEST(HttpRequestTls, AnUnverifiableCertificateIsRefused) {
    SelfSignedServer server;
    auto request = HttpRequest::Get(server.url());
    finish(*request);
    EXPECT_EQ(request->status(), 0);
    EXPECT_NE(request->error().find("certificate"), std::string::npos) << request->error();
    EXPECT_EQ(request->text(), "");
    // The handler never ran: the refusal came during the TLS handshake, before the request was
    // sent.
    EXPECT_FALSE(server.served());
}
