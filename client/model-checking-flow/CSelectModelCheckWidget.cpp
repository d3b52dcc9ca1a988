/*
 * Lets the user choose a model, one of its versions and a check way, then clears the way for a
 * check and sends out the files or the check set. loadModelList fills m_models and the model box;
 * a change there relists the versions, and a change of version copies it into m_ModelVerInfo,
 * which the start and the detail tip read. SlotStartCheckModel validates, asks for the check
 * resource and hands over to startCheckByWay. Meanwhile signalIsCheckModel reports whether a check
 * is being started. Renewed training states flow back into the lists through showRenewedVersions.
 */
#include "model-checking-flow/CSelectModelCheckWidget.h"

#include "model-check-results/CheckFlowDialogs.h"
#include "model-checking-flow/CheckFlowResources.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/AILabel.h"
#include "model-check-results/CSelectCheckSetLayout.h"
#include "model-check-results/CSelectCheckWayCard.h"
#include "model-check-results/CheckSetDialog.h"
#include "hub/widgets/CCatModelDetailPopover.h"
#include "models/CCatModelDetailTips.h"
#include "models/ModelChoice.h"
#include "models/ModelTexts.h"
#include "hub/CApplicationTypeModel.h"
#include "hub/ModelVersionsRefresh.h"

#include "CBaseComboBox.h"
#include "CDialogWithBottom.h"
#include "CLabel.h"
#include "CLinkButton.h"
#include "CPrimaryButton.h"
#include "CSearchComboBox.h"
#include "LumafoldGlobal.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Decides the wording of the local card, the requirements shown and the kind of files the chooser
// offers.
bool isVideoKind(int kind)
{
    return kind == MODEL_VIDEO_BEHAVIOR || kind == MODEL_VIDEO_CLASSIFY;
}

// A version the start page offers: initialising, training or finished, on a
// deploy target with a name.
bool isOfferedVersion(const _ModelVerInfo_ &version)
{
    // Versions not yet finished count too, so their model is listed early; SlotStartCheckModel
    // still refuses to check them.
    return (version.trainState == TRAIN_STATE_INIT || version.trainState == TRAIN_STATE_TRAINING
            || version.trainState == TRAIN_STATE_FINISHED)
           && !CDataCenter::getDeployTypeName(version.platform).isEmpty();
}

} // namespace

