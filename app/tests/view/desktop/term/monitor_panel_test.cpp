// The monitor panel beside a tab: the skeleton until the first CPU figures, the chart's two
// series padded to the longer history, the card's and the stat grid's toggles, the memory
// and process texts, and the copy buttons with their snack bar.

#include "page_world.h"
#include "shown_text.h"

#include "core/term/term_state.h"
#include "view/desktop/monitor/cpu_info_widget.h"
#include "view/desktop/monitor/cpu_usage_chart.h"
#include "view/desktop/term/side_panel/side_panel.h"
#include "view/desktop/term/term_page.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineSeries>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

using MonitorPanel = PageWorld;

// The four shares are fixed and differ from one another, so a detail row reading the wrong field
// shows the wrong number. They need not add up to the total.
CpuReport cpuSample(int64_t total) {
    CpuData all;
    all.name = QStringLiteral("cpu");
    all.total = total;
    all.user = 11;
    all.system = 22;
    all.iowait = 3;
    all.guestNice = 4;
    CpuReport report;
    report.cpu = {all};
    return report;
}

// The tab's CPU probe merging one document.
void mergeCpu(TermModel& tab, int64_t total) {
    // The held report is copied, merged and set back, so the totals of earlier calls stay in it.
    // Setting the bare sample would drop the history the chart tests count on.
    CpuReport held = tab.cpuReport.get();
    held.merge(cpuSample(total));
    tab.cpuReport.set(held);
}

// The merge runs the other way round from the CPU's: the new reading takes in the one before it,
// then replaces it. The free figure is derived as total less used, and all figures are in KB.
void mergeMemory(TermModel& tab, int64_t total, int64_t used) {
    MemoryModel read{total, total - used, used, 1024, 2048, 0, 2048, {}};
    read.mergeAfter(tab.memoryModel.get());
    tab.memoryModel.set(read);
}

// Keeps the heights in the order of the points and drops their x, so a comparison covers both the
// values and their sequence.
QList<double> seriesValues(const QLineSeries* series) {
    QList<double> values;
    for (const QPointF& point : series->points()) {
        values.append(point.y());
    }
    return values;
}

// The CPU and memory shares are the same for each process, so the cards differ by pid, memory use
// and command. An absent command and the text "null" are two different inputs here.
TopProcess process(int64_t pid, std::optional<int64_t> memUsage, std::optional<QString> cmd) {
    TopProcess top;
    top.pid = pid;
    top.name = QStringLiteral("proc") + QString::number(pid);
    top.cpu = 12.34;
    top.mem = 1.5;
    top.memUsage = memUsage;
    top.cmd = std::move(cmd);
    return top;
}

class MonitorPanelTest : public MonitorPanel {
protected:
    // The tab and the panel kind are set before the page is built, so the page comes up with the
    // monitor already chosen. The result is null when no such panel was made, which is why each
    // test asserts it first.
    CpuInfoWidget* openPanel() {
        tab = refusedTab();
        logic->state->rightPanelType.set(PanelKind::Monitor);
        showPage();
        QCoreApplication::processEvents();
        return page()->sidePanel()->findChild<CpuInfoWidget*>();
    }
    // A missing label gives a marker text instead of a null access, so the comparison fails with a
    // readable message, even where an empty text is expected.
    QString text(QWidget* root, const QString& name) const {
        auto* label = root->findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Visibility in Qt counts the ancestors too, so a widget inside a folded detail or card reads
    // as not shown.
    bool shown(QWidget* root, const QString& name) const {
        auto* widget = root->findChild<QWidget*>(name);
        return widget != nullptr && widget->isVisible();
    }

    // Null until openPanel has run; the merges of the tests write to this tab.
    std::shared_ptr<TermModel> tab;
};

TEST_F(MonitorPanelTest, TheSkeletonStandsUntilTheFirstCpuFigures) {
    CpuInfoWidget* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->showsSkeleton());
    // Figures other than the CPU's fill the content beneath it.
    mergeMemory(*tab, 8'000'000, 2'000'000);
    tab->topProcesses.set(TopProcesses{{process(7, 2048, QStringLiteral("null"))}});
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->showsSkeleton());
    EXPECT_EQ(panel->findChildren<QWidget*>("processCard").size(), 1);

    mergeCpu(*tab, 40);
    // Polled with a limit, so the test does not depend on the skeleton going within one pass of
    // the event loop. It stops here on failure, as the checks below read the content the skeleton
    // covers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->showsSkeleton(); }, 5000));
    EXPECT_EQ(text(panel, "cpuCardTitle"), "CPU");
    EXPECT_TRUE(shown(panel, "cpuUsageChartView"));
    EXPECT_EQ(text(panel, "cpuTotalValue"), "40%");
    // 2,000,000 of 8,000,000 used is 25%.
    EXPECT_EQ(text(panel, "memoryTotalValue"), "25%");
    // KB divided by 1024 twice: 8,000,000 gives 7.63 and 2,000,000 gives 1.91.
    EXPECT_EQ(text(panel, "statValue:总内存"), "7.63 GB");
    EXPECT_EQ(text(panel, "statValue:已用内存"), "1.91 GB");
}

