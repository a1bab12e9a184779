// The words drawn into the skin pictures, in the language of the archive
// being drawn. The English text is the key.
#pragma once

#include <string>
#include <vector>

// "en", "zh-TW" or "ja"; false (and no change) for any other.
bool SetLabelLanguage(const std::string& language);
const std::string& LabelLanguage();

// The label in the chosen language. A key without a translation is returned
// as it is and remembered, so that skingen can fail on it.
std::string Tr(const std::string& english);
const std::vector<std::string>& UntranslatedLabels();
