#pragma once
// The places of windows kept in the settings store from one run to the next: a left and a top key, in
// twips. A key that is missing or holds no number takes its default; a place that lies off every screen
// (a garbled or hand-edited file, a screen that is gone) is no place, and the window gets its default.
#include <QPoint>
#include <QSize>
#include <QString>

class QWidget;

namespace WindowPlace {

// The place, in pixels, of a window of `size` pixels from its keys, or from `defaultTwips`.
QPoint stored(const QString& leftKey, const QString& topKey, const QPoint& defaultTwips, const QSize& size);

// Moves `w` to its stored place, or to `defaultTwips` when it has none.
void restore(QWidget* w, const QString& leftKey, const QString& topKey, const QPoint& defaultTwips);

}  // namespace WindowPlace
