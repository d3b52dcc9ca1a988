/*
 * Shows a tag name as a chip with buttons and an editor laid over it, and turns mouse, focus and
 * button events into signals for an owner. An edit starts in slotsEditButtonClicked or setEditMode
 * and ends in slotsEditFinshed or with the loss of focus; both of these report the text, and the
 * name itself changes when the owner answers with slotsSaveEditResult. m_savedName and m_tagName
 * hold the name in force, the title label what is on view. Colours come from restyle, which works
 * them out from the abnormal, selected and hover states.
 */
#include "tags/ChildTagFrame.h"

#include "hub/widgets/HoverLook.h"
#include "tags/TagResources.h"
#include "tags/TagSearchHighlight.h"

#include "hub/widgets/AILabel.h"

#include "CCheckBox.h"
#include "CFancyLineEdit.h"
#include "CIconPushButton.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegExp>
#include <QRegExpValidator>
#include <QStyle>

namespace {


// border-image stretches the picture over the whole label, so files of different sizes fit the
// 16x16 icon. The directory and file name are joined as they are, with no separator added between
// them.
QString iconStyle(const QString &file)
{
    return QStringLiteral("border-image: url(%1%2);").arg(kTagPictureDir, file);
}

// The name serves as object name and as the selector of the hover rule, so it must be a plain
// identifier.
Lumafold::CIconPushButton *makeButton(QWidget *parent, const QString &name, const QString &tip)
{
    auto *button = new Lumafold::CIconPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(24, 24);
    button->setIconSize(QSize(24, 24));
    button->setToolTip(tip);
    button->setStyleSheet(
        QStringLiteral("Lumafold--CIconPushButton#%1:hover{background-color:transparent;}").arg(name));
    return button;
}

// The disabled state reuses the normal picture: a disabled button looks as it does at rest and
// just stops reacting to the mouse.
void setNormalAndHover(Lumafold::CIconPushButton *button, const QString &normal, const QString &hover)
{
    button->SetNormalIcon(kTagPictureDir + normal);
    button->SetDisabledIcon(kTagPictureDir + normal);
    button->SetHoverIcon(kTagPictureDir + hover);
    button->SetPressedIcon(kTagPictureDir + hover);
}

} // namespace

ChildTagFrame::ChildTagFrame(QWidget *parent)
    : QFrame(parent)
{
    // Runs ahead of initUi, which already hands out picture paths under kTagPictureDir.
    initTagResources();
    initUi();
    // A leave the window system never sent (a modal dialog came between)
    // still takes the hover look away.
    HoverLook::sendMissingLeaves(this);
}

