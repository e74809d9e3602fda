#pragma once
// Stone pictures for tests: every pixel tells its picture and its position, so that a copy
// can be traced back to where it came from.

#include <QColor>
#include <QImage>

#include "game/zeichnen.h"

namespace nirq::test {

inline QRgb Bildpunkt(int code, int x, int y) {
    return qRgb(code * 20, x * 6, y * 6);
}

inline SteinBilder Testbilder() {
    SteinBilder bilder;
    for (int code = 1; code <= HoechsterSteincode; ++code) {
        QImage bild(40, 40, QImage::Format_RGB32);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                bild.setPixel(x, y, Bildpunkt(code, x, y));
            }
        }
        bilder.Bild[static_cast<std::size_t>(code - 1)] = bild;
    }
    return bilder;
}

}  // namespace nirq::test
