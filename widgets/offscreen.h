#pragma once
// The off-screen pictures that the widgets draw into before they copy them to the screen.

#include <QImage>
#include <QPainter>
#include <QSize>

namespace nirq {

// Gives `picture` the size `size`, keeping what it held; areas it gains are white.
inline void resizeKeeping(QImage& picture, QSize size) {
    if (picture.size() == size) {
        return;
    }
    QImage resized(size, QImage::Format_RGB32);
    resized.fill(Qt::white);
    if (!picture.isNull() && !resized.isNull()) {
        QPainter painter(&resized);
        painter.drawImage(0, 0, picture);
    }
    picture = resized;
}

}  // namespace nirq
