// The box database against SQLite in the same run: 100,000 puts of records of about 200
// bytes into one box (each put written to the file), getting them all back, opening the box
// (reading, checking and indexing the file), and compacting a box whose frames are half
// obsolete. SQLite gets the same bytes: the record as the box encodes it, stored as a blob
// under the same key (WAL, synchronous OFF, one prepared statement, one transaction per put).

#include "vesk/vesk.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Times the same operations on two databases over one set of generated records. Keys, encoded
// records and the filled box are function-local statics, built on first use and then shared, so
// every benchmark sees identical data. Each benchmark function sets up its own folder or borrows
// the filled one, keeps the work around the measured step inside PauseTiming and ResumeTiming, and
// reports a rate. The get and open benchmarks share the filled box, so neither may change it. The
// count also fixes the key width: indices up to 99,999 fit the six digits of a key.
constexpr int kRecords = 100000;

// A record shaped like the application's: a count of fields, then index and value per field.
class HostRecord : public vesk::VeskObject {
public:
    std::string id;
    std::string address;
    int64_t port = 22;
    std::string user;
    std::string remark;
};

class HostRecordAdapter : public vesk::TypedAdapter<HostRecord> {
public:
    HostRecordAdapter() : TypedAdapter(0) {}

    // Takes the fields in whatever order they were written, each told apart by its index byte. A
    // field that is absent keeps the default of HostRecord, such as port 22.
    std::shared_ptr<HostRecord> read(vesk::BinaryReader& reader) override {
        auto host = std::make_shared<HostRecord>();
        const int fields = reader.readByte();
        for (int i = 0; i < fields; ++i) {
            const int index = reader.readByte();
            // Read before the switch looks at the index, so that an unknown index still consumes
            // its value and the reader stands at the next pair.
            vesk::Value value = reader.read();
            switch (index) {
                case 0:
                    host->id = std::move(value.as<std::string>());
                    break;
                case 1:
                    host->address = std::move(value.as<std::string>());
                    break;
                case 2:
                    host->port = value.as<int64_t>();
                    break;
                case 3:
                    host->user = std::move(value.as<std::string>());
                    break;
                case 4:
                    host->remark = std::move(value.as<std::string>());
                    break;
                default:
                    break;
            }
        }
        return host;
    }

    void write(vesk::BinaryWriter& writer, const HostRecord& host) override {
        // The number of index and value pairs that follow. read() loops exactly this often, so
        // adding or dropping a field means changing this byte, the pairs below and the cases in
        // read() together.
        writer.writeByte(5);
        writer.writeByte(0);
        writer.write(host.id);
        writer.writeByte(1);
        writer.write(host.address);
        writer.writeByte(2);
        writer.write(host.port);
        writer.writeByte(3);
        writer.write(host.user);
        writer.writeByte(4);
        writer.write(host.remark);
    }
};

// Zero padding gives all the benchmark's keys the same length and makes their text order the
// numeric order: 42 becomes "host000042". That is 10 characters and a terminator, within the 16
// bytes.
std::string keyOf(int i) {
    char key[16];
    std::snprintf(key, sizeof key, "host%06d", i);
    return key;
}

// Depends on the index alone, so the box and SQLite get equal records however often one is made.
// For 251 the port is 22 + 251 % 3 = 24, and the strings hold 47 + 9 + 8 + 100 = 164 characters
// before any encoding.
std::shared_ptr<HostRecord> makeRecord(int i) {
    auto host = std::make_shared<HostRecord>();
    host->id = keyOf(i) + "-0f3c9a1e-5b7d-4c2a-9e61-7d2f4b8c1a05";
    host->address = "10." + std::to_string(i % 250) + "." + std::to_string(i % 7) + ".21";
    host->port = 22 + i % 3;
    host->user = "operator";
    host->remark = std::string(100, 'r');
    return host;
}

// Made once and handed out by reference, so the loops do not format a key for each record. The
// strings must stay unchanged while SQLite has one bound.
std::vector<std::string>& keys() {
    static std::vector<std::string> all = [] {
        std::vector<std::string> made;
        for (int i = 0; i < kRecords; ++i) {
            made.push_back(keyOf(i));
        }
        return made;
    }();
    return all;
}

std::unique_ptr<vesk::VeskImpl> newDatabase(const std::string& folder) {
    auto database = std::make_unique<vesk::VeskImpl>();
    database->init(folder);
    database->registerAdapter(std::make_shared<HostRecordAdapter>());
    return database;
}

