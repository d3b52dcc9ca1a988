/*
 * Flattens the corners of a mark into one run of x, y numbers, from which the upright box around
 * them is worked out.
 */
#include "FakeMarkGeometry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

std::vector<double> fakeMarkNumbers(const QJsonValue& value)
{
    // Stays empty for a value that is neither text nor list, which fakeBoxAround then refuses.
    std::vector<double> numbers;
    if (value.isString()) {
        for (const QString& part :
             value.toString().split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts))
            numbers.push_back(part.toDouble());
    } else if (value.isArray()) {
        for (const QJsonValue& item : value.toArray()) {
            if (item.isArray()) {
                for (const QJsonValue& number : item.toArray())
                    numbers.push_back(number.toDouble());
            } else if (item.isObject()) {
                numbers.push_back(item.toObject().value(QStringLiteral("x")).toDouble());
                numbers.push_back(item.toObject().value(QStringLiteral("y")).toDouble());
            } else {
                numbers.push_back(item.toVariant().toDouble());
            }
        }
    }
    return numbers;
}

bool fakeBoxAround(const std::vector<double>& numbers, FakeBox& box)
{
    if (numbers.size() < 4 || numbers.size() % 2 != 0)
        return false;
    // Starts as the first corner alone and grows: "10 20 30 5" goes from (10, 20, 10, 20) to (10,
    // 5, 30, 20).
    box = FakeBox{numbers[0], numbers[1], numbers[0], numbers[1]};
    for (size_t i = 2; i + 1 < numbers.size(); i += 2) {
        box.x1 = std::min(box.x1, numbers[i]);
        box.x2 = std::max(box.x2, numbers[i]);
        box.y1 = std::min(box.y1, numbers[i + 1]);
        box.y2 = std::max(box.y2, numbers[i + 1]);
    }
    return true;
}
