#pragma once

#include <QDialog>
#include <QList>

class QPushButton;
class QSlider;
class QTreeWidget;
class QTreeWidgetItem;

// The floating, half-transparent list of the templates placed on the
// canvases: a row per placed template (its ID and Chinese name) and under it
// a row per shape (the ID of the shape's target and the type's name).
// Clicking a row asks for its targets to be selected.
class TemplateInfoList : public QDialog
{
    Q_OBJECT

public:
    explicit TemplateInfoList(QWidget *parent = nullptr);
    ~TemplateInfoList() override;

    bool InitTemplateInfoList();

    QTreeWidget *Tree() const { return m_pTreeWidget; }

signals:
    void Sig_SelectLstTargetID(QList<int> &lstTargetID);

public slots:
    void On_BtnTreeVisionClicked();
    void On_SliderTreeAlphaValueChanged(int nVal);
    void On_ItemClicked(QTreeWidgetItem *pItemClick);
    void On_ItemExpanded(QTreeWidgetItem *pItemCurr);
    bool On_InfoListAddTemplate(int nTemplateID, int nTemplateIndex);
    void On_InfoListDeleteTemplate(int nTemplateID);
    void On_InfoListUpdateShape(int nTemplateID, int nShapeIndex, int nTargetID);
    void On_InfoListExpandTemplate(int nTemplateID);

private:
    QTreeWidgetItem *FindTemplateRow(int nTemplateID) const;
    static void SetShapeTarget(QTreeWidgetItem *pShapeRow, int nTargetID, bool bCreating);
    void ApplyTreeVisibility();

    bool m_bTreeVisible = false;
    QList<QTreeWidgetItem *> m_lstTemplateRows;

    QTreeWidget *m_pTreeWidget = nullptr;
    QPushButton *m_pBtnTreeVision = nullptr;
    QSlider *m_pSliderAlpha = nullptr;
};
