#pragma once
// The program's alert dialog: a title in the large body text, an optional body and a row of
// text buttons at its end, on a raised surface in the middle of the window, over the modal
// barrier. showDialogCard answers the index of the pressed button, or
// ModalOverlay::kDismissed when a click outside a dismissible dialog closed it (or there is
// no window to show it in).

#include <QColor>
#include <QCoroTask>
#include <QStringList>
#include <QWidget>

struct DialogContent {
    QString title;
    QWidget* body = nullptr;  // taken over by the dialog
    QStringList buttons;
    int dangerButton = -1;  // the index of a button drawn in red, if any
    // The index of the button that has the keyboard and that Enter and Esc press, if any.
    int defaultButton = -1;
    bool dismissible = true;
    // The dialog's colour; an invalid colour gives the raised surface.
    QColor surface{};
};

// Shows the dialog and returns its overlay at once; the overlay's finished() tells the end.
class ModalOverlay;
ModalOverlay* openDialogCard(DialogContent content);

QCoro::Task<int> showDialogCard(DialogContent content);
