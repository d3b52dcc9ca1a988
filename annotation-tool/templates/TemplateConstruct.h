#pragma once

#include "TemplateManager.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

// The modal dialog "创建模板" in which the user turns the selected shapes of a
// canvas into a shape template: its English and Chinese names and, row by
// row, each shape's type and property page. Rows can be removed, inserted and
// exchanged; OK checks the names and hands the template to the store.
class TemplateConstruct : public QDialog
{
    Q_OBJECT

public:
    explicit TemplateConstruct(QWidget *parent = nullptr);

    // Creates the row button groups and the connections; false when one fails.
    bool Init();
    // Fills the rows from the template; the k-th target ID belongs to row k.
    // False, after a message, without shape captions or property pages.
    bool SetTemplateInfo(const ShapeTemplate &shapeTemplate, QList<int> &lstTargetID);

    // For the canvas's tests and screens: the shown rows and their targets.
    int RowCount() const { return m_nRowCount; }
    QList<int> TargetIDs() const { return m_lstTargetID; }

signals:
    void Sig_NewTemplateConstruct(QList<int> &lstTargetID);

public slots:
    void On_BtnOkClicked();
    void On_BtnCancelClicked();
    void On_BtnGroupUpClicked(int nIndex);
    void On_BtnGroupSubClicked(int nIndex);
    void On_BtnGroupDownClicked(int nIndex);
    void On_BtnGroupAddClicked(int nIndex);
    void On_LstShapeText(QStringList &lstShapeText);

private:
    QPushButton *ShowRowButton(QButtonGroup *group, int id, const QString &text, int gridRow, int column);
    void HideRowButton(QButtonGroup *group, int id);
    QComboBox *ShowRowBox(QList<QComboBox *> &boxes, int row, const QStringList &items, int column);
    void HideRowBox(QList<QComboBox *> &boxes, int row);
    void MakeLastRow(int n);
    void CopyRow(int to, int from);
    void ExchangeRows(int k);

    QLineEdit *m_pLineName = nullptr;
    QLineEdit *m_pLineDescript = nullptr;
    QPushButton *m_pBtnAdd = nullptr;
    QPushButton *m_pBtnOk = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
    QGridLayout *m_pGLayout = nullptr;

    QStringList m_lstShapeText;
    QList<QComboBox *> m_lstTypeBoxes;
    QList<QComboBox *> m_lstPageBoxes;
    QButtonGroup *m_pGroupUp = nullptr;
    QButtonGroup *m_pGroupSub = nullptr;
    QButtonGroup *m_pGroupDown = nullptr;
    QButtonGroup *m_pGroupAdd = nullptr;
    int m_nRowCount = 0;
    int m_nRowsMade = 0;
    QList<int> m_lstTargetID;
    QMap<int, QMap<int, QList<TemplatePoint>>> m_mapRowVertex;
};
