#pragma once

#include "CoreEnums.h"
#include "DataSetDefine.h"

#include <QScopedPointer>
#include <QString>
#include <QWidget>

namespace Ui {
class showTipsPicureNumberWidget;
}

class QStandardItemModel;

// The tags of one data set with the number of pictures under each: flat kinds
// one row per tag, the other kinds their three-level tree flattened into rows
// indented by level (0, 20, 40 pixels).
class showTipsPicureNumberWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSubTagIndent = 20;
    static constexpr int kLabelIndent = 40;

    explicit showTipsPicureNumberWidget(QWidget *parent = nullptr);
    ~showTipsPicureNumberWidget() override;

    // Looks the data set up in the core's cache, asks for its tags with
    // counts from the platform (blocking) and shows them. An unknown id
    // leaves the table as it is.
    void setDataSetID(int dataSetId);
    // The name other screens use for the same call.
    void loadDataSet(int dataSetId) { setDataSetID(dataSetId); }

    // Shows tag information of a data set of the given kinds.
    void showTags(const _DataSetTagInfo_ &tags, DATASET_TYPE type, DATASET_BIRD_TYPE birdType);
    // Whether a data set of these kinds lists flat tags.
    static bool isFlatKind(DATASET_TYPE type, DATASET_BIRD_TYPE birdType);

    QStandardItemModel *model() const { return m_model; }

private:
    void setupTable();
    void addRow(int indent, const std::string &name, int count);

    QScopedPointer<Ui::showTipsPicureNumberWidget> m_ui;
    QStandardItemModel *m_model = nullptr;
};
