#pragma once

#include <QFrame>

class QImage;

namespace Lumafold {
class CLabel;
}

// One selectable picture of the OCR direction chooser: the picture scaled to
// the frame and centred, a blue frame and a check mark while selected. A
// click flips the mark and reports it.
class OCRDirectionFrame : public QFrame
{
    Q_OBJECT

public:
    explicit OCRDirectionFrame(QWidget *parent = nullptr);
    ~OCRDirectionFrame() override;

    // Keeps a copy scaled to the frame; a missing or null picture changes nothing.
    void setImage(QImage *image);
    const QImage *image() const { return m_image; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

signals:
    void selectTypeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showMark();

    QImage *m_image = nullptr;
    bool m_selected = false;
    Lumafold::CLabel *m_markLabel = nullptr;
};
