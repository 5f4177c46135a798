#include "insight/TDictionary.h"

#include <gtest/gtest.h>

#include "insight/TUserWordsFile.h"
#include "support/TTempDir.h"

namespace norvale {
namespace {

TEST(TDictionaryTest, TheBuiltInWordsAreTheListsLowerCaseWordsAndTheShortOnes) {
    const TDictionary dictionary;
    EXPECT_GT(TDictionary::BuiltInWordCount(), 50000u);
    for (const char* word : {"shop", "online", "zebra", "Shop", "ONLINE", "a", "i", "ok", "go",
                             "we", "us", "abracadabra"})
        EXPECT_TRUE(dictionary.Contains(word)) << word;
    // Single letters and pairs beyond the short words, names, words with an apostrophe
    // or a letter outside a-z are not words here.
    for (const char* word :
         {"b", "x", "cf", "dz", "aaron", "shop's", "", "sh0p", "shop now", "zzzzzz", "shopnow"})
        EXPECT_FALSE(dictionary.Contains(word)) << word;
    // Every word that begins the letters, by its length.
    EXPECT_EQ(dictionary.WordLengths("starts"), 0b111000u);  // star, start, starts
    EXPECT_EQ(dictionary.WordLengths("Inside"), 0b100111u);  // i, in, ins, inside
    EXPECT_EQ(dictionary.WordLengths("xq"), 0u);
}

TEST(TDictionaryTest, UserWordsChangeTheWordsAndTheVersion) {
    TDictionary dictionary;
    const std::uint64_t builtIn = dictionary.Version();
    EXPECT_NE(TDictionary().Version(), builtIn);  // versions never repeat
    dictionary.SetUserWords({{"qzx", "toolong" + std::string(70, 'o'), "no-dash"}, {"star"}});
    EXPECT_NE(dictionary.Version(), builtIn);
    EXPECT_TRUE(dictionary.Contains("qzx"));
    EXPECT_FALSE(dictionary.Contains("star"));
    EXPECT_TRUE(dictionary.Contains("start"));
    EXPECT_FALSE(dictionary.Contains("no-dash"));
    EXPECT_EQ(dictionary.WordLengths("starts"), 0b110000u);
    // The same words again change nothing.
    const std::uint64_t changed = dictionary.Version();
    dictionary.SetUserWords(dictionary.UserWords());
    EXPECT_EQ(dictionary.Version(), changed);
}

TEST(TDictionaryTest, TheWordFileAddsRemovesAndSkips) {
    const TUserWords words = ParseUserWords(
        "Norvale\r\n  -shop \n# a comment\n\nfoo bar\nqzx\n-qzx\ncafe\xe9\nzorp\n- now\n");
    EXPECT_EQ(words.Added, (std::vector<std::string>{"norvale", "zorp"}));
    EXPECT_EQ(words.Removed, (std::vector<std::string>{"now", "qzx", "shop"}));
}

TEST(TDictionaryTest, TheWordFileIsReadAgainWhenItChanges) {
    const test::TTempDir dir;
    TDictionary dictionary;
    TUserWordsFile file(dir.File(TUserWordsFile::kFileName));
    // No file: no words, and the built-in words stay as they are.
    const std::uint64_t builtIn = dictionary.Version();
    EXPECT_FALSE(file.Refresh(dictionary));
    EXPECT_EQ(dictionary.Version(), builtIn);

    dir.Write(TUserWordsFile::kFileName, "qzx\n-shop\n");
    EXPECT_TRUE(file.Refresh(dictionary));
    EXPECT_TRUE(dictionary.Contains("qzx"));
    EXPECT_FALSE(dictionary.Contains("shop"));
    EXPECT_FALSE(file.Refresh(dictionary));  // unchanged

    dir.Write(TUserWordsFile::kFileName, "qzx\n-shop\nzorp\n");
    EXPECT_TRUE(file.Refresh(dictionary));
    EXPECT_TRUE(dictionary.Contains("zorp"));

    std::remove(dir.File(TUserWordsFile::kFileName).c_str());
    EXPECT_TRUE(file.Refresh(dictionary));
    EXPECT_FALSE(dictionary.Contains("qzx"));
    EXPECT_TRUE(dictionary.Contains("shop"));
}

}  // namespace
}  // namespace norvale
