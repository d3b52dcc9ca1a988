#pragma once

// The small dark bar of the picture display: zoom in, the zoom in percent,
// zoom out and download. It keeps the zoom rate (0.25 to 4.0, doubling or
// halving) and tells the display the new rate; download only asks.

#include <QFrame>

class QLabel;
namespace Lumafold {
class CIconPushButton;
class CIconTextPushButton;
}

class CPictureOptWidget : public QFrame
{
    Q_OBJECT
public:
    explicit CPictureOptWidget(QWidget *parent = nullptr);

    // Back to 100% without a signal (every newly loaded picture).
    void resetZoom();
    float zoomRate() const { return m_rate; }

signals:
    void signalEnlargeRate(float fRate);
    void signalDownloadPic();

private slots:
    void SlotClickEnlarge();
    void SlotClickShrink();
    void SlotDownloadPic();

private:
    void showRate();

    float m_rate = 1.0f;
    Lumafold::CIconPushButton *m_largeBtn = nullptr;
    QLabel *m_label = nullptr;
    Lumafold::CIconPushButton *m_shrinkBtn = nullptr;
    Lumafold::CIconTextPushButton *m_downloadBtn = nullptr;
};
