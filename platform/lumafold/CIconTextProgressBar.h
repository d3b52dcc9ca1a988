#pragma once

// A thin rounded progress bar. Its filled part takes the colour of the
// m_roundColor property ("qproperty-m_roundColor: #3569F4;" in style
// sheets); a custom text, once set, replaces the percentage (empty: none).

#include <QColor>
#include <QProgressBar>

namespace Lumafold {

class CIconTextProgressBar : public QProgressBar
{
    Q_OBJECT
    Q_PROPERTY(QColor m_roundColor READ roundColor WRITE setRoundColor)

public:
    explicit CIconTextProgressBar(QWidget *parent = nullptr);

    // Thickness of the drawn bar in pixels.
    void setWidth(int px);
    int barWidth() const { return m_barWidth; }
    void setCustomText(const QString &text);
    QString customText() const { return m_customText; }

    QColor roundColor() const { return m_roundColor; }
    void setRoundColor(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_roundColor = QColor(0x35, 0x69, 0xF4);
    QColor m_trackColor = QColor(0xE4, 0xE7, 0xF3);
    QString m_customText;
    bool m_hasCustomText = false;
    int m_barWidth = 4;
};

} // namespace Lumafold
