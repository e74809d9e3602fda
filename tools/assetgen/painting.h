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

#include <QBrush>
#include <QFont>
#include <QPointF>
#include <QString>

namespace nirq::assetgen {

// A bold sans-serif font ("Liberation Sans", the usual stand-in for Arial) of `pixels` height.
QFont titleFont(double pixels, int weight = QFont::Bold);

// Writes `text` with its baseline starting at `at`: a soft shadow, a dark outline and the fill.
void paintRichText(QPainter& painter, const QString& text, const QFont& font, QPointF at, const QBrush& fill,
                   const QColor& outline, double outlineWidth);

// A card of deep blue that darkens downwards, with rounded corners and a light blue rim: the
// ground of the maker's picture and of the game's icon.
void paintCard(QPainter& painter, const QRectF& card, double radius, double rimWidth);

// The width `text` takes in `font`.
double textWidth(const QString& text, const QFont& font);

}  // namespace nirq::assetgen
