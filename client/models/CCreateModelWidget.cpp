/*
 * Shows one form for both creating a model and editing an existing one, and saves it through
 * CDataCenter. showCreateModelInfo and showParticularModelInfo are the two ways in: both empty the
 * form first, then set the save mode, and the second also loads a model and keeps its id.
 * saveContent later branches on that mode, so one of them has to run before the user saves.
 * Results go out as signals for success and as a tip, dialog or toast for failure. The name is the
 * one required field, checked on focus loss, on change and on saving.
 */
#include "CCreateModelWidget.h"

#include "ModelResources.h"
#include "ModelFormParts.h"
#include "data-set-creation/CreationForm.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/ShowMessageTip.h"
#include "hub/widgets/AILabel.h"

#include "CCheckBox.h"
#include "CFieldTextEdit.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "LumafoldGlobal.h"
#include "Tarnet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegExp>
#include <QRegExpValidator>
#include <QVBoxLayout>

namespace {

const char kHintPicture[] = ":/picture/Resources/picture/TipsLabels.svg";
constexpr int kFieldWidth = 480;
// The gap above the button row, and the smaller one used when setBottomVisible hides that row.
constexpr int kBottomGap = 30;
constexpr int kBottomGapWithoutButtons = 10;

QLabel *formCaption(QWidget *parent, const char *text)
{
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setFixedHeight(20);
    return label;
}

// A column of caption row, input and error line, 4 px apart.
QVBoxLayout *fieldColumn()
{
    // Made without a parent: each caller hands it to m_column with addLayout, which takes
    // ownership.
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->setContentsMargins(0, 0, 0, 0);
    return column;
}

}  // namespace

CCreateModelWidget::CCreateModelWidget(QWidget *parent)
    : QWidget(parent)
{
    // Comes before buildForm, which already loads the hint picture from a ":/" resource path.
    initModelResources();
    buildForm();
    // The rule matches by object name: buildForm names the "*" mark m_DataGetSlogan, and changing
    // only one of the two would lose its colour.
    setStyleSheet(QStringLiteral("QLabel#m_DataGetSlogan{font-family:Microsoft YaHei UI;font-size:12px;color:#FE5332;}"));

    m_nameEdit->setPlaceholder(QString::fromUtf8("请输入模型名称"));
    // ASCII letters, digits, "_" and the CJK block U+4E00..U+9FA5, at most 20.
    m_nameEdit->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("^[a-z0-9A-Z_\\x4e00-\\x9fa5]{0,20}"), Qt::CaseSensitive, QRegExp::RegExp), this));

    m_phoneEdit->setPlaceholder(QString::fromUtf8("请输入手机号"));
    m_phoneHint->setToolTip(QString::fromUtf8("手机号用于模型发布，请保证输入正确"));
    // A hidden widget takes no room in the row, so the field alone fills the inner width of 528 -
    // 2 * 24 = 480 px.
    m_phoneHint->hide();

    m_descriptionEdit->setPlaceholder(QString::fromUtf8("请输入描述"));
    m_descriptionEdit->setMinimumHeight(130);
    m_descriptionEdit->setTextEditType(1);
    m_descriptionEdit->setMaxNum(500);
    // Minimum and maximum are equal, so the editor stays 480 x 130 whatever room the layout has.
    m_descriptionEdit->setMinimumSize(kFieldWidth, 130);
    m_descriptionEdit->setMaximumSize(kFieldWidth, 130);

    m_authorizedHint->setToolTip(QString::fromUtf8(
        "授权模型只能导入指定设备中进行使用，需要授权文件进行认证；\n若要使用授权模型，请联系技术支持后使用；\n"
        "授权模型勾选后无法修改，请谨慎选择"));
    m_powerFrame->show();
    m_phoneTip->clear();
    m_descriptionTip->clear();
    m_saveButton->showHoverCursor(true);
    m_cancelButton->showHoverCursor(true);

    connect(m_nameEdit, &Lumafold::CLineEdit::SignalFousOut, this, &CCreateModelWidget::slotsModelNameFocusOut);
    connect(m_saveButton, &QPushButton::clicked, this, &CCreateModelWidget::saveContent);
    connect(m_cancelButton, &QPushButton::clicked, this, &CCreateModelWidget::signalCancelBtnClicked);
    // Queued: the check reads the text once the edit that changed it is done.
    connect(m_nameEdit, &QLineEdit::textChanged, this, &CCreateModelWidget::onModelNameEditChanged,
            Qt::QueuedConnection);
}

