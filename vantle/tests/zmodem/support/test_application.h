#pragma once
// The application's side of the multiplexer, as the terminal workspace wires it: downloads
// stored in a folder, uploads read from files in pieces, the terminal's text collected. Each
// choice a user makes in a dialog is a field.

#include "poll_loop.h"

#include "vantle/zmodem/zmodem_multiplexer.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantle::testing {

class TestApplication {
public:
    TestApplication(PollLoop& loop, ZmodemMultiplexer& mux);

    // Where downloads go; none: each offer is skipped, as when the folder picker is cancelled.
    std::optional<std::filesystem::path> downloadFolder;
    // Offers are kept unanswered, as behind a dialog left open.
    bool leaveOffersOpen = false;
    // A writer that finishes each piece later: it pauses the download and resumes next turn.
    bool slowWriter = false;
    // The files picked when the host is ready to receive.
    std::vector<std::filesystem::path> uploads;

    void type(std::string_view utf8);
    std::string screen() const;

    std::vector<std::string> received;    // names of downloads that ended complete
    std::vector<std::string> incomplete;  // names of downloads that were cut short
    std::vector<std::string> rejected;    // uploads the host refused
    std::vector<uint64_t> uploadOffsets;  // where the host asked each upload to start
    int liveUploads = 0;
    int mostLiveUploads = 0;
    std::vector<std::shared_ptr<ZModemOffer>> openOffers;

private:
    struct Download;
    class FileSource;

    void offered(std::shared_ptr<ZModemOffer> offer);
    void requested(ZmodemMultiplexer::FileRequestAnswer answer);

    PollLoop& _loop;
    ZmodemMultiplexer& _mux;
    std::u32string _screen;
    std::vector<std::shared_ptr<Download>> _downloads;
};

}  // namespace vantle::testing
