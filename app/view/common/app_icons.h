#pragma once
// The program's icons: single-colour SVGs drawn in whatever colour a view asks for.

#include <QColor>
#include <QIcon>
#include <QPixmap>

enum class AppIcon {
    Dashboard,
    Terminal,
    Blur,
    NoteEditing,
    LightBulb,
    Settings,
    Search,
    Close,
    Visibility,
    VisibilityOff,
    Info,
    Success,
    Warning,
    Error,
    Refresh,
    Sync,
    Add,
    Edit,
    Delete,
    Filter,
    Code,
    Download,
    Flash,
    Lock,
    MoreVert,
    ChevronLeft,
    Menu,
    Computer,
    Send,
    SwapHoriz,
    Keyboard,
    Monitor,
    Memory,
    Folder,
    ArrowUpward,
    ArrowDownward,
    ArrowForward,
    EditLocation,
    Login,
    Key,
    Mail,
    MoreHoriz,
    ArrowBack,
    Undo,
    Redo,
    TextColor,
    FillColor,
    FormatClear,
    ListNumbered,
    ListBulleted,
    ListChecked,
    CodeBlock,
    Quote,
    IndentIncrease,
    IndentDecrease,
    Link,
    Cut,
    Copy,
    Paste,
    TextSize,
    Heading,
    Share,
};

// The icon as a square pixmap of `size` logical pixels for a screen of `devicePixelRatio`.
QPixmap iconPixmap(AppIcon icon, const QColor& color, int size, qreal devicePixelRatio = 1.0);

// The icon in one colour for Qt's widgets (actions, buttons).
QIcon coloredIcon(AppIcon icon, const QColor& color, int size = 24);