CCreateModelWidget::~CCreateModelWidget() = default;

// Runs once, at the start of the constructor, which configures and connects the widgets straight
// afterwards. Parents and layouts own what is created here; the member pointers only refer to it.
void CCreateModelWidget::buildForm()
{
    setObjectName(QStringLiteral("CCreateModelWidget"));
    setWindowTitle(QStringLiteral("CCreateModelWidget"));
    resize(528, 518);

    m_column = new QVBoxLayout(this);
    m_column->setSpacing(0);
    m_column->setContentsMargins(24, 16, 24, 16);

    // Name.
    QVBoxLayout *name = fieldColumn();
    auto *nameCaption = new QHBoxLayout;
    nameCaption->setSpacing(4);
    nameCaption->addWidget(formCaption(this, "模型名称"));
    m_requiredMark = new QLabel(QStringLiteral("*"), this);
    m_requiredMark->setObjectName(QStringLiteral("m_DataGetSlogan"));
    nameCaption->addWidget(m_requiredMark);
    nameCaption->addStretch(1);
    name->addLayout(nameCaption);
    m_nameEdit = new Lumafold::CLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("modelName"));
    m_nameEdit->setFixedSize(kFieldWidth, 32);
    name->addWidget(m_nameEdit);
    m_nameTip = modelform::errorLine(this, "TipsLabel_1");
    name->addWidget(m_nameTip);
    m_column->addLayout(name);
    m_column->addSpacing(8);

    // Phone.
    QVBoxLayout *phone = fieldColumn();
    phone->addWidget(formCaption(this, "手机号"));
    auto *phoneRow = new QHBoxLayout;
    phoneRow->setSpacing(4);
    m_phoneEdit = new Lumafold::CLineEdit(this);
    m_phoneEdit->setObjectName(QStringLiteral("phoneNumber"));
    m_phoneEdit->setFixedSize(kFieldWidth, 32);
    phoneRow->addWidget(m_phoneEdit);
    m_phoneHint = new AILabel(this);
    m_phoneHint->setObjectName(QStringLiteral("phoneHint"));
    m_phoneHint->setFixedSize(24, 24);
    m_phoneHint->setPixmap(Lumafold::GetSvgImageByDPR(QLatin1String(kHintPicture), QSize(24, 24), devicePixelRatioF()));
    phoneRow->addWidget(m_phoneHint);
    phoneRow->addStretch(1);
    phone->addLayout(phoneRow);
    m_phoneTip = modelform::errorLine(this, "TipsLabel_2");
    phone->addWidget(m_phoneTip);
    m_column->addLayout(phone);
    m_column->addSpacing(8);

    // Description.
    QVBoxLayout *description = fieldColumn();
    description->addWidget(formCaption(this, "功能描述"));
    m_descriptionEdit = new Lumafold::CFieldTextEdit(this);
    m_descriptionEdit->setObjectName(QStringLiteral("functionDescribe"));
    description->addWidget(m_descriptionEdit);
    m_descriptionTip = modelform::errorLine(this, "TipsLabel_3");
    description->addWidget(m_descriptionTip);
    m_column->addLayout(description);
    m_column->addSpacing(6);

    // Authorization.
    m_powerFrame = new QFrame(this);
    m_powerFrame->setObjectName(QStringLiteral("m_ModelPowerFrame"));
    auto *power = new QHBoxLayout(m_powerFrame);
    power->setContentsMargins(0, 0, 0, 0);
    power->setSpacing(4);
    m_authorizedBox = new Lumafold::CCheckBox(QString::fromUtf8("模型授权"), m_powerFrame);
    m_authorizedBox->setObjectName(QStringLiteral("modelImpowercheckBox"));
    m_authorizedBox->setFixedSize(84, 24);
    power->addWidget(m_authorizedBox);
    m_authorizedHint = new QLabel(m_powerFrame);
    m_authorizedHint->setObjectName(QStringLiteral("authorizedHint"));
    m_authorizedHint->setFixedSize(24, 24);
    m_authorizedHint->setPixmap(
        Lumafold::GetSvgImageByDPR(QLatin1String(kHintPicture), QSize(24, 24), devicePixelRatioF()));
    power->addWidget(m_authorizedHint);
    power->addStretch(1);
    m_column->addWidget(m_powerFrame);

    // Kept as a member because setBottomVisible resizes it; m_column owns it once it is added.
    m_bottomGap = new QSpacerItem(20, kBottomGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_column->addItem(m_bottomGap);

    m_bottomFrame = new QFrame(this);
    m_bottomFrame->setObjectName(QStringLiteral("m_BottomFrame"));
    auto *bottom = new QHBoxLayout(m_bottomFrame);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(16);
    m_saveButton = new Lumafold::CPrimaryButton(m_bottomFrame);
    m_saveButton->setObjectName(QStringLiteral("saveBtn"));
    m_saveButton->setText(QString::fromUtf8("保存"));
    m_saveButton->setFixedSize(96, 32);
    bottom->addWidget(m_saveButton);
    m_cancelButton = new Lumafold::CPushButton(QString::fromUtf8("取消"), m_bottomFrame);
    m_cancelButton->setObjectName(QStringLiteral("cancelBtn"));
    m_cancelButton->setFixedSize(96, 32);
    bottom->addWidget(m_cancelButton);
    bottom->addStretch(1);
    m_column->addWidget(m_bottomFrame);
    // Takes up spare height at the bottom, so the fields stay packed at the top when the form is
    // taller than they need.
    m_column->addStretch(1);
}

