/*
 * Builds one row of a tag list: a name field followed by a save and a delete button. The row keeps
 * no tag data beyond the text in the field and forwards both button clicks as signals, so the
 * owner does the saving and removing. setNoTargetItem turns the same widgets into a fixed row by
 * changing icon, text and enabled state.
 */
#include "ObjcetCheckUpItem.h"

#include "data-set-creation/CreationResources.h"

#include "hub/widgets/CTipsBtn.h"

#include "CLineEdit.h"
#include "hub/ClientConstants.h"

#include <QHBoxLayout>
#include <QRegExpValidator>
#include <QSpacerItem>


ObjcetCheckUpItem::ObjcetCheckUpItem(QWidget *parent)
    : QFrame(parent)
{
    initCreationResources();
    initUi();
    initLayout();
}

void ObjcetCheckUpItem::initUi()
{
    setObjectName(QStringLiteral("ObjcetCheckUpItem"));
    m_delBtn = new CTipsBtn(this);
    // Direct delivery runs the owner's handler inside the click, and the unique flag refuses a
    // second identical connection, which would send the signal twice for one click.
    connect(m_delBtn, &CTipsBtn::BtnClicked, this, &ObjcetCheckUpItem::sigDelBtnClicked,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    m_delBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/Delete.svg")));
    m_delBtn->setIconSize(QSize(24, 24));

    m_tagNameEdit = new Lumafold::CLineEdit(this);
    // Letters, digits, underscore and the Chinese characters from 4e00 to 9fa5 are accepted, 32 at
    // most. The validator matches the whole text, so no end anchor is needed, and the lower bound
    // of 0 lets the field be emptied while typing.
    m_tagNameEdit->setValidator(new QRegExpValidator(
        QRegExp(QString::fromUtf8("^[a-z0-9A-Z_\\x4e00-\\x9fa5]{0,32}")), m_tagNameEdit));

    m_saveBtn = new CTipsBtn(this);
    connect(m_saveBtn, &CTipsBtn::BtnClicked, this, &ObjcetCheckUpItem::sigSaveBtnClicked,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    m_saveBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/common_save.svg")));
    m_saveBtn->setIconSize(QSize(24, 24));
}

void ObjcetCheckUpItem::initLayout()
{
    if (!m_tagNameEdit || !m_saveBtn || !m_delBtn)
        return;
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_tagNameEdit->setMinimumSize(480, 32);
    for (CTipsBtn *button : {m_saveBtn, m_delBtn}) {
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setFixedSize(32, 32);
    }
    m_layout->addWidget(m_tagNameEdit);
    m_layout->addWidget(m_saveBtn);
    m_layout->addWidget(m_delBtn);
    // The expanding spacer takes spare width, so the two 32 pixel buttons stay beside the field.
    m_layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

QString ObjcetCheckUpItem::getTagName() const
{
    return m_tagNameEdit ? m_tagNameEdit->text() : QString();
}

void ObjcetCheckUpItem::setTagName(const QString &name)
{
    if (m_tagNameEdit)
        m_tagNameEdit->setText(name);
}

// The error mark goes with the text, so a cleared row doesn't keep the colour of a rejected name.
void ObjcetCheckUpItem::clearTag()
{
    if (!m_tagNameEdit)
        return;
    m_tagNameEdit->clear();
    setErrorMark(false);
}

void ObjcetCheckUpItem::setErrorMark(bool error)
{
    if (m_tagNameEdit)
        m_tagNameEdit->setModelColor(error ? 31 : 47, Qt::red);
}

void ObjcetCheckUpItem::focusTagName()
{
    if (m_tagNameEdit)
        m_tagNameEdit->setFocus();
}

void ObjcetCheckUpItem::hideSaveBtn()
{
    if (m_saveBtn)
        m_saveBtn->hide();
}

void ObjcetCheckUpItem::setNoTargetItem()
{
    if (m_delBtn) {
        m_delBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/common_info.svg")));
        m_delBtn->setToolTip(QString::fromUtf8("该标签用于标注影响检测准确度的背景图片以及无法检测的物体"));
        // The style rules below select by this name, so both must change together. They remove the
        // hover and pressed background, so the icon doesn't look like a button.
        m_delBtn->setObjectName(QStringLiteral("NoObjectTips"));
        m_delBtn->setStyleSheet(QStringLiteral(
            "#NoObjectTips:hover{background:transparent;}#NoObjectTips:pressed{background:transparent;}"));
        m_delBtn->showHoverCursor(true);
        m_delBtn->setIconSize(QSize(24, 24));
    }
    if (m_tagNameEdit) {
        m_tagNameEdit->setText(QString::fromUtf8(kNoTarget));
        // Disabling stops typing but not setTagName or clearTag, so an owner must not call those
        // on this row.
        m_tagNameEdit->setEnabled(false);
    }
    if (m_saveBtn)
        m_saveBtn->hide();
}
