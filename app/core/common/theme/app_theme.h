#pragma once
// A complete theme as data: the colour scheme and the looks of the kinds of widget the
// screens use. CustomAppTheme builds the two themes; theme_style turns one into what Qt's
// widgets take (a palette and a style sheet).

#include <QColor>
#include <QString>

enum class Brightness { Light, Dark };

struct ColorScheme {
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor background;
    QColor onBackground;
};

struct TextTheme {
    QString fontFamily;
    QColor bodyColor;
    QColor displayColor;
    int bodySize = 14;
    int bodyLargeSize = 16;
};

struct ScrollBarTheme {
    int thickness = 6;
    int radius = 8;
    QColor thumb;
    QColor track;
};

struct AppBarTheme {
    QColor background;
    double elevation = 0;
    bool centerTitle = true;
    QColor titleColor;
    int titleSize = 18;
    QColor iconColor;
};

struct ButtonColors {
    QColor foreground;
    QColor background;
};

struct TextFieldTheme {
    QColor fill;
    QColor labelColor;
    QColor hintColor;
    int radius = 8;
    int horizontalPadding = 12;
    int verticalPadding = 10;
    QColor borderColor;
    double enabledBorderWidth = 0;
    double defaultBorderWidth = 0;
    QColor focusedBorderColor;
    double focusedBorderWidth = 2;
    QColor errorBorderColor;
    double errorBorderWidth = 2;
};

// Choice chips (the terminal page's tabs): the chip at rest and the chosen one.
struct ChipTheme {
    QColor background;
    QColor selected;
    QColor label;
};

struct AppTheme {
    Brightness brightness = Brightness::Light;
    QColor primaryColor;
    ColorScheme scheme;
    QColor scaffoldBackground;  // the page background
    QColor iconColor;
    TextTheme text;
    ScrollBarTheme scrollBar;
    AppBarTheme appBar;
    ButtonColors floatingActionButton;
    ButtonColors raisedButton;
    QColor textButton;
    TextFieldTheme textField;
    ChipTheme chip;
    // Touch feedback: no ink splash and a transparent highlight in both themes.
    bool inkSplash = false;
    QColor pressHighlight = Qt::transparent;
};
