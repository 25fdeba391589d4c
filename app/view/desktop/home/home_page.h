#pragma once
// The content of the one frameless window, in three layers: the resize border with the
// main layout inside it, the drag strip along the top, and the caption buttons at the top
// right. A close request (the caption's close button or the window system) never closes
// the window directly: it runs the close path, which asks first and ends the process with
// exit code 0.

#include <QCoroTask>
#include <QWidget>

#include <memory>

class CaptionButtons;
class DragStrip;
class IndexPage;
class ResizeBorder;

class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);
    ~HomePage() override;

    IndexPage* indexPage() const { return _index; }
    CaptionButtons* captionButtons() const { return _captions; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> onWindowClose();

    IndexPage* _index;
    std::unique_ptr<ResizeBorder> _border;
    CaptionButtons* _captions;
    DragStrip* _strip;
    bool _closing = false;
};

// Ends the process with exit code 0 once the last sync (when start-up has wired one in) has
// finished or failed.
QCoro::Task<> endAfterLastSync();
