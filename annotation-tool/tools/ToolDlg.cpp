/*
 * Builds the tool bar's widgets and turns clicks into settings and signals. The constructor lays
 * out the form, then Init looks for a PlayWindowAccess parent; without one no dialog is made and
 * no button is connected. The pointer and shape buttons go through SelectTool, which first asks
 * through a signal whether the change may happen. Point counts are kept per canvas index, while
 * the basic configuration goes both to the global settings and to CalibInfoManager under the file
 * and canvas, from where UpdateToolState brings it back.
 */
#include "ToolDlg.h"

#include "CalibConfigDlg.h"
#include "CalibInfoManager.h"
#include "DecimalText.h"
#include "PlayWindowAccess.h"
#include "RunEnvironment.h"
#include "SettingsStore.h"
#include "ShapeTypeText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

// The pointer tool's picture: a mouse arrow.
QIcon PointerIcon()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(6, 2);
    arrow.lineTo(6, 19);
    arrow.lineTo(10, 15);
    arrow.lineTo(13, 22);
    arrow.lineTo(16, 21);
    arrow.lineTo(13, 14);
    arrow.lineTo(18, 14);
    arrow.closeSubpath();
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);
    return QIcon(pixmap);
}


} // namespace

ToolDlg::ToolDlg(QWidget *parent)
    : QWidget(parent)
{
    BuildForm();
    Init();
}

ToolDlg::~ToolDlg()
{
    // The dialog is also a child of this widget; deleting it here takes it off the child list, so
    // QWidget's destructor does not delete it again.
    delete m_pCalibConfigDlg;
}

void ToolDlg::BuildForm()
{
    setObjectName(QStringLiteral("ToolDlg"));
    setWindowTitle(QStringLiteral("ToolDlg"));
    resize(841, 55);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    const auto button = [this](const QString &text, const char *name) {
        auto *made = new QPushButton(text, this);
        made->setObjectName(QLatin1String(name));
        made->setMinimumSize(35, 35);
        return made;
    };
    m_pDeleteBtn = button(QStringLiteral("删除"), "m_pDeleteBtn");
    m_pDeleteBtn->setFixedSize(35, 35);
    m_pNoToolBtn = button(QString(), "m_pNoToolBtn");
    m_pNoToolBtn->setFixedSize(35, 35);
    m_pNewTemplateBtn = button(QStringLiteral("创建\n模板"), "m_pNewTemplateBtn");
    m_pRectangleBtn = button(QStringLiteral("矩形"), "m_pRectangleBtn");
    m_pPolygonBtn = button(QStringLiteral("四边形"), "m_pPolygonBtn");
    line1 = new QFrame(this);
    line1->setObjectName(QStringLiteral("line1"));
    line1->setFrameShape(QFrame::VLine);
    line1->setFrameShadow(QFrame::Sunken);
    m_pPointNumLabel = new QLabel(QStringLiteral("点数："), this);
    m_pPointNumLabel->setObjectName(QStringLiteral("m_pPointNumLabel"));
    m_pPointNumComboBox = new QComboBox(this);
    m_pPointNumComboBox->setObjectName(QStringLiteral("m_pPointNumComboBox"));
    // The captions are also the values: SetPointNumByText compares with the first one letter for
    // letter, and InitPointNum and UpdateToolState find the others by their digits.
    m_pPointNumComboBox->addItems({QStringLiteral("无限制"), "3", "4", "5", "6", "7", "8", "9", "10"});
    m_pRenderHintLabel = new QLabel(QStringLiteral("渲染模式："), this);
    m_pRenderHintLabel->setObjectName(QStringLiteral("m_pRenderHintLabel"));
    m_pRenderHintComboBox = new QComboBox(this);
    m_pRenderHintComboBox->setObjectName(QStringLiteral("m_pRenderHintComboBox"));
    // On_RenderHintComboBoxChanged recognises the first entry by this exact caption.
    m_pRenderHintComboBox->addItems({QStringLiteral("普通渲染"), QStringLiteral("平滑渲染")});
    m_pSetupBtn = button(QStringLiteral("设置"), "m_pSetupBtn");
    m_pSaveBtn = button(QStringLiteral("保存"), "m_pSaveBtn");

    layout->addWidget(m_pDeleteBtn);
    layout->addWidget(m_pNoToolBtn);
    layout->addWidget(m_pNewTemplateBtn);
    layout->addWidget(m_pRectangleBtn);
    layout->addWidget(m_pPolygonBtn);
    layout->addWidget(line1);
    layout->addWidget(m_pPointNumLabel);
    layout->addWidget(m_pPointNumComboBox);
    layout->addStretch(1);
    layout->addStretch(1);
    layout->addWidget(m_pRenderHintLabel);
    layout->addWidget(m_pRenderHintComboBox);
    layout->addWidget(m_pSetupBtn);
    layout->addWidget(m_pSaveBtn);
}