// Deletes what an earlier run or repetition left under the same name, so the caller starts with an
// empty folder. Two benchmarks must not share a name, or one would wipe the other's files.
std::string scratch(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() / ("vesk-bench-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

// The bytes the box writes for a record's value: what SQLite stores for it.
std::vector<std::vector<uint8_t>>& encodedRecords() {
    static std::vector<std::vector<uint8_t>> all = [] {
        // Never given a folder: it serves only to supply the writer with the adapter.
        vesk::VeskImpl registry;
        registry.registerAdapter(std::make_shared<HostRecordAdapter>());
        std::vector<std::vector<uint8_t>> made;
        for (int i = 0; i < kRecords; ++i) {
            // A fresh writer for each record, so that toBytes() returns the bytes of that record
            // alone.
            vesk::BinaryWriter writer(registry);
            writer.write(makeRecord(i));
            const auto bytes = writer.toBytes();
            made.emplace_back(bytes.begin(), bytes.end());
        }
        return made;
    }();
    return all;
}

// A folder holding the box "hosts" with every record written once.
const std::string& filledBoxFolder() {
    static const std::string folder = [] {
        const std::string made = scratch("filled");
        auto database = newDatabase(made);
        auto box = database->openBox<HostRecord>("hosts");
        for (int i = 0; i < kRecords; ++i) {
            box->put(keys()[i], makeRecord(i));
        }
        return made;
    }();
    return folder;
}

void BM_VeskPut(benchmark::State& state) {
    const std::string folder = scratch("put");
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, later iterations would overwrite existing keys instead of filling an empty
        // box.
        std::filesystem::remove(folder + "/hosts.vesk");
        std::vector<std::shared_ptr<HostRecord>> records;
        for (int i = 0; i < kRecords; ++i) {
            // Records are built while the clock is stopped, so that the timed loop does not pay
            // for makeRecord().
            records.push_back(makeRecord(i));
        }
        auto database = newDatabase(folder);
        auto box = database->openBox<HostRecord>("hosts");
        state.ResumeTiming();
        for (int i = 0; i < kRecords; ++i) {
            box->put(keys()[i], records[i]);
        }
        state.PauseTiming();
        box->close();
        state.ResumeTiming();
    }
    // The counter holds the amount of one iteration; the library multiplies it by the iterations
    // and divides by the time. Three iterations in 1.5 seconds would give 200,000 records per
    // second.
    state.counters["records_per_second"] =
        benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_VeskGet(benchmark::State& state) {
    auto database = newDatabase(filledBoxFolder());
    auto box = database->openBox<HostRecord>("hosts");
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            benchmark::DoNotOptimize(box->get(keys()[i]));
        }
    }
    state.counters["records_per_second"] =
        benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_VeskOpen(benchmark::State& state) {
    const std::string& folder = filledBoxFolder();
    const auto fileSize = std::filesystem::file_size(folder + "/hosts.vesk");
    for (auto _ : state) {
        auto database = newDatabase(folder);
        auto box = database->openBox<HostRecord>("hosts");
        // A box that came up short would have had less to index, and its time would look better
        // than it is.
        if (box->length() != kRecords) {
            state.SkipWithError("the box lost records");
        }
        state.PauseTiming();
        box->close();
        // Released while the clock is stopped; left to the end of the scope, both would be
        // destroyed after timing resumes.
        box.reset();
        database.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileSize));
    // Decimal megabytes: a file of 20,000,000 bytes opened in 0.1 seconds counts as 200.
    state.counters["megabytes_per_second"] = benchmark::Counter(
        static_cast<double>(fileSize) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// Half the frames obsolete: every record written twice, straight into the file, so that no
// compaction runs before the measured one.
void BM_VeskCompact(benchmark::State& state) {
    const std::string folder = scratch("compact");
    // The file image is kept in memory because compacting changes the file on disk, and each
    // iteration needs the uncompacted one back.
    std::vector<uint8_t> file;
    {
        vesk::VeskImpl registry;
        registry.registerAdapter(std::make_shared<HostRecordAdapter>());
        vesk::BinaryWriter writer(registry);
        // Two rounds over the first 50,000 keys give 100,000 frames; those of the second round
        // supersede those of the first.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < kRecords / 2; ++i) {
                writer.writeFrame(vesk::Frame{keys()[i], makeRecord(i)});
            }
        }
        const auto bytes = writer.toBytes();
        file.assign(bytes.begin(), bytes.end());
    }
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The inner scope closes the stream, which flushes it, before the box opens the file.
            std::ofstream out(folder + "/hosts.vesk", std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.data()),
                      static_cast<std::streamsize>(file.size()));
        }
        auto database = newDatabase(folder);
        auto box = database->openBox<HostRecord>("hosts");
        state.ResumeTiming();
        box->compact();
        state.PauseTiming();
        box->close();
        state.ResumeTiming();
    }
    // Counts the frames going in, 2 * 50,000, not the 50,000 that remain.
    state.counters["frames_per_second"] =
        benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate);
}

// Owns one connection, closed by the destructor, so pass it by reference and do not copy it.
// Statements from prepare() belong to the caller and must be finalized first: sqlite3_close
// refuses to close a connection that still has any.
class Sqlite {
public:
    explicit Sqlite(const std::string& path) {
        if (sqlite3_open(path.c_str(), &_db) != SQLITE_OK) {
            throw std::runtime_error("cannot open " + path);
        }
        execute("PRAGMA journal_mode=WAL");
        execute("PRAGMA synchronous=OFF");
        // WITHOUT ROWID keeps each row in the primary key's own tree, so a get is one search
        // rather than an index search followed by a table search.
        execute(
            "CREATE TABLE IF NOT EXISTS hosts (key TEXT PRIMARY KEY, value BLOB) WITHOUT ROWID");
    }
    ~Sqlite() { sqlite3_close(_db); }