void ChildTagFrame::initUi()
{
    m_gridLayout = new QGridLayout(this);
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_gridLayout->setSpacing(0);
    // Of the chip's 32 pixels, 6 above and 7 below are margin, which leaves 19: the title's
    // minimum height.
    m_gridLayout->setContentsMargins(12, 6, 12, 7);
    m_hLayout = new QHBoxLayout();
    m_hLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_hLayout->setSpacing(5);
    m_gridLayout->addLayout(m_hLayout, 0, 0);

    m_checkBox = new Lumafold::CCheckBox(this);
    m_checkBox->setFixedSize(24, 24);
    m_checkBox->setText(QString());
    m_hLayout->addWidget(m_checkBox);
    m_checkBox->hide();

    m_Iconlabel = new QLabel(this);
    m_Iconlabel->setObjectName(QStringLiteral("m_Iconlabel"));
    m_Iconlabel->setFixedSize(16, 16);
    m_Iconlabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_Iconlabel->setStyleSheet(iconStyle(QStringLiteral("LabelIcon.png")));
    m_hLayout->addWidget(m_Iconlabel);

    m_textLabel = new AILabel(this);
    m_textLabel->setObjectName(QStringLiteral("EditTextLabel"));
    m_textLabel->setMinimumSize(0, 19);
    m_textLabel->setMaximumSize(16777215, 65535);
    m_textLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_textLabel->setWordWrap(false);
    // Needs the title label and its object name, both set just above, because styleTitle selects
    // by that name.
    styleTitle(QStringLiteral("rgba(0,0,0,0.70)"));
    m_hLayout->addWidget(m_textLabel);

    m_UpFirstButton = makeButton(this, QStringLiteral("m_UpFirstButton"), tr("置顶"));
    setNormalAndHover(m_UpFirstButton, QStringLiteral("ico_zhiding_nor.png"), QStringLiteral("ico_zhiding_hov.png"));
    m_hLayout->addWidget(m_UpFirstButton);

    m_LockButton = makeButton(this, QStringLiteral("m_LockButton"), tr("锁定"));
    // A click flips the button by itself and TagLocked carries the new state. An owner that
    // refuses the change has to put the button back with setLockButtonChecked.
    m_LockButton->setCheckable(true);
    m_LockButton->SetNormalIcon(kTagPictureDir + QStringLiteral("ico_unclock_gary.png"));
    m_LockButton->SetHoverIcon(kTagPictureDir + QStringLiteral("ico_unclock.png"));
    m_LockButton->SetPressedIcon(kTagPictureDir + QStringLiteral("ico_unclock.png"));
    m_LockButton->SetDisabledIcon(kTagPictureDir + QStringLiteral("ico_unclock.png"));
    m_LockButton->SetCheckedNormalIcon(kTagPictureDir + QStringLiteral("ico_clock_gary.png"));
    m_LockButton->SetCheckedHoverIcon(kTagPictureDir + QStringLiteral("ico_clock.png"));
    m_LockButton->SetCheckedPressedIcon(kTagPictureDir + QStringLiteral("ico_clock.png"));
    m_LockButton->SetCheckedDisabledIcon(kTagPictureDir + QStringLiteral("ico_clock.png"));
    m_hLayout->addWidget(m_LockButton);

    m_editButton = makeButton(this, QStringLiteral("m_editButton"), tr("编辑"));
    setNormalAndHover(m_editButton, QStringLiteral("common_edit.svg"), QStringLiteral("common_edit_hov.svg"));
    m_hLayout->addWidget(m_editButton);

    m_deleteButton = makeButton(this, QStringLiteral("m_deleteButton"), tr("删除"));
    setNormalAndHover(m_deleteButton, QStringLiteral("ico_trash_B_nor.png"), QStringLiteral("ico_trash_B_hov.png"));
    m_deleteButton->showHoverCursor(true);
    m_hLayout->addWidget(m_deleteButton);

    // The editor is not added to the layout, so it can lie over the icon, title and buttons
    // instead of pushing them aside. resizeEvent therefore has to size it.
    m_lineEdit = new Lumafold::CFancyLineEdit(this);
    m_lineEdit->setObjectName(QStringLiteral("m_lineEdit"));
    m_lineEdit->SetButtonPixmap(1, kTagPictureDir + QStringLiteral("common_save.svg"), QSize(24, 24));
    m_lineEdit->SetButtonVisible(1, true);
    m_lineEdit->setStyleSheet(QStringLiteral("Lumafold--CFancyLineEdit#m_lineEdit{background-color:white;}"));
    // Accepts up to 20 letters, digits, underscores or characters from U+4E00 to U+9FA5; a 21st
    // typed character is refused. Empty text passes too, which is why onEditorTextChanged and the
    // owner have to deal with it.
    m_lineEdit->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("^[a-z0-9A-Z_\\x4e00-\\x9fa5]{0,20}"), Qt::CaseSensitive), m_lineEdit));
    m_lineEdit->setMouseTracking(true);
    // Qt sends HoverEnter, which eventFilter uses to show the empty-name hint, to widgets with
    // this attribute.
    m_lineEdit->setAttribute(Qt::WA_Hover, true);
    m_lineEdit->installEventFilter(this);
    m_lineEdit->hide();

    setStyleSheet(QStringLiteral("QFrame{background-color:transparent; border-radius:4px; border:none;}"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumHeight(32);
    setFixedHeight(32);
    setMouseTracking(true);
    // The chip filters its own events, so eventFilter sees both its mouse events and those of the
    // editor.
    installEventFilter(this);

    // Button clicks reach the owners on a later pass of the event loop, so an
    // owner may delete the chip from its handler.
    connect(m_deleteButton, &QPushButton::clicked, this, &ChildTagFrame::TagDelected, Qt::QueuedConnection);
    connect(m_UpFirstButton, &QPushButton::clicked, this, &ChildTagFrame::TagUpFirst, Qt::QueuedConnection);
    connect(m_LockButton, &QPushButton::clicked, this, &ChildTagFrame::TagLocked, Qt::QueuedConnection);
    connect(m_checkBox, &QCheckBox::stateChanged, this, &ChildTagFrame::checkStateChanged, Qt::QueuedConnection);
    // Edit and save run at once, unlike the queued signals around them. Text changes are queued,
    // so onEditorTextChanged runs after slotsEditButtonClicked has filled and focused the editor.
    connect(m_editButton, &QPushButton::clicked, this, &ChildTagFrame::slotsEditButtonClicked);
    connect(m_lineEdit, &Lumafold::CFancyLineEdit::SignalRightButtonClicked, this, &ChildTagFrame::slotsEditFinshed);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &ChildTagFrame::onEditorTextChanged, Qt::QueuedConnection);
}