void ToolDlg::Init()
{
    m_pDlgShow = dynamic_cast<PlayWindowAccess *>(parentWidget());
    if (!m_pDlgShow)
        return;
    if (!m_pCalibConfigDlg)
        m_pCalibConfigDlg = new CalibConfigDlg(this);
    // Runs before InitConnect, so presetting the box does not fire On_PointComboBoxChanged and
    // leaves the stored count alone.
    InitPointNum();
    m_pNoToolBtn->setIcon(PointerIcon());
    m_pNoToolBtn->setIconSize(QSize(24, 24));
    line1->hide();
    m_pPointNumLabel->hide();
    m_pPointNumComboBox->hide();
    m_pRectangleBtn->setCheckable(true);
    m_pPolygonBtn->setCheckable(true);
    if (!InitConnect())
        return;
    m_pNewTemplateBtn->hide();
    m_pRenderHintLabel->hide();
    m_pRenderHintComboBox->hide();
    m_pSetupBtn->hide();
    ReadShapeType();
}

int ToolDlg::CurWndIndex() const
{
    return m_pDlgShow ? m_pDlgShow->GetCurWndIndex() : -1;
}

void ToolDlg::InitPointNum()
{
    // The box lists 3 to 10: a count of 5 shows "5", while 0 or -1 shows the unlimited entry.
    const int n = GetShapePointNum(CurWndIndex());
    if (n < 3 || n > 10)
        m_pPointNumComboBox->setCurrentIndex(0);
    else
        m_pPointNumComboBox->setCurrentText(QString::number(n));
}

bool ToolDlg::InitConnect()
{
    // This signal carries the index but the slots want the caption, so the lambdas below read the
    // text from the box. The chain of && stops at the first connection that fails.
    const auto textChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    return connect(m_pNoToolBtn, &QPushButton::clicked, this, &ToolDlg::On_NoToolBtnClicked)
           && connect(m_pRectangleBtn, &QPushButton::clicked, this, &ToolDlg::On_RectBtnClicked)
           && connect(m_pPolygonBtn, &QPushButton::clicked, this, &ToolDlg::On_PolyonBtnClicked)
           && connect(m_pSetupBtn, &QPushButton::clicked, this, &ToolDlg::On_SetupBtnClicked)
           && connect(m_pSaveBtn, &QPushButton::clicked, this, &ToolDlg::On_SaveBtnClicked)
           && connect(m_pDeleteBtn, &QPushButton::clicked, this, &ToolDlg::On_DeleteBtnClicked)
           && connect(m_pPointNumComboBox, textChanged, this,
                      [this](int) { On_PointComboBoxChanged(m_pPointNumComboBox->currentText()); })
           && connect(m_pRenderHintComboBox, textChanged, this,
                      [this](int) { On_RenderHintComboBoxChanged(m_pRenderHintComboBox->currentText()); })
           && connect(m_pNewTemplateBtn, &QPushButton::clicked, this, &ToolDlg::Sig_NewTemplateBtnClicked);
}

// The type starts at -1, so a missing file or an empty first line leaves both shape buttons
// hidden. "1" shows the polygon button alone, and a line that is no number reads as 0 and shows
// the rectangle button.
void ToolDlg::ReadShapeType()
{
    QFile file(RunEnvironment::ProgramFolder() + QStringLiteral("/shape_type.txt"));
    if (file.exists() && file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_nShapeType = ShapeTypeFromFirstLine(file.readLine(), m_nShapeType);
        file.close();
    }
    m_pRectangleBtn->setVisible(m_nShapeType == 0);
    m_pPolygonBtn->setVisible(m_nShapeType == 1);
}

