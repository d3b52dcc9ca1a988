/*
 * Shows one name with a colour and two size fields, and keeps the picked colour apart from the
 * applied one. A click on the button changes only the pending colour, which ApplyPendingColor
 * later takes over. The sizes have no members of their own: they live as text in the two edits and
 * are converted on each read.
 */
#include "PaletteWidget.h"

#include "ui_PaletteWidget.h"

#include <QColorDialog>
#include <QRegExp>
#include <QRegExpValidator>

namespace {

QRegExpValidator *digitsOnly(QObject *parent)
{
    return new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$"), Qt::CaseSensitive), parent);
}

} // namespace

PaletteWidget::PaletteWidget(QWidget *parent, const QString &name, unsigned int rgb)
    : QWidget(parent)
    , m_ui(new Ui::PaletteWidget)
    , m_strName(name)
    , m_nRgb(rgb)
{
    m_ui->setupUi(this);
    m_ui->m_pWidthEdit->setValidator(digitsOnly(m_ui->m_pWidthEdit));
    m_ui->m_pHeightEdit->setValidator(digitsOnly(m_ui->m_pHeightEdit));
    m_ui->m_pNameLabel->setText(name + QStringLiteral(" : "));
    m_bConnected = static_cast<bool>(connect(m_ui->m_pColorBtn, SIGNAL(clicked()), this, SLOT(On_ButtonColorClicked())));
    m_appliedColor = QColor::fromRgb(rgb);
    // A value such as 0x0A1EDE has an empty alpha byte; opaque, it is returned as 0xFF0A1EDE.
    m_appliedColor.setAlpha(255);
    m_pendingColor = m_appliedColor;
    PaintButton(m_appliedColor);
}

// Defined here because the scoped pointer needs the complete Ui class to delete it, and the header
// only declares that class.
PaletteWidget::~PaletteWidget() = default;

unsigned int PaletteWidget::ApplyPendingColor()
{
    m_appliedColor = m_pendingColor;
    m_nRgb = m_appliedColor.rgb();
    return m_nRgb;
}

void PaletteWidget::SetMinSize(int width, int height)
{
    m_ui->m_pWidthEdit->setText(QString::number(width));
    m_ui->m_pHeightEdit->setText(QString::number(height));
}

int PaletteWidget::MinWidth() const
{
    // An empty field, or a number too large for an int, gives 0.
    return m_ui->m_pWidthEdit->text().toInt();
}

int PaletteWidget::MinHeight() const
{
    return m_ui->m_pHeightEdit->text().toInt();
}

void PaletteWidget::On_ButtonColorClicked()
{
    const QColor picked = QColorDialog::getColor(m_pendingColor, this, QString());
    // A cancelled dialog returns an invalid colour; the pending one then stays.
    if (!picked.isValid())
        return;
    PaintButton(picked);
    m_pendingColor = picked;
}

void PaletteWidget::PaintButton(const QColor &color)
{
    m_ui->m_pColorBtn->setPalette(QPalette(color));
    // The palette colour shows as the button's background only with auto-fill on and the raised
    // frame off.
    m_ui->m_pColorBtn->setAutoFillBackground(true);
    m_ui->m_pColorBtn->setFlat(true);
}