// Sets both stored names together, as slotsSaveEditResult does. If they differed, a highlight
// would show one name while the editing code compared against the other.
void ChildTagFrame::setTagName(const QString &name)
{
    m_tagName = name;
    m_textLabel->setShowToolTip(true);
    m_textLabel->elideText(name);
    m_savedName = name;
    m_textLabel->resize(m_textLabel->sizeHint());
}

// Reads the title, not the stored name, so it follows the title even after setEditMode has blanked
// it.
QString ChildTagFrame::getTagName() const
{
    return m_textLabel->fullText();
}

// Changes the look without a signal, for owners that set the selection themselves; selectTag also
// announces it.
void ChildTagFrame::setSelected()
{
    m_isSelected = true;
    restyle();
}

void ChildTagFrame::selectTag()
{
    setSelected();
    emit TagSelected();
}

void ChildTagFrame::setUnselected()
{
    m_isSelected = false;
    restyle();
    repolish(m_textLabel);
    repolish(this);
    update();
}

// Leaves the colours as they are. The selected look stays until something calls restyle, such as
// the mouse entering or leaving the chip.
void ChildTagFrame::clearSelectedFlag()
{
    m_isSelected = false;
}

void ChildTagFrame::setSearchHighlight(const QString &keyword, const QString &colour)
{
    if (!m_textLabel)
        return;
    // Built from the stored plain name, not from the title, so a second keyword does not wrap the
    // markup of the first.
    const QString shown = TagSearchHighlight::build(m_tagName, keyword, colour);
    // The title would otherwise shorten its plain name again on the next
    // resize and show it as markup.
    m_textLabel->setShowToolTip(false);
    m_textLabel->setTextFormat(Qt::RichText);
    m_textLabel->setText(shown);
}

void ChildTagFrame::clearSearchHighlight()
{
    // Undoes setSearchHighlight in full: shortening is back on, and the plain format makes the
    // name show literally, even if it looks like markup.
    m_textLabel->setShowToolTip(true);
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->clear();
    m_textLabel->setFullText(m_tagName);
}

void ChildTagFrame::setIcon(const QString &file)
{
    m_Iconlabel->setStyleSheet(iconStyle(file));
}

// A locked chip shows the lock picture whatever its abnormal state; unlocking falls back to the
// abnormal or the default one. The lock button's check mark is separate, see setLockButtonChecked.
void ChildTagFrame::setLockState(bool locked)
{
    m_isLocked = locked;
    if (locked)
        setIcon(QStringLiteral("ico_success_24.png"));
    else
        setIcon(m_abnormalState != 0 ? QStringLiteral("AbnormalTaget_sm.png") : QStringLiteral("LabelIcon.png"));
    update();
}

// Any value but 0 gives the same red look; the number is just kept for abnormalState. This sets
// the icon without asking for the lock state, so on a locked chip call setLockState afterwards to
// show the lock picture.
void ChildTagFrame::setAbnormalState(int value)
{
    m_abnormalState = value;
    setIcon(value != 0 ? QStringLiteral("AbnormalTaget_sm.png") : QStringLiteral("LabelIcon.png"));
    restyle();
    update();
}

