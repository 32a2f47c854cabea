// The text id registry: one number, one text. The resource compiler already refuses a number
// written twice in the string tables; what it cannot see is a name handed a number that another
// name or a bare-numbered text already holds, or an id header handing out numbers of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

const std::filesystem::path kResFolder = ZIRA_APP_RES_FOLDER;

std::string ReadAll(const std::filesystem::path &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TextIds, EveryNumberIsHandedOutOnceAndOnlyByTheRegistry) {
    const std::regex define(R"(^\s*#\s*define\s+(IDS_\w+)\s+(\d+))");
    std::map<std::string, unsigned> named;
    std::map<unsigned, std::string> holder;
    const std::string registry = ReadAll(kResFolder / "TextIds.h");
    ASSERT_FALSE(registry.empty());
    std::istringstream lines(registry);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, define)) continue;
        const unsigned id = static_cast<unsigned>(std::stoul(m[2]));
        EXPECT_TRUE(holder.emplace(id, m[1]).second)
            << m[1] << " takes " << id << ", which " << holder[id] << " holds";
        named[m[1]] = id;
    }
    EXPECT_GT(named.size(), 100u);

    // Every script's string table: a text by a registry name, or by a bare number nobody holds.
    const std::regex entry(R"(^\s*(\w+)\s+")");
    for (const auto &file : std::filesystem::directory_iterator(kResFolder)) {
        const std::string name = file.path().filename().string();
        if (file.path().extension() == ".h" && name != "TextIds.h") {
            std::istringstream header(ReadAll(file.path()));
            for (std::string line; std::getline(header, line);) {
                std::smatch m;
                EXPECT_FALSE(std::regex_search(line, m, define))
                    << name << " hands out " << m[1] << " outside the registry";
            }
        }
        if (file.path().extension() != ".rc") continue;
        std::istringstream script(ReadAll(file.path()));
        bool inTable = false;
        for (std::string line; std::getline(script, line);) {
            if (line.rfind("STRINGTABLE", 0) == 0) inTable = true;
            if (line.rfind("END", 0) == 0) inTable = false;
            std::smatch m;
            if (!inTable || !std::regex_search(line, m, entry)) continue;
            const std::string id = m[1];
            if (std::isdigit(static_cast<unsigned char>(id[0]))) {
                const auto held = holder.find(static_cast<unsigned>(std::stoul(id)));
                EXPECT_EQ(held, holder.end())
                    << name << " writes text " << id << ", which " << held->second << " holds";
            } else {
                EXPECT_TRUE(named.count(id)) << name << " names " << id << " outside the registry";
            }
        }
    }
}

} // namespace
