#include "tools/assetgen/painting.h"

#include <QPainter>
#include <algorithm>

namespace nirq::assetgen {

QImage renderSupersampled(QSize size, int factor, const QColor& background,
                          const std::function<void(QPainter&)>& draw) {
    QImage large(size * factor, QImage::Format_ARGB32_Premultiplied);
    large.fill(background);
    {
        QPainter painter(&large);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(factor, factor);
        draw(painter);
    }
    return large.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QColor mix(const QColor& a, const QColor& b, double t) {
    const auto channel = [t](int from, int to) {
        return std::clamp(int(from + (to - from) * t + 0.5), 0, 255);
    };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                  channel(a.alpha(), b.alpha()));
}

QColor shade(const QColor& colour, double amount) {
    return amount >= 0 ? mix(colour, Qt::white, amount) : mix(colour, Qt::black, -amount);
}

}  // namespace nirq::assetgen
