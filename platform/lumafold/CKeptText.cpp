#include "CKeptText.h"

#include <QCache>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Lumafold {

namespace {

// The items of a few pages: the texts of labels, buttons, titles and cells.
constexpr int kKeptTexts = 2048;
// Longer texts (a description, a log shown whole) go to the painter: what
// is kept stays bounded whatever a label is given to show.
constexpr int kKeptLength = 1024;

// A text laid out as the painter lays out a text it draws in a rectangle.
struct KeptText
{
    QFont font;
    int dpi = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QTextOption::WrapMode wrap = QTextOption::NoWrap;
    int mode = 0;  // LaidMode
    // How wide the lines are laid out, and the height after which no
    // line is begun (none below zero).
    qreal lineWidth = 0;
    qreal stopHeight = -1;
    std::unique_ptr<QTextLayout> layout;
    qreal width = 0;
    qreal height = 0;

    bool isFor(const QFont &f, int d, Qt::LayoutDirection way, QTextOption::WrapMode w, int m, qreal lines,
               qreal stop) const
    {
        return dpi == d && direction == way && wrap == w && mode == m && lineWidth == lines && stopHeight == stop
            && font == f;
    }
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

// Flags under which the painter justifies or draws nothing.
constexpr int kUnkeptFlags = Qt::TextJustificationForced | Qt::AlignJustify | Qt::TextDontPrint;

// How the painter changes a text before laying it out.
enum LaidMode { TakesMnemonics = 1, ExpandsTabs = 2, SingleLine = 4 };

int laidModeOf(int flags, Qt::LayoutDirection direction)
{
    const int tf = int(QStyle::visualAlignment(direction, Qt::Alignment(flags)));
    return ((flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic)) ? TakesMnemonics : 0)
        | ((flags & Qt::TextExpandTabs) && (tf & Qt::AlignLeft) ? ExpandsTabs : 0)
        | ((flags & Qt::TextSingleLine) ? SingleLine : 0);
}

// The text the painter lays out for `text`: its line breaks made line
// separators (spaces in a single line), carriage returns and the tabs it
// does not expand made spaces. Empty where the painter changes the text
// further: tabs it expands, mnemonic marks it takes out and underlines,
// length variants, paragraph separators.
QString laidText(const QString &text, int mode)
{
    QString laid = text;
    for (QChar &c : laid) {
        const ushort u = c.unicode();
        if (u == '\r' || (u == '\n' && (mode & SingleLine)) || (u == '\t' && !(mode & ExpandsTabs)))
            c = QLatin1Char(' ');
        else if (u == '\n')
            c = QChar(QChar::LineSeparator);
        else if (u == '\t' || u == 0x9c || u == QChar::ParagraphSeparator || ((mode & TakesMnemonics) && u == '&'))
            return QString();
    }
    return laid;
}

// Lays `text` out as the painter does: lines of the given width one under
// another, each at a whole pixel, until the text or the height to fill
// ends; the box of what was laid out without the last leading.
void layOut(KeptText &kept, const QString &text)
{
    auto layout = std::make_unique<QTextLayout>(text, kept.font);
    layout->setCacheEnabled(true);
    QTextOption option;
    if (kept.wrap == QTextOption::WrapAnywhere)
        option.setWrapMode(QTextOption::WrapAnywhere);
    option.setTextDirection(kept.direction);
    option.setAlignment(Qt::AlignLeft);
    layout->setTextOption(option);
    const qreal leading = QFontMetricsF(kept.font).leading();
    qreal height = -leading;
    qreal width = 0;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(kept.lineWidth);
        height += leading;
        height = std::ceil(height);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
        if (kept.stopHeight >= 0 && height >= kept.stopHeight)
            break;
    }
    layout->endLayout();
    kept.width = width;
    kept.height = height;
    if (layout->lineCount() > 0)
        kept.layout = std::move(layout);
}

