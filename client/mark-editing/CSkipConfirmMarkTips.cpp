/*
 * Builds a panel with a title, a picture count, an explaining text and a check box, and turns user
 * actions into signals. It neither closes a dialog nor stores the check box choice; whoever
 * connects the signals does that. Call setTipType before showing the panel, since the constructor
 * only fills in sample texts.
 */
#include "mark-editing/CSkipConfirmMarkTips.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

CSkipConfirmMarkTips::CSkipConfirmMarkTips(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CSkipConfirmMarkTips"));
    resize(410, 229);
    setWindowTitle(QStringLiteral("CSkipConfirmMarkTips"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(24);
    outer->setContentsMargins(44, 0, 44, 12);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("widget"));
    auto *inner = new QVBoxLayout(box);
    inner->setSpacing(12);
    inner->setContentsMargins(36, 12, 36, 12);
    // The labels get a fixed height and share the inner layout, so the order of the three calls is
    // their order from top to bottom.
    auto makeLabel = [box, inner](const char *name, int height, const QString &text) {
        auto *label = new QLabel(text, box);
        label->setObjectName(QString::fromLatin1(name));
        label->setMinimumWidth(222);
        label->setFixedHeight(height);
        label->setAlignment(Qt::AlignCenter);
        inner->addWidget(label);
        return label;
    };
    m_title = makeLabel("label", 25, QStringLiteral("当前数据集存在待确认的图片"));
    m_count = makeLabel("label_2", 50, QStringLiteral("250张"));
    m_text = makeLabel("label_3", 50, QStringLiteral("点击查看，会直接进入到「标注」页面进行图片确认，确认要前往吗？"));
    m_text->setWordWrap(true);
    outer->addWidget(box);
    m_checkBox = new QCheckBox(QStringLiteral("下次不再提示"), this);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    m_checkBox->setMinimumHeight(20);
    m_checkBox->setLayoutDirection(Qt::LeftToRight);
    outer->addWidget(m_checkBox);
    // The selector names the object, so the border goes to the box and not to the labels in it.
    box->setStyleSheet(QStringLiteral("QWidget#widget{border: 1px solid #e0e0e0;};"));
    connect(m_checkBox, &QCheckBox::stateChanged, this, &CSkipConfirmMarkTips::SlotCheckStateChanged);
}

void CSkipConfirmMarkTips::setTipType(int count)
{
    m_title->setText(QStringLiteral("当前数据集存在待确认的图片"));
    m_count->setText(QStringLiteral("<font size=64>%1</font>   张").arg(count));
    m_text->setText(QStringLiteral("点击“确认”，会直接进入到<font style='font-weight:bold;'>「标注」</font>"
                                   "页面进行图片确认，确认要前往吗？"));
}

void CSkipConfirmMarkTips::SlotCheckStateChanged(int)
{
    // The state is read from the box itself, and anything but unchecked counts as a wish to hide
    // the notice.
    emit signalHideTips(m_checkBox->checkState() != Qt::Unchecked);
}

void CSkipConfirmMarkTips::slotsConfirmBtnClicked()
{
    // The close request goes out first, so directly connected listeners handle it before the move
    // to the confirmation page begins.
    emit closeDialog();
    emit signalSkipConfirmMark();
}
