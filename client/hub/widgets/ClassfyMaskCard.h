#pragma once

#include <QScopedPointer>
#include <QString>
#include <QWidget>

namespace Ui {
class CSignleSelectCard;
}

// A card of the classification chooser, on the home card's form: picture,
// title, description and a quick-enter bar shown under the pointer. It does
// not grow, has no preview and no pin button.
class ClassfyMaskCard : public QWidget
{
    Q_OBJECT
public:
    explicit ClassfyMaskCard(QWidget *parent = nullptr);
    ~ClassfyMaskCard() override;

    void setTitle(const QString &text);
    QString title() const;
    void setDescription(const QString &text);
    void setUiType(int type) { m_uiType = type; }
    int uiType() const { return m_uiType; }
    void setCardPicture(const QString &objectName, const QString &picture);
    void applyLayout();
    QWidget *quickEnterButton() const;
    QWidget *bottomBar() const;

public slots:
    void SkipBtnClicked();

signals:
    void SignalCreateBtnClicked(int Index);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void initCard();

    QScopedPointer<Ui::CSignleSelectCard> ui;
    QString m_picture;
    QString m_styleName;
    int m_uiType = -1;
};