// Turning it on blanks the title behind the editor but does not fill the editor. Turning it off
// reports nothing and leaves the title blank unless a loss of focus or a new name restores it.
void ChildTagFrame::setEditMode(bool on)
{
    if (on) {
        m_lineEdit->setFixedSize(width() - 2, height() - 2);
        m_lineEdit->show();
        m_lineEdit->setFocus();
        m_textLabel->setFullText(QString());
    } else {
        m_lineEdit->hide();
    }
    m_isEditing = on;
}

// A hidden button gives up its place in the row, so the title can use the width.
void ChildTagFrame::setEditButtonHidden(bool hidden) { m_editButton->setHidden(hidden); }
void ChildTagFrame::setDeleteButtonHidden(bool hidden) { m_deleteButton->setHidden(hidden); }
void ChildTagFrame::setLockButtonHidden(bool hidden) { m_LockButton->setHidden(hidden); }
void ChildTagFrame::setUpFirstButtonHidden(bool hidden) { m_UpFirstButton->setHidden(hidden); }
void ChildTagFrame::setDeleteButtonEnabled(bool enabled) { m_deleteButton->setEnabled(enabled); }
void ChildTagFrame::setEditButtonEnabled(bool enabled) { m_editButton->setEnabled(enabled); }
bool ChildTagFrame::isDeleteButtonEnabled() const { return m_deleteButton->isEnabled(); }
bool ChildTagFrame::isEditButtonEnabled() const { return m_editButton->isEnabled(); }
// setChecked does not emit clicked, so TagLocked stays silent here.
void ChildTagFrame::setLockButtonChecked(bool checked) { m_LockButton->setChecked(checked); }
void ChildTagFrame::setCheckBoxHidden(bool hidden) { m_checkBox->setHidden(hidden); }
// Takes the numbers of Qt::CheckState: 0 unchecked, 1 partly, 2 checked. A real change emits
// checkStateChanged even when it comes from code.
void ChildTagFrame::setCheckBoxState(int state) { m_checkBox->setCheckState(static_cast<Qt::CheckState>(state)); }
int ChildTagFrame::checkBoxState() const { return m_checkBox ? m_checkBox->checkState() : 0; }
void ChildTagFrame::setTopFirstBtnEnabled(bool Istrue) { m_UpFirstButton->setEnabled(Istrue); }

void ChildTagFrame::setEditAndDeleteEnabled(bool enabled)
{
    setEditButtonEnabled(enabled);
    setDeleteButtonEnabled(enabled);
}

void ChildTagFrame::HideStickAndLockBtn(bool IsHide)
{
    if (m_UpFirstButton && m_LockButton) {
        m_UpFirstButton->setHidden(IsHide);
        m_LockButton->setHidden(IsHide);
    }
}

void ChildTagFrame::slotsEditButtonClicked()
{
    if (!m_lineEdit || !m_textLabel)
        return;
    m_lineEdit->show();
    m_lineEdit->setText(m_textLabel->fullText());
    m_lineEdit->move(1, 1);
    m_lineEdit->setFocus();
    m_isEditing = true;
}

// With "car" saved, "cars" in the editor is reported and the editor stays open for the owner's
// answer; an unchanged "car" just closes it. Empty text is reported too while an edit is on, or
// when there is no saved name, so refusing it is up to the owner.
void ChildTagFrame::slotsEditFinshed()
{
    if (!m_lineEdit || !m_textLabel)
        return;
    const QString text = m_lineEdit->text();
    if (text.isEmpty() && m_savedName.isEmpty()) {
        emit TagEditFinshed(text, false);
    } else if (text != m_savedName) {
        if (text.isEmpty() && !m_isEditing)
            return;
        emit TagEditFinshed(text, false);
    } else if (!m_lineEdit->isHidden()) {
        m_lineEdit->hide();
    }
}

// Takes the text the editor holds now, not the one that was reported, so the owner must call it
// before the editor's text changes.
void ChildTagFrame::slotsSaveEditResult()
{
    m_savedName = m_lineEdit->text();
    m_textLabel->elideText(m_savedName);
    m_tagName = m_savedName;
    m_lineEdit->hide();
    m_isEditing = false;
}

