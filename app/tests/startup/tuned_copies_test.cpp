// The program's start again with glibc's copy tuning: once, under its own name, with its
// arguments, only on AMD processors and only when nobody set glibc's tunables already, and
// without passing the tuning on to what it starts.

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

QString probe(const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KORVANE_TUNED_COPIES_PROBE),
                  {QStringLiteral("one"), QStringLiteral("two words")});
    EXPECT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The kernel keeps the first 15 bytes of a process's name.
const QString kProbeName = QStringLiteral("korvane_tuned_copies_probe").left(15);

bool amd() {
    __builtin_cpu_init();
    return __builtin_cpu_is("amd");
}

TEST(TunedCopies, StartsOnceMoreWithTheTuningAndPassesNoneOn) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("GLIBC_TUNABLES"));
    environment.remove(QStringLiteral("KORVANE_TUNED_COPIES"));
    const QString expected =
        QStringLiteral("name %1\narg one\narg two words\ntunables -\nmarker -\nstarted with %2\n")
            .arg(kProbeName, amd() ? QStringLiteral("glibc.cpu.x86_rep_movsb_threshold=4194304")
                                   : QStringLiteral("-"));
    EXPECT_EQ(probe(environment), expected);
}

TEST(TunedCopies, TunablesSomeoneSetAreLeftAsTheyAre) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GLIBC_TUNABLES"), QStringLiteral("glibc.malloc.perturb=0"));
    environment.remove(QStringLiteral("KORVANE_TUNED_COPIES"));
    EXPECT_EQ(probe(environment),
              QStringLiteral("name %1\narg one\narg two words\ntunables glibc.malloc.perturb=0\n"
                             "marker -\nstarted with glibc.malloc.perturb=0\n")
                  .arg(kProbeName));
}

}  // namespace
