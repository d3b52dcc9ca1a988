/*
 * Shows a picture file stretched over a label and lays a mark editor of the same size on top.
 * Calls about marks go through to the editor, and its signals are passed on as this widget's own.
 * A picture arrives with its record through setPictureInfo, or by path alone through
 * setPicturePath; both lead to showPictureFile, which reads the file, tells the editor the pixel
 * size and fits the image to the label. A resize runs the same step but leaves that size alone.
 */
#include "mark-editing/MarkPictureWidget.h"

#include "mark-editing/MainMarkWidget.h"
#include "mark-editing/MarkSwitchButtons.h"

#include "CIconPushButton.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>

MarkPictureWidget::MarkPictureWidget(QWidget *parent)
    : QWidget(parent)
{
    m_background = new QLabel(this);
    m_background->setObjectName(QStringLiteral("m_pBackgroundLabel"));
    m_background->setStyleSheet(QStringLiteral("QLabel#m_pBackgroundLabel\n{\n\tbackground-color: #f8faff;\n}"));
    // Qt stacks later siblings above earlier ones, so the order of creation counts: the label lies
    // lowest, the editor covers it, and the arrow buttons come on top, where they can be clicked.
    m_editor = new MainMarkWidget(this);
    m_previous = createSwitchPictureButton(this, false);
    m_next = createSwitchPictureButton(this, true);
    m_previous->hide();
    m_next->hide();
    connect(m_previous, &QPushButton::clicked, this, &MarkPictureWidget::signalCatPrePic);
    connect(m_next, &QPushButton::clicked, this, &MarkPictureWidget::signalCatNextPic);
    connect(m_editor, &MainMarkWidget::MarkSuccess, this, &MarkPictureWidget::MarkSuccess);
    connect(m_editor, &MainMarkWidget::DeleteAllMark, this, &MarkPictureWidget::DeleteAllMark);
    connect(m_editor, &MainMarkWidget::ChangeMark, this, &MarkPictureWidget::ChangeMark);
}

void MarkPictureWidget::setDataSetTagInfo(int markType, const _DataSetTagInfo_ &tags)
{
    m_editor->setDataSetTagInfo(markType, tags);
}

void MarkPictureWidget::setPictureInfo(_DownloadPicInfo_ &picture)
{
    m_editor->setPicInfo(picture);
    m_picturePath = QString::fromStdString(picture.localPath);
    // Both stay 0 when the file can't be read, because showPictureFile returns before it writes
    // them; the record then keeps the size it came with.
    int width = 0;
    int height = 0;
    showPictureFile(true, &width, &height);
    if (width > 0 && height > 0) {
        picture.width = width;
        picture.height = height;
    }
}

void MarkPictureWidget::showPictureFile(bool setSize, int *width, int *height)
{
    QImage image;
    QFile file(m_picturePath);
    if (!m_picturePath.isEmpty() && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        file.close();
        // No format is given, so Qt tells it from the bytes themselves and not from the file's
        // suffix.
        image.loadFromData(bytes);
    }
    if (image.isNull()) {
        // An old picture under the new picture's marks would mislead: blank it.
        if (setSize)
            m_editor->setPicSize(0, 0);
        m_background->setPixmap(QPixmap());
        return;
    }
    if (setSize)
        m_editor->setPicSize(image.width(), image.height());
    if (width)
        *width = image.width();
    if (height)
        *height = image.height();
    // The aspect ratio is given up on purpose: label and editor share one geometry, so a fraction
    // of the width or height means the same spot in both. A 2000 x 1000 picture on a 707 x 398
    // label becomes 707 x 398.
    m_background->setPixmap(QPixmap::fromImage(
        image.scaled(m_background->width(), m_background->height(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

void MarkPictureWidget::setSelectTag(_MarkLabel_ tag)
{
    m_editor->setSelectMarkTag(tag);
}

void MarkPictureWidget::clearMark()
{
    m_editor->clearMark();
}

bool MarkPictureWidget::getMarkInfo(_DownloadPicInfo_ &picture, QString &message, bool check)
{
    return m_editor->getMarkInfo(picture, message, check);
}

void MarkPictureWidget::setNoTarget(bool on)
{
    m_editor->setNoTarget(on);
}

void MarkPictureWidget::setPicturePath(const QString &path)
{
    if (path.isEmpty()) {
        m_editor->setPicSize(0, 0);
        m_picturePath.clear();
        m_background->setPixmap(QPixmap());
        return;
    }
    // The same path again costs no reading; setPictureInfo, in contrast, reads the file each time.
    if (path == m_picturePath)
        return;
    m_picturePath = path;
    showPictureFile(true);
}

void MarkPictureWidget::setSwitchButtonsVisible(bool visible)
{
    m_previous->setVisible(visible);
    m_next->setVisible(visible);
}

void MarkPictureWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The label needs its new geometry before showPictureFile runs, since the image is scaled to
    // the label's size. Scaling starts from the file again, so repeated resizes don't blur the
    // picture further.
    m_background->setGeometry(0, 0, width(), height());
    m_editor->setGeometry(0, 0, width(), height());
    if (!m_picturePath.isEmpty())
        showPictureFile(false);
    placeSwitchPictureButtons(m_previous, m_next, size());
}
