#include "CKeptText.h"

#include <QCache>
#include <QCoreApplication>
#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

namespace Lumafold {

namespace {

// The items of a few pages, each a line of a label, button, title or cell.
constexpr int kKeptTexts = 2048;

// A text laid out as the painter lays out a single line it draws in a
// rectangle; no layout where the painter lays the text out otherwise.
struct KeptText
{
    QFont font;
    int dpi = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    std::unique_ptr<QTextLayout> layout;
    qreal width = 0;
    qreal height = 0;
};

// The ways one text was laid out (in a few fonts at most), the latest
// first.
struct KeptLayouts
{
    std::vector<std::unique_ptr<KeptText>> ways;
};

// A text in more fonts than this has its oldest way laid out again.
constexpr size_t kWaysOfAText = 6;

struct KeptTexts
{
    QCache<QString, KeptLayouts> texts{kKeptTexts};
};

KeptTexts *g_kept = nullptr;
int g_layouts = 0;

// The layouts hold the application's font engines: they go before the
// application lets its fonts go.
void forgetKeptTexts()
{
    delete g_kept;
    g_kept = nullptr;
}

KeptTexts &kept()
{
    if (!g_kept) {
        g_kept = new KeptTexts;
        qAddPostRoutine(forgetKeptTexts);
    }
    return *g_kept;
}

// Flags under which the painter wraps, justifies or draws nothing.
constexpr int kUnkeptFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::TextJustificationForced
    | Qt::AlignJustify | Qt::TextDontPrint;

// Whether the painter draws `text` with `flags` as one line without
// formats of its own: no line breaks, no tabs (the painter replaces or
// expands them), no mnemonic marks it would take out and underline, no
// length variants.
bool plainLine(const QString &text, int flags)
{
    const bool mnemonics = flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic);
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\r' || u == '\n' || u == '\t' || u == 0x9c || u == QChar::LineSeparator
            || u == QChar::ParagraphSeparator || (mnemonics && u == '&'))
            return false;
    }
    return true;
}

// Lays `text` out as the painter does for a single line: a line as wide as
// it wants, at the top, its height without the leading.
void layOut(KeptText &kept, const QString &text, Qt::LayoutDirection direction)
{
    auto layout = std::make_unique<QTextLayout>(text, kept.font);
    layout->setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (!line.isValid()) {
        layout->endLayout();
        return;
    }
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    kept.height = line.ascent() + line.descent();
    kept.width = line.naturalTextWidth();
    const bool more = layout->createLine().isValid();
    layout->endLayout();
    if (!more)
        kept.layout = std::move(layout);
}

// The kept layout of `text` as `painter` would lay it out with `flags`;
// null where it lays it out otherwise.
const KeptText *keptFor(QPainter *painter, int flags, const QString &text, Qt::LayoutDirection direction)
{
    const QFont &font = painter->font();
    // Without a direction of its own a text takes its first letter's; only
    // a text laid out left to right is kept.
    const bool leftToRight =
        direction == Qt::LeftToRight || (direction == Qt::LayoutDirectionAuto && !text.isRightToLeft());
    if (!leftToRight || (flags & kUnkeptFlags) || font.underline() || font.overline() || font.strikeOut()
        || !plainLine(text, flags) || !qApp || QThread::currentThread() != qApp->thread())
        return nullptr;
    const int dpi = painter->device() ? painter->device()->logicalDpiY() : 0;
    KeptTexts &all = kept();
    KeptLayouts *ways = all.texts.object(text);
    if (!ways) {
        ways = new KeptLayouts;
        all.texts.insert(text, ways);
    }
    KeptText *found = nullptr;
    for (auto way = ways->ways.begin(); way != ways->ways.end(); ++way) {
        KeptText *kept = way->get();
        if (kept->dpi == dpi && kept->direction == direction && kept->font == font) {
            found = kept;
            std::rotate(ways->ways.begin(), way, way + 1);
            break;
        }
    }
    if (!found) {
        auto made = std::make_unique<KeptText>();
        made->font = font;
        made->dpi = dpi;
        made->direction = direction;
        layOut(*made, text, direction);
        ++g_layouts;
        if (ways->ways.size() >= kWaysOfAText)
            ways->ways.pop_back();
        found = made.get();
        ways->ways.insert(ways->ways.begin(), std::move(made));
    }
    return found->layout ? found : nullptr;
}

} // namespace

void drawKeptText(QPainter *painter, const QRectF &rect, int flags, const QString &text)
{
    if (!painter->isActive() || text.isEmpty() || painter->pen().style() == Qt::NoPen)
        return;
    const Qt::LayoutDirection direction = (flags & Qt::TextForceLeftToRight) ? Qt::LeftToRight
        : (flags & Qt::TextForceRightToLeft)                                 ? Qt::RightToLeft
                                                                              : painter->layoutDirection();
    const KeptText *line = keptFor(painter, flags, text, direction);
    if (!line) {
        painter->drawText(rect, flags, text);
        return;
    }

    // Placed in the rectangle as the painter places a line it laid out:
    // the whole text's box for the clip, the line's advance for where it
    // starts.
    const int tf = int(QStyle::visualAlignment(direction, Qt::Alignment(flags)));
    const QRectF &r = rect;
    qreal yoff = 0;
    if (tf & Qt::AlignBottom)
        yoff = r.height() - line->height;
    else if (tf & Qt::AlignVCenter)
        yoff = (r.height() - line->height) / 2;
    qreal xoff = 0;
    if (tf & Qt::AlignRight)
        xoff = r.width() - line->width;
    else if (tf & Qt::AlignHCenter)
        xoff = (r.width() - line->width) / 2;
    const QRectF bounds(r.x() + xoff, r.y() + yoff, line->width, line->height);
    const bool clip = !(flags & Qt::TextDontClip) && !r.contains(bounds);
    if (clip) {
        painter->save();
        painter->setClipRect(r, Qt::IntersectClip);
    }
    const QTextLine laidOut = line->layout->lineAt(0);
    const qreal advance = laidOut.horizontalAdvance();
    xoff = 0;
    if (tf & Qt::AlignRight)
        xoff = r.width() - advance;
    else if (tf & Qt::AlignHCenter)
        xoff = (r.width() - advance) / 2;
    laidOut.draw(painter, QPointF(r.x() + xoff, r.y() + yoff));
    if (clip)
        painter->restore();
}

int keptTextLayoutCount()
{
    return g_layouts;
}

} // namespace Lumafold
