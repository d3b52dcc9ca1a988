/*
 * Turns a press on one of two cards into either a list of local files or the id of a check set,
 * sent out as a signal. A press first has to pass the training state of the version given by
 * setModelVersion and then the request for the check resource; goOn then opens the dialog of the
 * way pressed. The dialogs run modally, so their buttons and the set chooser call back into the
 * slots here while goOn is still waiting in exec. The cards also report the pointer, which
 * switches their shadow.
 */
#include "model-checking-flow/CSelectCheckWayWidget.h"

#include "model-checking-flow/CSelectModelCheckWidget.h"
#include "model-check-results/CheckFlowDialogs.h"
#include "model-checking-flow/CheckFlowResources.h"

#include "hub/CDataCenter.h"
#include "model-check-results/CSelectCheckSetLayout.h"
#include "model-check-results/CSelectCheckWayCard.h"
#include "model-check-results/CheckSetDialog.h"
#include "models/ModelTexts.h"

#include "CDialogWithBottom.h"
#include "lumafold/CustomShadowEffect.h"
#include "LumafoldGlobal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CSelectCheckWayWidget::CSelectCheckWayWidget(QWidget *parent)
    : QWidget(parent)
{
    initCheckFlowResources();
    resize(568, 447);
    setWindowTitle(QStringLiteral("CSelectCheckWayWidget"));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("widget_3"));
    header->setStyleSheet(QStringLiteral("background-color: rgb(232, 235, 239);"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setSpacing(0);
    headerRow->setContentsMargins(16, 10, 0, 10);
    auto *title = new QLabel(tr("上传图片"), header);
    title->setObjectName(QStringLiteral("label"));
    title->setMinimumSize(80, 20);
    title->setMaximumHeight(20);
    headerRow->addWidget(title);
    headerRow->addSpacerItem(new QSpacerItem(442, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    headerRow->setStretch(1, 1);
    column->addWidget(header);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_4"));
    body->setStyleSheet(QStringLiteral("background-color: rgb(250, 252, 255);"));
    auto *grid = new QGridLayout(body);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_localCard = new CSelectCheckWayCard(body);
    m_localCard->setObjectName(QStringLiteral("widget"));
    m_checkSetCard = new CSelectCheckWayCard(body);
    m_checkSetCard->setObjectName(QStringLiteral("widget_2"));
    for (CSelectCheckWayCard *card : {m_localCard, m_checkSetCard})
        card->setFixedSize(205, 278);
    // The cards stand in row 1, columns 1 and 3. Rows 0 and 2 share the spare height equally and
    // keep them at mid height; column 4 weighs 310 against 274 for column 0, so the pair sits a
    // little left of the middle.
    grid->addWidget(m_localCard, 1, 1);
    grid->addItem(new QSpacerItem(48, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 2);
    grid->addWidget(m_checkSetCard, 1, 3);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 4);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 274);
    grid->setColumnStretch(2, 48);
    grid->setColumnStretch(4, 310);
    column->addWidget(body, 1);

    m_localCard->setCheckWay(CHECK_WAY_LOCAL_UPLOAD);
    m_localCard->setCardText(tr("本地上传"), tr("选择电脑本地图片校验"));
    m_localCard->pictureLabel()->setStyleSheet(QStringLiteral(
        "border-image: url(:/picture/Resources/picture/img_upload_local.png);background-color:rgb(255,255,255);"));
    m_checkSetCard->setCheckWay(CHECK_WAY_CHECK_SET);
    m_checkSetCard->setCardText(tr("使用校验集"), tr("选择校验集中图片进行校验"));
    m_checkSetCard->pictureLabel()->setStyleSheet(QStringLiteral(
        "border-image: url(:/picture/Resources/picture/img_upload_check_set.png);background-color:rgb(255,255,255);"));
    // Both cards feed the same two slots, which tell them apart only by the check way that
    // arrives, so each card needs its own way set above.
    for (CSelectCheckWayCard *card : {m_localCard, m_checkSetCard}) {
        connect(card, &CSelectCheckWayCard::SignalSelectCheckWay, this, &CSelectCheckWayWidget::SlotSelectCheckWay);
        connect(card, &CSelectCheckWayCard::SignalShowShadow, this, &CSelectCheckWayWidget::SlotShowShadow);
    }
    // Gives both cards the resting shadow from the start, before the pointer has entered either.
    SlotShowShadow(CHECK_WAY_LOCAL_UPLOAD, false);
    SlotShowShadow(CHECK_WAY_CHECK_SET, false);
}

CSelectCheckWayWidget::~CSelectCheckWayWidget() = default;

// Has to come before a card is pressed: the state test, the resource request and the tagging mode
// of the set dialog all read this copy.
void CSelectCheckWayWidget::setModelVersion(_ModelVerInfo_ version)
{
    m_modelVersion = version;
}

// Both shadows are one effect per card, changed in place: they change on
// the card's enter and leave, and a leave may come while Qt walks the page
// to hide it.
void CSelectCheckWayWidget::createNormalShadow(QWidget *card)
{
    Lumafold::CustomShadowEffect *effect = Lumafold::CustomShadowEffect::keptOn(card, card);
    // The resting and the raised look set the same six properties. One left out here would keep
    // the value of the other look, as the effect is reused.
    effect->setTopBlurRadius(24);
    effect->setColor(QColor(60, 90, 158, 30));
    effect->setTopOffset(0, 3);
    effect->setBottomBlurRadius(24);
    // As a new shadow: nothing of its own below.
    effect->setBottomColor(Qt::transparent);
    effect->setBottomOffset(0, 10);
}

void CSelectCheckWayWidget::createRaisedShadow(QWidget *card)
{
    Lumafold::CustomShadowEffect *effect = Lumafold::CustomShadowEffect::keptOn(card, card);
    effect->setTopBlurRadius(54);
    effect->setColor(QColor(30, 62, 137, 20));
    effect->setTopOffset(0, 0);
    effect->setBottomBlurRadius(54);
    effect->setBottomColor(QColor(30, 62, 137, 20));
    effect->setBottomOffset(0, 26);
}

void CSelectCheckWayWidget::SlotShowShadow(CheckWay enCheckWay, bool bShowShadow)
{
    QWidget *card = enCheckWay == CHECK_WAY_LOCAL_UPLOAD ? m_localCard
                    : enCheckWay == CHECK_WAY_CHECK_SET  ? m_checkSetCard
                                                         : nullptr;
    // A check way without a card changes nothing.
    if (!card)
        return;
    if (bShowShadow)
        createRaisedShadow(card);
    else
        createNormalShadow(card);
    update();
}

void CSelectCheckWayWidget::SlotSelectCheckWay(CheckWay enCheckWay)
{
    // An unfinished version is turned away before the resource request, so nothing is reserved for
    // a check that cannot run.
    if (m_modelVersion.trainState != TRAIN_STATE_FINISHED) {
        CheckFlowDialogs::showNotice(this, Lumafold::TipModelFailure, tr("错误"),
                                     modeltexts::unfinishedText(m_modelVersion.trainState));
        return;
    }
    if (CheckFlowDialogs::assignCheckResource(this, m_modelVersion, tr("失败"))
        == CheckFlowDialogs::Assignment::Assigned)
        goOn(enCheckWay);
}

void CSelectCheckWayWidget::goOn(CheckWay way)
{
    if (way == CHECK_WAY_LOCAL_UPLOAD) {
        // With the hint switched off under its key, the file chooser opens straight away.
        if (!CDataCenter::instance()->IsShowPopup(CSelectModelCheckWidget::kUploadHintKey)) {
            slotShowUploadBtnClicked();
            return;
        }
        // One hint exists at a time. The pointer is a QPointer, so a dialog already destroyed
        // reads as null and the delete does nothing.
        delete m_hintDialog;
        m_hintDialog = CheckFlowDialogs::buildUploadHint(
            this, tr("上传要求"), tr("开始上传"),
            {tr("支持图片格式为jpg、jpeg、png、bmp，大小不超过4MB;"), tr("图片最大为4096像素*4096像素，最小为32像素*32像素;"),
             tr("建议上传图片的宽高比为16：9;"), tr("可单选/多选图片上传,最多上传200张图片。")},
            CSelectModelCheckWidget::kUploadHintKey);
        // The dialog is new on each pass, so this connection is made once per dialog and one
        // confirm opens one chooser.
        connect(m_hintDialog->GetConfirmBtn(), &QPushButton::clicked, this,
                &CSelectCheckWayWidget::slotShowUploadBtnClicked);
        m_hintDialog->exec();
    } else if (way == CHECK_WAY_CHECK_SET) {
        const CheckSetDialog parts = CheckSetDialog::build(this, m_modelVersion.taggingMode);
        // Kept for SlotClickCheckSet, which enables or disables the button as sets are clicked
        // while exec runs.
        m_confirmButton = parts.dialog->GetConfirmBtn();
        connect(parts.dialog->GetCloseBtn(), &QPushButton::clicked, this, &CSelectCheckWayWidget::SlotCloseDialog);
        connect(parts.dialog->GetCancelBtn(), &QPushButton::clicked, this, &CSelectCheckWayWidget::SlotCloseDialog);
        connect(parts.chooser, &CSelectCheckSetLayout::SignalClickCheckSet, this,
                &CSelectCheckWayWidget::SlotClickCheckSet);
        connect(parts.chooser, &CSelectCheckSetLayout::SignalSelectCheckSetID, this,
                &CSelectCheckWayWidget::SlotSelectCheckSet);
        parts.dialog->exec();
        // Deletion waits for the event loop, so handlers still running in the dialog can finish.
        // After a confirm nothing clears m_confirmButton by hand; being a QPointer, it turns null
        // when the button goes.
        parts.dialog->deleteLater();
    }
}

void CSelectCheckWayWidget::slotShowUploadBtnClicked()
{
    // The last argument asks for pictures, not videos. An empty list, as when nothing was chosen,
    // is not passed on, so a receiver can count on at least one file.
    const QStringList files = CheckFlowDialogs::chooseLocalFiles(this, m_fileChooser, false);
    if (!files.isEmpty())
        emit signalFilePathChoose(files);
}

void CSelectCheckWayWidget::SlotCloseDialog()
{
    // After close or cancel a late click report from the chooser finds no button and is ignored.
    m_confirmButton = nullptr;
}

void CSelectCheckWayWidget::SlotSelectCheckSet(int iSetID)
{
    emit signalCheckSetChoose(iSetID);
}

void CSelectCheckWayWidget::SlotClickCheckSet(bool bSelect)
{
    if (m_confirmButton)
        m_confirmButton->setEnabled(bSelect);
}

// Out of line: the header only declares the class these point to, and the
// pointer's conversion needs the whole class.
Lumafold::CDialogWithBottom *CSelectCheckWayWidget::hintDialog() const
{
    return m_hintDialog;
}
