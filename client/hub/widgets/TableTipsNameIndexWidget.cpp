/*
 * Shows a tag name behind a gap whose width is the indentation; the name and the gap are stored in
 * the two labels themselves, with no fields beside them.
 */
#include "hub/widgets/TableTipsNameIndexWidget.h"

#include "hub/widgets/WidgetResources.h"

#include "ui_TableTipsNameIndexWidget.h"

TableTipsNameIndexWidget::TableTipsNameIndexWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::TableTipsNameIndexWidget)
{
    initWidgetResources();  // the tag icon before the name
    m_ui->setupUi(this);
}

TableTipsNameIndexWidget::~TableTipsNameIndexWidget() = default;

void TableTipsNameIndexWidget::setTipsName(int indent, const QString &name)
{
    m_ui->TipsNameLabel->setText(name);
    m_ui->label->setFixedWidth(indent);
}

QString TableTipsNameIndexWidget::tipsName() const
{
    return m_ui->TipsNameLabel->text();
}

int TableTipsNameIndexWidget::indent() const
{
    // setFixedWidth() sets the maximum too, so this is the given indent even before a layout has
    // run.
    return m_ui->label->maximumWidth();
}
