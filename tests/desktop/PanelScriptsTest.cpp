/*
 * Checks the javascript: addresses that carry data into the panel's page, and the item records
 * made from dropped shortcuts. Free text passes through JsEscapeText so that it cannot end the
 * quoted string it is put in. Ids are not escaped but tested, and a builder given an unfit id
 * leaves it out or returns an empty script. The drop functions return no item when the address or
 * the name is missing.
 */
#include "desktop/JsEscape.h"
#include "desktop/PanelScripts.h"

#include <gtest/gtest.h>

namespace {

TEST(JsEscape, QuotesAndBackslashesAndControlsAreEscaped)
{
    EXPECT_EQ(JsEscapeText(std::string_view("It's \"q\" \\")), "It\\'s \\\"q\\\" \\\\");
    EXPECT_EQ(JsEscapeText(std::string_view("\b\t\n\f\r")), "\\b\\t\\n\\f\\r");
    // Controls without a short escape take the four-digit form.
    EXPECT_EQ(JsEscapeText(std::string_view("\x01\x7F")), "\\u0001\\u007f");
    EXPECT_EQ(JsEscapeText(std::string_view("")), "");
}

TEST(JsEscape, EveryCharacterBeyondAsciiBecomesItsUtf16Units)
{
    EXPECT_EQ(JsEscapeText(u"\u4e2d\u6587"), "\\u4e2d\\u6587");
    // A character above U+FFFF needs a surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose upper ten
    // bits give D83D and lower ten DE00.
    EXPECT_EQ(JsEscapeText(u"\U0001F600"), "\\ud83d\\ude00");
    // The same text in code page 936.
    EXPECT_EQ(JsEscapeText(std::string_view("\xD6\xD0\xCE\xC4")), "\\u4e2d\\u6587");
}

TEST(JsEscape, ACharacterWhoseSecondByteIsABackslashStaysOneCharacter)
{
    // U+4E57 is 81 5C in code page 936: escaping bytes would put a quote after a backslash.
    EXPECT_EQ(JsEscapeText(std::string_view("\x81\x5C'")), "\\u4e57\\'");
}

TEST(PanelScripts, AnAddedItemCarriesItsSixFieldsAndAsksNotToSave)
{
    // The fields stand in the order n, u, p, d, t, ico. The apostrophe in the name must come out
    // escaped, or it would close the string early.
    DroppedItem item{u"Note's", u"C:\\Tools\\a.exe", u"-x", u"C:\\Work", u"\u5907", u"C:\\i.ico,2"};
    EXPECT_EQ(AddIconItemScript(item),
              "javascript:Fn.h.addIconItem({n: 'Note\\'s',u: 'C:\\\\Tools\\\\a.exe',p: '-x',d: 'C:\\\\Work',"
              "t: '\\u5907',ico: 'C:\\\\i.ico,2'},true);");
}

TEST(PanelScripts, AnItemRunTakesDecimalIdsOnly)
{
    EXPECT_EQ(RunItemScript("12", "345", true), "javascript:Fn.menu.right.run({ cid: 12, id: 345, noHide: true });");
    EXPECT_EQ(RunItemScript("1", "2", false), "javascript:Fn.menu.right.run({ cid: 1, id: 2, noHide: false });");
    // Ids go into the call without quotes, so an empty one would break the syntax and
    // "1});alert(1" would end the call and begin another. Even a minus sign is refused.
    EXPECT_EQ(RunItemScript("", "2", true), "");
    EXPECT_EQ(RunItemScript("1", "", true), "");
    EXPECT_EQ(RunItemScript("1});alert(1", "2", true), "");
    EXPECT_EQ(RunItemScript("1", "-2", true), "");
}

TEST(PanelScripts, TheIconsMadeAndFailedAreToldByDecimalIdsInOneScript)
{
    struct Case {
        std::vector<std::string> made, failed;
        std::string script;
    };
    // Unfit ids are dropped one by one and the good ones kept. A call left without ids is omitted,
    // and with both lists empty not even the "javascript:" prefix remains.
    const Case cases[] = {
        {{"1001"}, {}, "javascript:Fn.c.iconMade('1001');"},
        {{}, {"1003"}, "javascript:Fn.c.iconFailed('1003');"},
        {{"1001", "x');alert(1);('", "", "1002"}, {"1003", "1);alert(1"}, "javascript:Fn.c.iconMade('1001','1002');Fn.c.iconFailed('1003');"},
        {{"-1"}, {"a"}, ""},
        {{}, {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IconNoticeScript(c.made, c.failed), c.script) << c.script;
}

TEST(PanelScripts, KeyCaptureWritesIntoAnElementOfAPlainId)
{
    EXPECT_EQ(KeyCaptureScript("hot_Key-1", "Ctrl+'"), "javascript:$('#hot_Key-1').val('Ctrl+\\'');");
    // An empty value is valid and clears the field; an empty id is refused below.
    EXPECT_EQ(KeyCaptureScript("k", ""), "javascript:$('#k').val('');");
    EXPECT_EQ(KeyCaptureScript("a').remove();$('b", "Alt+A"), "");
    EXPECT_EQ(KeyCaptureScript("", "Alt+A"), "");
    EXPECT_EQ(KeyCaptureScript("a b", "Alt+A"), "");
}

TEST(PanelScripts, SettingsKeyCaptureWritesIntoTheHotKeyField)
{
    // The selector is fixed text, so only the value needs escaping: its one backslash becomes two.
    EXPECT_EQ(SettingsKeyCaptureScript("Ctrl+\\"), "javascript:$('input[name=\"HotKey\"]').val('Ctrl+\\\\');");
    EXPECT_EQ(SettingsKeyCaptureScript(""), "javascript:$('input[name=\"HotKey\"]').val('');");
}

TEST(DroppedItems, AnInternetShortcutNeedsAnAddress)
{
    EXPECT_FALSE(UrlDropItem(u"Site", u"", u""));
    const auto item = UrlDropItem(u"Site", u"https://example.org/", u"C:\\i.ico,3");
    ASSERT_TRUE(item);
    EXPECT_EQ(*item, (DroppedItem{u"Site", u"URL:https://example.org/", u"", u"", u"", u"C:\\i.ico,3"}));
    // Index 0 without an icon file means no icon at all, while any other index is kept behind an
    // empty file name.
    EXPECT_EQ(UrlIconText(u"", u"0"), u"");
    EXPECT_EQ(UrlIconText(u"", u"2"), u",2");
    EXPECT_EQ(UrlIconText(u"C:\\i.ico", u"0"), u"C:\\i.ico,0");
}

TEST(DroppedItems, AShortcutDropsItsTargetsOwnIconAndFolder)
{
    // The working directory is the target's folder and the icon is the target's own first one.
    // Both say nothing new, so d and ico come out empty.
    ShortcutFields fields{u"C:\\Tools\\a.exe", u"-x", u"C:\\Tools", u"Remark", u"C:\\Tools\\a.exe", 0};
    auto item = ShortcutDropItem(u"A", u"C:\\Desk\\A.lnk", fields);
    ASSERT_TRUE(item);
    EXPECT_EQ(*item, (DroppedItem{u"A", u"C:\\Tools\\a.exe", u"-x", u"", u"Remark", u""}));

    fields.iconLocation = u"";
    fields.workingDirectory = u"C:\\Work";
    EXPECT_EQ(ShortcutDropItem(u"A", u"C:\\Desk\\A.lnk", fields)->ico, u"");
    EXPECT_EQ(ShortcutDropItem(u"A", u"C:\\Desk\\A.lnk", fields)->d, u"C:\\Work");
    fields.iconLocation = u"C:\\Tools\\a.exe";
    // Same file as the target, but index 3 is not its default icon, so the location has to be
    // kept.
    fields.iconIndex = 3;
    EXPECT_EQ(ShortcutDropItem(u"A", u"C:\\Desk\\A.lnk", fields)->ico, u"C:\\Tools\\a.exe,3");
}

TEST(DroppedItems, AShortcutWithoutATargetStandsForItselfAndOneWithoutANameIsSkipped)
{
    // Default fields hold no target, so the path of the .lnk file itself becomes what the item
    // opens.
    const auto item = ShortcutDropItem(u"A", u"C:\\Desk\\A.lnk", ShortcutFields{});
    ASSERT_TRUE(item);
    EXPECT_EQ(item->u, u"C:\\Desk\\A.lnk");
    EXPECT_EQ(item->ico, u"");
    EXPECT_FALSE(ShortcutDropItem(u"", u"C:\\Desk\\.lnk", ShortcutFields{}));
}

}  // namespace
