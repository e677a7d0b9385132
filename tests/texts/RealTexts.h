// The table of real texts (real-texts.txt beside this file): names, paths and settings values
// as users give them to the launcher, in many scripts, on which the guess of an outside text's
// encoding is scored.
#pragma once

#include <fstream>
#include <string>
#include <vector>

struct RealText {
    std::string language;
    std::string utf8;
};

// Lines "[language]" open a language, lines beginning with "#" and empty lines are no texts.
inline std::vector<RealText> ReadRealTexts()
{
    std::ifstream file(REAL_TEXTS_TABLE, std::ios::binary);
    std::vector<RealText> texts;
    std::string language;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']')
            language = line.substr(1, line.size() - 2);
        else
            texts.push_back({language, line});
    }
    return texts;
}
