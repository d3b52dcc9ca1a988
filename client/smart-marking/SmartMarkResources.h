#pragma once

// Registers the smart-marking pages' pictures (":/picture/Resources/picture/...")
// and those of the automatic marking they build on. The client is a static
// library, so the resource data must be pulled in by a call; once per process.
void initSmartMarkResources();