CSelectModelCheckWidget::CSelectModelCheckWidget(QWidget *parent)
    : QWidget(parent)
{
    initCheckFlowResources();
    // Comes first because everything below configures or connects the widgets it creates.
    buildForm();

    m_detailLink->setMode(1);
    m_detailLink->setStyleSheet(QStringLiteral(
        "Lumafold--CLinkButton{font-family:Microsoft YaHei UI;font-size:14px;line-height:20px;text-align:left;"
        "color:#3569F4;}"));
    m_detailLink->setCursor(Qt::PointingHandCursor);
    m_detailLink->setLayoutDirection(Qt::RightToLeft);
    connect(m_detailLink, &QPushButton::clicked, this, &CSelectModelCheckWidget::SlotCatModelInfo);
    connect(m_detailLink, &Lumafold::CPushButton::SignalMouseLeave, this, &CSelectModelCheckWidget::SlotLeaveCat);

    if (!m_applicationTypes)
        m_applicationTypes = new CApplicationTypeModel(this);
    // The detection section names the deploy targets of every kind.
    if (!m_applicationTree && m_applicationTypes->ReadXML(QString::fromLatin1(CApplicationTypeModel::kConfigFile), 1))
        m_applicationTree = m_applicationTypes->getModel();

    m_modelBox->setEditable(true);
    m_modelBox->setPlaceholder(tr("请选择或搜索"));
    m_modelBox->setClearEnable(true);
    m_modelBox->setListViewExpand(false, 320);
    connect(m_modelBox, &QComboBox::currentTextChanged, this, &CSelectModelCheckWidget::SlotChangeModel);
    // Two models of one name: choosing the other entry keeps the text, but
    // the versions are those of the entry chosen.
    connect(m_modelBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) {
        // m_listedModelText is the text the versions were last listed for. A text that differs
        // from it is left to SlotChangeModel through currentTextChanged.
        if (m_modelBox->currentText() == m_listedModelText)
            SlotChangeModel(m_listedModelText);
    });
    connect(m_versionBox, &QComboBox::currentTextChanged, this, &CSelectModelCheckWidget::SlotChangeVersion);
    connect(m_saveButton, &QPushButton::clicked, this, &CSelectModelCheckWidget::SlotStartCheckModel);
    m_modelTips->setToolTip(tr("若模型尚未训练，则不展示在这里"));

    if (!m_popover)
        m_popover = new CCatModelDetailPopover(this);
    m_popover->setArrowDirection(2);
    m_popover->resize(360, 400);
    m_popover->setArrowOffset(40);
    m_popover->setArrowSize(10, 10);
    m_popover->hide();

    m_localCard->setCardText(tr("本地上传"), tr("选择电脑本地图片校验"));
    m_localCard->setCheckWay(CHECK_WAY_LOCAL_UPLOAD);
    m_localCard->pictureLabel()->setStyleSheet(QStringLiteral(
        "border-image: url(:/picture/Resources/picture/img_upload_local.png);background-color:rgb(255,255,255);"));
    m_checkSetCard->setCardText(tr("使用校验集"), tr("选择校验集中图片进行校验"));
    m_checkSetCard->setCheckWay(CHECK_WAY_CHECK_SET);
    m_checkSetCard->pictureLabel()->setStyleSheet(QStringLiteral(
        "border-image: url(:/picture/Resources/picture/img_upload_check_set.png);background-color:rgb(255,255,255);"));
    for (CSelectCheckWayCard *card : {m_localCard, m_checkSetCard}) {
        connect(card, &CSelectCheckWayCard::SignalSelectCheckWay, this, &CSelectModelCheckWidget::SlotSelectCheckWay);
        connect(card, &CSelectCheckWayCard::SignalShowShadow, this, &CSelectModelCheckWidget::SlotShowShadow);
    }

    m_refresh = new ModelVersionsRefresh(this);
    connect(m_refresh, &ModelVersionsRefresh::refreshed, this, &CSelectModelCheckWidget::showRenewedVersions);
    // The callback reads m_models at the time it is called, so it judges the list loaded last and
    // not the empty one of this moment.
    m_refresh->renewWhileShown(this, [this]() { return ModelVersionsRefresh::modelsUnderWay(m_models); });
}

void CSelectModelCheckWidget::showRenewedVersions()
{
    bool changed = false;
    // The call stands before the "||" on purpose: the other way round, the first renewed model
    // would end the evaluation and the later ones would not take over their new state.
    for (_ModelInfo_ &model : m_models)
        changed = ModelVersionsRefresh::takeRenewed(model) || changed;
    if (!changed)
        return;
    const _ModelInfo_ *model = chosenModel();
    if (!model)
        return;
    ModelChoice::renewVersionEntries(m_versionBox, *model);
    // The version chosen stays chosen, in its new state (the detail tip
    // shows it so).
    for (const _ModelVerInfo_ &version : model->versions) {
        // Both ids have to match before the copy is replaced, so a version of another model cannot
        // take its place.
        if (version.versionID == m_ModelVerInfo.versionID && version.modelID == m_ModelVerInfo.modelID)
            m_ModelVerInfo = version;
    }
    // Training may have ended with this renewal, in which case the button opens without any action
    // by the user.
    updateStartButton();
}

CSelectModelCheckWidget::~CSelectModelCheckWidget()
{
    // The last preparation dialog is kept after its exec, so it is freed here; the QPointer is
    // null if it has gone already.
    delete m_dialog;
}

