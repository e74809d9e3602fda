#include "widgets/label90.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "widgets/accessibility.h"
#include "widgets/offscreen.h"

namespace nirq {
namespace {

constexpr int maxBands = 64;

// A font's size in whole points, also for fonts given in pixels (at 96 pixels per inch).
int pointsOf(const QFont& font) {
    if (font.pointSizeF() > 0) {
        return int(std::lround(font.pointSizeF()));
    }
    return int(std::lround(font.pixelSize() * 72.0 / 96.0));
}

// Rounds to the nearest integer, halves to the even one.
int roundEven(double value) {
    return int(std::nearbyint(value));
}

}  // namespace

TLabel90::TLabel90(QWidget* parent)
    : QWidget(parent), FFontColor(192, 192, 192), FBgColor(128, 128, 128), FEndColor(Qt::black) {
    resize(17, 17);
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPointSize(24);
    setFont(captionFont);  // fits the width
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted: no erase before a paint
    installWidgetAccessibility();
}

void TLabel90::setFontColor(const QColor& color) {
    FFontColor = color;
    update();
}

void TLabel90::setBgColor(const QColor& color) {
    FBgColor = color;
    update();
}

void TLabel90::setStyle(tstil style) {
    FStyle = style;
    update();
}

void TLabel90::setCaption(const QString& caption) {
    FCaption = caption;
    update();
}

void TLabel90::setAniniation(bool aniniation) {
    if (aniniation != FAniniation) {
        FAniniation = aniniation;
        update();
    }
}

void TLabel90::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        fitWidth();
    }
    QWidget::changeEvent(event);
}

// The text is written extra-light, upright letters turned to run upwards, in a font whose whole
// cell (ascent and descent) is as many pixels high as the widget's font has points.
QFont TLabel90::rotatedFont() const {
    const int cellHeight = std::max(1, pointsOf(font()));
    QFont rotated(font().family());
    rotated.setWeight(QFont::ExtraLight);
    int pixels = cellHeight;
    rotated.setPixelSize(pixels);
    // Shrink the em size until the cell fits: the cell is a little higher than the em.
    for (int tries = 0; tries < 8 && pixels > 1 && QFontMetrics(rotated).height() > cellHeight; ++tries) {
        const int height = QFontMetrics(rotated).height();
        pixels = std::max(1, std::min(pixels - 1, int(pixels * double(cellHeight) / height)));
        rotated.setPixelSize(pixels);
    }
    return rotated;
}

void TLabel90::fitWidth() {
    setFixedWidth(std::max(1, pointsOf(font())));
}

int TLabel90::screenBitsPerPixel() const {
    const QScreen* where = screen();
    return where ? where->depth() : 32;
}

// Up to 64 bands from bgColor() at the top towards black; a bar under 3 pixels has none.
void TLabel90::paintGradient(QPainter& painter, int w, int h) const {
    const int bands = std::min(h / 3, maxBands);
    const auto channel = [bands](int from, int to, int band) {
        return roundEven(from + band * double(to - from) / bands);
    };
    for (int band = 0; band < bands; ++band) {
        const QColor colour(channel(FBgColor.red(), FEndColor.red(), band),
                            channel(FBgColor.green(), FEndColor.green(), band),
                            channel(FBgColor.blue(), FEndColor.blue(), band));
        const int top = roundEven(double(h) / bands * band);
        const int bottom = roundEven(double(h) / bands * (band + 1));
        painter.fillRect(QRect(0, top, w, bottom - top), colour);
    }
}

QImage TLabel90::renderImage() {
    if (FCaption.isEmpty()) {
        FCaption = objectName();
    }
    const QFont rotated = rotatedFont();
    const QFontMetrics metrics(rotated);
    const int w = width(), h = height();
    resizeKeeping(FPicture, QSize(w, h));
    if (FPicture.isNull()) {
        return FPicture;
    }
    QPainter painter(&FPicture);

    if (FAniniation && screenBitsPerPixel() > 8) {
        paintGradient(painter, w, h);
    } else {
        painter.fillRect(QRect(0, 0, w, h), FBgColor);
    }

    // The text starts at (left, top) and runs upwards from there.
    const int tw = metrics.horizontalAdvance(FCaption);
    int top = h;
    switch (FStyle) {
        case tstil::Center:
            top = tw / 2 + h / 2;
            break;
        case tstil::Bottom:
            top = h;
            break;
        case tstil::sTop:
            top = tw;
            break;
    }
    painter.setFont(rotated);
    painter.setPen(FFontColor);
    painter.translate(0, top);
    painter.rotate(-90);
    painter.drawText(QPoint(0, metrics.ascent()), FCaption);
    return FPicture;
}

void TLabel90::paintEvent(QPaintEvent*) {
    const QImage picture = renderImage();
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}

void TLabel90::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void TLabel90::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

}  // namespace nirq
