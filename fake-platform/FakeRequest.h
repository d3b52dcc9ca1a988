#pragma once

#include <QJsonObject>

#include <map>
#include <string>
#include <utility>
#include <vector>

// One request as the fake platform received it.
struct FakeRequest
{
    std::string method;   // "POST", "GET"
    std::string path;     // full path as sent, without the query
    std::string route;    // path with the gateway prefix removed (the route's key)
    bool https = false;   // arrived on the HTTPS listener
    std::map<std::string, std::string> query;    // decoded query parameters
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;     // raw bytes
    std::string contentType;
    // Decoded form fields in their order (form bodies only).
    std::vector<std::pair<std::string, std::string>> form;
    // Parts of a multipart form body (object-storage uploads), in order.
    struct Part
    {
        std::string name;
        std::string filename;
        std::string contentType;
        std::string content;
    };
    std::vector<Part> parts;
    // The body as a JSON object (JSON bodies only).
    QJsonObject json;
    bool isJson = false;

    std::string header(const std::string& lowerName) const;
    // First form field of that name, or "".
    std::string field(const std::string& name) const;
    bool hasField(const std::string& name) const;
    // Keys of the form fields in order.
    std::vector<std::string> fieldKeys() const;
    // The login token the request carries: form "accessToken", else header "token".
    std::string token() const;
};

// Standard form decoding: "+" is a blank, "%XY" a byte.
std::string fakeFormDecode(const std::string& text);
std::vector<std::pair<std::string, std::string>> fakeParseForm(const std::string& body);
