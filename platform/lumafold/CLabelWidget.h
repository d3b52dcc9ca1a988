#pragma once

// A closable label chip: two texts side by side and a close button. A click
// on the close button reports the chip; the chip never deletes itself.

#include <QColor>
#include <QFrame>

namespace Lumafold {

class CLabel;
class CPushButton;

class CLabelWidget : public QFrame
{
    Q_OBJECT

public:
    enum ColorMode { ThemeColorMode = 1, CustomColorMode = 2 };

    explicit CLabelWidget(QWidget *parent = nullptr);

    // 2: texts and border in the custom colour; other values: the theme's.
    void setColorMode(int mode);
    void setCustomColor(const QColor &colour);
    void setLabelText(const QString &first, const QString &second);
    // The second text.
    QString labelContent() const { return m_second; }
    QString labelFirstText() const { return m_first; }
    void setClosable(bool closable);
    bool isClosable() const;
    CPushButton *closeButton() const { return m_closeBtn; }

signals:
    void sigLabelWidgetClose(Lumafold::CLabelWidget *self);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColour();

    CLabel *m_firstLabel = nullptr;
    CLabel *m_secondLabel = nullptr;
    CPushButton *m_closeBtn = nullptr;
    QString m_first;
    QString m_second;
    QColor m_customColour = QColor(0x35, 0x69, 0xF4);
    int m_colorMode = ThemeColorMode;
};

} // namespace Lumafold
