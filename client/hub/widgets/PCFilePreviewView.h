#pragma once

#include "hub/widgets/NormalList.h"

namespace ShareWidget {

// The horizontal, pixel-scrolled list of the file preview strip.
class PCFilePreviewView : public NormalList
{
    Q_OBJECT

public:
    explicit PCFilePreviewView(QWidget *parent = nullptr);

    // Item cells are width + spacing wide and height + spacing high.
    void setItemSize(int width, int height, int spacing);

public slots:
    void onUpdateMoive();

private:
    void applyStyleSheet();

    int m_itemWidth = 82;
    int m_itemHeight = 49;
    int m_spacing = 3;
};

} // namespace ShareWidget
