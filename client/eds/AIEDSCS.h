#pragma once

#include <QWidget>

class CEDSIntroductionDlg;
class CEDSNavigationBar;
class CEDSPrimaryWidget;
class QStackedWidget;
namespace Lumafold {
class CIconPushButton;
class CLabel;
}

// The enterprise data service window: its own title bar, the material-kind
// navigation on the left and the workspace of the chosen kind on the right.
class AIEDSCS : public QWidget
{
    Q_OBJECT
public:
    explicit AIEDSCS(QWidget *parent = nullptr);
    ~AIEDSCS() override;

    CEDSNavigationBar *navigationBar() const { return m_nav; }
    CEDSPrimaryWidget *workspace() const { return m_primaryWidget; }
    CEDSIntroductionDlg *introductionDialog() const { return m_introduceDlg; }
    Lumafold::CIconPushButton *returnButton() const { return m_returnButton; }

    // The title and description of a kind by its navigation index; empty
    // for an index outside the five kinds.
    static QString kindTitle(int index);
    static QString kindDescription(int index);

signals:
    void signalSwitchToMainPage();
    void switchToEDSSingleUI(QString typeNameInfo, QString concreteInfo);
    void signalFromEDSToHome();

public slots:
    void changeTitleBarText(int Index);
    void returnToMainPage();
    void closeEDSIntroduceDia();
    // The visit is over (the return, a logout): the instruction dialog goes,
    // and the next visit shows it again.
    void endVisit();

private slots:
    void NavgationIndexChanged(int preIndex, int Index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    void initPage();

    Lumafold::CIconPushButton *m_returnButton = nullptr;
    Lumafold::CLabel *m_titleLabel = nullptr;
    CEDSNavigationBar *m_nav = nullptr;
    QStackedWidget *m_stack = nullptr;
    CEDSPrimaryWidget *m_primaryWidget = nullptr;
    CEDSIntroductionDlg *m_introduceDlg = nullptr;
    bool m_introduceShown = false;
};
