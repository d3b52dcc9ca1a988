#pragma once

#include "CPopoverDialog.h"
#include "CheckDefine.h"

#include <QList>
#include <QPointer>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

namespace Ui {
class CShowUploadFailedStatisticsTableWidget;
}

namespace Lumafold {
class CCheckBox;
class CHeaderView;
class CLinkButton;
}  // namespace Lumafold

class QPushButton;
class QStandardItemModel;

// The outcome of uploading local videos for a video model check: a summary
// line with the numbers uploaded and failed, and one row per video whose
// result column can be filtered through a pop-over on its header.
class CShowUploadFailedStatisticsTableWidget : public QWidget
{
    Q_OBJECT

public:
    // Which results the table shows.
    enum UploadResultFilter : int
    {
        FILTER_SUCCEEDED = 0,
        FILTER_FAILED = 1,
        FILTER_UNKNOWN = 2,
        FILTER_ALL = 3
    };

    explicit CShowUploadFailedStatisticsTableWidget(QWidget *parent = nullptr);
    ~CShowUploadFailedStatisticsTableWidget() override;

    void setUploadResultList(const QList<_CheckVideoUploadResult_> &results);
    // The name other screens use for the same call.
    void setUploadResult(const QList<_CheckVideoUploadResult_> &results) { setUploadResultList(results); }

    // The summary text for the counts.
    static QString summaryText(int succeeded, int failed);

    // For tests and hosts: the filter as it stands and the parts of the pop-over.
    int filterState() const { return m_filterState; }
    QString summary() const;
    QStandardItemModel *model() const { return m_model; }
    QPushButton *filterButton() const;
    Lumafold::CPopoverDialog *filterPopover() const { return m_popover; }
    Lumafold::CCheckBox *filterCheckBox(int filter) const;
    QPushButton *confirmButton() const;
    QPushButton *resetButton() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setupTable();
    void fillRows();
    void createPopover(QPushButton *filterButton);
    void openPopover();
    void onCheckBoxClicked(int filter);
    void applyFilter();
    void resetFilter(bool hidePopover);
    void colourFilterButton();
    static QList<_CheckVideoUploadResult_> filterByResult(const QList<_CheckVideoUploadResult_> &results,
                                                         const QString &pattern);

    QScopedPointer<Ui::CShowUploadFailedStatisticsTableWidget> m_ui;
    QStandardItemModel *m_model = nullptr;
    Lumafold::CHeaderView *m_headerView = nullptr;
    QPointer<Lumafold::CPopoverDialog> m_popover;
    int m_filterState = FILTER_ALL;
    Lumafold::CCheckBox *m_checkBoxes[3] = {nullptr, nullptr, nullptr};
    Lumafold::CLinkButton *m_confirmButton = nullptr;
    Lumafold::CLinkButton *m_resetButton = nullptr;
    QList<_CheckVideoUploadResult_> m_allResults;
    QList<_CheckVideoUploadResult_> m_shownResults;
};
