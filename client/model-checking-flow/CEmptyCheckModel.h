#pragma once

#include <QWidget>

namespace Lumafold {
class CPrimaryButton;
}

// Shown in place of the start page when no model of the current kind can be
// checked: a picture, "您暂无可用模型，请创建" and the button "创建模型".
class CEmptyCheckModel : public QWidget
{
    Q_OBJECT
public:
    explicit CEmptyCheckModel(QWidget *parent = nullptr);

    QWidget *infoBlock() const { return m_LocalshowInfoPic; }
    Lumafold::CPrimaryButton *createButton() const { return m_pushButton; }

signals:
    void skipToModelCreateWidget();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Keeps the block centred, 40 pixels above the page's middle.
    void placeInfoBlock();

    QWidget *m_LocalshowInfoPic = nullptr;
    Lumafold::CPrimaryButton *m_pushButton = nullptr;
};