// Only creates, names and places the widgets; their signals are connected in the constructor
// afterwards.
void CSelectModelCheckWidget::buildForm()
{
    setObjectName(QStringLiteral("CSelectModelCheckWidget"));
    resize(502, 604);
    setWindowTitle(QStringLiteral("Form"));

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addSpacerItem(new QSpacerItem(20, 24, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    auto *column = new QVBoxLayout;
    column->setSpacing(16);

    auto *modelBlock = new QVBoxLayout;
    modelBlock->setSpacing(4);
    auto *modelCaption = new QHBoxLayout;
    auto *modelLabel = new Lumafold::CLabel(tr("模型"), this);
    modelLabel->setObjectName(QStringLiteral("label"));
    modelLabel->setMinimumSize(28, 24);
    modelLabel->setMaximumSize(30, 24);
    m_modelTips = new AILabel(this);
    m_modelTips->setObjectName(QStringLiteral("ModelTipsLabel"));
    m_modelTips->setFixedSize(24, 24);
    m_modelTips->setStyleSheet(
        QStringLiteral("#ModelTipsLabel\n{\nborder-image: url(:/picture/Resources/picture/TipsLabels.svg);\n}"));
    modelCaption->addWidget(modelLabel);
    modelCaption->addWidget(m_modelTips);
    modelCaption->addStretch(1);
    modelBlock->addLayout(modelCaption);
    auto *modelRow = new QHBoxLayout;
    m_modelBox = new Lumafold::CSearchComboBox(this);
    m_modelBox->setObjectName(QStringLiteral("ModelcomboBox"));
    m_modelBox->setFixedSize(377, 32);
    modelRow->addWidget(m_modelBox);
    modelRow->addStretch(1);
    modelBlock->addLayout(modelRow);
    column->addLayout(modelBlock);

    auto *versionBlock = new QVBoxLayout;
    versionBlock->setSpacing(4);
    auto *versionLabel = new Lumafold::CLabel(tr("版本及应用类型"), this);
    versionLabel->setObjectName(QStringLiteral("label_3"));
    versionLabel->setFixedHeight(24);
    versionBlock->addWidget(versionLabel);
    auto *versionRow = new QHBoxLayout;
    versionRow->setSpacing(8);
    m_versionBox = new Lumafold::CBaseComboBox(this);
    m_versionBox->setObjectName(QStringLiteral("VersionComBox"));
    m_versionBox->setFixedSize(377, 32);
    m_detailLink = new Lumafold::CLinkButton(this);
    m_detailLink->setObjectName(QStringLiteral("catVersionDetail"));
    m_detailLink->setFixedSize(90, 32);
    m_detailLink->setFlat(true);
    m_detailLink->setText(tr("查看版本详情"));
    versionRow->addWidget(m_versionBox);
    versionRow->addWidget(m_detailLink);
    versionRow->addStretch(1);
    versionBlock->addLayout(versionRow);
    column->addLayout(versionBlock);
    // The column already spaces its blocks by 16, so 8 more give a gap of 24 before the check
    // ways.
    column->addSpacing(24 - 16);

    auto *wayBlock = new QVBoxLayout;
    wayBlock->setSpacing(8);
    auto *wayLabel = new Lumafold::CLabel(tr("校验方式"), this);
    wayLabel->setObjectName(QStringLiteral("label_4"));
    wayLabel->setFixedHeight(24);
    wayBlock->addWidget(wayLabel);
    auto *cards = new QWidget(this);
    cards->setObjectName(QStringLiteral("widget"));
    auto *cardRow = new QHBoxLayout(cards);
    // Two cards of 207 and this gap take 454 pixels, less than the 377 + 8 + 90 = 475 of the
    // version row; the stretch at the end takes the rest and keeps the cards at the left.
    cardRow->setSpacing(40);
    cardRow->setContentsMargins(0, 0, 0, 0);
    m_localCard = new CSelectCheckWayCard(cards);
    m_localCard->setObjectName(QStringLiteral("widget_2"));
    m_checkSetCard = new CSelectCheckWayCard(cards);
    m_checkSetCard->setObjectName(QStringLiteral("widget_3"));
    for (CSelectCheckWayCard *card : {m_localCard, m_checkSetCard}) {
        card->setFixedSize(207, 277);
        card->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
        cardRow->addWidget(card);
    }
    cardRow->addStretch(1);
    wayBlock->addWidget(cards);
    column->addLayout(wayBlock);
    // Again 16 + 8 = 24, now before the button.
    column->addSpacing(24 - 16);

    auto *buttonRow = new QHBoxLayout;
    m_saveButton = new Lumafold::CPrimaryButton(this);
    m_saveButton->setObjectName(QStringLiteral("SaveBtn"));
    m_saveButton->setFixedSize(96, 32);
    m_saveButton->setText(tr("确定"));
    buttonRow->addWidget(m_saveButton);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);

    centre->addLayout(column);
    centre->addStretch(1);
    page->addLayout(centre);
    page->addStretch(1);
}

// Puts the page back to local upload and withdraws the in-check state. Of m_ModelVerInfo only the
// model name is cleared; the boxes keep their entries, which loadModelList replaces.
void CSelectModelCheckWidget::reset()
{
    m_checkWay = CHECK_WAY_LOCAL_UPLOAD;
    m_localCard->setSelected(true);
    m_checkSetCard->setSelected(false);
    m_ModelVerInfo.modelName.clear();
    emit signalIsCheckModel(false);
    const int kind = CDataCenter::instance()->getModelType();
    m_localCard->setCardText(tr("本地上传"), isVideoKind(kind) ? tr("选择电脑本地视频校验") : tr("选择电脑本地图片校验"));
    // Check sets are offered for three model kinds only. The way was set back to local above, so
    // hiding the card does not leave it as the one chosen.
    m_checkSetCard->setVisible(kind == MODEL_MULTI_CLASSIFY || kind == MODEL_SINGLE_CLASSIFY
                               || kind == MODEL_DETECTION);
}

// Returns false when no model has a version to offer, so the caller can show something else in
// place of this page.
bool CSelectModelCheckWidget::loadModelList()
{
    reset();
    std::vector<_ModelInfo_> models;
    CDataCenter::instance()->getModelList(CDataCenter::instance()->getModelType(), models);
    // The list has to be complete before the box is filled and set, because the box's signals look
    // the chosen model up in it.
    m_models.clear();
    for (const _ModelInfo_ &model : models) {
        // One offered version is enough, and the break keeps the model from being added twice. The
        // model goes in with all its versions; SlotChangeModel sorts out which of them to list.
        for (const _ModelVerInfo_ &version : model.versions) {
            if (isOfferedVersion(version)) {
                m_models.push_back(model);
                break;
            }
        }
    }
    if (m_models.empty())
        return false;
    // Each entry carries its model's id, so that two models of one name
    // keep their own versions.
    ModelChoice::fillModels(m_modelBox, m_models);
    m_modelBox->setCurrentIndex(0);
    // A list read while the page shows is renewed at once.
    m_refresh->renewShown();
    return true;
}

// Can return null, for instance while the user is typing a name, so each caller tests the result
// before using it.
const _ModelInfo_ *CSelectModelCheckWidget::chosenModel() const
{
    return ModelChoice::chosenModel(m_modelBox, m_models);
}

QString CSelectModelCheckWidget::applicationTypeOf(const QString &deployName) const
{
    // Without a tree, as when the configuration could not be read, the group name is empty and the
    // versions are still listed.
    return m_applicationTree ? m_applicationTypes->groupOfTarget(deployName) : QString();
}

void CSelectModelCheckWidget::SlotChangeModel(QString strCurrentData)
{
    Q_UNUSED(strCurrentData);
    // Cleared before any test, so that a text that matches no model leaves no versions of the
    // former one behind. If a version was chosen, the change also reaches SlotChangeVersion, which
    // updates the button.
    m_versionBox->clear();
    m_listedModelText = m_modelBox->currentText();
    if (m_listedModelText.isEmpty())
        return;
    const _ModelInfo_ *model = chosenModel();
    if (!model)
        return;
    for (const _ModelVerInfo_ &version : model->versions) {
        const QString deployName = CDataCenter::getDeployTypeName(version.platform);
        // This test names the states to leave out, while isOfferedVersion names those to take in.
        // A new training state has to be considered in both, or a model could be listed without
        // versions.
        if (deployName.isEmpty() || version.trainState == TRAIN_STATE_FAILED
            || version.trainState == TRAIN_STATE_STOPPED)
            continue;
        ModelChoice::addVersionForUse(m_versionBox, version, applicationTypeOf(deployName));
    }
    // A version still in training cannot be checked: the newest finished one
    // is chosen, and the button waits while there is none.
    ModelChoice::chooseFirstUsable(m_versionBox);
    // Asked for directly as well, because a choice that keeps the version text brings no change
    // signal.
    updateStartButton();
}

// The reason decides both things at once: an empty one enables the button and clears the tip, any
// other disables it and is shown as the tip.
void CSelectModelCheckWidget::updateStartButton()
{
    QString reason;
    const _ModelInfo_ *model = chosenModel();
    const _ModelVerInfo_ *version = model ? ModelChoice::chosenVersion(m_versionBox, *model) : nullptr;
    // The order matters, as each test relies on the one before it; the training state is read only
    // once model and version are known to exist.
    if (!model)
        reason = tr("请选择模型");
    else if (!version)
        reason = tr("请选择模型版本");
    else if (!ModelChoice::isUsable(*version))
        reason = modeltexts::unfinishedText(version->trainState);
    m_saveButton->setEnabled(reason.isEmpty());
    m_saveButton->setToolTip(reason);
}

void CSelectModelCheckWidget::SlotChangeVersion(QString strCurrentData)
{
    Q_UNUSED(strCurrentData);
    setEnabled(true);
    const _ModelInfo_ *model = chosenModel();
    if (model) {
        // With no version chosen, m_ModelVerInfo keeps its last value. This happens while the list
        // is being cleared and refilled, which is why the start tests the version text itself.
        if (const _ModelVerInfo_ *version = ModelChoice::chosenVersion(m_versionBox, *model))
            m_ModelVerInfo = *version;
    }
    updateStartButton();
}

void CSelectModelCheckWidget::selectModelVersion(long modelId, long versionId)
{
    reset();
    // Fills m_ModelVerInfo directly. An unknown pair of ids ends here with the boxes as they were.
    if (!CDataCenter::instance()->getModelVerByID(static_cast<int>(modelId), static_cast<int>(versionId),
                                                  m_ModelVerInfo))
        return;
    // Copied now because moving the boxes below runs SlotChangeModel and SlotChangeVersion, which
    // overwrite m_ModelVerInfo with whatever is chosen in between.
    const int wanted = m_ModelVerInfo.versionID;
    for (size_t i = 0; i < m_models.size(); ++i) {
        if (m_models[i].modelID != m_ModelVerInfo.modelID)
            continue;
        // Uses the position in m_models as the row of the box, so the box has to list the models
        // in the same order.
        m_modelBox->setCurrentIndex(static_cast<int>(i));
        for (int item = 0; item < m_versionBox->count(); ++item) {
            // Each step runs SlotChangeVersion where the text changes, so m_ModelVerInfo follows
            // the box. With the ids 7, 9, 12 and 9 wanted, row 0 is set, then row 1, and the loop
            // stops there.
            m_versionBox->setCurrentIndex(item);
            if (m_versionBox->itemData(item, ModelChoice::VersionIdRole).toInt() == wanted)
                break;
        }
    }
}

void CSelectModelCheckWidget::getCheckSelection(_ModelVerInfo_ &version, CheckWay &checkWay) const
{
    version = m_ModelVerInfo;
    checkWay = m_checkWay;
}

void CSelectModelCheckWidget::setModelVersion(_ModelVerInfo_ version)
{
    // Leaves the boxes alone; a later start takes the version chosen in the box over this one.
    m_ModelVerInfo = version;
}

void CSelectModelCheckWidget::SlotSelectCheckWay(CheckWay enCheckWay)
{
    m_checkWay = enCheckWay;
    // The two conditions are opposites, so exactly one card is marked: any way but local upload
    // marks the check set card.
    m_localCard->setSelected(enCheckWay == CHECK_WAY_LOCAL_UPLOAD);
    m_checkSetCard->setSelected(enCheckWay != CHECK_WAY_LOCAL_UPLOAD);
}

void CSelectModelCheckWidget::SlotShowShadow(CheckWay enCheckWay, bool bShowShadow)
{
    // The cards of this page keep one look; only the older chooser raises them.
    Q_UNUSED(enCheckWay);
    Q_UNUSED(bShowShadow);
}

void CSelectModelCheckWidget::SlotStartCheckModel()
{
    // Announced before the tests, so the in-check state already holds while notices and dialogs
    // are open. Every refusal below takes it back with false.
    emit signalIsCheckModel(true);
    const QString modelText = m_modelBox->currentText();
    // Reads the text stored with the entry, not the one displayed; an empty box gives an empty
    // text and is refused below.
    const QString versionText =
        m_versionBox->count() > 0 ? m_versionBox->currentData(Qt::UserRole).toString() : QString();
    if (modelText.isEmpty()) {
        m_modelBox->setEnabled(true);
        m_versionBox->setEnabled(true);
        CheckFlowDialogs::showNotice(this, Lumafold::TipModelWarning, QString(), tr("请选择模型"));
        emit signalIsCheckModel(false);
        return;
    }
    if (versionText.isEmpty()) {
        m_modelBox->setEnabled(true);
        m_versionBox->setEnabled(true);
        CheckFlowDialogs::showNotice(this, Lumafold::TipModelWarning, tr("模型启动校验失败"), tr("请选择模型版本"));
        emit signalIsCheckModel(false);
        return;
    }
    // Taken afresh from the model, since m_ModelVerInfo may have been set by setModelVersion or by
    // an earlier choice.
    if (const _ModelInfo_ *model = chosenModel()) {
        if (const _ModelVerInfo_ *version = ModelChoice::chosenVersion(m_versionBox, *model))
            m_ModelVerInfo = *version;
    }
    // Tested again although the button is disabled for such versions: the slot is public and can
    // be called without the button.
    if (m_ModelVerInfo.trainState != TRAIN_STATE_FINISHED) {
        CheckFlowDialogs::showNotice(this, Lumafold::TipModelFailure, tr("错误"),
                                     modeltexts::unfinishedText(m_ModelVerInfo.trainState));
        emit signalIsCheckModel(false);
        return;
    }
    switch (CheckFlowDialogs::assignCheckResource(this, m_ModelVerInfo, tr("分配资源失败"),
                                                  [this] { emit signalIsCheckModel(true); })) {
    case CheckFlowDialogs::Assignment::Assigned:
        startCheckByWay();
        break;
    // Every outcome but Assigned ends the start. After Assigned the in-check state stays on, as
    // the check goes on from there.
    default:
        emit signalIsCheckModel(false);
        break;
    }
}

// This page takes over the dialog and holds one at a time; the former is destroyed before the new
// one is stored, so it must not be replaced from inside its own exec.
void CSelectModelCheckWidget::replacePreparationDialog(Lumafold::CDialogWithBottom *dialog)
{
    delete m_dialog;
    m_dialog = dialog;
}

void CSelectModelCheckWidget::startCheckByWay()
{
    if (m_checkWay == CHECK_WAY_LOCAL_UPLOAD) {
        // An image contrast model needs no files from here. The empty list is its signal to go on,
        // whereas for the other kinds an empty list is not sent.
        if (m_ModelVerInfo.modelType == MODEL_IMAGE_CONTRAST) {
            emit signalFilePathChoose(QStringList());
            return;
        }
        if (!CDataCenter::instance()->IsShowPopup(kUploadHintKey)) {
            slotShowUploadBtnClicked();
            return;
        }
        const bool video = isVideoKind(CDataCenter::instance()->getModelType());
        replacePreparationDialog(CheckFlowDialogs::buildUploadHint(
            this, tr("上传要求"), tr("开始上传"),
            video ? CheckFlowDialogs::videoRequirements() : CheckFlowDialogs::pictureRequirements(), kUploadHintKey));
        connect(m_dialog->GetConfirmBtn(), &QPushButton::clicked, this,
                &CSelectModelCheckWidget::slotShowUploadBtnClicked, Qt::UniqueConnection);
        m_dialog->exec();
    } else if (m_checkWay == CHECK_WAY_CHECK_SET) {
        const CheckSetDialog parts = CheckSetDialog::build(this, m_ModelVerInfo.taggingMode);
        // Stored rather than deleted after exec: it stays available through preparationDialog()
        // until the next one replaces it or the page is destroyed.
        replacePreparationDialog(parts.dialog);
        // Lets SlotClickCheckSet switch the button while the dialog runs.
        m_checkSetConfirm = parts.dialog->GetConfirmBtn();
        connect(parts.dialog->GetCloseBtn(), &QPushButton::clicked, this, &CSelectModelCheckWidget::SlotCloseDialog);
        connect(parts.dialog->GetCancelBtn(), &QPushButton::clicked, this, &CSelectModelCheckWidget::SlotCloseDialog);
        connect(parts.chooser, &CSelectCheckSetLayout::SignalClickCheckSet, this,
                &CSelectModelCheckWidget::SlotClickCheckSet);
        connect(parts.chooser, &CSelectCheckSetLayout::SignalSelectCheckSetID, this,
                &CSelectModelCheckWidget::SlotSelectCheckSet);
        parts.dialog->exec();
    }
}

// Reached straight from startCheckByWay when the hint is switched off, otherwise from the hint's
// confirm button while its exec is still running.
void CSelectModelCheckWidget::slotShowUploadBtnClicked()
{
    const int kind = CDataCenter::instance()->getModelType();
    if (kind == MODEL_IMAGE_CONTRAST) {
        emit signalFilePathChoose(QStringList());
        return;
    }
    const QStringList files = CheckFlowDialogs::chooseLocalFiles(this, m_fileChooser, isVideoKind(kind));
    // Without a file nothing is sent, which keeps the empty list reserved for image contrast.
    if (!files.isEmpty())
        emit signalFilePathChoose(files);
}

void CSelectModelCheckWidget::SlotCloseDialog()
{
    // From here on clicks reported by the chooser find no button and are ignored.
    m_checkSetConfirm = nullptr;
}

void CSelectModelCheckWidget::SlotSelectCheckSet(int iSetID)
{
    emit signalCheckSetChoose(iSetID);
}

void CSelectModelCheckWidget::SlotClickCheckSet(bool bSelect)
{
    if (m_checkSetConfirm)
        m_checkSetConfirm->setEnabled(bSelect);
}

void CSelectModelCheckWidget::SlotCatModelInfo()
{
    if (!m_popover)
        return;
    // A new tip is built at each click, so it shows the version and training state that
    // m_ModelVerInfo holds now.
    auto *tips = new CCatModelDetailTips(m_popover->contentWidget());
    int extraLines = 0;
    tips->setModelInfo(m_ModelVerInfo, extraLines);
    // setModelInfo reports through extraLines how many more lines the tip takes, at 30 pixels
    // each: none gives a height of 360, two give 420.
    m_popover->resize(360, 360 + 30 * extraLines);
    m_popover->setContentWidget(tips);
    // The popover is a child of this page, so the lower left corner of the link is converted to
    // page coordinates and the popover opens right below it.
    m_popover->move(m_detailLink->mapTo(this, QPoint(0, m_detailLink->height())));
    m_popover->show();
    m_popover->raise();
}

void CSelectModelCheckWidget::SlotLeaveCat()
{
    if (m_popover)
        m_popover->hide();
}

// Out of line: the header only declares the class these point to, and the
// pointer's conversion needs the whole class.
Lumafold::CDialogWithBottom *CSelectModelCheckWidget::preparationDialog() const
{
    return m_dialog;
}
