#pragma once

#include <QWidget>

#include <string>

class QLabel;

// One cell of the picture pager: shows one picture file, scaled to cover the
// cell, and reports presses while it holds a path.
class CPicSelectBtn : public QWidget
{
    Q_OBJECT

public:
    explicit CPicSelectBtn(QWidget *parent = nullptr);

    void setIndex(int index) { m_nIndex = index; }
    int index() const { return m_nIndex; }
    // Loads and shows the picture; false when it cannot be opened or decoded.
    bool setPicPath(std::string path);
    std::string picPath() const { return m_picPath; }
    QLabel *pictureLabel() const { return m_playLabel; }

signals:
    void sigSelectPic(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // 1 shown, 0 cannot be opened (empty picture shown), -1 does not decode.
    int showPicture(const std::string &path);

    QLabel *m_playLabel = nullptr;
    int m_nIndex = -1;
    std::string m_picPath;
};
