/*
 * Builds a card from one process record and keeps no reference to the record, so new figures need
 * a new card. The name stands on top and the other fields go through one row builder, which adds a
 * copy button only when it is given a name for it. Values are shortened to the width at hand,
 * while the tooltip and the clipboard get the full text.
 */
#include "view/desktop/monitor/process_card.h"

#include "common/ui_feedback.h"
#include "core/common/theme/custom_app_theme.h"
#include "view/common/icons/app_icons.h"
#include "view/common/plain_label.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kProcessCopyIconSize = 16;
constexpr int kProcessCopyMilliseconds = 2000;

// A value on one line, cut with an ellipsis when too long, whole in its tooltip.
class ElidedValueLabel : public QLabel {
public:
    // The Ignored policy keeps a long command line from widening the card: the layout disregards
    // the text's size hint and gives the label whatever is left over. The font must be set before
    // the first _elide, which measures with it.
    ElidedValueLabel(QString text, QWidget* parent) : QLabel(parent), _full(std::move(text)) {
        // Process names and command lines are the server's text.
        setTextFormat(Qt::PlainText);
        setToolTip(plainToolTip(_full));
        setMinimumWidth(10);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QFont font = this->font();
        font.setPixelSize(14);
        setFont(font);
        _elide();
    }

    const QString& full() const { return _full; }

protected:
    // Cuts again from _full and not from the text on show, so widening the card brings back
    // characters that were cut earlier. Because the width ignores the size hint, setting the text
    // here does not ask for another width.
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        _elide();
    }

private:
    void _elide() { setText(fontMetrics().elidedText(_full, Qt::ElideRight, width())); }

    QString _full;
};

// "label:" in bold, the value, and a copy button when `copyName` is set.
QWidget* processInfoRow(const QString& label, const QString& value, const QString& valueName,
                        const QString& copyName, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* title = new QLabel(label + QStringLiteral(":"), row);
    QFont bold = title->font();
    bold.setPixelSize(14);
    bold.setBold(true);
    title->setFont(bold);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(currentAppTheme().scheme.primary.name()));
    layout->addWidget(title);
    auto* shown = new ElidedValueLabel(value, row);
    shown->setObjectName(valueName);
    // Stretch 1 gives the value all the space that the title and the copy button leave.
    layout->addWidget(shown, 1);
    if (!copyName.isEmpty()) {
        auto* copy = new QToolButton(row);
        copy->setObjectName(copyName);
        copy->setAutoRaise(true);
        copy->setIcon(
            coloredIcon(AppIcon::Copy, currentAppTheme().iconColor, kProcessCopyIconSize));
        copy->setIconSize(QSize(kProcessCopyIconSize, kProcessCopyIconSize));
        copy->setCursor(Qt::PointingHandCursor);
        // The lambda copies label and value, since the parameters are references that end with
        // this call. It puts `value` on the clipboard and not the label's text, which may be cut.
        // With `row` as context the connection ends when the row is destroyed.
        QObject::connect(copy, &QToolButton::clicked, row, [label, value] {
            QApplication::clipboard()->setText(value);
            UiFeedback::current().showSnackBar(label + QStringLiteral(" copied to clipboard!"),
                                               QString(), kProcessCopyMilliseconds);
        });
        layout->addWidget(copy);
    }
    return row;
}

}  // namespace

// Always one decimal: 12.34 becomes "12.3%" and 7 becomes "7.0%".
QString ProcessCard::cpuText(const TopProcess& process) {
    return QString::number(process.cpu, 'f', 1) + QStringLiteral("%");
}

// Tests whether a figure is present, not whether it is above zero, so a reported 0 shows as "0.0M"
// and does not fall back to the share. The divisor is 1000, not 1024: 123456 gives "123.5M".
QString ProcessCard::memoryText(const TopProcess& process) {
    if (process.memUsage) {
        return QString::number(double(*process.memUsage) / 1000.0, 'f', 1) + QStringLiteral("M");
    }
    return QString::number(process.mem, 'f', 1) + QStringLiteral("%");
}

ProcessCard::ProcessCard(const TopProcess& process, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("processCard"));
    const QColor card = currentAppTheme().chip.background;
    // The selector matches the object name set above, which keeps the background and the rounded
    // corners on the card itself. A rule without a selector would also apply to the labels and
    // buttons inside it.
    setStyleSheet(QStringLiteral("#processCard { background: rgba(%1, %2, %3, %4); "
                                 "border-radius: 8px; }")
                      .arg(card.red())
                      .arg(card.green())
                      .arg(card.blue())
                      .arg(card.alphaF()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);

    auto* name = plainLabel(process.name, this);
    name->setObjectName(QStringLiteral("processName"));
    QFont bold = name->font();
    bold.setPixelSize(16);
    bold.setBold(true);
    name->setFont(bold);
    column->addWidget(name);

    column->addWidget(processInfoRow(QStringLiteral("PID"), QString::number(process.pid),
                                     QStringLiteral("processPid"), QStringLiteral("copyPid"),
                                     this));
    auto* halves = new QHBoxLayout;
    halves->setSpacing(10);
    // An empty copy name leaves out the button. The equal stretch of both rows splits the width
    // evenly between CPU and memory.
    halves->addWidget(processInfoRow(QStringLiteral("CPU"), cpuText(process),
                                     QStringLiteral("processCpu"), QString(), this),
                      1);
    halves->addWidget(processInfoRow(QStringLiteral("内存"), memoryText(process),
                                     QStringLiteral("processMemory"), QString(), this),
                      1);
    column->addLayout(halves);
    // Command and executable are optional. A missing one is shown as "N/A", and its copy button
    // then copies that same text.
    column->addWidget(
        processInfoRow(QStringLiteral("命令"), process.cmd.value_or(QStringLiteral("N/A")),
                       QStringLiteral("processCommand"), QStringLiteral("copyCommand"), this));
    column->addWidget(processInfoRow(
        QStringLiteral("执行"), process.exe.value_or(QStringLiteral("N/A")),
        QStringLiteral("processExecutable"), QStringLiteral("copyExecutable"), this));
}
