/*
 * Lays out a fixed picture, a line of text and a button as a centred column, and forwards the
 * button's click as the widget's own signal. Everything is built once in the constructor and
 * nothing changes afterwards; whoever listens to the signal decides what happens next.
 */
#include "eds/EDSNODataSetWidget.h"

#include "eds/EdsResources.h"

#include "CPrimaryButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

EDSNODataSetWidget::EDSNODataSetWidget(QWidget *parent)
    : QWidget(parent)
{
    // Comes before the first ":/picture" path, because Qt finds such a path only once its resource
    // is registered.
    initEdsResources();
    setObjectName(QStringLiteral("EDSNODataSetWidget"));
    resize(783, 493);
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#EDSNODataSetWidget\n{\nbackground-color: rgb(255, 255, 255);\n}\n"));
    setWindowTitle(QStringLiteral("EDSNODataSetWidget"));

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    // The column sits in the middle cell. The side spacers are on different rows but still stretch
    // columns 0 and 2 evenly, and the Expanding bottom spacer takes spare height ahead of the
    // Preferred top one.
    grid->addItem(new QSpacerItem(20, 121, QSizePolicy::Minimum, QSizePolicy::Preferred), 0, 1);
    grid->addItem(new QSpacerItem(234, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    grid->addItem(new QSpacerItem(233, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 2);
    grid->addItem(new QSpacerItem(20, 68, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 1);

    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    // Each call appends a row to the column, so the order of the calls is the order from top to
    // bottom.
    auto centred = [column](QWidget *widget, const char *name) {
        auto *row = new QHBoxLayout;
        row->setObjectName(QString::fromLatin1(name));
        row->setSpacing(6);
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        row->addWidget(widget);
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        column->addLayout(row);
    };

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("label"));
    picture->setFixedSize(286, 239);
    picture->setStyleSheet(QStringLiteral("border-image: url(:/picture/Resources/picture/NoModelPic.png);"));
    centred(picture, "horizontalLayout_3");
    column->addItem(new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *text = new QLabel(tr("您暂无数据集查看，请创建"), this);
    text->setObjectName(QStringLiteral("label_2"));
    text->setFixedSize(316, 24);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei UI;\nfont-size: 16px;\ncolor: rgba(0,0,0,0.90);\n"
                                       "text-align: center;\nline-height: 24px;"));
    centred(text, "horizontalLayout");
    column->addItem(new QSpacerItem(20, 17, QSizePolicy::Minimum, QSizePolicy::Fixed));

    m_button = new Lumafold::CPrimaryButton(this);
    m_button->setObjectName(QStringLiteral("pushButton"));
    m_button->setText(tr("创建数据集"));
    m_button->setFixedSize(96, 32);
    centred(m_button, "horizontalLayout_2");
    grid->addLayout(column, 1, 1, 2, 1);

    m_button->showHoverCursor(true);
    // Signal to signal: Qt drops the bool of clicked, as the target takes no argument.
    connect(m_button, &QPushButton::clicked, this, &EDSNODataSetWidget::SwitchToDataSetCreateWidget);
}