TEST_F(MonitorPanelTest, TheChartPadsTheShorterHistoryWithZerosAndMovesLeftWhenFull) {
    CpuInfoWidget* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // The memory runs of the start and of the first tick land before the first CPU run.
    mergeMemory(*tab, 100, 30);
    mergeMemory(*tab, 100, 35);
    mergeCpu(*tab, 60);
    // The same pointer is read again after eleven more merges, so the panel has to update this
    // chart and not put a new one in its place.
    const CpuUsageChart* chart = panel->chart();
    // One total stands against two memory readings; the padding zero goes behind the real value,
    // not before it.
    EXPECT_EQ(seriesValues(chart->cpuSeries()), (QList<double>{60, 0}));
    EXPECT_EQ(seriesValues(chart->memorySeries()), (QList<double>{30, 35}));

    // With the 60 from above this makes twelve totals: 60, 5, 10 and so on to 55. The series holds
    // ten, so 60 and 5 fall off the left end.
    for (int64_t total = 1; total <= 11; ++total) {
        mergeCpu(*tab, total * 5);
    }
    EXPECT_EQ(seriesValues(chart->cpuSeries()),
              (QList<double>{10, 15, 20, 25, 30, 35, 40, 45, 50, 55}));
    // Now the memory history is the shorter one.
    EXPECT_EQ(seriesValues(chart->memorySeries()), (QList<double>{30, 35, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(MonitorPanelTest, HoveringTheChartShowsTheValueOfTheSampleUnderThePointer) {
    CpuInfoWidget* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // The position in this list is the sample's x on the chart: 20 stands at 0, 60 at 1, 90 at 2.
    for (const int64_t total : {20, 60, 90, 30, 50}) {
        mergeCpu(*tab, total);
    }
    auto* view = panel->findChild<QChartView*>("cpuUsageChartView");
    ASSERT_NE(view, nullptr);
    QChart* chart = view->chart();
    // The first series has to be the CPU's filled area: the points are mapped on its axes, and the
    // tips expected below are the CPU's.
    QAbstractSeries* area = chart->series().at(0);
    struct Case {
        int sample;
        double height;
        const char* tip;
    };
    // Low in the filled area under each sample, well below the line's height.
    const Case cases[] = {{1, 5, "CPU: 60%"}, {2, 8, "CPU: 90%"}, {3, 3, "CPU: 30%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        // Goes from chart values to a position in the chart, taken as a scene position, and on to
        // viewport pixels. It is worked out anew on each call, because the mapping can change
        // while the plot settles.
        const auto place = [&](double height) {
            return view->mapFromScene(
                chart->mapToPosition(QPointF(c.sample, height), area).toPoint());
        };
        // The area reports a hover as the pointer enters it: from above the line into the
        // area, again until the tip shows (the plot may still be animating to its values).
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // 99.5 lies above the highest total, 90, so the pointer is outside the area
                // whichever sample is tried.
                QTest::mouseMove(view->viewport(), place(99.5));
                QTest::mouseMove(view->viewport(), place(c.height));
                // The tip of the case before may still be up, so the cases need different texts
                // for this wait to prove anything.
                return QToolTip::text() == c.tip;
            },
            5000))
            << QToolTip::text().toStdString();
    }
    // The tip of a chart without samples is empty.
    QLineSeries empty;
    EXPECT_EQ(CpuUsageChart::sampleTip("CPU", empty, 1.0), "");
}

TEST_F(MonitorPanelTest, TapsOpenAndCloseTheCardAndTheDetailRows) {
    CpuInfoWidget* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    mergeCpu(*tab, 40);
    // Set without a merge, so the panel gets exactly these figures: no memory at all, but 1024 KB
    // of cache and 2048 KB of swap.
    tab->memoryModel.set(MemoryModel{0, 0, 0, 1024, 2048, 0, 2048, {}});
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown(panel, "cpuDetail"));
    EXPECT_FALSE(shown(panel, "memoryDetail"));
    // A total of 0 reads as no usage.
    EXPECT_EQ(text(panel, "memoryTotalValue"), "0%");

    auto* cpuBlock = panel->findChild<QWidget*>("cpuTotalBlock");
    auto* memoryBlock = panel->findChild<QWidget*>("memoryTotalBlock");
    // The same block opens the rows on one click and closes them on the next.
    QTest::mouseClick(cpuBlock, Qt::LeftButton);
    EXPECT_TRUE(shown(panel, "cpuDetail"));
    EXPECT_EQ(text(panel, "statValue:内核态"), "22%");
    EXPECT_EQ(text(panel, "statValue:用户态"), "11%");
    EXPECT_EQ(text(panel, "statValue:I/O 等待"), "3%");
    EXPECT_EQ(text(panel, "statValue:虚拟机低优先级"), "4%");
    QTest::mouseClick(cpuBlock, Qt::LeftButton);
    EXPECT_FALSE(shown(panel, "cpuDetail"));

    // The memory rows are left open from here on; the check after the change of tab relies on it.
    QTest::mouseClick(memoryBlock, Qt::LeftButton);
    EXPECT_TRUE(shown(panel, "memoryDetail"));
    // The unit follows the size: 0 stays in KB, while 1024 KB turns into 1.00 MB.
    EXPECT_EQ(text(panel, "statValue:总内存"), "0 KB");
    EXPECT_EQ(text(panel, "statValue:缓存"), "1.00 MB");
    EXPECT_EQ(text(panel, "statValue:总交换分区"), "2.00 MB");

    auto* toggle = panel->findChild<QToolButton*>("cpuCardToggle");
    toggle->click();
    // Entry 0 is the CPU card's flag. Folding the card hides the chart and the total block
    // together, whatever the detail rows' own state.
    EXPECT_FALSE(panel->expandedState().at(0));
    EXPECT_FALSE(shown(panel, "cpuUsageChartView"));
    EXPECT_FALSE(shown(panel, "cpuTotalBlock"));
    toggle->click();
    EXPECT_TRUE(shown(panel, "cpuTotalBlock"));

    // Another tab of the left pane keeps the panel's flags.
    const auto other = refusedTab(PaneSide::Left, QStringLiteral("other"));
    QCoreApplication::processEvents();
    auto* same = page()->sidePanel()->findChild<CpuInfoWidget*>();
    // The panel is bound to the new tab rather than rebuilt, so the flags live in the widget while
    // the figures and the skeleton follow the tab.
    ASSERT_EQ(same, panel);
    EXPECT_EQ(panel->tab(), other);
    EXPECT_TRUE(panel->memoryDetailExpanded());
    EXPECT_TRUE(panel->showsSkeleton()) << "the other tab has no CPU figures yet";
}

TEST_F(MonitorPanelTest, ProcessCardsShowTheirFiguresAndCopyTheirValues) {
    CpuInfoWidget* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    mergeCpu(*tab, 40);
    // With no memory amount the card falls back to the share, 1.5%. The command is the literal
    // text "null", which has to show and copy like any other.
    TopProcess kernelThread = process(2, std::nullopt, QStringLiteral("null"));
    kernelThread.exe = QStringLiteral("null");
    // Any user of the server chooses a command line, markup included.
    const QString hostile = QStringLiteral("<b>sh</b><img src=x width=1500 height=900> -c x");
    tab->topProcesses.set(
        TopProcesses{{process(7, 2048, QStringLiteral("/bin/x --flag")), kernelThread,
                      process(9, 123456, {}), process(10, 1, hostile)}});
    QCoreApplication::processEvents();
    const QList<QWidget*> cards = panel->findChildren<QWidget*>("processCard");
    ASSERT_EQ(cards.size(), 4);
    EXPECT_EQ(text(cards[0], "processName"), "proc7");
    EXPECT_EQ(text(cards[0], "processCpu"), "12.3%");
    EXPECT_EQ(text(cards[0], "processMemory"), "2.0M");
    EXPECT_EQ(text(cards[1], "processMemory"), "1.5%");
    EXPECT_EQ(shownToolTip(cards[1]->findChild<QLabel*>("processCommand")->toolTip()), "null");
    // Process memory is divided by 1000, not 1024: 123,456 gives 123.5, where 1024 would give
    // 120.6.
    EXPECT_EQ(cards[2]->findChild<QLabel*>("processMemory")->text(), "123.5M");
    // An absent command reads "N/A", unlike the text "null" above.
    EXPECT_EQ(shownToolTip(cards[2]->findChild<QLabel*>("processCommand")->toolTip()), "N/A");
    // Qt tool tips render text that looks like markup, so the tip has to carry it in a form that
    // shows each tag as plain characters.
    EXPECT_EQ(shownToolTip(cards[3]->findChild<QLabel*>("processCommand")->toolTip()), hostile);

    cards[1]->findChild<QToolButton*>("copyCommand")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "null");
    cards[0]->findChild<QToolButton*>("copyPid")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "7");
    // Recorded in the order of the clicks: the command's copy first, then the pid's.
    const auto snacks = feedback->recorded("snackbar");
    ASSERT_EQ(snacks.size(), 2);
    EXPECT_EQ(snacks[0].title, "命令 copied to clipboard!");
    EXPECT_EQ(snacks[1].title, "PID copied to clipboard!");
    EXPECT_EQ(snacks[1].displayMilliseconds, 2000);

    tab->topProcesses.set(TopProcesses{});
    QCoreApplication::processEvents();
    // The cards have to be out of the widget tree, as hidden ones would still be found; the
    // heading stays without them.
    EXPECT_TRUE(panel->findChildren<QWidget*>("processCard").isEmpty());
    EXPECT_TRUE(shown(panel, "cpuProcessHeading"));
}

}  // namespace