// The kept layout of `text` as `painter` would lay it out with `flags`;
// null where it lays it out otherwise.
const KeptText *keptFor(QPainter *painter, const QRectF &rect, int flags, const QString &text,
                        Qt::LayoutDirection direction)
{
    const QFont &font = painter->font();
    // Without a direction of its own a text takes its first letter's; only
    // a text laid out left to right is kept.
    const bool leftToRight =
        direction == Qt::LeftToRight || (direction == Qt::LayoutDirectionAuto && !text.isRightToLeft());
    if (!leftToRight || text.size() > kKeptLength || (flags & kUnkeptFlags) || font.underline() || font.overline()
        || font.strikeOut() || !qApp || QThread::currentThread() != qApp->thread())
        return nullptr;
    const int dpi = painter->device() ? painter->device()->logicalDpiY() : 0;
    // A wrapped text is laid out to the rectangle's width, a single line as
    // wide as it is; text of several lines down to the rectangle's height
    // unless it may draw beyond it.
    const QTextOption::WrapMode wrap = (flags & Qt::TextWrapAnywhere) ? QTextOption::WrapAnywhere
        : (flags & Qt::TextWordWrap)                                 ? QTextOption::WordWrap
                                                                      : QTextOption::NoWrap;
    const int mode = laidModeOf(flags, direction);
    const bool lines = wrap != QTextOption::NoWrap
        || (!(mode & SingleLine) && (text.contains(QLatin1Char('\n')) || text.contains(QChar(QChar::LineSeparator))));
    const qreal lineWidth = wrap == QTextOption::NoWrap ? qreal(0x01000000) : std::max<qreal>(0, rect.width());
    const qreal stopHeight = lines && !(flags & Qt::TextDontClip) ? rect.height() : -1;
    KeptTexts &all = kept();
    KeptLayouts *ways = all.texts.object(text);
    if (!ways) {
        ways = new KeptLayouts;
        all.texts.insert(text, ways);
    }
    KeptText *found = nullptr;
    for (auto way = ways->ways.begin(); way != ways->ways.end(); ++way) {
        KeptText *kept = way->get();
        if (kept->isFor(font, dpi, direction, wrap, mode, lineWidth, stopHeight)) {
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
        made->wrap = wrap;
        made->mode = mode;
        made->lineWidth = lineWidth;
        made->stopHeight = stopHeight;
        const QString laid = laidText(text, mode);
        if (!laid.isEmpty()) {
            layOut(*made, laid);
            ++g_layouts;
        }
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
    const KeptText *laid = keptFor(painter, rect, flags, text, direction);
    if (!laid) {
        painter->drawText(rect, flags, text);
        return;
    }

    // Placed in the rectangle as the painter places the lines it laid out:
    // the whole text's box for the clip, each line's advance for where it
    // starts.
    const int tf = int(QStyle::visualAlignment(direction, Qt::Alignment(flags)));
    const QRectF &r = rect;
    qreal yoff = 0;
    if (tf & Qt::AlignBottom)
        yoff = r.height() - laid->height;
    else if (tf & Qt::AlignVCenter)
        yoff = (r.height() - laid->height) / 2;
    qreal xoff = 0;
    if (tf & Qt::AlignRight)
        xoff = r.width() - laid->width;
    else if (tf & Qt::AlignHCenter)
        xoff = (r.width() - laid->width) / 2;
    const QRectF bounds(r.x() + xoff, r.y() + yoff, laid->width, laid->height);
    const bool clip = !(flags & Qt::TextDontClip) && !r.contains(bounds);
    if (clip) {
        painter->save();
        painter->setClipRect(r, Qt::IntersectClip);
    }
    for (int i = 0; i < laid->layout->lineCount(); ++i) {
        const QTextLine laidOut = laid->layout->lineAt(i);
        const qreal advance = laidOut.horizontalAdvance();
        xoff = 0;
        if (tf & Qt::AlignRight)
            xoff = r.width() - advance;
        else if (tf & Qt::AlignHCenter)
            xoff = (r.width() - advance) / 2;
        laidOut.draw(painter, QPointF(r.x() + xoff, r.y() + yoff));
    }
    if (clip)
        painter->restore();
}

int keptTextLayoutCount()
{
    return g_layouts;
}

} // namespace Lumafold
