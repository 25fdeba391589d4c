/*
 * Turns an icon value and a colour into a pixmap or icon. The value picks an SVG resource, which
 * is rendered into a transparent image at device resolution; its shape is then flooded with the
 * colour, so the drawing's own colours do not matter. The icon variant repeats this for two pixel
 * ratios. No pixmap is cached here, so each call renders again.
 */
#include "view/common/icons/app_icons.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace {

// Maps an icon to its resource path, for example NoteEditing to :/icons/note_editing.svg. The
// table is built on the first call and kept; an enumerator without a row would give an empty name,
// so a new icon needs a row here as well as its SVG.
QString resourceOf(AppIcon icon) {
    static const QHash<AppIcon, QString> names = {
        {AppIcon::Dashboard, "dashboard"},
        {AppIcon::Terminal, "terminal"},
        {AppIcon::Blur, "blur"},
        {AppIcon::NoteEditing, "note_editing"},
        {AppIcon::LightBulb, "light_bulb"},
        {AppIcon::Settings, "settings"},
        {AppIcon::Search, "search"},
        {AppIcon::Close, "close"},
        {AppIcon::Visibility, "visibility"},
        {AppIcon::VisibilityOff, "visibility_off"},
        {AppIcon::Info, "info"},
        {AppIcon::Success, "success"},
        {AppIcon::Warning, "warning"},
        {AppIcon::Error, "error"},
        {AppIcon::Refresh, "refresh"},
        {AppIcon::Sync, "sync"},
        {AppIcon::Add, "add"},
        {AppIcon::Edit, "edit"},
        {AppIcon::Delete, "delete"},
        {AppIcon::Filter, "filter"},
        {AppIcon::Code, "code"},
        {AppIcon::Download, "download"},
        {AppIcon::Flash, "flash"},
        {AppIcon::Lock, "lock"},
        {AppIcon::MoreVert, "more_vert"},
        {AppIcon::ChevronLeft, "chevron_left"},
        {AppIcon::Menu, "menu"},
        {AppIcon::Computer, "computer"},
        {AppIcon::Send, "send"},
        {AppIcon::SwapHoriz, "swap_horiz"},
        {AppIcon::Keyboard, "keyboard"},
        {AppIcon::Monitor, "monitor"},
        {AppIcon::Memory, "memory"},
        {AppIcon::Folder, "folder"},
        {AppIcon::ArrowUpward, "arrow_upward"},
        {AppIcon::ArrowDownward, "arrow_downward"},
        {AppIcon::ArrowForward, "arrow_forward"},
        {AppIcon::EditLocation, "edit_location"},
        {AppIcon::Login, "login"},
        {AppIcon::Key, "key"},
        {AppIcon::Mail, "mail"},
        {AppIcon::MoreHoriz, "more_horiz"},
        {AppIcon::ArrowBack, "arrow_back"},
        {AppIcon::Undo, "undo"},
        {AppIcon::Redo, "redo"},
        {AppIcon::TextColor, "text_color"},
        {AppIcon::FillColor, "fill_color"},
        {AppIcon::FormatClear, "format_clear"},
        {AppIcon::ListNumbered, "list_numbered"},
        {AppIcon::ListBulleted, "list_bulleted"},
        {AppIcon::ListChecked, "list_checked"},
        {AppIcon::CodeBlock, "code_block"},
        {AppIcon::Quote, "quote"},
        {AppIcon::IndentIncrease, "indent_increase"},
        {AppIcon::IndentDecrease, "indent_decrease"},
        {AppIcon::Link, "link"},
        {AppIcon::Cut, "cut"},
        {AppIcon::Copy, "copy"},
        {AppIcon::Paste, "paste"},
        {AppIcon::TextSize, "text_size"},
        {AppIcon::Heading, "heading"},
        {AppIcon::Share, "share"},
        {AppIcon::Draft, "draft"},
        {AppIcon::Description, "description"},
        {AppIcon::TableGrid, "table_grid"},
        {AppIcon::Slideshow, "slideshow"},
        {AppIcon::Pdf, "pdf"},
        {AppIcon::FolderZip, "folder_zip"},
        {AppIcon::Image, "image"},
        {AppIcon::Movie, "movie"},
        {AppIcon::MusicNote, "music_note"},
        {AppIcon::CreateNewFolder, "create_new_folder"},
        {AppIcon::Upload, "upload"},
        {AppIcon::Pause, "pause"},
        {AppIcon::PlayArrow, "play_arrow"},
        {AppIcon::Check, "check"},
        {AppIcon::OpenInNew, "open_in_new"},
        {AppIcon::SwapVert, "swap_vert"},
        {AppIcon::Person, "person"},
        {AppIcon::Robot, "robot"},
        {AppIcon::ExpandLess, "expand_less"},
        {AppIcon::ExpandMore, "expand_more"},
    };
    return QStringLiteral(":/icons/%1.svg").arg(names.value(icon));
}

}  // namespace

QPixmap iconPixmap(AppIcon icon, const QColor& color, int size, qreal devicePixelRatio) {
    // Rounds up so that a fractional ratio does not lose the last partial pixel: 15 at ratio 1.25
    // is 18.75, hence 19 pixels.
    const int pixels = static_cast<int>(std::ceil(size * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, and SourceIn below relies on alpha 0 outside the
    // drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(resourceOf(icon)).render(&painter, QRectF(0, 0, pixels, pixels));
    // The drawing's shape, filled with the colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn keeps the colour only where the image already has alpha, scaled by it, so smooth
    // edges stay smooth and a translucent colour stays translucent.
    painter.fillRect(image.rect(), color);
    // Painting has to finish before the image is converted.
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    // Makes the pixmap measure about `size` in logical units while keeping its denser pixels: 32
    // pixels at ratio 2 draw as 16.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon coloredIcon(AppIcon icon, const QColor& color, int size) {
    QIcon result;
    // Holds one pixmap for standard and one for double-density screens, letting QIcon choose the
    // fitting one.
    for (const qreal ratio : {1.0, 2.0}) {
        result.addPixmap(iconPixmap(icon, color, size, ratio));
    }
    return result;
}
