/*
 * Connects a ZmodemMultiplexer to files on disk and to the choices a test sets in public fields.
 * An incoming offer is kept, skipped or written to a file as its bytes arrive; a file request is
 * answered with one offer per path in uploads, each opening a FileSource once its data is asked
 * for. Uploads read through tasks posted to the poll loop, so they advance only while that loop
 * runs, and outcomes gather in public vectors and counters.
 */
#include "test_application.h"

#include "vantle/utf8.h"

#include <fstream>

namespace vantle::testing {

// Stays in _downloads as long as the application does, because the handlers and the posted resume
// hold only a raw pointer to it.
struct TestApplication::Download {
    std::string name;
    std::ofstream file;
    std::unique_ptr<ByteSubscription> subscription;
};

// An upload's data read from its file in pieces, each delivered from the loop while the
// reader does not pause, as a file device would.
class TestApplication::FileSource final : public ByteStream,
                                          public std::enable_shared_from_this<FileSource> {
public:
    FileSource(TestApplication& application, const std::filesystem::path& path, uint64_t offset)
        : _application(application), _file(path, std::ios::binary) {
        _file.seekg(static_cast<std::streamoff>(offset));
    }

    std::unique_ptr<ByteSubscription> listen(ByteReader reader) override {
        _reader = std::move(reader);
        _live = true;
        // Counted from listen, not from construction, so a source nobody listens to is not live.
        ++_application.liveUploads;
        _application.mostLiveUploads =
            std::max(_application.mostLiveUploads, _application.liveUploads);
        schedule();
        return std::make_unique<Subscription>(shared_from_this());
    }

private:
    class Subscription final : public ByteSubscription {
    public:
        explicit Subscription(std::shared_ptr<FileSource> source) : _source(std::move(source)) {}
        ~Subscription() override { cancel(); }
        void pause() override { _source->_paused = true; }
        void resume() override {
            _source->_paused = false;
            _source->schedule();
        }
        void cancel() override { _source->finish(); }

    private:
        std::shared_ptr<FileSource> _source;
    };

    void schedule() {
        // At most one read is outstanding: a pause and resume before the posted read runs does not
        // queue a second one.
        if (_live && !_paused && !_scheduled) {
            _scheduled = true;
            // The captured shared pointer keeps the source alive until the read has run, even if
            // its subscription is gone by then.
            _application._loop.post([self = shared_from_this()] { self->readPiece(); });
        }
    }

    void readPiece() {
        // Cleared before the check below, so that a read dropped because of a pause can be posted
        // again by resume.
        _scheduled = false;
        if (!_live || _paused) {
            return;
        }
        char piece[16 * 1024];
        _file.read(piece, sizeof piece);
        const auto got = static_cast<size_t>(_file.gcount());
        // A short last piece still counts as data; the end shows on the read after it. A file of
        // 20000 bytes gives 16384, then 3616, then 0.
        if (got == 0) {
            // Lowers liveUploads before the reader hears of the end.
            finish();
            _reader.onEnd(true);
            return;
        }
        _reader.onData(std::string_view(piece, got));
        // Does nothing if the reader paused or cancelled while it took the piece.
        schedule();
    }

    void finish() {
        // Reached from the end of the file, from cancel and from the subscription's destructor;
        // the flag lets only the first lower the count.
        if (_live) {
            _live = false;
            --_application.liveUploads;
        }
    }

    TestApplication& _application;
    std::ifstream _file;
    ByteReader _reader;
    bool _live = false;
    bool _paused = false;
    bool _scheduled = false;
};

TestApplication::TestApplication(PollLoop& loop, ZmodemMultiplexer& mux) : _loop(loop), _mux(mux) {
    mux.onTerminalText = [this](const std::u32string& text) { _screen += text; };
    mux.onFileOffered = [this](std::shared_ptr<ZModemOffer> offer) { offered(std::move(offer)); };
    mux.onFileRequested = [this](ZmodemMultiplexer::FileRequestAnswer answer) {
        requested(std::move(answer));
    };
}

void TestApplication::type(std::string_view utf8) {
    Utf8Decoder decoder;
    std::u32string text;
    decoder.decode(utf8, text);
    _mux.terminalWrite(text);
}

std::string TestApplication::screen() const {
    return toUtf8(_screen);
}

void TestApplication::offered(std::shared_ptr<ZModemOffer> offer) {
    if (leaveOffersOpen) {
        openOffers.push_back(std::move(offer));
        return;
    }
    if (!downloadFolder) {
        offer->skip();
        return;
    }
    auto download = std::make_shared<Download>();
    download->name = offer->info().fileName;
    download->file.open(*downloadFolder / download->name, std::ios::binary | std::ios::trunc);
    _downloads.push_back(download);
    Download* target = download.get();
    download->subscription = offer->accept(0)->listen(
        {[this, target](std::string_view bytes) {
             target->file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
             if (slowWriter) {
                 target->subscription->pause();
                 // Posted rather than called here, so the download stays paused until the loop
                 // runs the task.
                 _loop.post([target] { target->subscription->resume(); });
             }
         },
         [this, target](bool complete) {
             target->file.close();
             (complete ? received : incomplete).push_back(target->name);
         }});
}

void TestApplication::requested(ZmodemMultiplexer::FileRequestAnswer answer) {
    ZmodemMultiplexer::Offers offers;
    for (const auto& path : uploads) {
        const auto size = std::filesystem::file_size(path);
        const std::string name = path.filename().string();
        offers.push_back(std::make_shared<ZmodemOffer>(
            ZmodemFileInfo{name, size, {}, "100644", 1, size},
            [this, path](uint64_t offset) {
                uploadOffsets.push_back(offset);
                return std::make_shared<FileSource>(*this, path, offset);
            },
            [this, name] { rejected.push_back(name); }));
    }
    answer(std::move(offers));
}

}  // namespace vantle::testing
