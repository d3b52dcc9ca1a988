/*
 * Builds the empty-state hint in code: a centred column with a picture, a result line and a
 * rich-text tip below it. The constructor does the whole layout and fills in default texts;
 * afterwards the setters change only the two labels. The widget keeps no copy of what it was
 * given, so the getters read back what the labels hold.
 */
#include "tags/TagPopDefaultWidget.h"
#include "tags/TagResources.h"

#include "CLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

TagPopDefaultWidget::TagPopDefaultWidget(QWidget *parent)
    : QWidget(parent)
{
    // The pictures in the style sheet and in the tip are named by resource path, so they have to
    // be registered before the widgets that show them are built.
    initTagResources();
    setObjectName(QStringLiteral("TagPopDefaultWidget"));
    resize(421, 207);
    // The object-name selector keeps the transparent background to this widget; a bare rule would
    // also reach its children.
    setStyleSheet(QStringLiteral("QWidget#TagPopDefaultWidget{background-color:transparent;}"));
    setWindowTitle(tr("TagPopDefaultWidget"));

    // In this three by three grid the expanding spacers at the left and right centre column 1, the
    // spacer above takes at most 100 pixels, and the one below takes up the height left over.
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(8, 0, 8, 0);
    grid->addItem(new QSpacerItem(20, 100, QSizePolicy::Minimum, QSizePolicy::Maximum), 0, 1);
    grid->addItem(new QSpacerItem(41, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);

    auto *outer = new QVBoxLayout();
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(12);
    auto *inner = new QVBoxLayout();
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setSpacing(6);

    auto *pictureRow = new QHBoxLayout();
    pictureRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    pictureRow->setSpacing(0);
    pictureRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("label"));
    picture->setFixedSize(120, 120);
    picture->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    picture->setStyleSheet(QStringLiteral("border-image: url(:/picture/Resources/picture/default_tag.png);"));
    pictureRow->addWidget(picture);
    pictureRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto *resultRow = new QHBoxLayout();
    resultRow->setObjectName(QStringLiteral("horizontalLayout"));
    resultRow->setSpacing(6);
    resultRow->addItem(new QSpacerItem(113, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_resultLabel = new Lumafold::CLabel(this);
    m_resultLabel->setObjectName(QStringLiteral("resultLabel"));
    m_resultLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_resultLabel->setMinimumSize(0, 24);
    // 16777215 is Qt's largest widget size, so the width stays free while the height is held at
    // 24.
    m_resultLabel->setMaximumSize(16777215, 24);
    m_resultLabel->setStyleSheet(QStringLiteral(
        "Lumafold--CLabel#resultLabel{font-family:\"Microsoft YaHei UI\"; font-size:18px; color:rgba(0,0,0,0.70);}"));
    m_resultLabel->setAlignment(Qt::AlignCenter);
    m_resultLabel->setText(tr("搜索无结果"));
    resultRow->addWidget(m_resultLabel);
    resultRow->addItem(new QSpacerItem(113, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    inner->addLayout(pictureRow);
    inner->addLayout(resultRow);
    outer->addLayout(inner);

    m_tipsLabel = new Lumafold::CLabel(this);
    m_tipsLabel->setObjectName(QStringLiteral("TipsLabel"));
    m_tipsLabel->setMinimumSize(0, 24);
    m_tipsLabel->setMaximumSize(16777215, 40);
    m_tipsLabel->setStyleSheet(QStringLiteral(
        "Lumafold--CLabel#TipsLabel{font-family:\"Microsoft YaHei UI\"; font-size:14px; color:#999999; line-height:20px;}"));
    m_tipsLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_tipsLabel->setWordWrap(true);
    // With the format fixed, a text passed to setTipsText() is read as markup, so markup
    // characters meant literally need escaping.
    m_tipsLabel->setTextFormat(Qt::RichText);
    m_tipsLabel->setText(tr("<html><head/><body><p><span style=\" font-size:14px;\">点击上方 </span>"
                            "<img src=\":/picture/Resources/picture/sml_add_normal（16x16）.svg\"/>"
                            "<span style=\" font-size:14px;\"> 按钮或按「回车键」可创建标签</span></p></body></html>"));
    outer->addWidget(m_tipsLabel);

    grid->addLayout(outer, 1, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(20, 154, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);

    // Qt applies this to child widgets as well, so neither the picture nor the labels catch a
    // click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TagPopDefaultWidget::setResultText(const QString &text) { m_resultLabel->setText(text); }
void TagPopDefaultWidget::setResultHidden(bool hidden) { m_resultLabel->setHidden(hidden); }
void TagPopDefaultWidget::setTipsText(const QString &text) { m_tipsLabel->setText(text); }
void TagPopDefaultWidget::setTipsHidden(bool hidden) { m_tipsLabel->setHidden(hidden); }
QString TagPopDefaultWidget::resultText() const { return m_resultLabel->text(); }
// isHidden() reports the label's own hide flag, so the answer holds even while this widget is not
// shown; isVisible() would be false then.
bool TagPopDefaultWidget::isResultHidden() const { return m_resultLabel->isHidden(); }
bool TagPopDefaultWidget::isTipsHidden() const { return m_tipsLabel->isHidden(); }
