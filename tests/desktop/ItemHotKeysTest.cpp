/*
 * Checks how a JSON list of items becomes registered hot keys and a map from hot key id to item.
 * FakeRegistrar stands in for the system: it refuses a combination already held and logs every
 * call. Each table row gives a list, the calls expected in order and the resulting map. A second
 * test passes two lists through the same map and registrar, since the map is what tells the later
 * call which ids to release.
 */
#include "desktop/ItemHotKeys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::ElementsAreArray;

// Refuses a combination that another id holds, as the system does.
class FakeRegistrar : public HotKeyRegistrar {
public:
    bool Register(int id, std::uint32_t modifiers, int vk) override
    {
        for (const auto& [held, combination] : held_) {
            // Modifiers and key must both match. The id does not matter, so even the holder itself
            // would be refused a second time.
            if (combination == std::make_pair(modifiers, vk)) {
                log.push_back("refused " + std::to_string(id));
                return false;
            }
        }
        held_[id] = {modifiers, vk};
        log.push_back("register " + std::to_string(id) + " " + std::to_string(modifiers) + " " + std::to_string(vk));
        return true;
    }
    void Unregister(int id) override
    {
        held_.erase(id);
        // The call is logged even for an id that is not held, so needless releases show up in the
        // comparison.
        log.push_back("unregister " + std::to_string(id));
    }

    std::vector<std::string> log;

private:
    std::map<int, std::pair<std::uint32_t, int>> held_;
};

struct ListCase {
    const char* name;
    const char* list;
    std::vector<std::string> log;
    const char* map;
};

class ItemHotKeyLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(ItemHotKeyLists, RegisterAndRecordAsTheRulesSay)
{
    const ListCase& c = GetParam();
    JsonDocument map;
    map.Load();
    FakeRegistrar registrar;
    RegisterItemHotKeys(map, c.list, registrar);
    // The order counts: a release has to come before the registration that takes over its
    // combination.
    EXPECT_THAT(registrar.log, ElementsAreArray(c.log));
    EXPECT_EQ(map.ToText(""), c.map);
}

// Ids start at 101. For the same text twice, 101 is released so that 102 can take the combination,
// yet both entries stay in the map. "ctrl+a" is a different text for the same keys, so it is
// refused; it still uses up 102, and the next item gets 103. An item with an empty group or an
// unknown key uses no id, so the valid one after it gets 101. Modifiers add up: alt is 1 and ctrl
// is 2, which gives the 3 of "alt+CTRL+x".
INSTANTIATE_TEST_SUITE_P(
    Lists, ItemHotKeyLists,
    ::testing::Values(
        ListCase{"SameTextTwice",
                 R"([{"key":"Ctrl+A","cid":"1","id":"1"},{"key":"Ctrl+A","cid":"1","id":"2"}])",
                 {"register 101 2 65", "unregister 101", "register 102 2 65"},
                 R"({"101":{"key":"Ctrl+A","cid":"1","id":"1"},"102":{"key":"Ctrl+A","cid":"1","id":"2"}})"},
        ListCase{"CaseVariantIsRefusedAndUsesItsId",
                 R"([{"key":"Ctrl+A","cid":"1","id":"1"},{"key":"ctrl+a","cid":"1","id":"2"},)"
                 R"({"key":"Ctrl+B","cid":"1","id":"3"}])",
                 {"register 101 2 65", "refused 102", "register 103 2 66"},
                 R"({"101":{"key":"Ctrl+A","cid":"1","id":"1"},"103":{"key":"Ctrl+B","cid":"1","id":"3"}})"},
        ListCase{"ModifiersInAnyOrderAndCase", R"([{"key":"alt+CTRL+x","cid":"2","id":"7"}])",
                 {"register 101 3 88"}, R"({"101":{"key":"alt+CTRL+x","cid":"2","id":"7"}})"},
        ListCase{"WinGivesItsFlag", R"([{"key":"Win+D","cid":"2","id":"7"}])", {"register 101 8 68"},
                 R"({"101":{"key":"Win+D","cid":"2","id":"7"}})"},
        ListCase{"EmptyGroupAndUnknownKeyUseNoId",
                 R"([{"key":"Ctrl+B","cid":"","id":"1"},{"key":"Ctrl+Esc","cid":"1","id":"2"},)"
                 R"({"key":"Ctrl+C","cid":"1","id":"3"}])",
                 {"register 101 2 67"}, R"({"101":{"key":"Ctrl+C","cid":"1","id":"3"}})"},
        ListCase{"NotAList", R"({"key":"Ctrl+A","cid":"1","id":"1"})", {}, "{}"},
        ListCase{"NotJson", "[{", {}, "{}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ItemHotKeys, EachListDropsEveryEarlierRegistrationAndAnEmptyOneClearsAll)
{
    JsonDocument map;
    map.Load();
    FakeRegistrar registrar;
    RegisterItemHotKeys(map, R"([{"key":"Ctrl+A","cid":"1","id":"1"},{"key":"Ctrl+B","cid":"1","id":"2"}])", registrar);
    // Drops the lines of the first list, so that the log shows just what the empty list causes.
    registrar.log.clear();
    RegisterItemHotKeys(map, "[]", registrar);
    EXPECT_THAT(registrar.log, ElementsAreArray({"unregister 101", "unregister 102"}));
    EXPECT_EQ(map.ToText(""), "{}");
    EXPECT_EQ(map.GetCount(""), 0);
}

}  // namespace
