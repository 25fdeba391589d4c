/*
 * Builds the row in three steps: lead-in, window around the current page, lead-out.
 */
#include "view/desktop/command_market/page_buttons.h"

#include <algorithm>

QStringList pageButtonLabels(int64_t current, int64_t totalPages) {
    QStringList labels;
    // Page 6 of 12 gives 1 ... 3 to 9 ... 12; page 5 of 9 gives 1 to 9 with no gap.
    if (current > 4) {
        labels.append(QStringLiteral("1"));
        if (current > 5) {
            labels.append(kPageGap);
        }
    }
    for (int64_t page = std::max<int64_t>(1, current - 3);
         page <= std::min(totalPages, current + 3); ++page) {
        labels.append(QString::number(page));
    }
    if (current < totalPages - 3) {
        if (current < totalPages - 4) {
            labels.append(kPageGap);
        }
        labels.append(QString::number(totalPages));
    }
    return labels;
}