void ToolDlg::SendShapeTextList()
{
    // Both captions go out, rectangle first, even for a hidden button. The signal takes a
    // non-const reference, so a directly connected receiver that edits the list changes this local
    // copy, not the buttons.
    QStringList texts{m_pRectangleBtn->text(), m_pPolygonBtn->text()};
    emit Sig_LstShapeText(texts);
}

// isVisibleTo(this) asks whether the button is hidden within the bar, so the answer does not
// depend on the bar itself being on screen.
bool ToolDlg::Usable(const QPushButton *button) const
{
    // Hidden buttons and a disabled tool bar take no clicks, hot keys included.
    return button->isEnabled() && button->isVisibleTo(this);
}

void ToolDlg::SelectTool(QPushButton *button, int nMode)
{
    if (!Usable(button))
        return;
    // The signal returns the connected slot's answer; with no slot connected it is false and the
    // tool is refused. The click has already toggled a checkable button, so its mark is taken
    // back.
    if (!emit Sig_SetTemplateIndex(-1)) {
        button->setChecked(false);
        return;
    }
    emit Sig_SetToolMode(nMode);
    if (nMode == 3) {
        // Every canvas the tool reached draws quadrilaterals, not only the
        // current one; each keeps the count for when it is selected later.
        const QList<int> reached = m_pDlgShow ? m_pDlgShow->GetToolWndIndexes() : QList<int>();
        for (int index : reached)
            SetShapePointNum(4, index);
        // Stores the count for the current canvas even when it is not among those reached, and
        // sends Sig_SetShapePointNum once the counts are in place.
        On_PointComboBoxChanged(QStringLiteral("4"));
    }
    // Both marks are set by hand: the pointer clears both, and a second click on the active shape,
    // which toggled it off, checks it again.
    m_pRectangleBtn->setChecked(button == m_pRectangleBtn);
    m_pPolygonBtn->setChecked(button == m_pPolygonBtn);
    line1->hide();
    m_pPointNumLabel->hide();
    m_pPointNumComboBox->hide();
    if (nMode == 3)
        SetPointNumByText(QStringLiteral("4"));
}

void ToolDlg::On_NoToolBtnClicked()
{
    SelectTool(m_pNoToolBtn, 0);
}

void ToolDlg::On_RectBtnClicked()
{
    SelectTool(m_pRectangleBtn, 2);
}

void ToolDlg::On_PolyonBtnClicked()
{
    SelectTool(m_pPolygonBtn, 3);
}

void ToolDlg::SetPointNumByText(const QString &str)
{
    // The unlimited entry is stored as 0 and "7" as 7, under the current canvas's index.
    SetShapePointNum(str == QStringLiteral("无限制") ? 0 : DecimalOrZero(str), CurWndIndex());
}

void ToolDlg::On_PointComboBoxChanged(QString str)
{
    SetPointNumByText(str);
    emit Sig_SetShapePointNum();
}

void ToolDlg::On_RenderHintComboBoxChanged(QString str)
{
    // Set before the signal, so that its receivers read the new value.
    RenderHintValue.exchange(str == QStringLiteral("普通渲染") ? 1 : 4);
    emit Sig_UpdateRenderMode();
}

void ToolDlg::On_DeleteBtnClicked()
{
    if (Usable(m_pDeleteBtn))
        emit Sig_DeleteCurShape();
}

void ToolDlg::On_SaveBtnClicked()
{
    if (Usable(m_pSaveBtn))
        emit Sig_SaveCurCaliFrameInfo();
}

