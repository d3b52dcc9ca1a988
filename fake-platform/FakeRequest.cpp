/*
 * Decodes form bodies into ordered name and value pairs and looks up a request's fields, headers
 * and token. Lookups compare names exactly and take the first match. A missing entry reads as an
 * empty string, so hasField() is needed to tell it from an empty one.
 */
#include "FakeRequest.h"

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string FakeRequest::header(const std::string& lowerName) const
{
    const auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

std::string FakeRequest::field(const std::string& name) const
{
    for (const auto& entry : form) {
        if (entry.first == name)
            return entry.second;
    }
    return std::string();
}

bool FakeRequest::hasField(const std::string& name) const
{
    for (const auto& entry : form) {
        if (entry.first == name)
            return true;
    }
    return false;
}

std::vector<std::string> FakeRequest::fieldKeys() const
{
    std::vector<std::string> keys;
    for (const auto& entry : form)
        keys.push_back(entry.first);
    return keys;
}

std::string FakeRequest::token() const
{
    // An accessToken field that is present but empty still wins over the header.
    if (hasField("accessToken"))
        return field("accessToken");
    return header("token");
}

std::string fakeFormDecode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            // An escape needs two hex digits after it; otherwise the percent sign is kept as it
            // stands. "%41" gives 4 * 16 + 1 = 65, the letter A.
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> fakeParseForm(const std::string& body)
{
    std::vector<std::pair<std::string, std::string>> fields;
    size_t pos = 0;
    // A trailing "&" yields one last field with empty name and value; an empty body yields none.
    while (pos <= body.size() && !body.empty()) {
        size_t end = body.find('&', pos);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(pos, end - pos);
        const size_t eq = pair.find('=');
        // Splitting comes before decoding, so an escaped "&" or "=" stays inside its value. Only
        // the first "=" splits: "a=b=c" gives "b=c".
        if (eq == std::string::npos)
            fields.emplace_back(fakeFormDecode(pair), std::string());
        else
            fields.emplace_back(fakeFormDecode(pair.substr(0, eq)), fakeFormDecode(pair.substr(eq + 1)));
        pos = end + 1;
        if (end == body.size())
            break;
    }
    return fields;
}
