#pragma once

#include <map>
#include <string>
#include <vector>

class FakePlatform;
class FakeState;

// One client file that the fake's update service lists and serves.
struct FakeUpdateFile
{
    std::string id;
    std::string fileName;
    std::string filePath;  // "/folder/name"
    std::string version;   // "V1.6.5"
    std::string content;
    std::string md5;       // empty: the MD5 of the content
    std::string fileUrl;   // empty: the fake's own "/files/<id>"
};

// What the fake's client update service holds: the listed files and the
// publishing tasks. One per FakeState; lock FakeState::mutex while touching it.
class FakeUpdateContent
{
public:
    static FakeUpdateContent& of(FakeState& state);

    std::vector<FakeUpdateFile> files;
    std::map<std::string, int> downloads;         // by file id
    std::string openUploadId;                     // the publishing task still open
    std::vector<std::string> startedUploads;
    std::vector<std::string> endedUploads;
    std::vector<std::string> publishedFiles;      // "filePath version md5" per policy handed out
    std::vector<std::string> insertedVersions;    // "version" texts posted
};

// Lists the file and serves its content at "<fake>/files/<id>".
void fakeAddUpdateFile(FakePlatform& fake, FakeUpdateFile file);
// The MD5 of a text in lower-case hex.
std::string fakeMd5Hex(const std::string& data);