// Gets the text as it was at the change, one pass of the event loop later. Empty text brings the
// focus back and shows a hint; other text clears the hint.
void ChildTagFrame::onEditorTextChanged(const QString &text)
{
    if (text.isEmpty()) {
        m_lineEdit->setModelColor(31, Qt::red);
        m_lineEdit->setFocus();
        m_lineEdit->ShowTooltip(tr("不支持空的标签名称"));
    } else {
        m_lineEdit->setModelColor(47, Qt::red);
        m_lineEdit->ShowTooltip(QString());
    }
}

bool ChildTagFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            // Sent on each release, whichever mouse button it was. The selected flag is read
            // afterwards, so an owner that selects the chip in its TagClicked handler gets no
            // TagSelected. A directly connected handler must not delete the chip, which is still
            // used below.
            emit TagClicked();
            if (!m_isSelected)
                selectTag();
            break;
        case QEvent::Enter:
            setCursor(Qt::PointingHandCursor);
            // A selected chip has no separate hover look, so it is left alone here and on leaving.
            if (!m_isSelected)
                restyle(true);
            break;
        case QEvent::Leave:
            if (!m_isSelected) {
                restyle(false);
                setCursor(Qt::ArrowCursor);
            }
            break;
        default:
            break;
        }
    } else if (watched == m_lineEdit && m_textLabel) {
        if (event->type() == QEvent::FocusOut) {
            // Brings back a title that setEditMode blanked. This comes before the signal, so the
            // old name is on view unless the owner accepts the new one.
            if (m_textLabel->fullText() != m_savedName)
                m_textLabel->elideText(m_savedName);
            // Losing focus, also by switching to another window, ends the edit. The text is
            // reported even if empty or unchanged, so the owner has to compare. An editor already
            // hidden, as after slotsSaveEditResult, reports nothing.
            if (!m_lineEdit->isHidden()) {
                if (m_isEditing)
                    emit TagEditFinshed(m_lineEdit->text(), true);
                m_lineEdit->hide();
            }
        } else if (event->type() == QEvent::HoverEnter) {
            if (m_lineEdit->isVisible() && m_lineEdit->text().isEmpty() && m_isEditing)
                m_lineEdit->ShowTooltip(tr("不支持空的标签名称"));
        }
    }
    return QFrame::eventFilter(watched, event);
}

void ChildTagFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Two pixels less each way leave a one-pixel rim around an editor at (1,1): a 200x32 chip gets
    // one of 198x30.
    if (m_lineEdit)
        m_lineEdit->setFixedSize(width() - 2, height() - 2);
}

void ChildTagFrame::repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// Abnormal outranks selected, and selected outranks hover: an abnormal chip stays red when
// selected, with the pink background it also has under the mouse. Called without an argument it
// drops the hover look, even with the mouse still over the chip, until the next Enter.
void ChildTagFrame::restyle(bool hovered)
{
    QString colour;
    QString background;
    if (m_abnormalState != 0) {
        colour = QStringLiteral("#FA3239");
        if (m_isSelected)
            background = QStringLiteral("QFrame{background-color:#FFE8EB; border-radius:4px;}");
        else if (hovered)
            background = QStringLiteral("QFrame{background-color:#FFE8EB;border-radius:4px;}");
        else
            background = QStringLiteral("QFrame{background-color:transparent; border-radius:4px;}");
    } else if (m_isSelected) {
        colour = QStringLiteral("#3569F4");
        background = QStringLiteral("QFrame{background-color:#eff3ff; border-radius:4px;}");
    } else {
        colour = QStringLiteral("rgba(0,0,0,0.70)");
        background = hovered ? QStringLiteral("QFrame{background-color:#ebebeb;border-radius:4px;}")
                             : QStringLiteral("QFrame{background-color:transparent; border-radius:4px;}");
    }
    setStyleSheet(background);
    repolish(this);
    styleTitle(colour);
}

// The title gets a style sheet of its own, which wins over the chip's QFrame rule. Each call
// replaces the whole sheet, so the font settings have to be repeated along with the colour.
void ChildTagFrame::styleTitle(const QString &colour)
{
    m_textLabel->setStyleSheet(QStringLiteral(
        "AILabel#EditTextLabel{font-family:\"Microsoft YaHei UI\"; font-size:14px; line-height:20px;"
        " font-weight:600; color:%1;}").arg(colour));
    repolish(m_textLabel);
}
