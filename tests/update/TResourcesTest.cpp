/*
 * Tests for the resource links kept in a settings store. Strings are written and read as a
 * NUL-separated list value, a built-in list is stored on first start, and its lines are grouped
 * into menus. Captions are resolved to web addresses, and the address a list is downloaded from is
 * checked. The fixture keeps the store in a temporary file, so each test starts with no values.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/TTempDir.h"
#include "update/TExRegistry.h"
#include "update/TResources.h"
#include "update/TWebAddresses.h"
#include "util/TAscii.h"

namespace norvale {
namespace {

using test::TTempDir;
using Lines = std::vector<std::string>;

// Reads and writes the resources value directly in the store, bypassing `TExRegistry`, to check
// the bytes it writes and how it reads bytes it did not write.
class Resources : public ::testing::Test {
protected:
    std::string RawValue() {
        TRegValue v;
        EXPECT_TRUE(store.FindValue(kResourcesKey, kResourcesValue, v));
        return v.data;
    }
    void SetRaw(TRegDataType type, const std::string& data) {
        store.SetValue(kResourcesKey, kResourcesValue, type, data);
    }
    // Seeds `out` with "stale" so the tests show that `ReadMultiSz` replaces the output rather
    // than appending to it.
    Lines ReadBack() {
        TExRegistry registry(store);
        registry.OpenKey(kResourcesKey, false);
        Lines out{"stale"};
        registry.ReadMultiSz(kResourcesValue, out);
        return out;
    }

    TTempDir dir;
    TSettingsStore store{dir.File("registry.reg")};
    TWebAddresses web;
};

// Every string ends with its own NUL, and one more NUL ends the list, so an empty list is a single
// NUL byte.
TEST_F(Resources, WriteMultiSzBytes) {
    TExRegistry registry(store);
    registry.OpenKey(kResourcesKey, true);
    registry.WriteMultiSz(kResourcesValue, {"a", "b"});
    EXPECT_EQ(RawValue(), std::string("a\0b\0\0", 5));
    registry.WriteMultiSz(kResourcesValue, {});
    EXPECT_EQ(RawValue(), std::string(1, '\0'));
}

// The read stops at the first empty string, and a missing last terminator still yields the last
// string. An empty value gives no strings.
TEST_F(Resources, ReadMultiSzStopsAtTheFirstEmptyStringAndNeverReadsPastTheData) {
    struct TCase {
        std::string data;
        Lines expected;
    };
    const TCase cases[] = {
        {std::string("a\0b\0\0", 5), {"a", "b"}},
        {std::string("a\0\0b\0\0", 6), {"a"}},
        {std::string("\0a\0\0", 4), {}},
        {"", {}},
        {"abc", {"abc"}},                        // unterminated
        {std::string("a\0bc", 4), {"a", "bc"}},  // last string unterminated
    };
    for (const TCase& c : cases) {
        SetRaw(TRegDataType::MultiString, c.data);
        EXPECT_EQ(ReadBack(), c.expected) << testing::PrintToString(c.data);
    }
}

// A value of the wrong type raises a plain `ERegistryException`. The `EExRegistryException` catch
// comes first so that raising that class fails the test.
TEST_F(Resources, ReadMultiSzErrors) {
    SetRaw(TRegDataType::String, "a");
    try {
        ReadBack();
        FAIL();
    } catch (const EExRegistryException&) {
        FAIL() << "wrong class";
    } catch (const ERegistryException& e) {
        EXPECT_STREQ(e.what(), "String list expected");
    }
    // A missing value gives code 2 and a message combining the system text with the operation.
    store.DeleteValue(kResourcesKey, kResourcesValue);
    try {
        ReadBack();
        FAIL();
    } catch (const EExRegistryException& e) {
        EXPECT_EQ(e.Code(), 2);
        EXPECT_STREQ(
            e.what(),
            "Error 2 : The system cannot find the file specified.\r\n:Unable read MULTI_SZ value");
    }
    // Built from a code and text alone, the message reads "Error <code>:<text>".
    EXPECT_EQ(EExRegistryException(77, "x").what(), std::string("Error 77:x"));
}

// The built-in list has 27 lines: 3 "#" group headers and 24 links split 7, 13 and 4. Every link
// must resolve to a web address.
TEST_F(Resources, FirstStartStoresTheBuiltInListAndItsThreeGroups) {
    EnsureDefaultResources(store, web);
    const auto lines = ReadResources(store);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 27u);
    EXPECT_EQ((*lines)[4], "1&1|" + web.Site + "/links/1&1");
    const TResourceMenus menus = ResourceMenusOf(*lines);
    ASSERT_EQ(menus.groups.size(), 3u);
    EXPECT_EQ(menus.groups[0].caption, "Domain Registrars");
    EXPECT_EQ(menus.groups[0].links.size(), 7u);
    EXPECT_EQ(menus.groups[1].caption, "Web Hosting Services");
    EXPECT_EQ(menus.groups[1].links.size(), 13u);
    EXPECT_EQ(menus.groups[2].caption, "Commercial Domain Software");
    EXPECT_EQ(menus.groups[2].links.size(), 4u);
    EXPECT_EQ(menus.linkLines.size(), 24u);
    for (const std::string& line : menus.linkLines)
        EXPECT_TRUE(IsWebAddress(LinkAddress(line))) << line;

    // A stored list, even a different one, is never overwritten.
    StoreResources(store, "#G\nx|http://a.example/\n");
    // Ensuring defaults only writes when no list is stored.
    EnsureDefaultResources(store, web);
    EXPECT_EQ(ReadResources(store), (Lines{"#G", "x|http://a.example/"}));
}

TEST_F(Resources, NoStoredListReadsAsNothing) {
    EXPECT_FALSE(ReadResources(store));
}

// Empty lines are dropped before storing because reading stops at the first empty string, which
// would lose every line after it.
TEST_F(Resources, StoreResourcesDropsEmptyLinesSoNothingAfterThemIsLost) {
    StoreResources(store, "#One\r\na|http://a.example/\r\n\r\n#Two\rb|http://b.example/\n\nc\r\n");
    EXPECT_EQ(ReadResources(store),
              (Lines{"#One", "a|http://a.example/", "#Two", "b|http://b.example/", "c"}));
}

// A line starting with "#" opens a group, and its caption is the rest of the line. Links before
// the first group get no menu item but still go into `linkLines`. A line without "|" gives a
// caption with an empty address.
TEST(ResourceMenus, LinksBeforeAnyGroupHaveNoItemButResolve) {
    const TResourceMenus menus = ResourceMenusOf({"early|http://e.example/", "#", "plain", "x|"});
    ASSERT_EQ(menus.groups.size(), 1u);
    EXPECT_EQ(menus.groups[0].caption, "");
    EXPECT_EQ(menus.groups[0].links, (Lines{"plain", "x"}));
    EXPECT_EQ(menus.linkLines, (Lines{"early|http://e.example/", "plain", "x|"}));
    EXPECT_EQ(LinkForCaption(menus.linkLines, "early"), "http://e.example/");
}

// Ampersand marks and letter case are ignored when matching captions, and the first match wins. A
// line with no address yields "".
TEST(ResourceMenus, LinkForCaptionIgnoresAccelMarksAndCaseAndTakesTheFirst) {
    const Lines links = {"1&1|http://s.example/links/1&1", "Godaddy|http://first.example/",
                         "Godaddy|http://second.example/", "plain",
                         "Local|file:///etc/passwd",       "Run|javascript:alert(1)"};
    EXPECT_EQ(LinkForCaption(links, "1&&1"), "http://s.example/links/1&1");
    EXPECT_EQ(LinkForCaption(links, "&1&1"), "http://s.example/links/1&1");
    EXPECT_EQ(LinkForCaption(links, "&GODADDY"), "http://first.example/");
    EXPECT_EQ(LinkForCaption(links, "plain"), "");
    EXPECT_EQ(LinkForCaption(links, "missing"), "");

    TWebAddresses web;
    web.Site = "http://home.example";
    // Links with no address, no matching caption, or a scheme other than http(s) fall back to
    // `web.Site`.
    EXPECT_EQ(ResourceAddressFor(links, "Godaddy", web), "http://first.example/");
    for (const char* caption : {"plain", "missing", "Local", "Run"})
        EXPECT_EQ(ResourceAddressFor(links, caption, web), "http://home.example") << caption;
}

TEST(ListAddress, BlankGivesTheDefaultAndOnlyWebAddressesPass) {
    TWebAddresses web;
    web.ListProvider = "https://lists.example";
    struct TCase {
        const char* text;
        const char* address;  // nullptr: refused
    };
    const TCase cases[] = {
        {"", "https://lists.example/Downloads/PoolDeletingDomainsList.zip"},
        {" \r\n\t", "https://lists.example/Downloads/PoolDeletingDomainsList.zip"},
        {"  HTTPS://m.example/l.zip\r\n", "HTTPS://m.example/l.zip"},
        {"http://m.example/a b.zip", "http://m.example/a b.zip"},
        {"file:///etc/passwd", nullptr},
        {"ftp://m.example/l.zip", nullptr},
        {"http:///l.zip", nullptr},
        {"m.example/l.zip", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.address) {
            EXPECT_EQ(ListAddressFrom(c.text, web), c.address);
            continue;
        }
        // A refusal throws `ENorvaleError`, naming both the trimmed text and the address it was
        // read from.
        try {
            ListAddressFrom(c.text, web);
            ADD_FAILURE() << "accepted";
        } catch (const ENorvaleError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "The list address \"" + std::string(TrimBlanks(c.text)) + "\" given by \"" +
                          web.ListAddressTextUrl() + "\" is not an http:// or https:// address.");
        }
    }
}

// Subkeys are listed depth-first, each parent before its children. The file is opened to 0666
// first so the test can show that the call leaves it at 0600.
TEST_F(Resources, GrantAccessTreeListsKeysDepthFirstAndKeepsTheStoreTheOwnersOnly) {
    store.CreateKey("Software\\Norvale\\Res\\A\\Deep");
    store.CreateKey("Software\\Norvale\\Res\\B");
    ::chmod(store.FilePath().c_str(), 0666);
    TExRegistry registry(store);
    Lines below;
    registry.GrantAccessTree(TRegRoot::CurrentUser, kResourcesKey, below);
    EXPECT_EQ(below, (Lines{"Software\\Norvale\\Res\\A", "Software\\Norvale\\Res\\A\\Deep",
                            "Software\\Norvale\\Res\\B"}));
    struct stat st {};
    ASSERT_EQ(::stat(store.FilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace norvale
