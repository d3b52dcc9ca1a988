#pragma once

#include <QJsonValue>

#include <vector>

// The corners of a mark as the platform writes them: the numbers of a text
// ("x y x y ...", separated by blanks or commas) or of a JSON list (numbers,
// [x, y] pairs or {"x", "y"} objects), in order.
std::vector<double> fakeMarkNumbers(const QJsonValue& value);

// The box around corners (x, y pairs); false when the numbers are not at
// least two pairs.
struct FakeBox
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
bool fakeBoxAround(const std::vector<double>& numbers, FakeBox& box);
