#pragma once

#include <QRect>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

class HoverLook;
class QMovie;
class QPropertyAnimation;

namespace Ui {
class CSignleSelectCard;
}

// One model-kind card of the home page: a picture that fills the card, a
// title and a description. Under the pointer it grows from 254 x 302 to
// 264 x 314 and shows "快速进入" and (unless it stands first) "置顶"; the two
// video kinds also play a short preview once per hover.
class CSignleSelectCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSmallWidth = 254;
    static constexpr int kSmallHeight = 302;
    static constexpr int kLargeWidth = 264;
    static constexpr int kLargeHeight = 314;
    static constexpr int kAnimationMs = 200;

    explicit CSignleSelectCard(QWidget *parent = nullptr);
    ~CSignleSelectCard() override;

    void setTitle(const QString &text);
    QString title() const;
    void setDescription(const QString &text);
    QString description() const;
    void setUiType(int type);
    int uiType() const { return m_uiType; }
    void setTopState(bool isTop);
    bool isTop() const { return m_isTop; }
    void setVideoPreview(const QString &path);
    bool hasVideoPreview() const { return m_previewOn; }
    // Home and current geometry both become the present geometry.
    void saveHomeGeometry();
    void storeGeometry() { saveHomeGeometry(); }
    QRect homeGeometry() const { return m_homeGeometry; }
    QRect currentGeometry() const { return m_currentGeometry; }

public slots:
    void SkipBtnClicked();
    void SkipToTopBtnClicked();
    void slotsshowsmallWidget();
    void slotsshowBigWidget();
    void slotsGifFrameChnaged(int frameCountNumber);

signals:
    void SignalCreateBtnClicked(int Index);
    void SignalMoveToTopIndex(int Index);
    void SignalCaredEntered(int Index);
    void SignalCardLeaved();
    void signalshowsmallWidget();
    void signalshowBigWidget();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void initCard();
    void growCard();
    // Scrolls the list holding the card so that `grown` shows whole.
    void revealInScrollArea(const QRect &grown);
    void shrinkCard();
    bool showPreviewLastFrame(const QString &path);
    void playVideoPreview(const QString &path);
    void stopPreviewMovie();

    QScopedPointer<Ui::CSignleSelectCard> ui;
    QPropertyAnimation *m_animation = nullptr;
    HoverLook *m_hover = nullptr;
    QRect m_currentGeometry;
    QRect m_homeGeometry;
    int m_uiType = -1;
    QMovie *m_movie = nullptr;
    QString m_previewPath;
    bool m_previewOn = false;
    bool m_isTop = false;
};
