/*
 * Collects the complete file list of a data set by asking the HTTP client for numbered pages until
 * the reported page count is reached or a page comes back empty.
 */
#include "DataSetFileList.h"

#include "CHttpClient.h"
#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <string>
#include <utility>

namespace {

constexpr int kListPageSize = 50;
constexpr int kListTries = 3;

}  // namespace

bool DataSetFileList::listAll(const _DataSetVerInfo_ &dataSet, std::vector<_DownloadPicInfo_> &files)
{
    CHttpClient *client = CHttpClient::getInstance();
    files.clear();
    for (int page = 1;; ++page) {
        std::vector<_DownloadPicInfo_> slice;
        int total = 0;
        int pages = 1;
        int result = -1;
        for (int attempt = 0; attempt < kListTries && result != 0; ++attempt) {
            // Entries left by a failed try would otherwise appear twice after the next one.
            slice.clear();
            result = client->QueryVideoAPI(dataSet, std::string(), 0, page, kListPageSize, 0, slice, total, pages);
        }
        // Pages read so far stay in files, so the list is complete only on true.
        if (result != 0)
            return false;
        for (_DownloadPicInfo_ &file : slice) {
            file.dataSetID = dataSet.dataSetID;
            files.push_back(std::move(file));
        }
        if (slice.empty() || page >= pages)
            return true;
    }
}
