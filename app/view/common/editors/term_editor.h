#pragma once
// The local file editor: one file of the local disk in the code editor, highlighted by its
// extension, written back on the editor's save key (Ctrl+S). It serves the editing of
// remote files through their working copies and knows nothing of remote machines; the
// seam's showTermEditor shows it in the blurred dialog at 0.8 of the window's width.
//
// Each opening reads the file afresh, off the UI thread; the document is read-only until
// it has arrived. A file that does not exist opens empty and saving creates it. A file
// that cannot be read, or is not UTF-8 text, opens read-only with the reason shown and
// is never written: an empty or mangled document must not replace what is on disk (and
// from there reach the server). Saving writes the document's lines joined with "\n" as
// UTF-8 into a new file that then replaces the old one, so a failed write leaves the old
// content whole.

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QsciScintilla;

class TermEditor : public QWidget {
    Q_OBJECT
public:
    explicit TermEditor(QString path, QWidget* parent = nullptr);

    // The highlighting language of a file name: the text after its last ".", looked up
    // with the dot in the extension table, exactly and case-sensitively; json otherwise.
    static QString getLanguageByFileExtension(const QString& path);

    const QString path;
    QsciScintilla* editor() const { return _editor; }

    // As wide as the dialog makes it, 0.8 of the window's height. The height does not
    // follow the width: the wrapping reason above the document would otherwise shrink
    // the dialog to the label's height.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

private:
    QCoro::Task<> loadStr();
    QCoro::Task<> save();
    // The document as it is written: its lines joined with "\n".
    QString documentText() const;

    QsciScintilla* _editor = nullptr;
    QLabel* _problem = nullptr;
    bool _loaded = false;
    // Why the file is not written, once reading it failed.
    std::optional<QString> _unwritable;
};
