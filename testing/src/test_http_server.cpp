/*
 * A scripted HTTP server on a loopback port. A request becomes a record, is logged, and is
 * answered by the handler registered for its method and path, or with a 404. The fields of the
 * reply then decide how the body goes out: raw chunks, timed events, a body cut short, or a plain
 * body. One mutex guards the log, the routes and the stop flag, and the condition variable wakes
 * waiting replies so that the destructor can join the server thread.
 */
#include "testing/test_http_server.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace testing_support {
namespace {

std::string lower(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 127 may be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

HttpRequestRecord recordOf(const httplib::Request& request) {
    HttpRequestRecord record;
    record.method = request.method;
    record.path = request.path;
    record.target = request.target;
    const auto question = request.target.find('?');
    if (question != std::string::npos) {
        // "/a?x=1" gives "x=1"; without a question mark the query stays empty.
        record.query = request.target.substr(question + 1);
    }
    for (const auto& [name, value] : request.headers) {
        // Names are stored in lower case, and the lookups lower theirs too, so case does not
        // matter to a test.
        record.headers.emplace(lower(name), value);
    }
    record.body = request.body;
    for (const auto& [name, part] : request.files) {
        record.formParts.push_back({part.name, part.filename, part.content_type, part.content});
    }
    return record;
}

}  // namespace

bool HttpRequestRecord::hasHeader(const std::string& name) const {
    return headers.count(lower(name)) > 0;
}

std::string HttpRequestRecord::header(const std::string& name) const {
    auto it = headers.find(lower(name));
    // A missing header and an empty one look the same here; hasHeader() tells them apart.
    return it == headers.end() ? std::string() : it->second;
}

HttpReply HttpReply::json(std::string body, int status) {
    HttpReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

TestHttpServer::TestHttpServer() : TestHttpServer(0) {}

TestHttpServer::TestHttpServer(int port) : _server(std::make_unique<httplib::Server>()) {
    auto route = [this](const httplib::Request& request, httplib::Response& response) {
        HttpReply reply;
        handle(recordOf(request), reply);
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers) {
            response.set_header(name, value);
        }
        // The first field that is set wins: chunks, then events, then cutAfter, then the plain
        // body.
        if (!reply.chunks.empty()) {
            streamChunks(reply, response);
        } else if (!reply.events.empty()) {
            // The provider runs after this handler has returned and its reply is gone, so it
            // shares ownership of a copy.
            auto events = std::make_shared<std::vector<std::string>>(reply.events);
            auto interval = reply.eventInterval;
            response.set_chunked_content_provider(
                "text/event-stream", [events, interval](size_t, httplib::DataSink& sink) {
                    for (const auto& event : *events) {
                        // The pause comes before each event, the first included: four events at
                        // 100 ms end after about 400 ms.
                        std::this_thread::sleep_for(interval);
                        const std::string frame = "data: " + event + "\n\n";
                        if (!sink.write(frame.data(), frame.size())) {
                            return false;
                        }
                    }
                    sink.done();
                    return true;
                });
        } else if (reply.cutAfter) {
            auto body = std::make_shared<std::string>(reply.body);
            // A cut beyond the end is limited to the body's size, so the whole body goes out.
            const size_t sent = std::min(*reply.cutAfter, body->size());
            response.set_content_provider(
                body->size(), reply.contentType.c_str(),
                [body, sent](size_t offset, size_t, httplib::DataSink& sink) {
                    // The full size is announced, but the bytes stop at the cut. With a body of
                    // 100 and a cut at 30, the first call writes 30, the next starts at offset 30
                    // and returns false, and the client is left 70 short.
                    if (offset < sent) {
                        sink.write(body->data() + offset, sent - offset);
                        return true;
                    }
                    return false;
                });
        } else {
            response.set_content(reply.body, reply.contentType.c_str());
        }
    };
    const std::string any = R"(/.*)";
    // One handler takes all paths, and replyFor() looks up the route per request, so on() works
    // while the server is running.
    _server->Get(any, route);
    _server->Post(any, route);
    _server->Put(any, route);
    _server->Patch(any, route);
    _server->Delete(any, route);
    _server->Options(any, route);
    if (port == 0) {
        _port = _server->bind_to_any_port("127.0.0.1");
    } else if (_server->bind_to_port("127.0.0.1", port)) {
        _port = port;
    }
    if (_port <= 0) {
        throw std::runtime_error("test http server: cannot bind a loopback port");
    }
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // The constructor returns only once the server runs, so a test can send a request straight
    // away.
    while (!_server->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TestHttpServer::~TestHttpServer() {
    {
        // Set under the mutex, so a waiter cannot test the flag, miss the notification and then
        // sleep on.
        std::lock_guard lock(_mutex);
        _stopped = true;
    }
    // Held replies are woken before the join; a request thread still waiting would keep the server
    // from finishing.
    _stopping.notify_all();
    _server->stop();
    _thread.join();
}

std::string TestHttpServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(_port);
}

void TestHttpServer::on(const std::string& method, const std::string& path, HttpReply reply) {
    on(method, path, [reply](const HttpRequestRecord&) { return reply; });
}

void TestHttpServer::on(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(_mutex);
    // Registering the same method and path again replaces the earlier handler.
    _routes[{method, path}] = std::move(handler);
}

void TestHttpServer::handle(const HttpRequestRecord& record, HttpReply& reply) {
    {
        std::lock_guard lock(_mutex);
        // Logged before the answer is made, so a test can see a request whose reply is delayed or
        // never comes.
        _log.push_back(record);
    }
    reply = replyFor(record);
    if (reply.neverAnswer) {
        waitUntilStopping();
        // Reached only when the server is stopping; it lets the request thread finish.
        reply.status = 503;
        return;
    }
    if (reply.delay.count() > 0) {
        std::this_thread::sleep_for(reply.delay);
    }
}

HttpReply TestHttpServer::replyFor(const HttpRequestRecord& record) {
    Handler handler;
    {
        std::lock_guard lock(_mutex);
        // A HEAD request is answered like the GET of the same path, without the body.
        const std::string method = record.method == "HEAD" ? "GET" : record.method;
        // The exact method is tried first, so a route registered for HEAD wins over the GET one.
        auto it = _routes.find({record.method, record.path});
        if (it == _routes.end()) {
            it = _routes.find({method, record.path});
        }
        if (it == _routes.end()) {
            HttpReply missing;
            missing.status = 404;
            missing.contentType = "text/plain";
            missing.body = "no route " + record.method + " " + record.path;
            return missing;
        }
        handler = it->second;
    }
    // The handler is copied and called without the lock, so it may itself use on() or requests(),
    // and a slow one does not hold up other requests.
    return handler(record);
}

void TestHttpServer::streamChunks(const HttpReply& reply, httplib::Response& response) {
    auto chunks = std::make_shared<std::vector<std::string>>(reply.chunks);
    const std::optional<std::size_t> cut = reply.cutAfterChunks;
    const auto pause = reply.chunkPause;
    // A provider that returns false closes the connection without the body's last chunk.
    response.set_chunked_content_provider(
        "text/event-stream", [this, chunks, cut, pause](size_t, httplib::DataSink& sink) {
            // Without a cut all chunks go out. A cut of 5 on 3 chunks writes all 3, but the body
            // still ends without its last chunk.
            const std::size_t count = std::min(chunks->size(), cut.value_or(chunks->size()));
            for (std::size_t i = 0; i < count; ++i) {
                // Pauses fall between chunks, so 3 chunks have 2 pauses; a stopping server ends
                // the stream during one.
                if (i > 0 && !pauseUnlessStopping(pause)) {
                    return false;
                }
                const std::string& chunk = (*chunks)[i];
                if (!sink.write(chunk.data(), chunk.size())) {
                    return false;
                }
            }
            if (cut) {
                return false;
            }
            sink.done();
            return true;
        });
}

bool TestHttpServer::pauseUnlessStopping(std::chrono::milliseconds pause) {
    std::unique_lock lock(_mutex);
    // wait_for returns the flag's value, so a full pause gives true and a stop gives false at
    // once.
    return !_stopping.wait_for(lock, pause, [this] { return _stopped; });
}

void TestHttpServer::waitUntilStopping() {
    std::unique_lock lock(_mutex);
    _stopping.wait(lock, [this] { return _stopped; });
}

std::vector<HttpRequestRecord> TestHttpServer::requests() const {
    std::lock_guard lock(_mutex);
    return _log;
}

std::vector<HttpRequestRecord> TestHttpServer::requests(const std::string& method,
                                                        const std::string& path) const {
    std::lock_guard lock(_mutex);
    std::vector<HttpRequestRecord> matching;
    for (const auto& record : _log) {
        // The method is compared as received: a HEAD request answered by a GET route is found
        // under HEAD.
        if (record.method == method && record.path == path) {
            matching.push_back(record);
        }
    }
    return matching;
}

void TestHttpServer::clearLog() {
    std::lock_guard lock(_mutex);
    _log.clear();
}

}  // namespace testing_support
