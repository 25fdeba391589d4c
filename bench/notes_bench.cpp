// A keystroke in the Markdown note editor renders the note anew. This measures that
// re-render for a note of about 200 KB, beside cmark-gfm alone turning the same text into
// HTML with the same extensions and options (the peer), in the same run:
//   BM_CmarkGfmAlone      cmark-gfm: parse and render to HTML
//   BM_MarkdownHtml       ours: the same in top-level blocks, plus emoji and task boxes
//   BM_PreviewKeystroke   ours: one character typed into the source editor, the preview
//                         brought up to date, laid out to its end and painted (what the
//                         user waits for)
// Each of ours reports "overCmark", its time over cmark-gfm's. The aim is within 3x.

#include "core/common/markdown/markdown_html.h"
#include "view/common/editors/code_editor.h"
#include "view/common/markdown/markdown_view.h"

#include <Qsci/qsciscintilla.h>

#include <benchmark/benchmark.h>
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTextBlock>

#include <chrono>
#include <cstdlib>

namespace {

// About 200 KB of what notes hold: headings, paragraphs with inline marks, emoji, lists,
// task items, code, tables, quotes and footnotes.
QString benchNote() {
    QString text;
    for (int section = 0; text.toUtf8().size() < 200 * 1024; ++section) {
        text +=
            QStringLiteral(
                "## 第 %1 节 Server notes :rocket:\n\n"
                "Deploy *web-%1* and **db-%1** with `systemctl restart app`; see "
                "https://example.com/runbook/%1 and the note[^n%1]. :smile: :+1:\n\n"
                "- [x] back up /var/lib/app\n- [ ] upgrade packages\n- check ~~old~~ logs\n\n"
                "```bash\nfor h in web-%1 db-%1; do ssh $h uptime; done\n```\n\n"
                "| host | role | load |\n|---|---|---|\n| web-%1 | nginx | 0.%1 |\n"
                "| db-%1 | postgres | 1.%1 |\n\n"
                "> 注意：升级前先备份 <b>全部</b> 数据。\n\n[^n%1]: Written after incident %1.\n\n")
                .arg(section);
    }
    return text;
}

const QString& note() {
    static const QString text = benchNote();
    return text;
}

double gCmarkSeconds = 0;

void BM_CmarkGfmAlone(benchmark::State& state) {
    const QByteArray source = note().toUtf8();
    cmark_gfm_core_extensions_ensure_registered();
    const int options = CMARK_OPT_FOOTNOTES | CMARK_OPT_UNSAFE | CMARK_OPT_VALIDATE_UTF8;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        cmark_parser* parser = cmark_parser_new(options);
        for (const char* name : {"table", "strikethrough", "autolink", "tasklist", "tagfilter"}) {
            cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension(name));
        }
        cmark_parser_feed(parser, source.constData(), source.size());
        cmark_node* root = cmark_parser_finish(parser);
        char* html = cmark_render_html(root, options, cmark_parser_get_syntax_extensions(parser));
        benchmark::DoNotOptimize(html);
        std::free(html);
        cmark_node_free(root);
        cmark_parser_free(parser);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    gCmarkSeconds = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * source.size());
}

void reportOverCmark(benchmark::State& state, double seconds) {
    if (gCmarkSeconds > 0) {
        state.counters["overCmark"] = seconds / gCmarkSeconds;
    }
}

void BM_MarkdownHtml(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(markdownToHtmlBlocks(note()));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    reportOverCmark(state, total / static_cast<double>(state.iterations()));
}

void BM_PreviewKeystroke(benchmark::State& state) {
    QWidget page;
    page.resize(1200, 800);
    CodeEditorOptions options;
    options.language = QStringLiteral("markdown");
    QsciScintilla* source = createCodeEditor(options, &page);
    source->setGeometry(0, 0, 600, 800);
    auto* preview = new MarkdownView({}, &page);
    preview->setGeometry(600, 0, 600, 800);
    // As the editor page wires them: every change renders the source.
    QObject::connect(source, &QsciScintilla::textChanged, preview,
                     [source, preview] { preview->showMarkdown(source->text()); });
    source->setText(note());
    page.show();
    // The view finishes laying out a new text in steps on the event loop.
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QImage frame(preview->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        source->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        source->insert(QStringLiteral("x"));
        QTextDocument* document = preview->document();
        benchmark::DoNotOptimize(
            document->documentLayout()->blockBoundingRect(document->lastBlock()));
        preview->viewport()->render(&frame);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    reportOverCmark(state, total / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_CmarkGfmAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkdownHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
