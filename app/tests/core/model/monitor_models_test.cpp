// The monitor models as the server probes fill them: what each reader takes and what it
// absorbs, the writers' key orders, the merges with their histories and rates, and the
// two size formatters.

#include "console_capture.h"
#include "qt_printers.h"

#include "core/model/supervisory_models/cpu_report.h"
#include "core/model/supervisory_models/file_system_data.h"
#include "core/model/supervisory_models/memory_model.h"
#include "core/model/supervisory_models/network_stat_model.h"
#include "core/model/supervisory_models/top_processes.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// Feeds hand-written probe documents to the monitor models, and checks what they hold, write back
// and carry from one sample to the next. Text goes in through monitorJson and comes out through
// monitorText. A CPU report is kept and merges each new document into itself, while memory and
// network readings work the other way: the new reading takes over the history of the one held
// before it. CPU and process lists throw on a bad entry; the memory, file system and network
// readers absorb faults.
OrderedJson monitorJson(const char* text) {
    return parseJson(QByteArray(text));
}

// Compares as text because key order and number form, such as 2000.0 or 0, are part of what the
// writers promise.
std::string monitorText(const OrderedJson& json) {
    return dumpJson(json).toStdString();
}

// Sets names and totals only; the other shares stay 0 and the history stays empty, so a point
// found later in a history was put there by merge.
CpuReport cpuDocument(std::initializer_list<std::pair<const char*, int64_t>> totals) {
    CpuReport report;
    for (const auto& [name, total] : totals) {
        CpuData data;
        data.name = QString::fromLatin1(name);
        data.total = total;
        report.cpu.append(data);
    }
    return report;
}

TEST(CpuReport, ReadsEveryShareAndFailsOnOneBadEntry) {
    const CpuReport report = CpuReport::fromJson(monitorJson(
        R"({"cpu":[{"name":"cpu","total":12,"user":1,"system":2,"idle":88,"iowait":3,"irq":4,)"
        R"("softirq":5,"steal":6,"guest":7,"guest_nice":8},{"total":50}]})"));
    ASSERT_EQ(report.cpu.size(), 2);
    const CpuData& all = report.cpu[0];
    EXPECT_EQ(all.name, "cpu");
    // The ten figures all differ, so two fields read from each other's keys would show.
    EXPECT_EQ((std::vector<int64_t>{all.total, all.user, all.system, all.idle, all.iowait, all.irq,
                                    all.softirq, all.steal, all.guest, all.guestNice}),
              (std::vector<int64_t>{12, 1, 2, 88, 3, 4, 5, 6, 7, 8}));
    // A missing name and missing shares read as the empty text and 0.
    EXPECT_EQ(report.cpu[1].name, "");
    EXPECT_EQ(report.cpu[1].total, 50);
    EXPECT_EQ(report.cpu[1].idle, 0);

    // One fault per document: no list, an object in place of the list, an entry that is a number,
    // a numeric name, a fractional total and a share given as text.
    for (const char* bad :
         {R"({})", R"({"cpu":{}})", R"({"cpu":[{"name":"cpu"},3]})", R"({"cpu":[{"name":1}]})",
          R"({"cpu":[{"total":1.5}]})", R"({"cpu":[{"user":"5"}]})"}) {
        EXPECT_THROW(CpuReport::fromJson(monitorJson(bad)), JsonTypeError) << bad;
    }
}

