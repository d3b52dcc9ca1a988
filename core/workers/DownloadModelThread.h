#pragma once

#include <QObject>
#include <QRunnable>
#include <QString>

#include <string>

// One model package export: asks the platform for the package's address and
// description, downloads the package into a folder of its own below the
// program folder, packs it with its description "1.json" into a zip archive
// (7za, started with an argument list) and moves the archive into the folder
// the user chose. Every step is checked; the job reports exactly once.
class DownloadModelThread : public QObject, public QRunnable
{
    Q_OBJECT

public:
    static constexpr long long kMinPackageBytes = 40960;  // this size or less is an error page or nothing
    static constexpr int kInfoTries = 3;

    explicit DownloadModelThread(QObject* parent = nullptr);

    void setParam(int taskId, long modelId, long versionId, int algType, std::string saveFolder);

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
    void signalDownloadModelFinish(int taskId, bool ok, QString message);

private:
    QString work();
    bool isPackageValid(const QString& path) const;
    bool packModel(const QString& folder, const QString& name, QString& archive) const;

    int m_taskId = -1;
    long m_modelId = -1;
    long m_versionId = -1;
    int m_algType = -1;
    std::string m_saveFolder;
};
