#include "widgets/nqsiebenseg2.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace nirq {
namespace {

constexpr int cellCount = 11;
constexpr int blankCell = 0;
constexpr std::int64_t largestSize = QWIDGETSIZE_MAX;

// round(numerator / denominator) for non-negative values; exact, and an eleventh of a whole
// number is never a half, so no tie arises.
std::int64_t roundedQuotient(std::int64_t numerator, std::int64_t denominator) {
    return (2 * numerator + denominator) / (2 * denominator);
}

// The cells of the places, left to right: blanks ("X" in front of the number's digits) up to the
// number of places, then the digits. An empty result means the text holds a character that is no
// digit (the minus sign): nothing is drawn then.
std::optional<std::array<int, TNQSiebenSeg2::maxPlaces>> placeCells(std::int32_t wert, int stellen,
                                                                    int& places) {
    const std::string digits = std::to_string(wert);
    const std::int64_t blanks =
        std::max<std::int64_t>(0, std::int64_t(stellen) - std::int64_t(digits.size()));
    const std::int64_t length = blanks + std::int64_t(digits.size());
    std::array<int, TNQSiebenSeg2::maxPlaces> cells{};
    const int converted = int(std::min<std::int64_t>(length, TNQSiebenSeg2::maxPlaces));
    for (int i = 0; i < converted; ++i) {
        if (i < blanks) {
            cells[i] = blankCell;
            continue;
        }
        const char c = digits[std::size_t(i - blanks)];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        cells[i] = c - '0' + 1;
    }
    places = std::clamp(stellen, 0, converted);
    return cells;
}

}  // namespace

TNQSiebenSeg2::TNQSiebenSeg2(QWidget* parent) : QWidget(parent) {
    resize(120, 22);
    setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted: no erase before a paint
}

void TNQSiebenSeg2::setZiffernBitmap(const QImage& strip) {
    FZiffernBitmap = strip.convertToFormat(QImage::Format_RGB32);
    fitToDigits();
}

void TNQSiebenSeg2::setWert(std::int32_t wert) {
    FWert = wert;
    repaint();
}

void TNQSiebenSeg2::setStellen(int stellen) {
    FStellen = stellen;
    fitToDigits();
    repaint();
}

void TNQSiebenSeg2::setOverlap(int overlap) {
    FOverlap = overlap;
    fitToDigits();
    repaint();
}

void TNQSiebenSeg2::setTransparent(bool transparent) {
    FTransparent = transparent;
    repaint();
}

// Width: the places' cells less their overlaps; height: the strip's and one more row; each at
// least 20 pixels.
void TNQSiebenSeg2::fitToDigits() {
    const std::int64_t stripWidth = FZiffernBitmap.width(), stripHeight = FZiffernBitmap.height();
    const std::int64_t stellen = FStellen;
    const std::int64_t cells = stellen >= 0 ? roundedQuotient(stripWidth * stellen, cellCount)
                                            : -roundedQuotient(stripWidth * -stellen, cellCount);
    const std::int64_t w = cells - (stellen - 1) * std::int64_t(FOverlap);
    const std::int64_t h = stripHeight + 1;
    resize(int(std::clamp<std::int64_t>(w, 20, largestSize)),
           int(std::clamp<std::int64_t>(h, 20, largestSize)));
}

int TNQSiebenSeg2::cellLeft(int cell) const {
    return int(roundedQuotient(std::int64_t(FZiffernBitmap.width()) * cell, cellCount));
}

// Copies one cell of the strip to `x`, leaving out the pixels of the cell's background colour
// (its bottom-left pixel), so that the place underneath shows through.
void TNQSiebenSeg2::drawPlace(QImage& target, int cell, std::int64_t x) const {
    const int cellWidth = cellLeft(1);
    const int stripHeight = FZiffernBitmap.height();
    const int left = cellLeft(cell);
    if (cellWidth <= 0 || stripHeight <= 0 || left >= FZiffernBitmap.width()) {
        return;
    }
    const QRgb background = FZiffernBitmap.pixel(left, stripHeight - 1);
    const int rows = std::min(stripHeight, target.height());
    for (int column = 0; column < cellWidth; ++column) {
        const std::int64_t targetX = x + column;
        const int sourceX = left + column;
        if (targetX < 0 || targetX >= target.width() || sourceX >= FZiffernBitmap.width()) {
            continue;
        }
        for (int row = 0; row < rows; ++row) {
            const QRgb pixel = FZiffernBitmap.pixel(sourceX, row);
            if (pixel != background) {
                target.setPixel(int(targetX), row, pixel);
            }
        }
    }
}

QImage TNQSiebenSeg2::renderImage() const {
    QImage picture(size(), QImage::Format_RGB32);
    if (picture.isNull()) {
        return picture;
    }
    picture.fill(Qt::black);
    if (FZiffernBitmap.isNull()) {
        return picture;
    }
    int places = 0;
    const auto cells = placeCells(FWert, FStellen, places);
    if (!cells) {
        return picture;
    }
    const std::int64_t pitch = std::int64_t(cellLeft(1)) - FOverlap;
    for (int k = 0; k < places; ++k) {
        drawPlace(picture, (*cells)[k], k * pitch);
    }
    return picture;
}

void TNQSiebenSeg2::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, renderImage());
}

void TNQSiebenSeg2::mousePressEvent(QMouseEvent* event) {
    event->accept();
    repaint();
}

void TNQSiebenSeg2::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    repaint();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

}  // namespace nirq
