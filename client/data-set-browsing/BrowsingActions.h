#pragma once

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QList>

#include <functional>
#include <string>

class CPlayVideoWidget;
class QString;
class QWidget;
class TalveroCore;

// Actions the data-set list pages share.
namespace BrowsingActions {

// The modal hint before a mark file is chosen; `content` is left out when
// empty. `onConfirm` runs when the user starts the upload.
void showMarkFileTip(QWidget *page, const QString &content, const std::function<void()> &onConfirm);

// Starts uploading a zip of files into the data set: as material, or under
// the classification tag `tagName`. False, with the platform's error, when
// it did not start. Reads the package's listing: never on the GUI thread.
bool uploadZip(TalveroCore &core, const DataSetVerInfo &dataSet, const std::string &path, bool material,
               const std::string &tagName, std::string &error);

// Deletes the file of one record of the data set; tells the outcome in a
// toast over `area`. False when the platform refused it.
bool deleteRecordFile(QWidget *page, QWidget *area, int dataSetId, const std::string &fileId);

// Shows the large viewer on record `number` (1-based) of `records`; null
// when there is no viewer.
CPlayVideoWidget *openInViewer(const DataSetVerInfo &dataSet, int number, const QList<DownloadPicInfo> &records);

} // namespace BrowsingActions
