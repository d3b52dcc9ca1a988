#pragma once

#include "CoreEnums.h"

#include <QObject>
#include <QProcess>
#include <QString>

#include <string>

struct _DataSetTagInfo_;

// The hand-off to the annotation tool: writes the tool's tag configuration
// into its folder "Marquell/" below the program folder, starts the tool
// there and, when it ends, reports the annotation file of the last folder or
// file the user worked on.
class ConfigMarquell : public QObject
{
    Q_OBJECT

public:
    explicit ConfigMarquell(QObject *parent = nullptr);
    ~ConfigMarquell() override;

    // Writes "shape_type.txt", "Config/AlgorithmEvent.xml" and one property
    // page per tag. False with the error text for a set without tags or files
    // that cannot be written, false without text for kinds the tool does not
    // mark; true with a warning text for a two-level set with a first-level
    // tag that has no second-level tag.
    bool configTag(const _DataSetTagInfo_ &tags, MARKTYPE shape, std::string &error);
    // Starts the tool unless it is starting or running; false when it cannot
    // be started.
    bool openMarquell();
    bool isRunning() const;
    // Ends a running tool without reporting anything.
    void stop();

    // The annotation file that belongs to the content of "prev_open_path.txt"
    // (line 1 the last folder, line 2 the last file): the one that exists,
    // the newer when both do; empty when none does.
    static QString markFileOf(const QByteArray &prevOpenPath);

    // The tool's folder: the program folder's "Marquell", without a final "/".
    static QString toolFolder();

signals:
    void MarkFilePathSignal(QString path);
    // The tool's process has ended, after MarkFilePathSignal when it left an
    // annotation file and alone when it did not.
    void MarquellFinished();

private:
    void onFinished();

    QProcess *m_process = nullptr;
};
