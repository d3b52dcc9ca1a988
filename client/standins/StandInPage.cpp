/*
 * Builds a title label above a view label and paints the page's own background. The title is set
 * at construction, while derived pages replace the view label's text through setViewText, so it
 * holds the latest request and no history. Both getters read the labels themselves, so there is no
 * second copy to keep in step.
 */
#include "StandInPage.h"

#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

StandInPage::StandInPage(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->setSpacing(12);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("standInTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size:18px;font-weight:500;color:rgba(0,0,0,0.90);"));
    m_view = new QLabel(this);
    m_view->setObjectName(QStringLiteral("standInView"));
    m_view->setStyleSheet(QStringLiteral("font-size:14px;color:rgba(0,0,0,0.40);"));
    m_view->setWordWrap(true);
    layout->addWidget(m_title);
    layout->addWidget(m_view);
    // The stretch takes the spare height and keeps both labels at the top.
    layout->addStretch(1);
}

QString StandInPage::title() const
{
    return m_title->text();
}

QString StandInPage::viewText() const
{
    return m_view->text();
}

void StandInPage::setViewText(const QString &text)
{
    m_view->setText(text);
}

void StandInPage::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass does not draw style sheet backgrounds by itself, so the style is asked to
    // paint them here.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
