#pragma once

#include <QWidget>

#include <array>
#include <string>

class CPicSelectBtn;

// The row of cells of the picture pager (at most 12) with a frame around the
// selected one.
class CPictureTableChildPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxCells = 12;

    explicit CPictureTableChildPage(QWidget *parent = nullptr);

    void setCount(int n);
    int count() const { return m_nCount; }
    void setCellPicture(int i, std::string path);
    void clearCells();
    void setSelectedIndex(int i);
    int selectedIndex() const { return m_nSelected; }
    void setShowSelection(bool show);
    bool showsSelection() const { return m_bShowSelection; }
    CPicSelectBtn *cell(int i) const;

signals:
    void sigchangePicIndex(int index);

public slots:
    void HandleChangePinIndex(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placeCells();

    std::array<CPicSelectBtn *, kMaxCells> m_cells{};
    int m_nCount = -1;
    int m_nSelected = -1;
    bool m_bShowSelection = true;
};
