#pragma once

#include "hub/widgets/CMaskingWidget.h"

namespace Lumafold {
class CPrimaryButton;
}

// The cover of a picture thumbnail: the grey cover with a delete button.
class CPictureMaskWidget : public CMaskingWidget
{
    Q_OBJECT

public:
    explicit CPictureMaskWidget(QWidget *parent = nullptr);

    // The delete button the picture and video covers share, made on the cover.
    static Lumafold::CPrimaryButton *createDeleteButton(CMaskingWidget *cover);

signals:
    void signalDelteBtnClicked();
    void signalFrameClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    Lumafold::CPrimaryButton *m_pDeleteBtn = nullptr;
};
