#pragma once
// A small HTTP server on 127.0.0.1 that stands in for the service API in tests: each route
// (method and path) gets a scripted reply, every request is logged with its method, path,
// query, headers and body bytes, and a reply may be a stream of server-sent events, raw
// bytes in chunks of the test's choosing (with pauses, and a cut of the connection), or may
// never come at all. Unscripted routes answer 404. Handlers run on the server's own threads;
// the log is safe to read from the test.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Response;
}  // namespace httplib

namespace testing_support {

// One part of a multipart form; the server parses the form, so its bytes are not kept.
struct HttpFormPart {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
};

struct HttpRequestRecord {
    std::string method;
    std::string path;                                 // percent-decoded
    std::string target;                               // as in the request line, undecoded
    std::string query;                                // without the "?"
    std::multimap<std::string, std::string> headers;  // names in lower case
    std::string body;                                 // empty for a multipart form
    std::vector<HttpFormPart> formParts;              // by name

    bool hasHeader(const std::string& name) const;
    std::string header(const std::string& name) const;  // empty when absent
};

struct HttpReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::multimap<std::string, std::string> headers;
    // When not empty the reply is a server-sent-event stream: each element is sent as
    // "data: <element>\n\n", `eventInterval` apart, and the body is ignored.
    std::vector<std::string> events;
    std::chrono::milliseconds eventInterval{0};
    // When set, the reply declares the whole body's length but sends only this many bytes
    // of it and then closes the connection: a transfer cut off half-way.
    std::optional<size_t> cutAfter;
    // When not empty the body is these bytes as they are, as "text/event-stream": each
    // element is one write and one chunk of the chunked transfer encoding, so the client
    // receives it as soon as it is written; `chunkPause` lies before every chunk but the
    // first. Events and the body are ignored.
    std::vector<std::string> chunks;
    std::chrono::milliseconds chunkPause{0};
    // The connection is cut after this many chunks, before the body's end is sent.
    std::optional<std::size_t> cutAfterChunks;
    // Accept the request and never answer (until the server stops).
    bool neverAnswer = false;
    std::chrono::milliseconds delay{0};

    static HttpReply json(std::string body, int status = 200);
};

class TestHttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRequestRecord&)>;

    TestHttpServer();
    // On a given port, as a server that starts listening where a client was refused.
    explicit TestHttpServer(int port);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return _port; }
    std::string baseUrl() const;  // "http://127.0.0.1:<port>"

    void on(const std::string& method, const std::string& path, HttpReply reply);
    void on(const std::string& method, const std::string& path, Handler handler);

    std::vector<HttpRequestRecord> requests() const;
    // The logged requests for one method and path.
    std::vector<HttpRequestRecord> requests(const std::string& method,
                                            const std::string& path) const;
    void clearLog();

private:
    void handle(const HttpRequestRecord& record, HttpReply& reply);
    HttpReply replyFor(const HttpRequestRecord& record);
    void waitUntilStopping();
    // Waits for `pause` unless the server stops first; false when it stops.
    bool pauseUnlessStopping(std::chrono::milliseconds pause);
    void streamChunks(const HttpReply& reply, httplib::Response& response);

    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::condition_variable _stopping;
    bool _stopped = false;
    std::map<std::pair<std::string, std::string>, Handler> _routes;
    std::vector<HttpRequestRecord> _log;
};

}  // namespace testing_support
