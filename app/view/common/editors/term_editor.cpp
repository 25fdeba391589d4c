/*
 * Shows one local file in a code editor and writes it back on the save key. The constructor builds
 * the widgets, then starts loadStr, which reads on a pool thread and fills the editor once back on
 * the awaiting side. save passes two gates set by that load: _loaded, without which it does
 * nothing, and _unwritable, which makes it report the reason instead of writing. Reads and writes
 * share a single-threaded pool, and the work sent there carries copies of the path and bytes
 * rather than touching the widget.
 */
#include "view/common/editors/term_editor.h"

#include "common/async_task.h"
#include "common/pool_task.h"
#include "common/ui_feedback.h"
#include "core/common/theme/custom_app_theme.h"
#include "view/common/editors/code_editor.h"
#include "view/common/plain_label.h"

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QSaveFile>
#include <QShortcut>
#include <QStringDecoder>
#include <QThreadPool>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace {

struct ExtensionLanguage {
    const char* extension;
    const char* language;
};

// Kept as users know it, quirks included: ".html" gives haml and ".sass" the SAS statistics
// language.
constexpr std::array<ExtensionLanguage, 28> kExtensionTable = {{
    {".dart", "dart"},     {".json", "json"},     {".yaml", "yaml"},     {".js", "javascript"},
    {".ts", "javascript"}, {".html", "haml"},     {".xml", "xml"},       {".css", "css"},
    {".scss", "scss"},     {".php", "php"},       {".python", "python"}, {".ruby", "ruby"},
    {".go", "go"},         {".java", "java"},     {".cpp", "cpp"},       {".c", "c"},
    {".bash", "bash"},     {".lua", "lua"},       {".swift", "swift"},   {".makefile", "makefile"},
    {".sh", "bash"},       {".md", "markdown"},   {".pgsql", "pgsql"},   {".nginx", "nginx"},
    {".dns", "dns"},       {".django", "django"}, {".sass", "sas"},      {".haml", "haml"},
}};

const QString kFallbackLanguage = QStringLiteral("json");
constexpr int kSavedMilliseconds = 800;
constexpr double kHeightShare = 0.8;
constexpr int kHeightWithoutWindow = 600;

// An empty text without a problem is also what a missing file gives, so such a document becomes
// editable and can be saved.
struct Loaded {
    QString text;
    // Set when the file is there but cannot be taken as text.
    std::optional<QString> problem;
};

// Reads and writes of every editor run one after another on one thread, so a save never
// overtakes the save before it.
QThreadPool& fileThread() {
    // The pool is created on first use and never deleted, so it is not torn down with the other
    // statics at program exit.
    static QThreadPool* pool = [] {
        auto* threads = new QThreadPool;
        // One thread is what gives the ordering; with two, a later save could finish before an
        // earlier one.
        threads->setMaxThreadCount(1);
        return threads;
    }();
    return *pool;
}

Loaded readBlocking(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return {{}, QStringLiteral("无法读取文件: ") + file.errorString()};
    }
    const QByteArray bytes = file.readAll();
    // A read that breaks off still returns bytes, perhaps none, so without this check a partial
    // text would pass for the whole file and could be saved over it.
    if (file.error() != QFileDevice::NoError) {
        return {{}, QStringLiteral("无法读取文件: ") + file.errorString()};
    }
    // A byte order mark stays in the text, so that saving writes it back.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    // Decoding happens in this conversion to QString, so hasError has to be asked after it. Bad
    // bytes become replacement characters, and saving those would damage the file.
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        return {{}, QStringLiteral("文件不是有效的 UTF-8 文本，已只读打开，不会保存")};
    }
    return {std::move(text), std::nullopt};
}

