#pragma once

// Registers the pictures the data set browsing pages name (":/picture/
// Resources/picture/..."): their own and those of the areas they borrow from
// (creation, data sets, tags, mark editing). Once per process.
void initBrowsingResources();
