/*
 * Lists a data set's tags with their picture counts in a two-column table. setDataSetID() fetches
 * the record and its tags and passes them to showTags(), which empties the model, sets the table
 * up again and adds the rows through addRow(). The count is a model item, while the name is a cell
 * widget laid over an empty item, because it needs an indentation.
 */
#include "hub/widgets/showTipsPicureNumberWidget.h"

#include "ui_showTipsPicureNumberWidget.h"

#include "hub/CDataCenter.h"
#include "hub/widgets/TableTipsNameIndexWidget.h"

#include "CHeaderView.h"
#include "CTableView.h"

#include <QStandardItemModel>

showTipsPicureNumberWidget::showTipsPicureNumberWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::showTipsPicureNumberWidget)
{
    m_ui->setupUi(this);
    setupTable();
}

showTipsPicureNumberWidget::~showTipsPicureNumberWidget() = default;

void showTipsPicureNumberWidget::setupTable()
{
    // Made once and then reused, so a pointer got from model() stays valid when other tags are
    // shown.
    if (!m_model)
        m_model = new QStandardItemModel(this);
    Lumafold::CTableView *table = m_ui->showTipsPicNumTableView;
    table->setModel(m_model);
    m_model->setColumnCount(2);
    m_model->setHorizontalHeaderLabels({tr("标签名称"), tr("图片数量")});
    table->setColumnWidth(0, 306);
    table->setColumnWidth(1, 100);
    // The name takes what the count leaves, so that no empty column follows.
    if (QHeaderView *header = table->header()) {
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        header->setSectionResizeMode(1, QHeaderView::Fixed);
    }
    table->showGridLine(true);
    table->setAlternatingRowColors(false);
}

bool showTipsPicureNumberWidget::isFlatKind(DATASET_TYPE type, DATASET_BIRD_TYPE birdType)
{
    // A blend set is flat only with the detection subtype; a kind not named here is shown from
    // blendTags as a tree.
    return (type == DATASET_BLEND && birdType == BIRD_TYPE_BLEND_DETECTION) || type == DATASET_SINGLE_CLASSIFY ||
           type == DATASET_DETECTION;
}

void showTipsPicureNumberWidget::setDataSetID(int dataSetId)
{
    CDataCenter *center = CDataCenter::instance();
    _DataSetVerInfo_ dataSet;
    if (!center->getDataSetByID(dataSetId, dataSet))
        return;
    _DataSetTagInfo_ tags;
    center->getDataSetTag(dataSet, tags, true);
    showTags(tags, center->getDataSetType(), center->getDataSetBirdType());
}

void showTipsPicureNumberWidget::showTags(const _DataSetTagInfo_ &tags, DATASET_TYPE type,
                                          DATASET_BIRD_TYPE birdType)
{
    // clear() removes the columns and header labels along with the rows, so setupTable() has to
    // run again before rows are added.
    m_model->clear();
    setupTable();
    if (isFlatKind(type, birdType)) {
        for (const _BasicTag_ &tag : tags.basicTags)
            addRow(0, tag.tagName, tag.fileNum);
        return;
    }
    // Parents come before their children. One top tag with two sub-tags of three labels each gives
    // 1 + 2 + 6 = 9 rows.
    for (const _BlendOfBlendTag_ &top : tags.blendTags) {
        addRow(0, top.tagName, top.fileNum);
        for (const _ClassifyOfBlendTag_ &tag : top.tags) {
            addRow(kSubTagIndent, tag.tagName, tag.fileNum);
            for (const _BasicTag_ &label : tag.items)
                addRow(kLabelIndent, label.tagName, label.fileNum);
        }
    }
}

void showTipsPicureNumberWidget::addRow(int indent, const std::string &name, int count)
{
    // The name item stays without text, since the cell widget set below shows the name; text here
    // would be drawn beneath it.
    m_model->appendRow({new QStandardItem, new QStandardItem(QString::number(count))});
    Lumafold::CTableView *table = m_ui->showTipsPicNumTableView;
    auto *cell = new TableTipsNameIndexWidget(table);
    cell->setMinimumWidth(100);
    cell->setFixedHeight(32);
    cell->setTipsName(indent, QString::fromStdString(name));
    // Needs the row appended above: the index of the last row exists only after that.
    table->setIndexWidget(m_model->index(m_model->rowCount() - 1, 0), cell);
}
