/*
 * Builds the page step where the user marks pictures and names the resulting annotation file. The
 * constructor lays out three columns: the controls, a thin separator and the hints. The help link
 * is wired here, while the mark button, path field and error label are handed out through getters
 * for the owning page to connect and fill. The step keeps no copy of the path: the text in the
 * field is the state, and path() and clearPath() work directly on it.
 */
#include "CMarkFileView.h"

#include "data-set-creation/CreationResources.h"

#include "hub/AIHelpDlg.h"

#include "CLabel.h"
#include "CLineEdit.h"
#include "CLinkButton.h"
#include "CPathFrame.h"
#include "CPushButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const int kHelpTopicMarking = 3;

}  // namespace

CMarkFileView::CMarkFileView(Heading heading, const QString &firstTip, QWidget *parent)
    : QFrame(parent)
{
    // Comes before the icon is loaded from its resource path further down.
    initCreationResources();
    setObjectName(QStringLiteral("m_ThirdAddSetView"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);

    auto *left = new QFrame(this);
    left->setObjectName(QStringLiteral("m_RightFrame_2"));
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(8);
    auto *markCaption = new QLabel(QString::fromUtf8("标注图片"), left);
    markCaption->setMinimumSize(70, 20);
    leftColumn->addWidget(markCaption);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_markButton = new Lumafold::CPushButton(QString::fromUtf8("标注图片"), left);
    m_markButton->setObjectName(QStringLiteral("OpenMarquellBtn"));
    m_markButton->setFixedSize(96, 32);
    m_markButton->showHoverCursor(true);
    m_helpButton = new Lumafold::CLinkButton(QString::fromUtf8("如何标注图片"), left);
    m_helpButton->setObjectName(QStringLiteral("showHowToMarkBtn"));
    // At least 96 wide; wider where the font needs it.
    m_helpButton->setMinimumSize(96, 32);
    m_helpButton->setFixedHeight(32);
    // The width is the text's width plus 16 pixels, but at least 96: a text of 70 pixels gives 86
    // and so 96, one of 100 gives 116. It is measured on this button's own font, so a longer text
    // or larger font widens the link instead of cutting it off.
    m_helpButton->setMinimumWidth(qMax(96, m_helpButton->fontMetrics().horizontalAdvance(m_helpButton->text()) + 16));
    m_helpButton->setMode(1);
    m_helpButton->showHoverCursor(true);
    connect(m_helpButton, &QPushButton::clicked, this,
            []() { AIHelpDlg::instance()->showHelpUI(kHelpTopicMarking); });
    buttons->addWidget(m_markButton);
    buttons->addWidget(m_helpButton);
    buttons->addStretch();
    leftColumn->addLayout(buttons);
    leftColumn->addSpacing(16);
    auto *fileCaption = new QLabel(QString::fromUtf8("上传标注文件<font color=#ff0000> *</font>"), left);
    fileCaption->setMinimumWidth(70);
    leftColumn->addWidget(fileCaption);
    m_pathFrame = new Lumafold::CPathFrame(left);
    m_pathFrame->setObjectName(QStringLiteral("pathFrame"));
    m_pathFrame->setFixedSize(480, 32);
    m_pathFrame->setFileMode(1);
    leftColumn->addWidget(m_pathFrame);
    m_errorLabel = new QLabel(left);
    m_errorLabel->setObjectName(QStringLiteral("Tips_err2"));
    // The fixed height keeps the label's place while it is empty, so the layout does not jump when
    // an error text appears.
    m_errorLabel->setFixedHeight(16);
    m_errorLabel->setStyleSheet(QStringLiteral("color:#ff0000;\nmargin-left:4px;"));
    leftColumn->addWidget(m_errorLabel);
    leftColumn->addStretch();
    row->addWidget(left);

    auto *separator = new QFrame(this);
    separator->setFixedWidth(1);
    separator->setStyleSheet(QStringLiteral("background-color: rgba(0,0,0,0.12);"));
    row->addWidget(separator);

    auto *tips = new QFrame(this);
    tips->setObjectName(QStringLiteral("m_LeftTipsFrame"));
    tips->setMinimumWidth(360);
    auto *tipsColumn = new QVBoxLayout(tips);
    tipsColumn->setContentsMargins(15, 0, 0, 0);
    tipsColumn->setSpacing(12);
    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(8);
    // The two headings differ in build as well as in text: one is an icon with a single label, the
    // other two labels side by side.
    if (heading == IconHeading) {
        auto *icon = new QLabel(tips);
        icon->setFixedSize(24, 24);
        icon->setPixmap(QIcon(QStringLiteral(":/picture/Resources/picture/common_info.svg")).pixmap(24, 24));
        headingRow->addWidget(icon);
        headingRow->addWidget(new QLabel(QString::fromUtf8("图片上传说明"), tips));
    } else {
        headingRow->addWidget(new QLabel(QString::fromUtf8("说明"), tips));
        headingRow->addWidget(new QLabel(QString::fromUtf8("图片上传"), tips));
    }
    headingRow->addStretch();
    tipsColumn->addLayout(headingRow);
    m_firstTip = new Lumafold::CLabel(tips);
    m_firstTip->setObjectName(QStringLiteral("label_10"));
    m_firstTip->setMinimumWidth(280);
    m_firstTip->SetText(firstTip);
    // The label is created with tips as its parent because makeTipLine() puts the new line into
    // the label's parent; the label itself then moves into that line.
    tipsColumn->addWidget(makeTipLine(m_firstTip));
    auto *second = new Lumafold::CLabel(tips);
    second->SetText(QString::fromUtf8("标注文件存储路径：\n图片文件夹/Result/Json格式文件"));
    tipsColumn->addWidget(makeTipLine(second));
    tipsColumn->addStretch();
    // The stretch factor sends spare width to the hints, while the left column is not stretched
    // beside its 480 pixel path field. The maximum width below stops the hints from growing
    // without end on a wide window.
    row->addWidget(tips, 1);
    setMaximumWidth(1100);
}

// Wraps text in a row with a grey dot before it and returns the row for the caller to place in a
// layout. text must already have a parent, as the row becomes that parent's child and is deleted
// with it.
QFrame *CMarkFileView::makeTipLine(Lumafold::CLabel *text)
{
    auto *line = new QFrame(text->parentWidget());
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *dot = new QLabel(line);
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background-color:#C4C8D4;border-radius:4px;"));
    // Aligned to the top so that the dot stays beside the first line when the text wraps.
    row->addWidget(dot, 0, Qt::AlignTop | Qt::AlignHCenter);
    // Must follow the creation of the row, which reads the label's old parent.
    text->setParent(line);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    return line;
}

// Returns the field's text as it stands, empty when nothing was chosen; whether the file exists is
// not checked here.
QString CMarkFileView::path() const
{
    return m_pathFrame->lineEdit()->text();
}

// Clears the path alone; an error text under the field stays until its owner clears it.
void CMarkFileView::clearPath()
{
    m_pathFrame->lineEdit()->clear();
}
