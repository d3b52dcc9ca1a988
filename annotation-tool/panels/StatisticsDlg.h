#pragma once

#include "StatisticsResult.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class CalibInfoManager;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class StatisticsItem;

// "统计结果显示": how much has been annotated, over the annotated files of the
// task list (narrowed by checking files, and for one file by ranges of frames
// and target IDs) or over the channel of one play window. The annotation
// store counts; the dialog gathers the request and lays out the rows, which
// it keeps and reuses from one count to the next.
class StatisticsDlg : public QDialog
{
    Q_OBJECT

public:
    // Counts from store, the tool's own when none is given.
    explicit StatisticsDlg(QWidget *parent = nullptr, CalibInfoManager *store = nullptr);
    ~StatisticsDlg() override;

    // From the task list: the full paths of its annotated files.
    void ShowFilesStatistics(QStringList filePaths);
    // From a play window: its media path and channel.
    void ShowChannelStatistics(QString filePath, int channelID);

public slots:
    void On_BtnCountClicked();
    void On_BtnSelectAllClicked();
    void On_BtnSelectInvertClicked();
    void On_ListWidgetItemClicked(QListWidgetItem *pItem);

private:
    void FillFileList();
    QStringList GetCheckedFiles();
    bool CountStatistics(StatisticsResult &info, bool useTypedRanges);
    void ShowStatisticsResult(const StatisticsResult &info);
    void ShowCountResult(bool counted, const StatisticsResult &info);
    void UpdateSectionVisibility();

    CalibInfoManager *m_pStore = nullptr;
    QStringList m_listFilePaths;
    QList<StatisticsItem *> m_listShownItems;
    QList<StatisticsItem *> m_listFreeItems;

    QListWidget *m_pListWidget = nullptr;
    QGroupBox *groupBox = nullptr;
    QWidget *m_pSectionWidget = nullptr;
    QLineEdit *m_pMinIDLineEdit = nullptr;
    QLineEdit *m_pMaxIDLineEdit = nullptr;
    QLineEdit *m_pMinFrameLineEdit = nullptr;
    QLineEdit *m_pMaxFrameLineEdit = nullptr;
    QLabel *lbl_WarningMsg = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QPushButton *m_pBtnCount = nullptr;
    QPushButton *m_pBtnSelectAll = nullptr;
    QPushButton *m_pBtnSelectInvert = nullptr;
};
