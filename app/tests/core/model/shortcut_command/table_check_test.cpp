// The build's check of the catalogue's table: copies damaged the way an edit damages a table
// fail it, naming the row, and nothing is written from them.

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Reads the table whose path the build defines. The text ends with a line end, so splitting 3166
// lines gives 3167 pieces, the last one empty and removed. The lines come back without their line
// ends, which whoever writes a copy has to put back.
QStringList tableLines() {
    QFile table(QString::fromUtf8(KORVANE_CATALOGUE_TABLE));
    EXPECT_TRUE(table.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(table.readAll()).split(u'\n');
    lines.removeLast();  // after the last line end
    return lines;
}

// The line of one row, split into its three fields.
QStringList fields(const QStringList& lines, int row) {
    return lines.at(row - 1).split(u'\t');
}

// Changes one field of a line in place. The row counts from 1, the field from 0: the cases below
// use 1 for the command and 2 for the description.
void setField(QStringList& lines, int row, int field, const QString& text) {
    QStringList parts = fields(lines, row);
    parts[field] = text;
    lines[row - 1] = parts.join(u'\t');
}

struct GeneratorRun {
    int exitCode = -1;
    QString output;
};

// Both output channels are merged, so a message is found whichever one it was written to. The wait
// has no time limit; if the generator cannot be started, the wait returns false and the
// expectation fails.
GeneratorRun runGenerator(const QStringList& arguments) {
    QProcess generator;
    generator.setProcessChannelMode(QProcess::MergedChannels);
    generator.start(QString::fromUtf8(KORVANE_CATALOGUE_GENERATOR), arguments);
    EXPECT_TRUE(generator.waitForFinished(-1));
    return {generator.exitCode(), QString::fromUtf8(generator.readAll())};
}

TEST(CatalogueTableCheck, DamagedCopiesFailNamingTheRow) {
    const QStringList original = tableLines();
    // The edits below address fixed rows, so they make sense only on a table of the full size.
    ASSERT_EQ(original.size(), 3166);
    const struct {
        const char* damage;
        std::function<void(QStringList&)> edit;
        QString named;
    } cases[] = {
        {"a lost row", [](QStringList& lines) { lines.removeAt(1499); },
         u":1500: row 1501 stands where row 1500 belongs"_qs},
        {"row 2813's blanks stripped",
         [](QStringList& lines) { setField(lines, 2813, 1, u"ctrl+b"_qs); },
         u":2813: row 2813: commands ending with a blank: expected on this row"_qs},
        {"an en dash typed as two hyphens",
         [](QStringList& lines) { setField(lines, 579, 1, u"dnf --version"_qs); },
         u":579: row 579: commands with characters beyond ASCII: expected on this row"_qs},
        {"a full-width hyphen typed as the ASCII one",
         [](QStringList& lines) { setField(lines, 2548, 1, u"pip install speedtest-cli"_qs); },
         u":2548: row 2548: commands with characters beyond ASCII: expected on this row"_qs},
        {"an extra repeat of a row",
         [](QStringList& lines) { setField(lines, 147, 2, fields(lines, 140)[2]); },
         u":147: row 147: command and description both equal row 140's"_qs},
        {"a frequent description on one row more",
         [](QStringList& lines) { setField(lines, 6, 2, u"显示版本信息"_qs); },
         u":6: row 6: \"显示版本信息\": not expected on this row"_qs},
        {"a description copied onto another command's row",
         [](QStringList& lines) { setField(lines, 1500, 2, fields(lines, 1000)[2]); },
         u":1500: row 1500: the description of row 1000 (\"解压.gz格式的压缩文件\") stands on "
         u"this row too"_qs},
        {"a known repeat copied onto a row of its own",
         [](QStringList& lines) { setField(lines, 2400, 2, fields(lines, 2362)[2]); },
         u":2400: row 2400: the description of row 2362 (\"只使用IPv4地址\") stands on this "
         u"row too"_qs},
        {"the two-character description lengthened",
         [](QStringList& lines) { setField(lines, 340, 2, u"清屏幕"_qs); },
         u": characters of the shortest description: 3 where the catalogue has 2"_qs},
        {"a blank at a description's end",
         [](QStringList& lines) { setField(lines, 2000, 2, fields(lines, 2000)[2] + u' '); },
         u":2000: row 2000: the description begins or ends with a blank"_qs},
        {"a line end rewritten as CR LF", [](QStringList& lines) { lines[0] += u'\r'; },
         u":1: a carriage return"_qs},
    };

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const auto& example : cases) {
        SCOPED_TRACE(example.damage);
        // Each case starts from the undamaged lines, so one damage never hides or adds to another.
        QStringList lines = original;
        example.edit(lines);
        const QString copy = folder.filePath(u"default_shortcut_command.tsv"_qs);
        QFile file(copy);
        // All cases write to the same path, so the previous copy has to be cut away first.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // join puts line ends only between the lines; the added one restores the end of the last
        // line, so that the copy differs from the table by the damage alone.
        file.write((lines.join(u'\n') + u'\n').toUtf8());
        // Closing writes out what is still buffered, before another process reads the file.
        file.close();

        const QString rows = folder.filePath(u"rows.cpp"_qs);
        const GeneratorRun run = runGenerator({copy, rows});
        // Exactly 1: the check must refuse the table, not accept it with 0.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.output.contains(copy + example.named)) << run.output.toStdString();
        // The folder serves every case, so a file written in one of them would make the later ones
        // fail here as well.
        EXPECT_FALSE(QFile::exists(rows));
    }
}

}  // namespace