void CCreateModelWidget::setBottomVisible(bool visible)
{
    m_bottomFrame->setVisible(visible);
    m_bottomGap->changeSize(20, visible ? kBottomGap : kBottomGapWithoutButtons, QSizePolicy::Minimum,
                            QSizePolicy::Fixed);
    // changeSize does not make the layout recompute by itself; without this call the old gap could
    // stay on screen.
    m_column->invalidate();
}

// The one place that sets the field's colour mode and its message, so the two cannot disagree.
void CCreateModelWidget::showNameError(bool error)
{
    m_nameEdit->setModelColor(error ? Lumafold::LineEditErrorMode : Lumafold::LineEditNormalMode, Qt::red);
    m_nameTip->setText(error ? QString::fromUtf8("模型名称必填") : QString());
}

void CCreateModelWidget::slotsModelNameFocusOut(const QString &text)
{
    showNameError(text.isEmpty());
}

// The argument is ignored because the connection is queued and the text sent with the signal may
// be out of date. After several quick changes, each queued call reads the same final text.
void CCreateModelWidget::onModelNameEditChanged(const QString &)
{
    const bool empty = m_nameEdit->text().isEmpty();
    showNameError(empty);
    emit signalModelNameHaveContents(!empty);
}

// Empties the form for both ways in. It leaves m_saveMode and m_modelId alone, so the caller has
// to set what it needs.
void CCreateModelWidget::ClearContent()
{
    // A space is not an empty text, so this turns the name error off whatever the field holds.
    slotsModelNameFocusOut(QStringLiteral(" "));
    // The casts give the list a single element type, as the editors are of different classes.
    for (QWidget *field : {static_cast<QWidget *>(m_nameEdit), static_cast<QWidget *>(m_phoneEdit),
                           static_cast<QWidget *>(m_descriptionEdit)}) {
        field->clearFocus();
    }
    m_nameEdit->clear();
    m_phoneEdit->clear();
    m_descriptionEdit->clear();
    m_authorizedBox->setChecked(false);
    m_authorizedBox->clearFocus();
    // Editing disables the box and the form is reused, so it must be enabled again for a new
    // model.
    m_authorizedBox->setEnabled(true);
    clearFocus();
    // Drops a focus request still waiting from showCreateModelInfo; otherwise it would be carried
    // out when the form is next shown, even for editing.
    m_focusNameWhenShown = false;
}

void CCreateModelWidget::showCreateModelInfo()
{
    ClearContent();
    m_saveMode = CreateMode;
    // Has to come after ClearContent, which takes the focus away and drops a waiting request.
    focusName();
}

