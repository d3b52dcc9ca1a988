/*
 * Forwards the button's click as a signal, leaving the action to whoever is connected.
 */
#include "training/NOModelTrainWidget.h"

#include "ui_NOModelTrainWidget.h"

NOModelTrainWidget::NOModelTrainWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::NOModelTrainWidget)
{
    m_ui->setupUi(this);
    // Without this a QWidget subclass would not draw its style sheet background.
    setAttribute(Qt::WA_StyledBackground);
    connect(m_ui->pushButton, &QPushButton::clicked, this, &NOModelTrainWidget::SwitchToModelCreateWidget);
}

NOModelTrainWidget::~NOModelTrainWidget() = default;
