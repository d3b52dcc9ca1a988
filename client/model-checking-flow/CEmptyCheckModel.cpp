/*
 * Builds one fixed notice block, a picture over a line of text over a button, and keeps it placed
 * by hand in a page whose size changes. The constructor fills the block once; from then on a
 * resize only moves it. A press of the button leaves the page as its signal
 * skipToModelCreateWidget, and what follows is up to the receiver.
 */
#include "model-checking-flow/CEmptyCheckModel.h"

#include "model-checking-flow/CheckFlowResources.h"

#include "CPrimaryButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CEmptyCheckModel::CEmptyCheckModel(QWidget *parent)
    : QWidget(parent)
{
    initCheckFlowResources();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CEmptyCheckModel"));
    resize(918, 490);
    setWindowTitle(tr("CEmptyCheckModel"));
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // the white one below show.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#CEmptyCheckModel\n{\n\tbackground-color: rgb(255, 255, 255);\n}\n"));

    m_LocalshowInfoPic = new QWidget(this);
    m_LocalshowInfoPic->setObjectName(QStringLiteral("m_LocalshowInfoPic"));
    // Only the size lasts: placeInfoBlock moves the block at the end of the constructor.
    m_LocalshowInfoPic->setGeometry(253, 136, 412, 324);
    auto *column = new QVBoxLayout(m_LocalshowInfoPic);
    column->setSpacing(0);
    column->setContentsMargins(11, 11, 11, 11);

    auto centred = [](QWidget *widget) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addStretch(1);
        row->addWidget(widget);
        row->addStretch(1);
        return row;
    };
    auto *picture = new QLabel(m_LocalshowInfoPic);
    picture->setObjectName(QStringLiteral("label"));
    picture->setFixedSize(286, 239);
    picture->setStyleSheet(QStringLiteral("border-image: url(:/picture/Resources/picture/NoModelPic.png);"));
    column->addLayout(centred(picture));
    column->addSpacerItem(new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *text = new QLabel(tr("您暂无可用模型，请创建"), m_LocalshowInfoPic);
    text->setObjectName(QStringLiteral("label_2"));
    text->setFixedSize(316, 24);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei UI;\nfont-size: 16px;\ncolor: rgba(0,0,0,0.90);\n"
                                       "text-align: center;\nline-height: 24px;"));
    column->addLayout(centred(text));
    column->addSpacerItem(new QSpacerItem(20, 17, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_pushButton = new Lumafold::CPrimaryButton(m_LocalshowInfoPic);
    m_pushButton->setObjectName(QStringLiteral("pushButton"));
    m_pushButton->setFixedSize(96, 32);
    m_pushButton->setText(tr("创建模型"));
    column->addLayout(centred(m_pushButton));

    connect(m_pushButton, &QPushButton::clicked, this, &CEmptyCheckModel::skipToModelCreateWidget);
    m_pushButton->showHoverCursor(true);
    placeInfoBlock();
}

void CEmptyCheckModel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeInfoBlock();
}

void CEmptyCheckModel::placeInfoBlock()
{
    QRect block(QPoint(0, 0), m_LocalshowInfoPic->size());
    // For the starting page of 918 x 490 the middle is (458, 244), raised to (458, 204), which
    // puts the block of 412 x 324 at (253, 43).
    block.moveCenter(QPoint(rect().center().x(), rect().center().y() - 40));
    m_LocalshowInfoPic->setGeometry(block);
}
