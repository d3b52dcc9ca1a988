/*
 * Builds a dark bar with two zoom buttons, a percent label and a download button, and keeps the
 * zoom rate behind them. A zoom click checks the limit, changes m_rate, refreshes the label
 * through showRate and then emits signalEnlargeRate with the new rate. resetZoom takes the same
 * path without the signal, and the download click is passed straight on as signalDownloadPic. The
 * bar scales no picture itself, so whoever listens has to apply the rate.
 */
#include "media-viewer/CPictureOptWidget.h"

#include "media-viewer/MediaPanelParts.h"
#include "media-viewer/MediaViewerResources.h"

#include "CIconPushButton.h"
#include "CIconTextPushButton.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSpacerItem>

CPictureOptWidget::CPictureOptWidget(QWidget *parent)
    : QFrame(parent)
{
    initMediaViewerResources();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CPictureOptWidget"));
    resize(272, 36);
    setWindowTitle(QStringLiteral("CPictureOptWidget"));
    setStyleSheet(QStringLiteral("#CPictureOptWidget\n{\nbackground: rgba(42, 42, 42, 0.80);\n}"));

    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setSpacing(12);
    outer->setContentsMargins(0, 5, 0, 5);
    outer->addItem(new QSpacerItem(39, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto *zoom = new QHBoxLayout();
    zoom->setObjectName(QStringLiteral("horizontalLayout"));
    zoom->setSpacing(6);
    m_largeBtn = new Lumafold::CIconPushButton(this);
    m_largeBtn->setObjectName(QStringLiteral("largeBtn"));
    m_largeBtn->setMinimumSize(24, 24);
    m_largeBtn->setMaximumSize(24, 24);
    zoom->addWidget(m_largeBtn);
    // This text stays until showRate replaces it, which happens in resetZoom or on a zoom click
    // that changes the rate.
    m_label = new QLabel(QStringLiteral("TextLabel"), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    zoom->addWidget(m_label);
    m_shrinkBtn = new Lumafold::CIconPushButton(this);
    m_shrinkBtn->setObjectName(QStringLiteral("shrinkBtn"));
    QSizePolicy shrinkPolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    shrinkPolicy.setHorizontalStretch(24);
    shrinkPolicy.setVerticalStretch(24);
    m_shrinkBtn->setSizePolicy(shrinkPolicy);
    m_shrinkBtn->setMinimumSize(24, 24);
    zoom->addWidget(m_shrinkBtn);
    outer->addLayout(zoom);

    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("widget"));
    line->setMinimumSize(1, 16);
    line->setMaximumSize(1, 16);
    line->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    outer->addWidget(line);

    m_downloadBtn = new Lumafold::CIconTextPushButton(QStringLiteral("下载"), this);
    m_downloadBtn->setObjectName(QStringLiteral("downloadBtn"));
    // The form's maximum (60) is below its minimum (80); Qt lets the minimum win.
    m_downloadBtn->setMinimumSize(80, 24);
    m_downloadBtn->setMaximumSize(60, 24);
    // White text on the dark bar: the library's white button face must not
    // stand behind it.
    m_downloadBtn->setStyleSheet(
        QStringLiteral("Lumafold--CIconTextPushButton#downloadBtn{color: rgb(255, 255, 255); background: transparent;"
                       " border: none; padding: 0 4px; min-height: 0;}"
                       "Lumafold--CIconTextPushButton#downloadBtn:hover{background: rgba(255, 255, 255, 0.12);}"));
    outer->addWidget(m_downloadBtn);
    // Item 0 is the spacer: it takes the spare width and pushes the controls to the right end of
    // the bar.
    outer->setStretch(0, 1);

    m_rate = 1.0f;
    // The table holds the buttons through their common base, so that one loop can give them the
    // same icon size, cursor and flat face.
    const struct
    {
        Lumafold::CPushButton *button;
        const char *icon;
    } icons[] = {{m_largeBtn, ":/picture/Resources/picture/common_enlarge_white.svg"},
                 {m_shrinkBtn, ":/picture/Resources/picture/common_narrow_white.svg"},
                 {m_downloadBtn, ":/picture/Resources/picture/common_download_white.svg"}};
    for (const auto &entry : icons) {
        entry.button->setIcon(QIcon(QString::fromLatin1(entry.icon)));
        entry.button->setIconSize(QSize(24, 24));
        entry.button->showHoverCursor(true);
        // White pictures on the dark bar: no light button face behind them.
        entry.button->setFlat(true);
    }
    // Only the two icon buttons need this; the download button gets its transparent face from its
    // own style sheet above.
    MediaPanelParts::setDarkSurfaceFace(m_largeBtn);
    MediaPanelParts::setDarkSurfaceFace(m_shrinkBtn);
    connect(m_largeBtn, &QPushButton::clicked, this, &CPictureOptWidget::SlotClickEnlarge);
    connect(m_shrinkBtn, &QPushButton::clicked, this, &CPictureOptWidget::SlotClickShrink);
    connect(m_downloadBtn, &QPushButton::clicked, this, &CPictureOptWidget::SlotDownloadPic);
}

void CPictureOptWidget::resetZoom()
{
    // No signal goes out, so the caller has to bring the picture itself back to its original
    // scale.
    m_rate = 1.0f;
    showRate();
}

void CPictureOptWidget::showRate()
{
    // The cast cuts off decimals, but doubling and halving from 1.0 gives exact values: 0.25, 0.5,
    // 1, 2 and 4 show as 25 to 400. The percent sign is passed as an argument, apart from the
    // numbered place markers.
    m_label->setText(QStringLiteral("%1%2").arg(static_cast<int>(m_rate * 100)).arg(QStringLiteral("%")));
}

void CPictureOptWidget::SlotClickEnlarge()
{
    // Two clicks lead from 1.0 to the limit. A further click changes nothing and emits nothing, so
    // listeners hear of real changes only.
    if (static_cast<double>(m_rate) >= 4.0)
        return;
    m_rate *= 2.0f;
    showRate();
    emit signalEnlargeRate(m_rate);
}

void CPictureOptWidget::SlotClickShrink()
{
    // The test comes before the halving: 0.5 may still go down to 0.25, and from there the click
    // is ignored.
    if (static_cast<double>(m_rate) <= 0.25)
        return;
    m_rate /= 2.0f;
    showRate();
    emit signalEnlargeRate(m_rate);
}

void CPictureOptWidget::SlotDownloadPic()
{
    emit signalDownloadPic();
}
