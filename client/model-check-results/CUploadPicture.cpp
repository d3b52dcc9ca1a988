/*
 * Turns mouse and drag events on an inner frame into two signals, one for a click and one for a
 * dropped local file. The widget installs itself as the frame's event filter, so all the handling
 * sits in eventFilter and QFrame needs no subclass. The filter only watches: it hands each event
 * on to the base class afterwards. Icon and text are children of the frame, centred by spacers.
 */
#include "CUploadPicture.h"

#include "model-check-results/CheckResultsResources.h"

#include "LumafoldGlobal.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Centres the widget between two equally expanding spacers. In a frame 800 wide, the text label of
// 500 gets 150 on each side. The caller must add the returned row to a layout, which then owns it.
QHBoxLayout *uploadFrameRow(QWidget *middle)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addItem(new QSpacerItem(39, 19, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(middle);
    row->addItem(new QSpacerItem(39, 19, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

} // namespace

CUploadPicture::CUploadPicture(QWidget *parent)
    : QWidget(parent)
{
    initCheckResultsResources();
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("m_pUpLoadPicFrame"));
    // Without this the frame gets no DragEnter or Drop for the filter to see.
    m_frame->setAcceptDrops(true);
    m_frame->installEventFilter(this);

    m_image = new QLabel(m_frame);
    m_image->setObjectName(QStringLiteral("m_pImage"));
    m_image->setFixedSize(23, 23);
    m_image->setStyleSheet(QStringLiteral("#m_pImage{border-image: url(:/picture/Resources/picture/addChekModel.png);}"));

    m_text = new QLabel(tr("点击上传图片"), m_frame);
    m_text->setFixedSize(500, 20);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setStyleSheet(QStringLiteral("background-color: transparent;font-family: \"Microsoft YaHei UI\";"
                                         "font-size: 14px;color: rgba(0,0,0,0.90);"));

    auto *column = new QVBoxLayout(m_frame);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addItem(new QSpacerItem(39, 19, QSizePolicy::Minimum, QSizePolicy::Expanding));
    QHBoxLayout *pictureRow = uploadFrameRow(m_image);
    pictureRow->setObjectName(QStringLiteral("horizontalLayout"));
    column->addLayout(pictureRow);
    QHBoxLayout *textRow = uploadFrameRow(m_text);
    textRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    column->addLayout(textRow);
    column->addItem(new QSpacerItem(39, 19, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Gives the frame its first style sheet, so it must come after m_frame has been created and
    // named.
    setPressedLook(false);
}

void CUploadPicture::setPressedLook(bool pressed)
{
    // The selector names the frame by its object name, so the background does not spread to the
    // labels inside it.
    const QString sheet = pressed ? QStringLiteral("QFrame#m_pUpLoadPicFrame{background-color:neutral5;}")
                                  : QStringLiteral("QFrame#m_pUpLoadPicFrame{background-color:#fafcff;}");
    m_frame->setStyleSheet(Lumafold::TransStyleSheetMark(sheet, true));
}

void CUploadPicture::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The frame is in no layout of this widget and has to follow its size by hand.
    m_frame->setGeometry(0, 0, width(), height());
}

bool CUploadPicture::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_frame)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        setPressedLook(true);
        break;
    case QEvent::MouseButtonRelease:
        // The look is reset even when the pointer has left the frame, since the release still
        // comes to where the press began.
        setPressedLook(false);
        // Only a press that ends over the frame is a click.
        if (m_frame->rect().contains(m_frame->mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPos())))
            emit signalMouseButtonPress();
        break;
    case QEvent::Enter:
        // Set on this widget; the frame has no cursor of its own and inherits it.
        setCursor(Qt::PointingHandCursor);
        break;
    case QEvent::Leave:
        setCursor(Qt::ArrowCursor);
        break;
    case QEvent::DragEnter:
        // Accepted whatever is being dragged; the content is looked at only on the drop.
        static_cast<QDragEnterEvent *>(event)->acceptProposedAction();
        break;
    case QEvent::Drop: {
        // A drop without URLs (text from another program) names no file.
        const QList<QUrl> urls = static_cast<QDropEvent *>(event)->mimeData()->urls();
        // toLocalFile gives an empty string for a URL that is not a local file, such as a web
        // link, and then no signal is sent.
        const QString path = urls.isEmpty() ? QString() : urls.first().toLocalFile();
        if (!path.isNull() && !path.isEmpty())
            emit signalFilePathChoose(QStringList{path});
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
