#pragma once

#include <QWidget>

class DataSetInheritWidget;
class QProgressBar;
class QVBoxLayout;
namespace Lumafold {
class CSearchComboBox;
}

// The versions panel of a data set, as a fixed sample: version cards and an
// algorithm filter on the left, a version's details, actions and
// inheritance path on the right.
class CDataSetVersionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDataSetVersionWidget(QWidget *parent = nullptr);

    DataSetInheritWidget *inheritWidget() const { return m_inherit; }
    Lumafold::CSearchComboBox *filterBox() const { return m_dataSetBox; }
    QProgressBar *progressBar() const { return m_progressBar; }

private:
    void setupForm();
    QWidget *buildLeftColumn();
    QWidget *buildRightColumn();
    void initUi();
    void initFilters();

    Lumafold::CSearchComboBox *m_dataSetBox = nullptr;
    QVBoxLayout *m_cardColumn = nullptr;
    QProgressBar *m_progressBar = nullptr;
    DataSetInheritWidget *m_inherit = nullptr;
    QList<QWidget *> m_actionButtons;
    QWidget *m_createButton = nullptr;
    QWidget *m_deleteButton = nullptr;
};
