#include "widgets/texturen.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "widgets/offscreen.h"

namespace nirq {

TTexturpanel::TTexturpanel(QWidget* parent) : QWidget(parent), FRandFarbe(Qt::black), FFontColor(Qt::black) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted: no erase before a paint
}

void TTexturpanel::setTexturbild(const QImage& texture) {
    if (!texture.isNull()) {
        FTexture = texture.convertToFormat(QImage::Format_RGB32);
    }
    repaint();
}

void TTexturpanel::setRand(bool rand) {
    FRand = rand;
    repaint();
}

void TTexturpanel::setRanddicke(int randdicke) {
    FRanddicke = (randdicke >= 1 && randdicke <= 30) ? randdicke : 1;
    repaint();
}

void TTexturpanel::setRandFarbe(const QColor& color) {
    FRandFarbe = color;
    repaint();
}

void TTexturpanel::setCaption(const QString& caption) {
    FCaption = caption;
    update();
}

void TTexturpanel::setFontColor(const QColor& color) {
    FFontColor = color;
    update();
}

// Tiles overlap by one pixel: the step is the texture's size minus one, so each tile covers the
// last column and row of the tiles before it. A texture one pixel wide or high steps by 1.
void TTexturpanel::tile(QPainter& painter, int w, int h) const {
    const int textureWidth = FTexture.width(), textureHeight = FTexture.height();
    if (textureWidth < 1 || textureHeight < 1) {
        return;
    }
    const int stepX = std::max(1, textureWidth - 1), stepY = std::max(1, textureHeight - 1);
    for (int y = 0; y <= h; y += stepY) {
        for (int x = 0; x <= w; x += stepX) {
            painter.drawImage(x, y, FTexture);
        }
    }
}

QImage TTexturpanel::renderImage() {
    const int w = width(), h = height();
    resizeKeeping(FPicture, QSize(w, h));
    if (FPicture.isNull()) {
        return FPicture;
    }
    QPainter painter(&FPicture);
    tile(painter, w, h);
    if (FRand) {
        // The pen is centred on the panel's edge, so half of a wide frame lies outside.
        QPen frame(FRandFarbe, FRanddicke);
        frame.setJoinStyle(Qt::MiterJoin);
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(0, 0, w - 1, h - 1));
    }
    if (!FCaption.isEmpty()) {
        const QFontMetrics metrics(font());
        painter.setFont(font());
        painter.setPen(FFontColor);
        const int x = w / 2 - metrics.horizontalAdvance(FCaption) / 2;
        const int y = h / 2 - metrics.height() / 2;
        painter.drawText(QPoint(x, y + metrics.ascent()), FCaption);
    }
    return FPicture;
}

void TTexturpanel::paintEvent(QPaintEvent*) {
    const QImage picture = renderImage();
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}

void TTexturpanel::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void TTexturpanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

void TTexturpanel::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    emit doubleClicked();
}

}  // namespace nirq
