#pragma once

// Registers the pictures of the auto and smart marking pages once, with the
// tag and model icons they share with the tag and creation screens (the
// library is static, so its resources are not registered by themselves).
void initAutoMarkResources();