// The values on the right stand whole inside the chart's view, the widest ("100") included:
// with the chart's zero margins a label past the plot's edge would be cut.
TEST_F(MonitorPanelTest, TheChartsValueLabelsStandWholeInsideItsView) {
    CpuInfoWidget* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    for (const int64_t total : {20, 100}) {
        mergeCpu(*tab, total);
    }
    auto* view = panel->findChild<QChartView*>("cpuUsageChartView");
    ASSERT_NE(view, nullptr);
    // Before the layout has given the view a width, its rectangle says nothing about what would be
    // cut.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible() && view->width() > 0; }, 5000));
    // The viewport is turned into scene coordinates so that it compares directly with the labels'
    // bounds.
    const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
    QStringList labels;
    // The scene is searched whole, since the chart offers its labels only as items there. Hidden
    // and empty texts have nothing that could be cut.
    for (QGraphicsItem* item : view->scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (text == nullptr || !text->isVisible() || text->toPlainText().isEmpty()) {
            continue;
        }
        labels.append(text->toPlainText());
        const QRectF place = text->sceneBoundingRect();
        EXPECT_TRUE(shown.contains(place))
            << text->toPlainText().toStdString() << " at " << place.x() << "," << place.y() << " "
            << place.width() << "x" << place.height() << " in " << shown.width() << "x"
            << shown.height();
    }
    // The sort is by characters, so "100" comes before "25".
    labels.sort();
    // Also guards the loop above, which would pass without a single check if no label were found.
    EXPECT_EQ(labels, (QStringList{"0", "100", "25", "50", "75"}));
}
