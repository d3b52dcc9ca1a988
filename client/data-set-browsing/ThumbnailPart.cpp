/*
 * Builds, styles and fills the two labels of a thumbnail, a picture above a name wrapped into as
 * many lines as fit. The functions work on the labels passed in and keep none themselves. The
 * name's style and text depend on each other, since wrapping measures with the font the label has
 * at that moment. A picture that failed to load is replaced by a drawing made here and set as an
 * ordinary pixmap.
 */
#include "data-set-browsing/ThumbnailPart.h"

#include "data-set-browsing/singleviewpart.h"

#include "CLabel.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStringList>
#include <QStyle>
#include <QVBoxLayout>

namespace ThumbnailPart {

namespace {

const char kNameStyle[] =
    "Lumafold--CLabel#picnameLabel{padding-left:0px;font-weight:400;text-decoration:none;line-height: 20px;}";
const char kNameHoverStyle[] =
    "Lumafold--CLabel#picnameLabel{padding-left:0px;font-weight:500; text-decoration:underline;line-height: 20px; }";

// Setting a sheet polishes the widget again, the same sheet too.
void restyle(QWidget *widget, const char *styleSheet)
{
    const QString sheet = QString::fromUtf8(styleSheet);
    if (widget->styleSheet() == sheet)
        return;
    widget->setStyleSheet(sheet);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

void prepare(QWidget *part)
{
    // The height holds both labels and the gap from buildLabels(): 132 + 12 + 52 = 196 of the 198
    // pixels.
    part->setFixedSize(249, 198);
    // The limit is in kilobytes and applies to the whole program, not only to thumbnails.
    QPixmapCache::setCacheLimit(1);
    qRegisterMetaType<_DownloadPicInfo_>("DownloadPicInfo");
}

void buildLabels(QWidget *frame, Lumafold::CLabel *&picture, Lumafold::CLabel *&name)
{
    auto *column = new QVBoxLayout(frame);
    column->setSpacing(12);
    column->setContentsMargins(0, 0, 0, 0);
    picture = new Lumafold::CLabel(frame);
    picture->setObjectName(QStringLiteral("piclabel"));
    picture->setFixedSize(singleviewpart::pictureSize());
    name = new Lumafold::CLabel(frame);
    name->setObjectName(QStringLiteral("picnameLabel"));
    name->setFixedSize(248, 52);
    column->addWidget(picture);
    column->addWidget(name);
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    restyle(name, kNameStyle);
}

void setWrappedText(Lumafold::CLabel *label, const QString &text)
{
    if (!label)
        return;
    const QFontMetrics metrics(label->font());
    const int width = label->width();
    // Only the lines that fit the label's height whole are shown; the last
    // of them ends in "…" when the name goes on (the tool tip holds it all).
    const int shownLines = qMax(1, label->contentsRect().height() / metrics.lineSpacing());
    QStringList lines;
    QString rest = text;
    // Cuts the lines before the last one. With 52 pixels of height and a line spacing of 20,
    // shownLines is 2, so at most one line is cut here and elidedText() gets the rest. A name that
    // fits skips the loop.
    while (lines.size() + 1 < shownLines && metrics.horizontalAdvance(rest) > width) {
        const QString line = singleviewpart::elideText(metrics, rest, width).section(QLatin1Char('\n'), 0, 0);
        lines << line;
        rest = rest.mid(line.size());
    }
    lines << metrics.elidedText(rest, Qt::ElideRight, width);
    label->setText(lines.join(QLatin1Char('\n')));
}

void showHover(Lumafold::CLabel *name, const QString &fullName, bool hovered)
{
    // The sheet goes first because setWrappedText() measures with the label's font.
    restyle(name, hovered ? kNameHoverStyle : kNameStyle);
    if (!fullName.isEmpty())
        setWrappedText(name, fullName);
}

bool hasPicture(const Lumafold::CLabel *label)
{
    // The drawing from showLoadFailure() is a pixmap too, so it counts as a picture here.
    return !label->pixmap(Qt::ReturnByValue).isNull();
}

QString loadFailureText()
{
    return QCoreApplication::translate("ThumbnailPart", "图片加载失败");
}

void showLoadFailure(Lumafold::CLabel *picture, const QString &text)
{
    // On a 248 x 132 label the frame starts at x 104 and y 32 and ends at y 64; the text follows 8
    // pixels lower, at 72.
    const QSize size = picture->size();
    QPixmap failed(size);
    failed.fill(QColor(0xF2, 0xF3, 0xF5));
    QPainter painter(&failed);
    painter.setRenderHint(QPainter::Antialiasing);
    // A picture's frame with its corner torn off: the file is not there.
    const QRectF frame(size.width() / 2.0 - 20, size.height() / 2.0 - 34, 40, 32);
    painter.setPen(QPen(QColor(0xA8, 0xAD, 0xBD), 2));
    painter.setBrush(Qt::NoBrush);
    const QVector<QPointF> edge{frame.topRight() + QPointF(-12, 0), frame.topLeft(), frame.bottomLeft(),
                                frame.bottomRight(), frame.topRight() + QPointF(0, 12)};
    painter.drawPolyline(QPolygonF(edge));
    painter.drawLine(frame.topRight() + QPointF(-12, 0), frame.topRight() + QPointF(0, 12));
    const QVector<QPointF> hills{frame.bottomLeft() + QPointF(6, -6), frame.center() + QPointF(-4, 2),
                                 frame.center() + QPointF(4, 8), frame.bottomRight() + QPointF(-6, -6)};
    painter.drawPolyline(QPolygonF(hills));
    QFont font = picture->font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(0x6B, 0x72, 0x85));
    painter.drawText(QRect(0, int(frame.bottom()) + 8, size.width(), 20), Qt::AlignHCenter | Qt::AlignTop, text);
    // The painter must let go of the pixmap before the label takes it.
    painter.end();
    picture->clear();
    picture->setPixmap(failed);
}

} // namespace ThumbnailPart
