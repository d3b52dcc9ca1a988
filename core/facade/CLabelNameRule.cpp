/*
 * Accepts names of ASCII letters, digits, underscores and the ideographs U+4E00 to U+9FA5. The
 * first broken rule sets `error`, which stays untouched on success.
 */
#include "CLabelNameRule.h"

#include <QString>
#include <QVector>

namespace {

bool isAllowed(uint codePoint)
{
    return (codePoint >= 'a' && codePoint <= 'z') || (codePoint >= 'A' && codePoint <= 'Z') ||
           (codePoint >= '0' && codePoint <= '9') || codePoint == '_' || (codePoint >= 0x4E00 && codePoint <= 0x9FA5);
}

}  // namespace

bool CLabelNameRule::check(const std::string &name, std::string &error)
{
    if (name.empty()) {
        error = "标签名不能为空";
        return false;
    }
    const QString text = QString::fromStdString(name);
    // Invalid UTF-8 decodes to U+FFFD, which the rule refuses.
    const QVector<uint> codePoints = text.toUcs4();
    for (uint codePoint : codePoints) {
        if (!isAllowed(codePoint)) {
            error = "标签名含非法字符";
            return false;
        }
    }
    // Counts code points, not UTF-8 bytes, and comes last, so a long name with a forbidden
    // character reports the character.
    if (codePoints.size() > kMaxChars) {
        error = "标签名超过32个字符";
        return false;
    }
    return true;
}
