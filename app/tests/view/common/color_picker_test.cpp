// The colour picker driven by mouse clicks and typed digits: the colour of each corner of
// the saturation-value area, the ends and middle of the hue track, the alpha track that
// leaves red, green and blue alone, and the hexadecimal field both ways.

#include "view/common/form/color_picker.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A corner of the area, one pixel beyond it (QTest reads the point (0, 0) as the centre).
QPoint areaCorner(const ColorPicker& picker, int saturation, int value) {
    const QWidget* area = picker.valueArea();
    return QPoint(saturation ? area->width() : -1, value ? -1 : area->height());
}

TEST(ColorPicker, ClicksOnTheAreaAndTracksPickTheColoursTheirPlacesStandFor) {
    ColorPicker picker(QColor(0xFF, 0x00, 0x00), true);
    picker.show();
    QSignalSpy changes(&picker, &ColorPicker::colorChanged);
    const struct {
        int saturation, value;
        QRgb expected;
    } corners[] = {
        {0, 1, 0xFFFFFFFF},  // top left: white
        {1, 1, 0xFFFF0000},  // top right: the hue itself
        {0, 0, 0xFF000000},  // bottom: black
        {1, 0, 0xFF000000},
    };
    for (const auto& corner : corners) {
        QTest::mouseClick(picker.valueArea(), Qt::LeftButton, Qt::NoModifier,
                          areaCorner(picker, corner.saturation, corner.value));
        EXPECT_EQ(picker.color().rgba(), corner.expected)
            << corner.saturation << ", " << corner.value;
    }
    EXPECT_EQ(changes.size(), 4);

    // White keeps the hue the track chose: a later click on the area shows it.
    QTest::mouseClick(picker.valueArea(), Qt::LeftButton, Qt::NoModifier, areaCorner(picker, 0, 1));
    QWidget* hue = picker.hueSlider();
    // Pixel 200 of 0..299: 200 / 299 * 360 = 240.8 degrees, red 0.8 / 60 * 255 = 3.4.
    QTest::mouseClick(hue, Qt::LeftButton, Qt::NoModifier, QPoint(200, 5));
    QTest::mouseClick(picker.valueArea(), Qt::LeftButton, Qt::NoModifier, areaCorner(picker, 1, 1));
    EXPECT_EQ(picker.color().rgba(), 0xFF0300FFu);
    EXPECT_EQ(picker.valuesText(),
              "RGB  3, 0, 255    A 100%\nHSV  241°, 100%, 100%\n"
              "HSL  241°, 100%, 50%");

    QTest::mouseClick(hue, Qt::LeftButton, Qt::NoModifier, QPoint(hue->width() + 5, 5));
    EXPECT_EQ(picker.color().rgba(), 0xFFFF0000u) << "the right end is 360 degrees: red";

    QWidget* alpha = picker.alphaSlider();
    QTest::mouseClick(alpha, Qt::LeftButton, Qt::NoModifier, QPoint(-1, 5));
    EXPECT_EQ(picker.color().rgba(), 0x00FF0000u);
    EXPECT_EQ(picker.hexField()->text(), "00FF0000");
    EXPECT_TRUE(picker.valuesText().startsWith("RGB  255, 0, 0    A 0%"))
        << picker.valuesText().toStdString();
}

TEST(ColorPicker, TypedDigitsPickWhenTheyReadAndAreLeftAsTyped) {
    ColorPicker picker(QColor::fromRgba(0xFF2196F3), true);
    picker.show();
    QLineEdit* hex = picker.hexField();
    EXPECT_EQ(hex->text(), "FF2196F3");
    QSignalSpy changes(&picker, &ColorPicker::colorChanged);
    hex->setFocus();
    hex->selectAll();
    // Three, six and eight digits read as they come; the rest leave the colour.
    QTest::keyClicks(hex, "8012a");
    EXPECT_EQ(picker.color().rgba(), 0xFF880011u) << "\"801\" doubled";
    EXPECT_EQ(changes.size(), 1);
    QTest::keyClicks(hex, "bef");
    EXPECT_EQ(picker.color().rgba(), 0x8012ABEFu);
    EXPECT_EQ(hex->text(), "8012abef") << "the field keeps what is typed";
    EXPECT_EQ(changes.size(), 3);

    picker.setColor(QColor(0x4C, 0xAF, 0x50));
    EXPECT_EQ(hex->text(), "FF4CAF50");
    EXPECT_EQ(changes.size(), 3) << "a colour set by the program is no pick";
    EXPECT_EQ(ColorPicker(Qt::red, false).hexField(), nullptr);
}

}  // namespace