// Returns nothing on success and the error text otherwise. The target is replaced only by commit,
// so each earlier return leaves it as it was.
std::optional<QString> writeBlocking(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    if (file.write(bytes) != bytes.size()) {
        // The reason is taken before cancelWriting, which sets an error of its own.
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

}  // namespace

TermEditor::TermEditor(QString filePath, QWidget* parent)
    : QWidget(parent), path(std::move(filePath)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* title = plainLabel(path, this);
    title->setObjectName(QStringLiteral("termEditorTitle"));
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont titleFont = title->font();
    titleFont.setPixelSize(currentAppTheme().text.bodyLargeSize);
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);

    _problem = plainLabel(QString(), this);
    _problem->setObjectName(QStringLiteral("termEditorProblem"));
    _problem->setWordWrap(true);
    _problem->setStyleSheet(QStringLiteral("color: #E45649;"));
    _problem->hide();
    column->addWidget(_problem);

    CodeEditorOptions options;
    options.language = getLanguageByFileExtension(path);
    _editor = createCodeEditor(options, this);
    _editor->setObjectName(QStringLiteral("termEditorCode"));
    // Text typed before the read ends would be overwritten by loadStr, which lifts this on
    // success.
    _editor->setReadOnly(true);
    column->addWidget(_editor, 1);

    auto* saveKey = new QShortcut(QKeySequence::Save, this);
    // The key works while the focus is in this widget or one of its children, such as the code
    // editor.
    saveKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveKey, &QShortcut::activated, this, [this] { runDetached(save()); });
    // Started last, because loadStr uses _editor and _problem.
    runDetached(loadStr());
}

QString TermEditor::getLanguageByFileExtension(const QString& path) {
    // "/tmp/a.sh" gives ".sh" and so bash, while "a.SH" finds no entry. Without any dot the whole
    // path is taken: a bare "makefile" becomes ".makefile" and matches, "/tmp/notes" falls back.
    const QString extension = QLatin1Char('.') + path.section(QLatin1Char('.'), -1);
    for (const ExtensionLanguage& entry : kExtensionTable) {
        if (extension == QLatin1String(entry.extension)) {
            return QString::fromLatin1(entry.language);
        }
    }
    return kFallbackLanguage;
}

QSize TermEditor::sizeHint() const {
    const QWidget* top = window();
    // window() returns this widget itself when it has no parent window; taking a share of its own
    // height would be circular, so a fixed height is used. A window 1000 high gives 800.
    const int height = top != this ? int(top->height() * kHeightShare) : kHeightWithoutWindow;
    return {QWidget::sizeHint().width(), height};
}

QCoro::Task<> TermEditor::loadStr() {
    QPointer<TermEditor> self(this);
    // The future is named: g++ 12 destroys a lambda's captures twice when the lambda is a
    // temporary of the awaited expression.
    QCoro::Task<Loaded> reading =
        runInPool(fileThread(), [file = path] { return readBlocking(file); });
    const Loaded loaded = co_await std::move(reading);
    // The widget may be destroyed while the read runs, so no member may be touched between the
    // await and this check.
    if (!self) {
        co_return;
    }
    // Set for a failed read too, so that save gets past its first gate and tells the user why
    // nothing is written.
    _loaded = true;
    if (loaded.problem) {
        _unwritable = loaded.problem;
        _problem->setText(*loaded.problem);
        _problem->show();
        // Returning here leaves the editor read-only.
        co_return;
    }
    _editor->setText(loaded.text);
    // Undoing starts from the file as read, not from an empty document.
    _editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    _editor->setReadOnly(false);
}

QString TermEditor::documentText() const {
    QString text = _editor->text();
    // The pairs go first: otherwise "\r\n" would turn into two line breaks. "a\r\nb\rc" becomes
    // "a\nb\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QCoro::Task<> TermEditor::save() {
    // Until the read has ended the document is empty, and writing it would wipe the file.
    if (!_loaded) {
        co_return;
    }
    if (_unwritable) {
        UiFeedback::current().showSnackBar(QStringLiteral("修改失败"), *_unwritable,
                                           kDefaultSnackBarMilliseconds, SnackBarPlace::Bottom);
        co_return;
    }
    // The text is captured here, before the work is queued, so edits made during the write belong
    // to the next save.
    QCoro::Task<std::optional<QString>> writing = runInPool(
        fileThread(),
        [file = path, bytes = documentText().toUtf8()] { return writeBlocking(file, bytes); });
    const std::optional<QString> error = co_await std::move(writing);
    // No member is used after the await, so this needs no guard against a destroyed widget; code
    // added here that uses one would.
    if (error) {
        UiFeedback::current().showSnackBar(QStringLiteral("修改失败"), *error,
                                           kDefaultSnackBarMilliseconds, SnackBarPlace::Bottom);
    } else {
        UiFeedback::current().showSnackBar(QStringLiteral("提示"), QStringLiteral("内容已保存"),
                                           kSavedMilliseconds, SnackBarPlace::Bottom);
    }
}
