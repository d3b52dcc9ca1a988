#pragma once

// The creation pages against the fake platform and the annotation tool's
// stand-in installed in the program folder.

#include "DataSetWorkspaceFixture.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

class CMarkToolHandOff;
class QDialog;

class CreationFixture : public DataSetWorkspaceFixture
{
protected:
    void TearDown() override;

    // The stand-in tool as "Marquell/Marquell" with its plan.
    void installTool(const QJsonObject &plan);
    // A folder below the program folder that the tool "marked": its
    // annotation file is <folder>/Result/<name>.json.
    QString markedFolder(const QString &name);
    // Waits until the tool has ended and its report has been handled.
    bool waitForToolEnd();
    // The tag names of the property pages the tool was configured with.
    QStringList configuredTags() const;
    QByteArray configuredShape() const;

    // Runs `inDialog` on the first visible dialog of the class once it opens
    // (a modal dialog's nested loop keeps the test waiting until then).
    void whenDialogOpens(const char *className, std::function<void(QDialog *)> inDialog);
    static QString toastText(const CMarkToolHandOff *handOff);
    static QString utf8(const char *text) { return QString::fromUtf8(text); }

    QString toolFolder() const;
};
