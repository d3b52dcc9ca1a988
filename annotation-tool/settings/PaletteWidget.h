#pragma once

#include <QColor>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

namespace Ui {
class PaletteWidget;
}

// One entity row of the settings dialog: the kind's name, its colour button
// and its minimum box width and height. A colour picked with the button is
// pending until the dialog's options are applied.
class PaletteWidget : public QWidget
{
    Q_OBJECT

public:
    PaletteWidget(QWidget *parent, const QString &name, unsigned int rgb);
    ~PaletteWidget() override;

    QString Name() const { return m_strName; }
    // The pending colour becomes the applied one; its opaque RGB value.
    unsigned int ApplyPendingColor();
    QColor PendingColor() const { return m_pendingColor; }
    QColor AppliedColor() const { return m_appliedColor; }
    void SetMinSize(int width, int height);
    int MinWidth() const;
    int MinHeight() const;

public slots:
    void On_ButtonColorClicked();

private:
    void PaintButton(const QColor &color);

    QScopedPointer<Ui::PaletteWidget> m_ui;
    QString m_strName;
    unsigned int m_nRgb = 0;
    QColor m_appliedColor;
    QColor m_pendingColor;
    bool m_bConnected = false;
};
