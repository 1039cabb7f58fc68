#pragma once
#include <QColor>
#include <QPointF>

class QPainter;

namespace artgen {

enum class Motif { Heart, Star, Leaf, Sparkle };

// Paints one motif centred at `at`, `size` pixels across, turned by `angle`
// degrees, in `colour` with the given opacity (0 … 255).
void paintMotif(QPainter &p, Motif motif, QPointF at, qreal size, qreal angle, const QColor &colour, int alpha);

// A soft white cloud about `size` pixels high.
void paintCloud(QPainter &p, QPointF at, qreal size);

} // namespace artgen