// isVisible is also false while a parent is hidden. The request is then stored and showEvent
// carries it out; the visible branch clears the flag, so it acts once.
void CCreateModelWidget::focusName()
{
    if (isVisible()) {
        m_focusNameWhenShown = false;
        m_nameEdit->setFocus(Qt::OtherFocusReason);
    } else {
        m_focusNameWhenShown = true;
    }
}

void CCreateModelWidget::showEvent(QShowEvent *event)
{
    // Qt marks a widget visible before sending this event, so focusName takes its visible branch
    // below.
    QWidget::showEvent(event);
    if (m_focusNameWhenShown)
        focusName();
}

// ModelIndex is looked up as a model ID, not as a position in a list, and ModelType plays no part.
void CCreateModelWidget::showParticularModelInfo(int ModelType, int ModelIndex)
{
    Q_UNUSED(ModelType);
    ClearContent();
    // Reset before the lookup, so that a failed one does not leave the id of the model shown
    // earlier.
    m_modelId = -1;
    _ModelInfo_ model;
    if (!CDataCenter::instance()->getModelByID(ModelIndex, model)) {
        TARNET_LOG(TARNET_ERROR, kModule, "getModeByID failde ,the ModelID is [%d]", ModelIndex);
        return;
    }
    m_modelId = ModelIndex;
    m_saveMode = EditMode;
    m_nameEdit->setText(QString::fromStdString(model.modelName));
    m_phoneEdit->setText(QString::fromStdString(model.phone));
    m_descriptionEdit->setText(QString::fromStdString(model.description));
    m_authorizedBox->setChecked(model.authorized);
    // Authorization is chosen at creation only: the box shows the stored value, and saveContent
    // does not pass it to ModifyModel.
    m_authorizedBox->setEnabled(false);
    // Sent directly, as the check set off by setText is queued and arrives later.
    emit signalModelNameHaveContents(true);
}

void CCreateModelWidget::showToast(int width, int height, int state, const QString &text)
{
    // Made at first use and then reused, so a new message takes the place of the one before. As a
    // child of the form it is deleted with it.
    if (!m_toast)
        m_toast = new Lumafold::CNomalMessage(this);
    m_toast->setFixedSize(width, height);
    // The mark is a direct child of the form, so its geometry is in the coordinates mapToGlobal
    // expects.
    m_toast->move(mapToGlobal(m_requiredMark->geometry().center()));
    m_toast->setState(state);
    m_toast->setMsgText(text);
    m_toast->show();
}

// Saves a new model or changes the one in m_modelId, depending on m_saveMode. The fields are not
// cleared here, so after a failure the input is still there to correct and save again.
void CCreateModelWidget::saveContent()
{
    const QString name = m_nameEdit->text();
    slotsModelNameFocusOut(name);
    // The validator accepts zero characters, so an empty name has to be stopped here; the call
    // above has already shown the error line.
    if (name.isEmpty())
        return;
    const std::string phone = m_phoneEdit->text().toStdString();
    const std::string description = m_descriptionEdit->toPlainText().toStdString();
    const bool authorised = m_authorizedBox->isChecked();
    CDataCenter *center = CDataCenter::instance();
    int code = 0;
    std::string error;
    if (m_saveMode == CreateMode) {
        // The form has no field for the model type, so it is asked of the data center at this
        // moment. On failure, code and error tell what happened.
        if (center->CreatModel(name.toStdString(), center->getModelType(), phone, description, authorised, code,
                               error)) {
            emit signalModelCreated();
            return;
        }
        // These codes get their own tip; any other creation failure is shown in the dialog with
        // the error text.
        if (unverifiedCode(code)) {
            ShowMessageTip::instance()->showUnverifiedUserTip(1, QString::fromStdString(error));
            return;
        }
        Lumafold::CModalTipDialog *dialog = modelform::messageDialog(this, Lumafold::TipModelFailure);
        dialog->setContentText(QString::fromStdString(error));
        m_failureDialog = dialog;
        dialog->show();
        return;
    }
    // Here only the error text comes back, so a failed change has no special case for unverified
    // users and ends in the toast below.
    if (center->ModifyModel(m_modelId, name.toStdString(), phone, description, error)) {
        showToast(320, 40, Lumafold::MessageSuccess, QString::fromUtf8("保存成功"));
        emit signalModelModfied();
        return;
    }
    showToast(320, 48, Lumafold::MessageFailure, QString::fromStdString(error));
}
