#pragma once

// A logged-in client for the auto and smart marking screens: the model
// fixture's fake with models whose versions were trained on data sets with
// the labels a test gives.

#include "FakeContent.h"
#include "ModelsFixture.h"

#include <QString>

#include <string>
#include <vector>

class AutoMarkFixture : public ModelsFixture
{
protected:
    // A model of `kind` whose versions (newest first) were trained with
    // `labels`; gives the model's id. Versions get `taggingModes` in turn
    // (newest first) when given.
    int addLabelledModel(int kind, const std::string &name, const std::vector<FakeTagNode> &labels,
                         int versions = 1, const std::vector<int> &taggingModes = {});
    // The fake's mark statistics of a data set: files of each state.
    void setFiles(int dataSetId, int withTargets, int unmarked, int waiting);
    // The form fields of the last request to `route`.
    std::string lastField(const std::string &route, const std::string &field) const;

    static FakeTagNode node(const std::string &name, std::vector<FakeTagNode> children = {});

private:
    int m_labelSets = 0;
};
