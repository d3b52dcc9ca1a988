/*
 * Presents a new client version in a window shaped like its background picture. The constructor
 * prepares the form, picture and mask; setVersionInfo then fills in the texts and chooses between
 * the forced and the optional layout. The buttons are handed out through accessors and trigger
 * nothing by themselves here. As the window has no frame, the mouse handlers move it, sharing a
 * drag flag and the grip offset taken at the press.
 */
#include "CUpdateVerTips.h"
#include "ui_CUpdateVerTips.h"

#include "ShellResources.h"

#include "CScrollBar.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

CUpdateVerTips::CUpdateVerTips(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CUpdateVerTips)
{
    initShellResources();
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("版本更新"));

    // The window takes the size and shape of its background picture.
    m_background.load(QStringLiteral(":/picture/Resources/picture/bg_dialog_update.png"));
    if (!m_background.isNull()) {
        resize(m_background.size());
        // The mask comes from the picture's transparency: masked-out areas are neither drawn nor
        // clickable. If the picture fails to load, the form's own size and a rectangular shape
        // remain.
        setMask(m_background.mask());
    }

    ui->closeBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/WindowClose_white.svg")));
    ui->closeBtn->setIconSize(QSize(24, 24));
    ui->closeBtn->showHoverCursor(true);
    ui->textEdit->setReadOnly(true);
    ui->textEdit->setVerticalScrollBar(new Lumafold::CScrollBar(Qt::Vertical, ui->textEdit));
    ui->label_3->setPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/ico_message_24.png")));
}

CUpdateVerTips::~CUpdateVerTips() = default;

QString CUpdateVerTips::notesHtml(const std::vector<std::string> &notes)
{
    QString html = QStringLiteral(
        "<style>.aaa{line-height:35px; font-family:'Microsoft YaHei UI'; margin-top:16px; margin-left:25px;}</style>"
        "<p class=\"aaa\"><span style=\"font-size:16px; font-weight:500; color:#2C3142;\">更新内容：</span></p>");
    // The note is escaped, so markup in it shows as text: "a<b" as first note becomes "1.a&lt;b".
    // It is also inserted last, so a "%1" inside a note is not taken for a placeholder.
    int number = 1;
    for (const std::string &note : notes) {
        html += QStringLiteral(
                    "<p style=\"font-family:'Microsoft YaHei UI'; margin-top:4px; margin-bottom:0px; margin-left:25px; "
                    "margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\"font-size:14px; "
                    "font-weight:400; color:#9da1ad; line-height:0px;\">%1.%2</span></p>")
                    .arg(number++)
                    .arg(QString::fromUtf8(note.c_str()).toHtmlEscaped());
    }
    return html;
}

void CUpdateVerTips::setVersionInfo(const ClientVerInfo &info)
{
    // Type 2 shows the tips row and hides the row for putting the update off; other values do the
    // reverse. The close button is not touched, so it stays in both cases.
    const bool forced = info.updateType == 2;
    ui->tipsWidget->setVisible(forced);
    ui->CancelUpdateWidget->setVisible(!forced);
    ui->NewVersionLabel->setText(QStringLiteral("发现新版本（%1）").arg(QString::fromUtf8(info.version.c_str())));
    ui->UpdateTimeLabel->setText(QStringLiteral("更新时间：%1").arg(QString::fromUtf8(info.updateTime.c_str())));
    ui->textEdit->setHtml(notesHtml(info.updateInfoList));
}

QPushButton *CUpdateVerTips::updateButton() const
{
    return ui->UpdateBtn;
}

QPushButton *CUpdateVerTips::cancelButton() const
{
    return ui->CancelUpdateBtn;
}

QPushButton *CUpdateVerTips::closeButton() const
{
    return ui->closeBtn;
}

void CUpdateVerTips::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // Remembers where inside the window it was gripped. With the window at (400, 250) and a
        // press at (500, 300) the offset is (100, 50); moving to (520, 310) puts the window at
        // (420, 260).
        m_dragOffset = event->globalPos() - pos();
    }
    QWidget::mousePressEvent(event);
}

void CUpdateVerTips::mouseMoveEvent(QMouseEvent *event)
{
    // The live button state is checked too, so a release that never reached this widget does not
    // leave the window stuck to the cursor.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPos() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void CUpdateVerTips::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing whichever button ends the drag, even with the left one still down; a new left
    // press starts it again.
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void CUpdateVerTips::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With a translucent window this picture is the whole background; a picture that failed to
    // load draws nothing.
    painter.drawPixmap(0, 0, m_background);
}
