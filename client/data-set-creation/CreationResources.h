#pragma once

// Registers the pictures the creation pages, the test page and the version
// panel use (":/picture/Resources/picture/..."), with the tag, marking and
// data set pictures they share. The client is a static library, so the
// resource data must be pulled in by a call; once per process.
void initCreationResources();
