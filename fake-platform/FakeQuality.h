#pragma once

#include <QJsonObject>

struct FakeDataSet;
struct FakeDataSetContent;

// The platform's quality diagnosis ("图像诊断") of a data set, made from its
// files and their marks as they stand: the report ("diagnoseReport") of the
// quality results, with the five distributions the statistics board draws.
//
// - "img_resolution": [["<width>*<height>", count], ...] over every file
//   (a video: its frame size);
// - "img_wh": {"<range>": count} of the files' width / height;
// - "obj_ratio", "obj_wh_ratio": {"<range>": count} of each marked target's
//   share of its picture's area and its width / height;
// - "boxesdense": {"<range>": count} of the targets on each picture that
//   holds any (a video: on each marked frame).
//
// Targets are the boxes of marked files (not those waiting for
// confirmation): detection, mixed, quadrilateral, OCR and comparison marks,
// and the behaviour boxes of videos; classification marks have none. Range
// keys sort in their order as texts ("0-0.01", "0.01-0.05", ..., ">10"),
// the order in which the client lists them.
QJsonObject fakeQualityReport(const FakeDataSet& dataSet, const FakeDataSetContent& content);
