// The digit strip of the seven-segment displays: eleven cells side by side, cell 0 with every
// segment unlit, cells 1 to 10 the digits 0 to 9, slanted to the right, on black.

#include <QPainter>
#include <QPolygonF>
#include <QTransform>
#include <array>
#include <cmath>

#include "tools/assetgen/drawings.h"
#include "tools/assetgen/painting.h"

namespace nirq::assetgen {
namespace {

constexpr int stripWidth = 251;
constexpr int stripHeight = 31;
constexpr int cellCount = 11;
const QColor litColour(220, 255, 110);
const QColor unlitColour(87, 87, 87);

// The upright digit box and its segments, before the slant.
constexpr double digitWidth = 13.0;
constexpr double digitHeight = 25.0;
constexpr double thickness = 3.6;
constexpr double gap = 0.7;
constexpr double slant = 0.12;  // x moves right by this much per pixel upwards

enum Segment { A, B, C, D, E, F, G };

// Segments lit for each digit, bit n for segment n (a = top, then clockwise, g = middle).
constexpr std::array<unsigned, 10> digitSegments = {
    0b0111111, 0b0000110, 0b1011011, 0b1001111, 0b1100110,
    0b1101101, 0b1111101, 0b0000111, 0b1111111, 0b1101111,
};

QPolygonF horizontalBar(double x1, double x2, double y) {
    const double h = thickness / 2;
    x1 += gap;
    x2 -= gap;
    return QPolygonF{{x1, y}, {x1 + h, y - h}, {x2 - h, y - h}, {x2, y}, {x2 - h, y + h}, {x1 + h, y + h}};
}

QPolygonF verticalBar(double x, double y1, double y2) {
    const double h = thickness / 2;
    y1 += gap;
    y2 -= gap;
    return QPolygonF{{x, y1}, {x + h, y1 + h}, {x + h, y2 - h}, {x, y2}, {x - h, y2 - h}, {x - h, y1 + h}};
}

QPolygonF segmentShape(int segment) {
    const double left = thickness / 2, right = digitWidth - thickness / 2;
    const double top = thickness / 2, middle = digitHeight / 2, bottom = digitHeight - thickness / 2;
    switch (segment) {
        case A:
            return horizontalBar(left, right, top);
        case B:
            return verticalBar(right, top, middle);
        case C:
            return verticalBar(right, middle, bottom);
        case D:
            return horizontalBar(left, right, bottom);
        case E:
            return verticalBar(left, middle, bottom);
        case F:
            return verticalBar(left, top, middle);
        default:
            return horizontalBar(left, right, middle);
    }
}

// Left edge of cell i: the exact eleventh of the strip's width, rounded.
int cellLeft(int i) {
    return int(std::nearbyint(double(stripWidth) / cellCount * i));
}

void paintCell(QPainter& painter, int cell) {
    const unsigned lit = cell == 0 ? 0u : digitSegments[cell - 1];
    // Place the slanted digit inside columns 2..20 and rows 2..28 of the cell, so that the cell's
    // edges stay black: black is the colour that overlapping digits let through.
    QTransform place;
    place.translate(cellLeft(cell) + 4.0, 3.0);
    place.shear(-slant, 0);
    place.translate(slant * digitHeight / 2, 0);
    painter.setPen(Qt::NoPen);
    for (int segment = A; segment <= G; ++segment) {
        painter.setBrush((lit >> segment) & 1u ? litColour : unlitColour);
        painter.drawPolygon(place.map(segmentShape(segment)));
    }
}

}  // namespace

QImage drawDigitStrip() {
    const QImage strip =
        renderSupersampled(QSize(stripWidth, stripHeight), 4, Qt::black, [](QPainter& painter) {
            for (int cell = 0; cell < cellCount; ++cell) {
                paintCell(painter, cell);
            }
        });
    return strip.convertToFormat(QImage::Format_RGB888);
}

}  // namespace nirq::assetgen