void ToolDlg::On_SetupBtnClicked()
{
    // The dialog exists only if Init found the play window, so m_pDlgShow is used below without a
    // check of its own.
    if (!Usable(m_pSetupBtn) || !m_pCalibConfigDlg)
        return;
    clsAllGlobalConfig global;
    GetGlobalConfigValues(&global);
    m_pCalibConfigDlg->SetConfig(global.stBasicConfig);
    m_pCalibConfigDlg->CailAttrCheckBox()->setChecked(global.stOtherConfig.bInheritTargetInfo);
    m_pCalibConfigDlg->CailPosCheckBox()->setChecked(global.stOtherConfig.bInheritTargetInfoPos);
    // So far only the dialog's widgets have changed, so cancelling leaves the settings and the
    // store as they were.
    if (m_pCalibConfigDlg->exec() != QDialog::Accepted)
        return;
    m_pCalibConfigDlg->GetConfig(m_stBasicConfig);
    global.stBasicConfig = m_stBasicConfig;
    global.stOtherConfig.bInheritTargetInfo = m_pCalibConfigDlg->CailAttrCheckBox()->isChecked();
    global.stOtherConfig.bInheritTargetInfoPos = m_pCalibConfigDlg->CailPosCheckBox()->isChecked();
    SetGlobalConfigValues(&global);
    // CalibInfoManager takes a type of its own, so the fields are copied one by one; a field added
    // here also needs its line in UpdateToolState, which copies them back.
    Brannock::clsBasicConfig stored;
    stored.AlgorithmValue = m_stBasicConfig.AlgorithmValue;
    stored.EventValue = m_stBasicConfig.EventValue;
    stored.FrameStepLength = m_stBasicConfig.FrameStepLength;
    stored.MinObjWidth = m_stBasicConfig.MinObjWidth;
    stored.MinObjHeight = m_stBasicConfig.MinObjHeight;
    CalibInfoManager::GetInstance()->SetBasicConfig(m_pDlgShow->GetCurFilePath(), CurWndIndex(), stored);
    m_pCalibConfigDlg->EnableVideoConfig(false);
    emit Sig_SetShapeMinSize();
}

void ToolDlg::UpdateToolState(int nType, const ToolFileInfo *pFileInfo)
{
    if (!m_pCalibConfigDlg)
        return;
    // Moving the box fires On_PointComboBoxChanged, which writes to the current canvas: with -1
    // and a box standing at "5", the box goes to the unlimited entry, 0 is stored and
    // Sig_SetShapePointNum goes out.
    const int n = GetShapePointNum(CurWndIndex());
    if (n == -1)
        m_pPointNumComboBox->setCurrentIndex(0);
    else if (const int item = m_pPointNumComboBox->findText(QString::number(n)); item >= 0)
        m_pPointNumComboBox->setCurrentIndex(item);
    if ((nType == 1 || nType == 3) && pFileInfo) {
        m_pCalibConfigDlg->SetMediaType(pFileInfo->nMediaKind);
        clsAllGlobalConfig global;
        GetGlobalConfigValues(&global);
        m_pCalibConfigDlg->CailAttrCheckBox()->setChecked(global.stOtherConfig.bInheritTargetInfo);
        m_pCalibConfigDlg->CailPosCheckBox()->setChecked(global.stOtherConfig.bInheritTargetInfoPos);
        Brannock::clsBasicConfig stored;
        // A configuration stored for this file and canvas becomes the global one; without it the
        // global settings stay as they were.
        if (CalibInfoManager::GetInstance()->GetBasicConfig(pFileInfo->strMediaPath, CurWndIndex(), stored)) {
            global.stBasicConfig.AlgorithmValue = stored.AlgorithmValue;
            global.stBasicConfig.EventValue = stored.EventValue;
            global.stBasicConfig.FrameStepLength = stored.FrameStepLength;
            global.stBasicConfig.MinObjWidth = stored.MinObjWidth;
            global.stBasicConfig.MinObjHeight = stored.MinObjHeight;
            SetGlobalConfigValues(&global);
            m_pCalibConfigDlg->SetConfig(global.stBasicConfig);
            m_pCalibConfigDlg->EnableVideoConfig(false);
        }
    } else if (nType == 2) {
        // Takes back the EnableVideoConfig(false) of an accepted setup or a found configuration
        // once the files are closed.
        m_pCalibConfigDlg->EnableVideoConfig(true);
    }
}
