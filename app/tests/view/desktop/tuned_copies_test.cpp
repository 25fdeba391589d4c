// The program's start again with glibc's copy tuning: once, under its own name, with its
// arguments, only on AMD processors and only when nobody set glibc's tunables already, and
// without passing the tuning on to what it starts, never as another program that took its
// file's place; and the process started is not dumpable.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString probe(const QProcessEnvironment& environment,
              const QString& program = QStringLiteral(KORVANE_TUNED_COPIES_PROBE)) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, {QStringLiteral("one"), QStringLiteral("two words")});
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
        QStringLiteral(
            "name %1\narg one\narg two words\ntunables -\nmarker -\nstarted with %2\n"
            "dumpable 0\n")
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
                             "marker -\nstarted with glibc.malloc.perturb=0\ndumpable 0\n")
                  .arg(kProbeName));
}

TEST(TunedCopies, AProgramThatTookTheFilesPlaceIsNotStarted) {
    // The probe moves the stand-in over its own file before it starts again; a second
    // stand-in waits at the name /proc/self/exe then reads, "<path> (deleted)".
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("korvane_tuned_copies_probe"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVANE_TUNED_COPIES_PROBE), copy));
    const QString standIn = folder.filePath(QStringLiteral("stand-in"));
    for (const QString& path : {standIn, copy + QStringLiteral(" (deleted)")}) {
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho stand-in ran\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("GLIBC_TUNABLES"));
    environment.remove(QStringLiteral("KORVANE_TUNED_COPIES"));
    environment.insert(QStringLiteral("KORVANE_PROBE_STAND_IN"), standIn);
    EXPECT_EQ(probe(environment, copy),
              QStringLiteral("name %1\narg one\narg two words\ntunables -\nmarker -\n"
                             "started with -\ndumpable 0\n")
                  .arg(kProbeName));
    EXPECT_FALSE(QFile::exists(standIn)) << "the probe did not replace its file";
}

}  // namespace
