#pragma once
// The blurred modal dialog of the settings, hosts and SFTP screens: `content` on a frosted
// panel `width` wide in the middle of the window. A click outside the panel, or the content
// closing itself (QWidget::close), dismisses it. Takes ownership of `content`.

#include <QWidget>

void showNewDialog(QWidget* content, double width);

// The tint of the dialog's panel in the current theme: the page background a little darker
// at 65 % under the light theme, a little lighter at 50 % under the dark theme.
QColor newDialogTint();

// The corner radius of the dialog's panel, and of the floating panels drawn like it.
constexpr qreal kNewDialogRadius = 20;
