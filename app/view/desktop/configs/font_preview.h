#pragma once
// The preview of a font choice: "预览:<family>:", "BOLD/加粗, " in bold, "ITALIC/斜体, " in
// italics and "AND COLOR" in blue, all in the large body text in that family. It follows
// the family as it changes.

#include "core/common/observable.h"

#include <QLabel>

class FontPreview : public QLabel {
    Q_OBJECT
public:
    FontPreview(const Observable<QString>& family, QWidget* parent = nullptr);

private:
    void _show(const QString& family);
};
