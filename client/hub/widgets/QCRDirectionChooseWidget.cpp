/*
 * Offers four orientation pictures and a text field, and keeps the chosen code and the typed text
 * in step with both. setCandidates() fills the frames and selects the first; after that a frame's
 * signal updates m_chosenCode and an edit updates m_text. Each of these changes reports whether
 * confirming is allowed, which takes a code of 0 or more and a text that is not empty.
 * slotsConfirmBtnClicked() sends both values without testing them again, so the button's state has
 * to follow that report.
 */
#include "hub/widgets/QCRDirectionChooseWidget.h"

#include "hub/widgets/OCRDirectionFrame.h"
#include "ui_QCRDirectionChooseWidget.h"

#include <QImage>
#include <QPainter>
#include <QStyleOption>

QCRDirectionChooseWidget::QCRDirectionChooseWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::QCRDirectionChooseWidget)
{
    m_ui->setupUi(this);
    m_ui->NameEdit->setPlaceholder(QStringLiteral("请输入文字信息，注意区分大小写"));
    m_frames = {m_ui->frame, m_ui->frame_2, m_ui->frame_3, m_ui->frame_4};
    for (OCRDirectionFrame *frame : qAsConst(m_frames))
        connect(frame, &OCRDirectionFrame::selectTypeChanged, this, &QCRDirectionChooseWidget::selectedTypeChanged,
                Qt::QueuedConnection);
    // Queued, so the slot runs later from the event loop. It therefore reads the edit's present
    // text and not the one the signal carried.
    connect(m_ui->NameEdit, &QLineEdit::textChanged, this, &QCRDirectionChooseWidget::ontextChanged,
            Qt::QueuedConnection);
}

QCRDirectionChooseWidget::~QCRDirectionChooseWidget() = default;

void QCRDirectionChooseWidget::setCandidates(QList<QImage *> images, std::vector<int> codes, QString text)
{
    m_codes = std::move(codes);
    m_text.clear();
    m_chosenCode = -1;
    if (images.size() != m_frames.size())
        return;
    for (int i = 0; i < m_frames.size(); ++i) {
        // A null or empty picture is skipped, and that frame keeps the picture it had.
        QImage *image = images.at(i);
        if (image && !image->isNull())
            m_frames.at(i)->setImage(image);
    }
    for (int i = 0; i < m_frames.size(); ++i)
        m_frames.at(i)->setSelected(i == 0);
    m_ui->NameEdit->setText(text);
    // Code i belongs to frame i, so the first code matches the frame just selected. Without codes
    // the choice stays -1 and confirming stays off.
    if (!m_codes.empty())
        m_chosenCode = m_codes.front();
    // Set directly, because the edit's own change arrives queued; the signal below would otherwise
    // test the text cleared above.
    m_text = text;
    emit signalConfirmBtnEnabled(m_chosenCode >= 0 && !m_text.isEmpty());
}

// Has to be run by a frame's signal: in a direct call sender() is null, no frame matches and all
// four are deselected.
void QCRDirectionChooseWidget::selectedTypeChanged()
{
    for (int i = 0; i < m_frames.size(); ++i) {
        OCRDirectionFrame *frame = m_frames.at(i);
        if (frame == sender()) {
            m_chosenCode = size_t(i) < m_codes.size() ? m_codes.at(size_t(i)) : -1;
            // A picture without a code cannot be confirmed, whatever the text.
            emit signalConfirmBtnEnabled(m_chosenCode >= 0 && !m_text.isEmpty());
        } else {
            frame->setSelected(false);
        }
    }
}

void QCRDirectionChooseWidget::ontextChanged(QString /*str*/)
{
    m_text = m_ui->NameEdit->text();
    emit signalConfirmBtnEnabled(m_chosenCode >= 0 && !m_text.isEmpty());
}

void QCRDirectionChooseWidget::slotsConfirmBtnClicked()
{
    emit particularImageSelected(m_chosenCode, m_text);
    emit closeDialog();
}

void QCRDirectionChooseWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_ui->NameEdit->setFocus(Qt::OtherFocusReason);
}

void QCRDirectionChooseWidget::paintEvent(QPaintEvent *event)
{
    // A plain QWidget subclass does not draw its style sheet background by itself; PE_Widget drawn
    // through the style does that.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
