#pragma once

#include <QWidget>

#include <string>
#include <vector>

class CPictureTableChildPage;

namespace Lumafold {
class CIconPushButton;
}

// A one-row strip of picture thumbnails between a "previous" and a "next"
// arrow. In page mode 1 it pages through its whole list by itself; in any
// other mode the owner pages and the arrows only ask for it. It reports the
// selected picture's index in the whole list.
class CPictureTabPager : public QWidget
{
    Q_OBJECT

public:
    explicit CPictureTabPager(QWidget *parent = nullptr);

    void setPageMode(int mode) { m_nPageMode = mode; }
    void setArrowStyle(int style);
    void setPageSize(int n);
    void setPagerEnabled(bool on);
    void setPicList(const std::vector<std::string> &paths);
    void setCurrentIndex(int index, bool notify);
    void clearPicList();
    void selectPrevPic();
    void selectNextPic();

    int currentPage() const { return m_nCurPage; }
    int pageCount() const { return m_nPageCount; }
    int currentIndex() const;
    CPictureTableChildPage *table() const { return m_pTable; }
    Lumafold::CIconPushButton *prePageButton() const { return m_pPrePageBtn; }
    Lumafold::CIconPushButton *nextPageButton() const { return m_pNextPageBtn; }

signals:
    void changeShowPicIndex(int index);
    void prePage();
    void nextPage();

public slots:
    void HandleChangePicIndex(int index);
    void HandlePrePage();
    void HandleNextPage();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPage();
    void fillCells(int base);
    void updateArrows();

    CPictureTableChildPage *m_pTable = nullptr;
    Lumafold::CIconPushButton *m_pPrePageBtn = nullptr;
    Lumafold::CIconPushButton *m_pNextPageBtn = nullptr;
    std::vector<std::string> m_picList;
    int m_nPageMode = 1;
    int m_nCurInPage = 0;
    int m_nPageSize = 0;
    int m_nTotal = 0;
    int m_nPageCount = 0;
    int m_nCurPage = 0;
    bool m_bPagerEnabled = true;
};
