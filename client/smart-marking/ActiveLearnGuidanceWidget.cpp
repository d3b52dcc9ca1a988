/*
 * Lays out a picture beside a column of three condition rows, and judges those rows from the
 * picture statistics of a data set. The constructor only creates the rows; setDataSetInfo reads
 * the statistics and shows the results. The data set is not kept, so the owner has to call
 * setDataSetInfo again when its numbers may have changed. Listeners to readinessChanged can then
 * ask startBlocker, which reads the rows as last shown.
 */
#include "smart-marking/ActiveLearnGuidanceWidget.h"

#include "smart-marking/SmartMarkResources.h"
#include "hub/CDataCenter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

ActiveLearnGuidanceWidget::ActiveLearnGuidanceWidget(QWidget *parent)
    : QWidget(parent)
{
    initSmartMarkResources();
    setObjectName(QStringLiteral("ActiveLearnGuidanceWidget"));
    resize(1172, 387);
    auto *page = new QHBoxLayout(this);
    page->setSpacing(0);
    page->setContentsMargins(0, 0, 0, 0);

    auto *pictureFrame = new QFrame(this);
    pictureFrame->setObjectName(QStringLiteral("PictureFrame"));
    // With the other three sides off, only the right border is left, as a dividing line. The
    // object name in the selector matters: QLabel is a QFrame too, so a plain QFrame rule would
    // also border the picture.
    pictureFrame->setStyleSheet(QStringLiteral("QFrame#PictureFrame{border:1px solid rgba(0,0,0,0.12); "
                                               "border-top:none; border-left:none; border-bottom:none;}"));
    auto *pictureRow = new QHBoxLayout(pictureFrame);
    pictureRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *picture = new QLabel(pictureFrame);
    picture->setObjectName(QStringLiteral("ActiveLearnPicture"));
    picture->setFixedSize(622, 188);
    picture->setStyleSheet(
        QStringLiteral("QLabel#ActiveLearnPicture{border-image: url(:/picture/Resources/picture/img_active_learning.png);}"));
    pictureRow->addWidget(picture);
    pictureRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The picture side takes all spare width, since the right column is fixed: at the initial 1172
    // px it gets 1172 - 366 = 806.
    page->addWidget(pictureFrame, 1);

    auto *right = new QWidget(this);
    right->setFixedWidth(366);
    auto *column = new QVBoxLayout(right);
    column->setSpacing(12);
    column->setContentsMargins(32, 24, 24, 24);
    auto *title = new QLabel(QString::fromUtf8("主动学习"), right);
    title->setFixedHeight(20);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 500; color: rgba(0,0,0,0.90);"));
    column->addWidget(title);
    auto *description = new QLabel(QString::fromUtf8("使用当前数据集中已训练的图片进行自动标注。"), right);
    description->setFixedSize(296, 20);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description->setStyleSheet(QStringLiteral("font-size: 14px; color: rgba(0,0,0,0.55);"));
    column->addWidget(description);
    auto *heading = new QLabel(QString::fromUtf8("智能标注条件检测"), right);
    heading->setFixedWidth(140);
    heading->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 500; color: rgba(0,0,0,0.90);"));
    column->addWidget(heading);
    m_marked = smartmark::addConditionRow(column, right, 40,
                                          QString::fromUtf8("当前数据集已标注图片数量≥40\n或≥图片总数的5%"));
    m_unmarked = smartmark::addConditionRow(column, right, 24, QString::fromUtf8("当前数据集未标注图片数量＞0"));
    m_waiting = smartmark::addConditionRow(column, right, 24, QString::fromUtf8("当前数据集无待确认图片"));
    // Takes up the height left over, so the rows stay together at the top.
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    page->addWidget(right);
}

void ActiveLearnGuidanceWidget::setDataSetInfo(_DataSetVerInfo_ stDataSet)
{
    _DataSetPicInfo_ info;
    // After a failed read the rows are judged on a blank record, not on one that may be partly
    // filled or on the previous data set's numbers.
    if (!CDataCenter::instance()->GetDateSetPicInfoAPI(stDataSet.dataSetID, info))
        info = _DataSetPicInfo_();
    smartmark::showCondition(m_marked, smartmark::markedRow(info));
    smartmark::showCondition(m_unmarked, smartmark::unmarkedRow(info));
    smartmark::showCondition(m_waiting, smartmark::waitingRow(info, smartmark::waitingTextOfActiveLearning()));
    update();
    // Sent only after all three rows are set, as a listener that asks for the blocker reads every
    // one of them.
    emit readinessChanged();
}
