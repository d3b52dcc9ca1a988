#pragma once

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QList>
#include <QModelIndex>
#include <QWidget>

#include <vector>

class CPictureTabPager;
class MarkWidget;
class QStandardItemModel;

namespace Lumafold {
class CLabel;
class CPrimaryButton;
class CPushButton;
class CTreeView;
}

// The page on which the user checks the marks automatic marking proposed for
// the pictures waiting for confirmation, corrects them and saves them picture
// by picture: a thumbnail strip on top, the picture with its marks on the
// left, the data set's tags, a no-target switch and "确认" on the right.
class confirmAutoMarkResult : public QWidget
{
    Q_OBJECT
public:
    explicit confirmAutoMarkResult(QWidget *parent = nullptr);
    ~confirmAutoMarkResult() override;

    // Loads the handed-over pictures of a data set and shows the clicked one
    // (clickPartID counts from 1).
    void showAutoMarkResult(int clickPartID, QList<DownloadPicInfo> localDownloadPicList, int localDatasetID);

    // Read access for tests.
    int currentPictureIndex() const { return m_currentIndex; }
    int currentPageNumber() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }
    const std::vector<_DownloadPicInfo_> &pictures() const { return m_pictures; }
    CPictureTabPager *pager() const { return m_pager; }
    MarkWidget *markTool() const { return m_markTool; }
    Lumafold::CTreeView *tagTree() const { return m_treeView; }
    QStandardItemModel *tagModel() const { return m_tagModel; }
    Lumafold::CPushButton *targetButton() const { return m_targetBtn; }
    Lumafold::CPrimaryButton *confirmButton() const { return m_confirmBtn; }

signals:
    void getPrePagePic();
    void getNextPagePic();

public slots:
    void SlotPrePic();
    void SlotNextPic();
    void SlotPrePagePic();
    void SlotNextPagePic();
    void SlotShowAppointIndexPicture(int iPicIndex);

private slots:
    void TreeViewClicked(QModelIndex index);
    void slotsTargetBtnClicked();
    void confirmMarkResult();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void initWidget();
    void initTreeView();
    void initTagTree();
    void fillOneLevelTags(const std::vector<_BasicTag_> &tags);
    void fillThreeLevelTags(const std::vector<_BlendOfBlendTag_> &tags);
    bool isNoTargetPicture(const _DownloadPicInfo_ &picture) const;
    void showSuccessTip(const QString &text);
    void showFailTip(const QString &text);
    void showToast(const QString &text, int state);
    void placeChildren();

    std::vector<_DownloadPicInfo_> m_pictures;
    int m_currentIndex = -1;
    int m_currentPage = -1;
    int m_pageCount = -1;
    _DataSetVerInfo_ m_dataSet;
    QStandardItemModel *m_tagModel = nullptr;
    bool m_noTarget = false;
    CPictureTabPager *m_pager = nullptr;
    MarkWidget *m_markTool = nullptr;

    QWidget *m_background = nullptr;
    Lumafold::CLabel *m_titleLabel = nullptr;
    Lumafold::CPushButton *m_targetBtn = nullptr;
    Lumafold::CTreeView *m_treeView = nullptr;
    Lumafold::CPrimaryButton *m_confirmBtn = nullptr;
};
