/*
 * Builds one chooser row and turns its widget events into signals. Version texts and their numbers
 * are kept in m_versions, filled by addVersionItem(); when the combo's text changes, the slot
 * looks the number up there and sends it on. For a row with tips, initVersionTips() makes the
 * pop-over as a child of an ancestor widget, and eventFilter() shows or hides it as the mouse
 * enters or leaves the info icon. Until that call has made one, hovering the icon shows no
 * pop-over.
 */
#include "training/CApplicationTypeViewPort.h"

#include "hub/widgets/HoverLook.h"

#include "hub/widgets/CCatModelDetailPopover.h"
#include "ui_ApplicationTypeTipsUI.h"

#include "CCheckBox.h"
#include "CSearchComboBox.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

CApplicationTypeViewPort::CApplicationTypeViewPort(QWidget *parent)
    : QWidget(parent)
    , m_tipsUi(new Ui_ApplicationTypeTipsUI)
{
    setFixedHeight(kRowHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_indent = new QSpacerItem(0, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row->addItem(m_indent);

    m_checkBox = new Lumafold::CCheckBox(this);
    m_checkBox->setObjectName(QStringLiteral("TagNameCheckBox"));
    m_checkBox->setFixedSize(91, 24);
    m_checkBox->setTristate(false);
    m_checkBox->setExpand(true, 200);
    m_checkBox->setLayoutExpand(true);
    row->addWidget(m_checkBox);

    m_versionFrame = new QFrame(this);
    m_versionFrame->setFixedHeight(kRowHeight);
    m_versionFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *versionRow = new QHBoxLayout(m_versionFrame);
    versionRow->setContentsMargins(0, 0, 0, 0);
    versionRow->setSpacing(8);
    m_versionCombo = new Lumafold::CSearchComboBox(m_versionFrame);
    m_versionCombo->setFixedSize(200, kRowHeight);
    m_versionCombo->setEditable(true);
    m_versionCombo->setPlaceholder(tr("请进行搜索"));
    m_versionCombo->setClearEnable(true);
    m_versionCombo->setListViewExpand(true, 320);
    m_versionCombo->setListViewExpand(false, 480);
    versionRow->addWidget(m_versionCombo);
    m_infoIcon = new QLabel(m_versionFrame);
    m_infoIcon->setFixedSize(24, 24);
    m_infoIcon->setStyleSheet(QStringLiteral("border-image: url(:/picture/Resources/picture/common_info.svg);"));
    // Together these two make the icon receive hover events and mouse moves without a pressed
    // button, which eventFilter() reacts to.
    m_infoIcon->setAttribute(Qt::WA_Hover);
    m_infoIcon->setMouseTracking(true);
    versionRow->addWidget(m_infoIcon);
    row->addWidget(m_versionFrame);
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_infoIcon->installEventFilter(this);
    // A leave missed under a modal dialog still resets the hover look.
    HoverLook::sendMissingLeaves(m_infoIcon);
    installEventFilter(this);

    // stateChanged also fires when code calls setCheckState(), clicked does not, so a listener can
    // tell a user's click from a state set by the program.
    connect(m_checkBox, &QCheckBox::stateChanged, this, &CApplicationTypeViewPort::stateChanged);
    connect(m_checkBox, &QCheckBox::clicked, this, &CApplicationTypeViewPort::signalCheckBoxclicked);
    // The text, not the index: the clear button and typing change the text
    // only, and a cleared version must reach the chooser.
    connect(m_versionCombo, &QComboBox::currentTextChanged, this,
            &CApplicationTypeViewPort::onVersionCurrentTextChanged);
}

// Defined in this file because deleting m_tipsUi needs the complete type from
// ui_ApplicationTypeTipsUI.h.
CApplicationTypeViewPort::~CApplicationTypeViewPort()
{
    // The pop-over belongs to the anchor, which may outlive the row.
    delete m_popover;
}

void CApplicationTypeViewPort::setText(const QString &text)
{
    if (!text.isEmpty())
        m_checkBox->setText(text);
}

QString CApplicationTypeViewPort::text() const
{
    return m_checkBox->text();
}

Qt::CheckState CApplicationTypeViewPort::checkState() const
{
    return m_checkBox->checkState();
}

void CApplicationTypeViewPort::setCheckState(Qt::CheckState state)
{
    m_checkBox->setCheckState(state);
}

void CApplicationTypeViewPort::addVersionItem(const QString &text, int version)
{
    // A QComboBox makes the first item added to an empty list current and reports the new text, so
    // the number has to be in the map before addItem(). A text added twice keeps only the later
    // number.
    m_versions.insert(text, version);
    m_versionCombo->addItem(text);
}

void CApplicationTypeViewPort::setVersionVisible(bool visible)
{
    m_versionFrame->setVisible(visible);
}

bool CApplicationTypeViewPort::isVersionVisible() const
{
    return !m_versionFrame->isHidden();
}

void CApplicationTypeViewPort::setIndent(bool indent)
{
    m_indent->changeSize(indent ? kIndentWidth : 0, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A spacer's changed size takes effect only after its layout is invalidated.
    if (layout())
        layout()->invalidate();
}

void CApplicationTypeViewPort::onVersionCurrentTextChanged(const QString &text)
{
    // An empty text is reported as -1, meaning no version. Text that matches no entry, such as a
    // half-typed name, sends nothing.
    if (text.isEmpty()) {
        emit signalComBoxChanged(-1);
        return;
    }
    const auto found = m_versions.constFind(text);
    if (found != m_versions.constEnd())
        emit signalComBoxChanged(found.value());
}

QStringList CApplicationTypeViewPort::versionTipTexts(int platformValue)
{
    if (platformValue == 3)
        return {QStringLiteral("设备软件程序版本为V4.1.25及以下，请选择VEXOV1.0,否则请选择VEXO_V2.0"),
                QStringLiteral("查看设备软件程序版本：打开设备Web管理界面>配置>系统>系统设置>主控版本>版本号（如：V4.1.25build191210)")};
    if (platformValue == 5)
        return {QStringLiteral("设备软件程序版本为V5.5.90及以下，请选择VEXOV1.0,否则请选择VEXO_V2.0"),
                QStringLiteral("查看设备软件程序版本：打开设备Web管理界面>配置>系统>系统设置>主控版本>版本号（如：V5.5.90build191210)")};
    return {};
}

QWidget *CApplicationTypeViewPort::tipsAnchor() const
{
    // Starts at the parent and takes the nearest marked ancestor. A row that is its own window has
    // no anchor and gets null.
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (ancestor->property(kTipsAnchorProperty).toBool())
            return ancestor;
    }
    return window() != this ? window() : nullptr;
}

void CApplicationTypeViewPort::initVersionTips(int platformValue)
{
    const QStringList texts = versionTipTexts(platformValue);
    m_anchor = tipsAnchor();
    // Stops a second call, a row without a parent, and a series without tips, for which
    // versionTipTexts() returns an empty list.
    if (m_popover || !parentWidget() || !m_anchor || texts.size() != 2)
        return;
    m_popover = new CCatModelDetailPopover(m_anchor);
    m_popover->setArrowDirection(CCatModelDetailPopover::ArrowLeft);
    m_popover->setArrowSize(10, 10);
    m_popover->hide();
    auto *content = new QWidget(m_popover->contentWidget());
    m_tipsUi->setupUi(content);
    m_tipsUi->label_2->setText(texts.at(0));
    m_tipsUi->label_3->setText(texts.at(1));
    m_popover->setContentWidget(content);
    // Tall enough for the title and both tips wrapped over two or three lines.
    m_popover->resize(450, 220);
}

void CApplicationTypeViewPort::showTips()
{
    // mapTo() below needs an ancestor of the icon, so the anchor is looked up afresh, which also
    // covers a row moved to another parent.
    m_anchor = tipsAnchor();
    // Mouse moves call this again and again; a pop-over already shown stays where it is.
    if (!m_anchor || !m_popover->isHidden())
        return;
    const QPoint corner = m_infoIcon->mapTo(m_anchor, QPoint(0, 0));
    const int height = m_popover->height();
    // Example: with the icon's corner at (100, 300) and a height of 220, the pop-over goes to
    // (109, 196). The arrow offset of 110 then corresponds to y 306, within the icon's 24 pixels.
    m_popover->move(corner.x() + 9, corner.y() - height / 2 + 6);
    m_popover->setArrowOffset(height / 2);
    m_popover->show();
    m_popover->raise();
}

bool CApplicationTypeViewPort::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_infoIcon && m_popover && !m_infoIcon->isHidden()) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            showTips();
            break;
        case QEvent::Leave:
            if (m_popover->isVisible())
                m_popover->hide();
            break;
        default:
            break;
        }
    }
    // The base implementation returns false, so the icon still handles the event itself.
    return QWidget::eventFilter(watched, event);
}
