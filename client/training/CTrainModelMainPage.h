#pragma once

#include <QList>
#include <QScopedPointer>
#include <QWidget>

namespace Ui {
class CTrainModelMainPage;
}

class AICrumb;
class CCreateTrainModelMainPage;
class CTrainModelTableView;
class NOModelTrainWidget;

// The training area of the workspace: the trainings of the current model
// kind, the create-training page, or the no-model state, under a title bar
// with a return button and a breadcrumb while a training is being created.
class CTrainModelMainPage : public QWidget
{
    Q_OBJECT

public:
    enum Page { RecordsPage = 0, CreatePage = 1, NoModelPage = 2 };

    explicit CTrainModelMainPage(QWidget *parent = nullptr);
    ~CTrainModelMainPage() override;

    CTrainModelTableView *recordsPage() const { return m_records; }
    CCreateTrainModelMainPage *createPage() const { return m_create; }
    NOModelTrainWidget *noModelPage() const { return m_noModel; }
    AICrumb *crumb() const;
    QWidget *titleBar() const;
    QWidget *returnButton() const;
    int currentPage() const;
    QList<int> pageHistory() const { return m_pageHistory; }

public slots:
    void slotSelectedTypeChanged();
    void slotsSkipToCreateModelMainPage();
    void slotSwitchToNOTrainModelWidget();

signals:
    void signalChangeTrainChildPage();
    void skipToCreateSetTipsView();
    void SwitchToModelCreateWidget();

private slots:
    void slotsCrumbNodeClicked(int Index);
    void slotsCancelBtnClicked();
    void slotCrumbReturnBtnClicked();

private:
    void initPage();
    bool pushPage(int index);
    void trimCrumb();
    void showTitleBar(bool shown);

    QScopedPointer<Ui::CTrainModelMainPage> m_ui;
    QList<int> m_pageHistory;
    CTrainModelTableView *m_records = nullptr;
    CCreateTrainModelMainPage *m_create = nullptr;
    NOModelTrainWidget *m_noModel = nullptr;
};
