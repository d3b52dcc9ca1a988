/*
 * Builds a fixed 160 by 92 tile from a picture label and a translucent caption centred over it.
 * The constructor shows a default cover through the style sheet; setVideoFile then stores a record
 * and hands its local path to setLabelPic, which decodes the file and puts the picture on the
 * label. A click on the caption is passed on as Clicked.
 */
#include "video-marking/videoSwitchWidget.h"

#include "hub/ClientConstants.h"
#include "hub/widgets/AILabel.h"

#include "CLabel.h"
#include "Tarnet.h"

#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QPixmap>
#include <QPixmapCache>

#include <new>

videoSwitchWidget::videoSwitchWidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("videoSwitchWidget"));
    resize(160, 92);
    setWindowTitle(QStringLiteral("videoSwitchWidget"));
    m_gridLayout = new QGridLayout(this);
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_gridLayout->setSpacing(0);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_piclabel = new Lumafold::CLabel(this);
    m_piclabel->setObjectName(QStringLiteral("piclabel"));
    m_piclabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_piclabel->setMinimumSize(160, 92);
    m_piclabel->setMaximumSize(160, 92);
    m_piclabel->setStyleSheet(
        QStringLiteral("#piclabel\n{\nborder-image: url(:/picture/Resources/picture/defaultPlot.png);\n}"));
    m_gridLayout->addWidget(m_piclabel, 0, 0, 1, 1);

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_SetWindowModality, false);
    setFixedSize(160, 92);
    // The switch tile keeps the application's pixmap cache at its smallest,
    // as it always has; the benchmark of this page reports what that costs.
    QPixmapCache::setCacheLimit(1);
    m_piclabel->setEnabled(true);
    // Created after the picture label, so it stacks above it. It is in no layout, hence
    // resizeEvent places it, and a failed allocation leaves the tile without a caption.
    m_switchLabel = new (std::nothrow) AILabel(this);
    if (m_switchLabel) {
        m_switchLabel->setFixedSize(96, 32);
        m_switchLabel->setText(QString::fromUtf8("切换视频"));
        m_switchLabel->setObjectName(QStringLiteral("switchLabel"));
        m_switchLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        // Queued, so receivers of Clicked run from the event loop after the label's own mouse
        // handling has returned.
        connect(m_switchLabel, &AILabel::SignalMouseClicked, this, &videoSwitchWidget::Clicked, Qt::QueuedConnection);
        m_switchLabel->setStyleSheet(QString::fromLatin1(
            "AILabel#switchLabel\n{\nbackground: rgba(0,0,0,0.55);\nborder-radius: 16px;\nfont-size: 14px;\n"
            "text-align: center;\ncolor: rgba(255, 255, 255, 0.80);\n}"));
    }
}

videoSwitchWidget::~videoSwitchWidget() = default;

void videoSwitchWidget::setVideoFile(_DownloadPicInfo_ record)
{
    // Stored before the picture is tried, so videoFile() returns the new record even when its
    // cover cannot be loaded.
    m_video = record;
    setLabelPic(QString::fromUtf8(record.localPath.c_str()));
    update();
}

void videoSwitchWidget::setLabelPic(const QString &path)
{
    if (path.isEmpty())
        return;
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
        file.close();
    }
    QImage image;
    // A file that could not be opened leaves bytes empty and ends here too; the picture already
    // shown stays.
    if (!image.loadFromData(bytes)) {
        TARNET_LOG(TARNET_ERROR, kModule, "setLabelPic load pic failed: %s", path.toLocal8Bit().constData());
        return;
    }
    // Shrinking first avoids keeping a full-size pixmap. A 1920 by 1080 cover becomes 160 by 90,
    // and setScaledContents then lets the label stretch it to its own size.
    const QImage scaled = image.scaled(m_piclabel->size(), Qt::KeepAspectRatio, Qt::FastTransformation);
    m_piclabel->setPixmap(QPixmap::fromImage(scaled));
    m_piclabel->setScaledContents(true);
}

void videoSwitchWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_switchLabel)
        m_switchLabel->move((width() - m_switchLabel->width()) / 2, (height() - m_switchLabel->height()) / 2);
}