    void execute(const char* sql) {
        if (sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(_db));
        }
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(_db));
        }
        return statement;
    }

private:
    sqlite3* _db = nullptr;
};

// Runs a statement that is finished after one step, then resets it: SQLite rejects new bindings on
// a statement that has been stepped and not reset.
void step(sqlite3_stmt* statement, int expected) {
    if (sqlite3_step(statement) != expected) {
        throw std::runtime_error("sqlite3_step failed");
    }
    sqlite3_reset(statement);
}

void putAllIntoSqlite(Sqlite& db) {
    sqlite3_stmt* begin = db.prepare("BEGIN");
    sqlite3_stmt* commit = db.prepare("COMMIT");
    sqlite3_stmt* insert = db.prepare("INSERT OR REPLACE INTO hosts (key, value) VALUES (?, ?)");
    for (int i = 0; i < kRecords; ++i) {
        step(begin, SQLITE_DONE);
        const std::string& key = keys()[i];
        const std::vector<uint8_t>& value = encodedRecords()[i];
        // SQLITE_STATIC tells SQLite not to copy, so the bytes must outlive the step. They do,
        // since key and value refer to elements of the static vectors. Parameters are numbered
        // from 1.
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        step(insert, SQLITE_DONE);
        step(commit, SQLITE_DONE);
    }
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_finalize(insert);
}

void BM_SqlitePut(benchmark::State& state) {
    const std::string folder = scratch("sqlite-put");
    // Called for its effect: the first call encodes all records, which must not happen inside the
    // timed loop.
    encodedRecords();
    for (auto _ : state) {
        state.PauseTiming();
        // The whole folder goes, since WAL mode can keep further files beside hosts.db.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        auto db = std::make_unique<Sqlite>(folder + "/hosts.db");
        state.ResumeTiming();
        putAllIntoSqlite(*db);
        state.PauseTiming();
        // Closing the last connection checkpoints the WAL into the database file; here that stays
        // out of the measured time.
        db.reset();
        state.ResumeTiming();
    }
    state.counters["records_per_second"] =
        benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SqliteGet(benchmark::State& state) {
    const std::string folder = scratch("sqlite-get");
    Sqlite db(folder + "/hosts.db");
    putAllIntoSqlite(db);
    sqlite3_stmt* select = db.prepare("SELECT value FROM hosts WHERE key = ?");
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            const std::string& key = keys()[i];
            sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (sqlite3_step(select) != SQLITE_ROW) {
                state.SkipWithError("a record is missing");
            }
            // The blob pointer is valid only until the statement is stepped or reset, so both
            // columns calls come before the reset.
            benchmark::DoNotOptimize(sqlite3_column_blob(select, 0));
            benchmark::DoNotOptimize(sqlite3_column_bytes(select, 0));
            sqlite3_reset(select);
        }
    }
    // Must come before db goes out of scope and closes the connection.
    sqlite3_finalize(select);
    state.counters["records_per_second"] =
        benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate);
}

// The machine may be shared: each benchmark runs five times, and besides the median the
// "max" row gives each rate at its best run (its time column is the slowest run's).
double largest(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

// The iteration count is fixed rather than left to the library, as one iteration is already a full
// pass: 3 iterations of a get benchmark make 300,000 lookups per repetition.
void configure(benchmark::internal::Benchmark* benchmark, int iterations) {
    benchmark->Unit(benchmark::kMillisecond)
        ->Iterations(iterations)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("max", largest);
}

}  // namespace

BENCHMARK(BM_VeskPut)->Apply([](auto* b) { configure(b, 1); });
BENCHMARK(BM_SqlitePut)->Apply([](auto* b) { configure(b, 1); });
BENCHMARK(BM_VeskGet)->Apply([](auto* b) { configure(b, 3); });
BENCHMARK(BM_SqliteGet)->Apply([](auto* b) { configure(b, 3); });
BENCHMARK(BM_VeskOpen)->Apply([](auto* b) { configure(b, 3); });
BENCHMARK(BM_VeskCompact)->Apply([](auto* b) { configure(b, 2); });

// Every run after the first reuses memory the run before it freed: where first touches of
// fresh memory are slow (a page fault costs tens of microseconds in some virtual machines),
// returning memory to the system between runs would measure the machine, not the database.
int main(int argc, char** argv) {
    // Free memory at the top of the heap is kept until it exceeds 1 GiB.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // Blocks below 32 MiB come from the heap and stay there when freed; larger ones may be mapped
    // separately and go back to the system. Setting the value also stops glibc from adjusting it
    // during the run.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    benchmark::Initialize(&argc, argv);
    // A mistyped flag ends the program here instead of being ignored through a long run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
