#pragma once

#include "CModelChoicePage.h"

#include <functional>
#include <string>
#include <vector>

// The "导出模型" tab: the user picks a model of the open kind and one of its
// device versions, and the core downloads that version's package into a
// folder the user chooses, while a wait dialog shows.
class CModelExport : public CModelChoicePage
{
    Q_OBJECT

public:
    // The folder dialog: (parent, caption, start folder) -> folder or "".
    using FolderChooser = std::function<QString(QWidget *, const QString &, const QString &)>;

    explicit CModelExport(QWidget *parent = nullptr);
    ~CModelExport() override;

    void loadModelList();

    // Replaces the folder dialog (tests).
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    Lumafold::CPrimaryButton *exportButton() const { return m_actionButton; }
    const std::vector<_ModelInfo_> &offeredModels() const { return m_models; }
    QString lastFolder() const { return QString::fromStdString(m_lastFolder); }

public slots:
    void SlotChangeModel(const QString &strCurrentData);
    void SlotChangeVersion(const QString &strCurrentData);
    void SlotExport();

private:
    std::string m_lastFolder;
    FolderChooser m_chooseFolder;
};
