#include "ModelChoice.h"

#include "ModelTexts.h"

#include <QComboBox>
#include <QString>

void ModelChoice::fillModels(QComboBox *box, const std::vector<_ModelInfo_> &models)
{
    box->clear();
    for (const _ModelInfo_ &model : models)
        box->addItem(QString::fromStdString(model.modelName), model.modelID);
    box->setCurrentIndex(-1);
}

int ModelChoice::chosenEntry(const QComboBox *box)
{
    const QString text = box->currentText();
    if (text.isEmpty())
        return -1;
    const int current = box->currentIndex();
    if (current >= 0 && box->itemText(current) == text)
        return current;
    return box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

const _ModelInfo_ *ModelChoice::chosenModel(const QComboBox *box, const std::vector<_ModelInfo_> &models)
{
    const int entry = chosenEntry(box);
    if (entry < 0)
        return nullptr;
    const int id = box->itemData(entry, ModelIdRole).toInt();
    for (const _ModelInfo_ &model : models) {
        if (model.modelID == id)
            return &model;
    }
    return nullptr;
}

void ModelChoice::addVersion(QComboBox *box, const _ModelVerInfo_ &version, const QString &applicationType)
{
    box->addItem(modeltexts::versionLabel(version, applicationType), QString::fromStdString(version.version));
    box->setItemData(box->count() - 1, version.versionID, VersionIdRole);
}

const _ModelVerInfo_ *ModelChoice::chosenVersion(const QComboBox *box, const _ModelInfo_ &model)
{
    const int entry = box->currentIndex();
    if (entry < 0)
        return nullptr;
    const int id = box->itemData(entry, VersionIdRole).toInt();
    for (const _ModelVerInfo_ &version : model.versions) {
        if (version.versionID == id)
            return &version;
    }
    return nullptr;
}
