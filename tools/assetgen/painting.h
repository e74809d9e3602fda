#pragma once
// Drawing helpers shared by the pictures of assetgen.

#include <QColor>
#include <QImage>
#include <QSize>
#include <functional>

class QPainter;

namespace nirq::assetgen {

// Draws at `factor` times the size in the picture's own coordinates (the painter is scaled)
// with antialiasing, then averages down to `size`: smooth edges and gradients on small pictures.
QImage renderSupersampled(QSize size, int factor, const QColor& background,
                          const std::function<void(QPainter&)>& draw);

// The same colour made lighter (amount > 0) or darker (amount < 0), amount in -1..1.
QColor shade(const QColor& colour, double amount);

// Mixes two colours; t = 0 gives `a`, t = 1 gives `b`.
QColor mix(const QColor& a, const QColor& b, double t);

}  // namespace nirq::assetgen
