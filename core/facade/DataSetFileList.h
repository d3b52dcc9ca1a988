#pragma once

#include <vector>

struct _DataSetVerInfo_;
struct _DownloadPicInfo_;

// The file list of a data set as the platform pages it (the list the picture
// and video pages read), for the facade's sources that need all of it.
namespace DataSetFileList {

// Every file of the data set, page by page, each page tried up to three
// times; false when a page could not be read.
bool listAll(const _DataSetVerInfo_ &dataSet, std::vector<_DownloadPicInfo_> &files);

}  // namespace DataSetFileList
