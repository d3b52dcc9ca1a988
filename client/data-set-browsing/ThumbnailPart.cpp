#include "data-set-browsing/ThumbnailPart.h"

#include "data-set-browsing/singleviewpart.h"

#include "CLabel.h"

#include <QFontMetrics>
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

void restyle(QWidget *widget, const char *styleSheet)
{
    widget->setStyleSheet(QString::fromUtf8(styleSheet));
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

void prepare(QWidget *part)
{
    part->setFixedSize(249, 198);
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
    restyle(name, hovered ? kNameHoverStyle : kNameStyle);
    if (!fullName.isEmpty())
        setWrappedText(name, fullName);
}

bool hasPicture(const Lumafold::CLabel *label)
{
    return label->pixmap() && !label->pixmap()->isNull();
}

} // namespace ThumbnailPart
