#include "ui/windowplace.h"

#include "platform/settings.h"
#include "ui/twips.h"

#include <QGuiApplication>
#include <QRectF>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace WindowPlace {

namespace {

// The stored text of `key` as twips; none when it is missing or no finite number.
std::optional<double> twips(const QString& key)
{
    const QString text = SettingsStore::GetSetting(key).trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

QPoint stored(const QString& leftKey, const QString& topKey, const QPoint& defaultTwips, const QSize& size)
{
    const double left = twips(leftKey).value_or(defaultTwips.x());
    const double top = twips(topKey).value_or(defaultTwips.y());
    // Measured in fractions before any whole number is made: a place beyond every screen may lie beyond
    // the range of one as well.
    const QRectF window(left / Twips::PerPixel, top / Twips::PerPixel, qMax(1, size.width()), qMax(1, size.height()));
    for (const QScreen* screen : QGuiApplication::screens())
        if (window.intersects(QRectF(screen->geometry())))
            return QPoint(Twips::toPx(left), Twips::toPx(top));
    return QPoint(Twips::toPx(defaultTwips.x()), Twips::toPx(defaultTwips.y()));
}

void restore(QWidget* w, const QString& leftKey, const QString& topKey, const QPoint& defaultTwips)
{
    w->move(stored(leftKey, topKey, defaultTwips, w->size()));
}

}  // namespace WindowPlace
