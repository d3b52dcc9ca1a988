#pragma once

#include <QObject>
#include <QRunnable>
#include <QString>

#include <atomic>
#include <memory>
#include <string>

// One model package export: asks the platform for the package's address and
// description, downloads the package into a folder of its own below the
// program folder, packs it with its description "1.json" into a zip archive
// (7za, started with an argument list) and moves the archive into the folder
// the user chose. Every step is checked; the job reports exactly once. A set
// stop flag ends the job at its next step (the transfer and the packer at
// once) and removes everything it wrote.
class DownloadModelThread : public QObject, public QRunnable
{
    Q_OBJECT

public:
    static constexpr long long kMinPackageBytes = 40960;  // this size or less is an error page or nothing
    static constexpr int kInfoTries = 3;

    explicit DownloadModelThread(QObject* parent = nullptr);

    void setParam(int taskId, long modelId, long versionId, int algType, std::string saveFolder);
    void setStopFlag(std::shared_ptr<std::atomic<bool>> stop) { m_stop = std::move(stop); }

    void run() override;

    // The package name: local time (yyyyMMddhhmmss), the sequence number,
    // the model's name, the platform word, the version text and the model
    // kind word; made one plain file name of at most 200 bytes.
    static QString packageName(const QString& stamp, int sequence, const std::string& modelName, int platform,
                               const std::string& version, const QString& kindWord);
    static QString platformWord(int platform);
    static QString kindWord(int modelType, int mixedSubKind);
    // A name from the platform as one file name component.
    static QString safeComponent(const QString& text);
    // Where 7za is looked for; tests point it elsewhere.
    static void setPackProgram(const QString& program);

signals:
    // packagePath: the archive in the chosen folder after a success.
    void signalDownloadModelFinish(int taskId, bool ok, QString message, QString packagePath);

private:
    QString work();
    bool stopped() const { return m_stop && m_stop->load(); }
    bool isPackageValid(const QString& path) const;
    bool packModel(const QString& folder, const QString& name, QString& archive) const;

    int m_taskId = -1;
    long m_modelId = -1;
    long m_versionId = -1;
    int m_algType = -1;
    std::string m_saveFolder;
    std::shared_ptr<std::atomic<bool>> m_stop;
    QString m_packagePath;
};
