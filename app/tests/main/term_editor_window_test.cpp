// The local file editor opened in the started program under a private X server: a shell
// script in its dialog, checked by pixels in the Atom One Light colours.

#include "window_test.h"

#include "testing/private_home.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using TermEditorWindow = WindowTest;

const QColor kPaper(0xFA, 0xFA, 0xFA);
const QColor kKeyword(0xA6, 0x26, 0xA4);
const QColor kGutter(0xF0, 0xF0, 0xF0);
const QColor kLineNumber(0x9D, 0x9D, 0x9F);

// What of the editor the screen lacks, one line per check.
QStringList editorMismatches(const QImage& screen, const QRect& editor) {
    QStringList missing;
    const auto check = [&](bool ok, const QString& what) {
        if (!ok) {
            missing.append(what);
        }
    };
    // The document: the light background with the keywords of the script in their colour.
    const QRect text = editor.adjusted(80, 0, -20, 0);
    check(pixelsNear(screen, text, kPaper, 0) > text.width() * text.height() * 3 / 4,
          "the document's background");
    check(pixelsNear(screen, text, kKeyword, 20) > 40, "keywords in their colour");
    // The gutter at the left: its own shade, with line numbers drawn on it.
    const QRect gutter(editor.topLeft(), QSize(20, 200));
    check(pixelsNear(screen, gutter, kGutter, 0) > gutter.width() * gutter.height() / 2,
          "the gutter's background");
    check(pixelsNear(screen, gutter, kLineNumber, 40) > 20, "line numbers");
    return missing;
}

TEST_F(TermEditorWindow, AShellScriptShowsHighlightedBesideItsLineNumbers) {
    const QString script =
        QString::fromStdString((testing_support::testRoot() / "deploy.sh").string());
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "#!/bin/bash\n# roll out the release\nif [ -f /etc/hosts ]; then\n  echo \"found\"\n"
        "fi\nfor host in web1 web2 web3; do\n  echo \"deploying to $host\"\n  "
        "scp release.tar.gz \"$host:/srv/\"\ndone\nwhile true; do\n  sleep 60\ndone\n");
    file.close();

    ASSERT_TRUE(start()) << "no Korvane window appeared";
    const QRect window = *probe->window;
    ASSERT_EQ(probe->command("edit " + script), std::optional<QString>("ok"));
    std::optional<QRect> editor;
    probe->screenWhen([&](const QImage&) {
        editor = probe->rect("area termEditorCode");
        return editor.has_value();
    });
    ASSERT_TRUE(editor.has_value());
    // The dialog is 0.8 of the window wide; the editor fills it inside the padding.
    EXPECT_LE(std::abs(editor->width() - (window.width() * 4 / 5 - 32)), 2) << editor->width();

    const QImage screen =
        probe->screenWhen([&](const QImage& s) { return editorMismatches(s, *editor).isEmpty(); });
    EXPECT_EQ(editorMismatches(screen, *editor).join("; ").toStdString(), "");
}

}  // namespace