TEST(CpuReport, MergesKeepTheLastTenTotalsAndNeverShrinkTheList) {
    CpuReport held;
    // Eleven merges against a limit of ten: the first total, 1, drops out and 2 to 11 remain. The
    // second line carries doubled totals and so ends at 22.
    for (int64_t total = 1; total <= 11; ++total) {
        held.merge(cpuDocument({{"cpu", total}, {"cpu0", total * 2}}));
    }
    ASSERT_EQ(held.cpu.size(), 2);
    EXPECT_EQ(held.cpu[0].history, (QList<int64_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(held.cpu[1].history.size(), 10);
    EXPECT_EQ(held.cpu[1].total, 22);

    // A shorter document updates its lines only; the core's entry keeps its figures.
    held.merge(cpuDocument({{"cpu", 40}}));
    ASSERT_EQ(held.cpu.size(), 2);
    EXPECT_EQ(held.cpu[0].total, 40);
    EXPECT_EQ(held.cpu[0].history.last(), 40);
    EXPECT_EQ(held.cpu[0].history.size(), 10);
    EXPECT_EQ(held.cpu[1].total, 22);
    EXPECT_EQ(held.cpu[1].history.last(), 22);

    // An empty list grows with blank entries first.
    CpuReport fresh;
    fresh.merge(cpuDocument({{"cpu", 7}, {"cpu0", 9}}));
    EXPECT_EQ(fresh.cpu[1].name, "cpu0");
    // The entry created for a new line starts with the merged total as its only point; no 0 from
    // the blank stage gets into the history.
    EXPECT_EQ(fresh.cpu[1].history, (QList<int64_t>{9}));
}

TEST(CpuReport, WritesItsKeysInOrderWithoutHistory) {
    CpuReport report = cpuDocument({{"cpu", 3}});
    report.cpu[0].guestNice = 4;
    // Filled on purpose, so that its absence from the written text means something.
    report.cpu[0].history = {1, 2};
    EXPECT_EQ(monitorText(report.toJson()),
              R"({"cpu":[{"name":"cpu","total":3,"user":0,"system":0,"idle":0,"iowait":0,"irq":0,)"
              R"("softirq":0,"steal":0,"guest":0,"guest_nice":4}]})");
}

// Text, fractions and null all read as no value, while a real 0 is kept. The difference shows in
// toString, which prints null, but is lost in toJson, which writes 0 for both. The total of
// 3000000000 does not fit a signed 32-bit integer.
TEST(MemoryModel, TakesIntegersOnlyAndAbsorbsAMissingObject) {
    const MemoryModel read = MemoryModel::fromJson(monitorJson(
        R"({"memory":{"total":3000000000,"free":"12","used":2.5,"buffcache":null,"swapTotal":7,"swapUsed":0}})"));
    EXPECT_EQ(read.toString(),
              "MemoryModel(total: 3000000000, free: null, used: null, buffCache: null, swapTotal: "
              "7, swapUsed: 0, swapFree: null)");
    EXPECT_EQ(
        monitorText(read.toJson()),
        R"({"total":3000000000,"free":0,"used":0,"buffcache":0,"swapTotal":7,"swapUsed":0,"swapFree":0})");

    for (const char* absorbed : {R"({})", R"({"memory":null})", R"({"memory":[1]})"}) {
        // A new capture for each document, so the message found below was caused by this document
        // and not by an earlier one.
        ConsoleCapture console;
        const MemoryModel none = MemoryModel::fromJson(monitorJson(absorbed));
        EXPECT_FALSE(none.total || none.free || none.used || none.buffCache || none.swapTotal ||
                     none.swapUsed || none.swapFree)
            << absorbed;
        EXPECT_NE(console.text().find("Error parsing MemoryModel: "), std::string::npos);
    }
    ConsoleCapture console;
    MemoryModel::fromJson(monitorJson(R"({})"));
    EXPECT_NE(console.text().find("Missing 'memory' key in JSON"), std::string::npos);
}

// The new reading is the one that changes: mergeAfter copies the held history and appends the
// reading's own percentage. With 2 of 3 in use that is 66. The 57 of 100 case guards the
// arithmetic, since 0.57 * 100 in floating point is just under 57 and would truncate to 56.
TEST(MemoryModel, MergesOneTruncatedPercentageIntoTheHeldHistory) {
    struct Case {
        std::optional<int64_t> total, used;
        int64_t percent;
    };
    const Case cases[] = {
        {8'000'000, 2'000'000, 25},
        {3, 2, 66},  // truncated, not 67
        {100, 57, 57},
        {std::nullopt, std::nullopt, 0},  // a document the reader absorbed
        {2'400'000'000'000, 1'200'000'000'000, 50},
    };
    for (const Case& c : cases) {
        MemoryModel held;
        held.history = {1, 2};
        MemoryModel read;
        read.total = c.total;
        read.used = c.used;
        read.mergeAfter(held);
        EXPECT_EQ(read.history, (QList<int64_t>{1, 2, c.percent})) << c.percent;
    }
    MemoryModel zero;
    zero.total = 0;
    zero.used = 5;
    // A total of 0 is treated differently from a missing one: merging throws, whereas the absorbed
    // document above adds a 0. Asking for usagePercent directly gives 0 without throwing.
    EXPECT_THROW(zero.mergeAfter(MemoryModel()), std::runtime_error);
    EXPECT_EQ(zero.usagePercent(), 0);

    MemoryModel full;
    // Twelve points against a limit of ten leave 3 to 12, oldest first.
    for (int64_t percent = 1; percent <= 12; ++percent) {
        full.addUsage(percent);
    }
    EXPECT_EQ(full.history, (QList<int64_t>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

// The input is already in kilobytes, and a missing size reads as "0 KB". The unit is chosen before
// rounding: 1'048'575 is still below the gigabyte step, so it prints as 1024.00 MB, and one more
// kilobyte gives 1.00 GB.
TEST(MemoryModel, FormatsKilobytes) {
    const std::pair<std::optional<int64_t>, const char*> cases[] = {
        {std::nullopt, "0 KB"},    {0, "0 KB"},
        {1023, "1023 KB"},         {1024, "1.00 MB"},
        {1'048'575, "1024.00 MB"}, {1'048'576, "1.00 GB"},
        {16'318'480, "15.56 GB"},
    };
    for (const auto& [kilobytes, text] : cases) {
        EXPECT_EQ(MemoryModel::formatSize(kilobytes), QString::fromUtf8(text));
    }
}

TEST(FileSystemData, ReadsSizesFromTextOrNumberAndAbsorbsFaults) {
    // Sizes may arrive as digits in text or as whole numbers; "x" and 1.5 both become 0 without
    // affecting the rest of their entry.
    const FileSystemData data = FileSystemData::fromJson(monitorJson(
        R"({"fsSize":[{"fs":"/dev/vda","type":"ext4","size":"123","available":"x","percent":"27%","mount":"/a b"},)"
        R"({"size":456,"available":1.5},{"fs":7,"size":"9"}]})"));
    // The faulty third entry keeps its place in the list, so one bad line neither shortens the
    // list nor discards its neighbours.
    ASSERT_EQ(data.fsSize.size(), 3);
    EXPECT_EQ(data.fsSize[0].size, 123);
    EXPECT_EQ(data.fsSize[0].available, 0);
    EXPECT_EQ(data.fsSize[0].mount, "/a b");
    EXPECT_EQ(data.fsSize[1].size, 456);
    EXPECT_EQ(data.fsSize[1].available, 0);
    EXPECT_EQ(data.fsSize[1].fs, "");
    // A text field of the wrong kind gives the all-default entry.
    EXPECT_EQ(data.fsSize[2].size, 0);
    // A size read from text is written back as a number, so the output is not a copy of the input.
    EXPECT_EQ(
        monitorText(data.fsSize[0].toJson()),
        R"({"fs":"/dev/vda","type":"ext4","size":123,"available":0,"percent":"27%","mount":"/a b"})");

    for (const char* empty : {R"({})", R"({"fsSize":null})", R"({"fsSize":"x"})"}) {
        EXPECT_TRUE(FileSystemData::fromJson(monitorJson(empty)).fsSize.isEmpty()) << empty;
    }
}

// A null rx stands for a counter the probe did not deliver, which is different from a counter at
// 0. The default tx lets cases that look only at rx leave it out.
NetworkStat networkSample(const char* interface, std::optional<int64_t> rx,
                          std::optional<int64_t> tx = 0) {
    NetworkStat stat;
    stat.interface = QString::fromLatin1(interface);
    stat.rxBytes = rx;
    stat.txBytes = tx;
    return stat;
}

// A rate is the growth of the counter divided by the seconds passed: (5000 - 1000) / 2 = 2000. A
// counter that fell gives 0, an interface unseen before counts from 0 (4096 / 2 = 2048), and a
// missing counter adds no point.
TEST(NetworkStatModel, RatesDivideByTheIntervalAndNeverGoNegative) {
    struct Case {
        const char* what;
        std::optional<NetworkStat> previous;
        NetworkStat current;
        std::optional<double> rxRate;  // none: no history point
    };
    const Case cases[] = {
        {"grew", networkSample("eth0", 1000), networkSample("eth0", 5000), 2000.0},
        {"reset", networkSample("eth0", 5000), networkSample("eth0", 1000), 0.0},
        {"new interface", std::nullopt, networkSample("eth0", 4096), 2048.0},
        {"no counter", networkSample("eth0", 1000), networkSample("eth0", std::nullopt),
         std::nullopt},
    };
    for (const Case& c : cases) {
        NetworkStatModel previous;
        // Puts an unrelated interface first, so the previous eth0 sits at index 1 while the
        // current one is at 0; pairing by position would take the wrong counters.
        previous.networkStat.append(networkSample("other", 0));
        if (c.previous) {
            NetworkStat before = *c.previous;
            // One earlier point, to show that the history is carried over even when the current
            // reading adds nothing to it.
            before.history = {NetworkRate{1, 1}};
            previous.networkStat.append(before);
        }
        NetworkStatModel current;
        current.networkStat.append(c.current);
        current.updateRates(previous, 2s);
        const QList<NetworkRate>& history = current.networkStat[0].history;
        const qsizetype carried = c.previous ? 1 : 0;
        if (c.rxRate) {
            ASSERT_EQ(history.size(), carried + 1) << c.what;
            EXPECT_EQ(history.last().rxRate, *c.rxRate) << c.what;
        } else {
            EXPECT_EQ(history.size(), carried) << c.what;
        }
    }
}

TEST(NetworkStatModel, HistoriesFollowTheirInterfaceAndKeepTen) {
    NetworkStatModel held;
    for (int64_t sample = 0; sample < 12; ++sample) {
        NetworkStatModel read;
        read.networkStat = {networkSample("eth0", sample * 2000, sample * 200)};
        // eth1 appears only in the last sample and so ends with a single point, 10 / 2 = 5.
        if (sample == 11) {
            read.networkStat.append(networkSample("eth1", 10));
        }
        // The first sample has nothing to be compared with and adds no point. The other eleven
        // each add one, of which ten are kept.
        if (!held.networkStat.isEmpty()) {
            read.updateRates(held, 2s);
        }
        held = read;
    }
    ASSERT_EQ(held.networkStat.size(), 2);
    const QList<NetworkRate>& eth0 = held.networkStat[0].history;
    ASSERT_EQ(eth0.size(), 10);
    EXPECT_EQ(eth0.last().rxRate, 1000.0);
    EXPECT_EQ(eth0.last().txRate, 100.0);
    EXPECT_EQ(held.networkStat[1].history.size(), 1);

    // eth1 went: the next sample has eth0 only.
    NetworkStatModel read;
    // This sample holds eth1 alone, at the index where eth0 stood before. Its history still
    // follows by name: the earlier point plus (30 - 10) / 2 = 10.
    read.networkStat = {networkSample("eth1", 30)};
    read.updateRates(held, 2s);
    EXPECT_EQ(read.networkStat[0].history.size(), 2);
    EXPECT_EQ(read.networkStat[0].history.last().rxRate, 10.0);
}

TEST(NetworkStatModel, ReadsWhatItCanAndWritesNonesAsDefaults) {
    ConsoleCapture console;
    const NetworkStatModel read = NetworkStatModel::fromJson(monitorJson(
        R"({"networkStat":[{"interface":"eth0","rxBytes":5,"txBytes":6},{"interface":3,"rxBytes":1},{}]})"));
    ASSERT_EQ(read.networkStat.size(), 3);
    EXPECT_EQ(read.networkStat[0].rxBytes, 5);
    // One field of the wrong kind empties the whole entry: the valid rxBytes of 1 is dropped
    // together with the numeric interface name.
    EXPECT_FALSE(read.networkStat[1].interface || read.networkStat[1].rxBytes);
    EXPECT_NE(console.text().find("Error parsing NetworkStat: "), std::string::npos);
    EXPECT_EQ(monitorText(read.networkStat[2].toJson()),
              R"({"interface":"unknown","rxBytes":0,"txBytes":0,"history":[]})");

    EXPECT_TRUE(
        NetworkStatModel::fromJson(monitorJson(R"({"networkStat":null})")).networkStat.isEmpty());
    EXPECT_TRUE(
        NetworkStatModel::fromJson(monitorJson(R"({"networkStat":5})")).networkStat.isEmpty());
    EXPECT_NE(console.text().find("Error parsing NetworkStatModel: "), std::string::npos);

    NetworkStat rated = networkSample("eth0", 1, 2);
    rated.history = {NetworkRate{2000.0, 0.5}};
    // The history is part of the network JSON, unlike the CPU report's.
    EXPECT_EQ(
        monitorText(rated.toJson()),
        R"({"interface":"eth0","rxBytes":1,"txBytes":2,"history":[{"rxRate":2000.0,"txRate":0.5}]})");
}

// A whole number is accepted for cpu and read as 1.0, but a fractional pid is refused. mem_usage,
// cmd and exe may be null or absent, and both are written as null.
TEST(TopProcesses, ReadsEveryProcessOrFailsWhole) {
    const TopProcesses read = TopProcesses::fromJson(monitorJson(
        R"({"top_processes":[{"pid":7,"name":"a \"b\\c","cpu":1,"mem":0.5,"mem_usage":2048,"cmd":"null","exe":"/bin/x"},)"
        R"({"pid":2,"name":"kthreadd","cpu":0.0,"mem":0.0,"mem_usage":null}]})"));
    ASSERT_EQ(read.topProcesses.size(), 2);
    EXPECT_EQ(read.topProcesses[0].name, "a \"b\\c");
    EXPECT_EQ(read.topProcesses[0].cpu, 1.0);
    // The command here is the four-letter text "null", which must not be taken for a missing
    // value.
    EXPECT_EQ(read.topProcesses[0].cmd, QStringLiteral("null"));
    EXPECT_FALSE(read.topProcesses[1].memUsage || read.topProcesses[1].cmd);
    EXPECT_EQ(
        monitorText(read.topProcesses[1].toJson()),
        R"({"pid":2,"name":"kthreadd","cpu":0.0,"mem":0.0,"mem_usage":null,"cmd":null,"exe":null})");

    // Unlike the file system reader, which keeps a default entry for a faulty one, this reader
    // gives no list at all.
    for (const char* bad :
         {R"({})", R"({"top_processes":[{"pid":"7","name":"x","cpu":1,"mem":1}]})",
          R"({"top_processes":[{"pid":7.5,"name":"x","cpu":1,"mem":1}]})",
          R"({"top_processes":[{"pid":7,"cpu":1,"mem":1}]})",
          R"({"top_processes":[{"pid":7,"name":"x","cpu":"1","mem":1}]})",
          R"({"top_processes":[1]})"}) {
        EXPECT_THROW(TopProcesses::fromJson(monitorJson(bad)), JsonTypeError) << bad;
    }
}

}  // namespace
