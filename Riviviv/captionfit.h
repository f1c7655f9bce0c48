#pragma once
// Fitting a caption into the room its control gives it. A translated caption is often longer than the
// English one the control was laid out for. Where the control is tall enough, a caption too wide for one
// line is first broken into two lines between its words; where even that is too wide it is printed in a
// smaller font (one line, else two), down to the smallest size still read with ease; only when even that
// is too wide is it cut short with an ellipsis (the control then shows the whole caption as its
// tooltip). Two different captions of one window never read the same once cut: a cut that would read as
// another's keeps the part where the two differ.
//
// Header only, and the library's own: the player's fitted labels and buttons (ui/fittedtext.h) and its
// label strip use it too, so captions of every kind fit alike.
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cmath>

namespace CaptionFit {

// The smallest caption font, in points (in pixels at 96 dots an inch for a font sized in pixels).
constexpr double MinimumPoints = 6.5;
constexpr double StepPoints = 0.5;
constexpr QChar Ellipsis(0x2026);

struct Fitted {
    QFont font;     // the font to print in
    QString text;   // the caption, or its shortened form; two lines are joined by '\n'
    bool elided = false;
    QStringList lines() const { return text.split(QLatin1Char('\n')); }
};

// The caption's width in pixels as printed: its advance, or its ink where that reaches further.
inline int widthOf(const QString& text, const QFont& font)
{
    const QFontMetrics m(font);
    return qMax(m.horizontalAdvance(text), m.boundingRect(text).right() + 1);
}

// The height two lines take in `font`: the first line's and one line spacing more.
inline int twoLinesHeight(const QFont& font)
{
    const QFontMetrics m(font);
    return m.height() + m.lineSpacing();
}

// The caption on two lines, broken between words where the wider line is narrowest; empty when it
// has no place to break (one word) or the two lines do not fit `room`.
inline QString twoLines(const QString& text, const QFont& font, int room)
{
    QString best;
    int bestWidth = room + 1;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char(' '))
            continue;
        const QString first = text.left(i).trimmed(), second = text.mid(i + 1).trimmed();
        if (first.isEmpty() || second.isEmpty())
            continue;
        const int w = qMax(widthOf(first, font), widthOf(second, font));
        if (w < bestWidth) {
            bestWidth = w;
            best = first + QLatin1Char('\n') + second;
        }
    }
    return best;
}

// `text` cut short with an ellipsis at its end so that its ink takes at most `room` pixels.
inline QString cut(const QString& text, const QFont& font, int room)
{
    QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, qMax(0, room));
    // The ellipsis's ink may reach past its advance: shorten until the ink fits as well.
    while (!shown.isEmpty() && widthOf(shown, font) > room)
        shown = shown.size() > 1 ? shown.left(shown.size() - 2) + Ellipsis : QString();
    return shown;
}

// `text` cut short in `font`: on two lines where `twoRows` (as many whole words on the first as fit, the
// rest cut on the second; a first word too wide even alone is cut on the first line, and the rest begins
// the second), else on one.
inline QString cutLines(const QString& text, const QFont& font, int room, bool twoRows)
{
    if (twoRows) {
        qsizetype split = -1, first = -1;
        for (qsizetype i = 1; i < text.size(); ++i)
            if (text[i] == QLatin1Char(' ')) {
                if (first < 0 && !text.left(i).trimmed().isEmpty())
                    first = i;
                if (widthOf(text.left(i).trimmed(), font) <= room)
                    split = i;
            }
        if (split < 0)
            split = first;
        if (split > 0) {
            const QString head = text.left(split).trimmed(), rest = text.mid(split + 1).trimmed();
            if (!rest.isEmpty())
                return cut(head, font, room) + QLatin1Char('\n') + cut(rest, font, room);
        }
    }
    return cut(text, font, room);
}

// `base` made `step` sizes smaller (StepPoints a step, a pixel a step for a font sized in pixels);
// false, with `f` unchanged, where that is below the smallest size.
inline bool stepDown(QFont& f, const QFont& base, int step)
{
    if (base.pointSizeF() > 0) {
        const double pt = base.pointSizeF() - step * StepPoints;
        if (step > 0 && pt < MinimumPoints - 1e-6)
            return false;
        f.setPointSizeF(pt);
        return true;
    }
    if (base.pixelSize() > 0) {
        const int px = base.pixelSize() - step;
        if (step > 0 && px < int(std::ceil(MinimumPoints * 96.0 / 72.0)))
            return false;
        f.setPixelSize(px);
        return true;
    }
    return step == 0;
}

// `base` at the smallest size (or as it is, where it is smaller).
inline QFont smallest(const QFont& base)
{
    QFont f = base;
    if (base.pointSizeF() > 0)
        f.setPointSizeF(qMin(base.pointSizeF(), MinimumPoints));
    else if (base.pixelSize() > 0)
        f.setPixelSize(qMin(base.pixelSize(), int(std::ceil(MinimumPoints * 96.0 / 72.0))));
    return f;
}

namespace detail {

// The caption whole, in the largest size from `base` down that fits, on one line before two.
inline bool fitWhole(const QString& text, const QFont& base, int room, int height, Fitted* f)
{
    for (int step = 0;; ++step) {
        QFont font = base;
        if (!stepDown(font, base, step))
            return false;
        if (widthOf(text, font) <= room) {
            *f = Fitted{font, text, false};
            return true;
        }
        if (height > 0 && twoLinesHeight(font) <= height) {
            const QString two = twoLines(text, font, room);
            if (!two.isEmpty()) {
                *f = Fitted{font, two, false};
                return true;
            }
        }
    }
}

inline Fitted fitAlone(const QString& text, const QFont& font, int room, int height)
{
    Fitted f{font, text, false};
    if (text.isEmpty() || fitWhole(text, font, room, height, &f))
        return f;
    f.font = smallest(font);
    f.text = cutLines(text, f.font, room, height > 0 && twoLinesHeight(f.font) <= height);
    f.elided = true;
    return f;
}

}  // namespace detail

// The caption in `font`, or on two lines (only where `height`, the room down, is given and has room for
// two), or smaller, or shortened, so that it takes at most `room` pixels across. `others` are the other
// captions of the window: a caption cut short never reads as one of them cut short in the same room.
inline Fitted fit(const QString& text, const QFont& font, int room, int height = 0, const QStringList& others = {})
{
    Fitted f = detail::fitAlone(text, font, room, height);
    if (!f.elided)
        return f;
    // Where it reads as another caption cut short, the cut keeps the part from where the two differ.
    qsizetype differ = 0;
    for (const QString& other : others) {
        if (other == text || detail::fitAlone(other, font, room, height).text != f.text)
            continue;
        qsizetype same = 0;
        while (same < text.size() && same < other.size() && text[same] == other[same])
            ++same;
        differ = qMax(differ, same);
    }
    if (differ > 0 && differ < text.size()) {
        const QString tail = QString(Ellipsis) + text.mid(differ);
        f.text = cutLines(tail, f.font, room, height > 0 && twoLinesHeight(f.font) <= height);
    }
    return f;
}

}  // namespace CaptionFit
