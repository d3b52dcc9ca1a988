/*
 * Fills the fake server's state for marking tests: models whose versions point to label trees, and
 * data sets whose files are in chosen mark states. Labels reach a model indirectly, through a data
 * set whose id is written into each of its versions. State is changed under the fake's mutex.
 */
#include "AutoMarkFixture.h"

#include <QJsonObject>

#include <mutex>

int AutoMarkFixture::addLabelledModel(int kind, const std::string &name, const std::vector<FakeTagNode> &labels,
                                      int versions, const std::vector<int> &taggingModes)
{
    // The labels live on a data set of their own that only the versions name.
    const int labelSet = 900000 + ++m_labelSets;
    {
        // The inner block releases the lock before addModel runs; a std::mutex must not be locked
        // twice by the same thread.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).dataSets[labelSet].labels = labels;
    }
    return addModel(kind, name, versions, [&](FakeModel &model) {
        for (size_t i = 0; i < model.versions.size(); ++i) {
            model.versions[i].dataSetId = labelSet;
            // A list shorter than the versions is fine: the remaining versions keep the mode they
            // already had.
            if (i < taggingModes.size())
                model.versions[i].taggingMode = taggingModes[i];
        }
    });
}

void AutoMarkFixture::setFiles(int dataSetId, int withTargets, int unmarked, int waiting)
{
    std::lock_guard<std::mutex> lock(m_fake.state().mutex);
    std::vector<FakeFile> &files = FakeContent::of(m_fake.state()).dataSets[dataSetId].files;
    files.clear();
    auto add = [&files, dataSetId](int count, int isTag) {
        for (int i = 0; i < count; ++i) {
            FakeFile file;
            // The size before the push is the running index across all three groups. setFiles(7,
            // 2, 1, 1) makes S7_0 and S7_1 with targets, S7_2 unmarked and S7_3 waiting.
            file.id = "S" + std::to_string(dataSetId) + "_" + std::to_string(files.size());
            file.name = "p.jpg";
            file.width = 100;
            file.height = 100;
            file.isTag = isTag;
            if (isTag == 3)
                file.marks.append(QJsonObject{{QStringLiteral("labelName"), QStringLiteral("a")}});
            files.push_back(file);
        }
    };
    add(withTargets, 3);
    add(unmarked, 2);
    add(waiting, 7);
}

std::string AutoMarkFixture::lastField(const std::string &route, const std::string &field) const
{
    const std::vector<FakeRequest> requests = m_fake.requestsTo(route);
    // An empty result can mean that no request was made, so it doesn't prove that a field was sent
    // empty.
    return requests.empty() ? std::string() : requests.back().field(field);
}

FakeTagNode AutoMarkFixture::node(const std::string &name, std::vector<FakeTagNode> children)
{
    FakeTagNode tag;
    tag.id = "id-" + name;
    tag.name = name;
    tag.children = std::move(children);
    return tag;
}
