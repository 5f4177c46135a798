/*
 * Checks AnalyseName against fixed expectations and against a brute-force reference. A name is
 * split into dictionary words and digit tokens, with a word count, a shape of one character per
 * input character (C, V, N, dash kept, ? for anything else) and a score out of 100 built from
 * named parts. User words given through SetUserWords must change the split. PackInsight's 64-bit
 * form must give back the same word count, score and split text. SplitByTrial lists every possible
 * split and picks the best by the tie rules, and a seeded generator sends 3000 random names
 * through both it and AnalyseName.
 */
#include "insight/TNameInsight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace norvale {
namespace {

// One expected analysis. words counts dictionary words only, split joins words and digit tokens
// with single spaces and is empty when any letter run has no cover, and shape has exactly one
// character per character of name.
struct TSplitCase {
    const char* name;
    int words;
    const char* split;
    const char* shape;
};

// Checks all three fields and tags each failure with the name, so the failing table row can be
// found.
void ExpectInsight(const TDictionary& dictionary, const TSplitCase& c) {
    const TNameInsight insight = AnalyseName(c.name, dictionary);
    EXPECT_EQ(insight.Words, c.words) << c.name;
    EXPECT_EQ(insight.Split, c.split) << c.name;
    EXPECT_EQ(insight.Shape, c.shape) << c.name;
}

// Appends whole copies until the length is reached, then cuts, so the result can end part-way
// through a piece: Repeat("shopnow", 63) is nine whole copies, while Repeat("shopnow", 62) is
// eight copies followed by "shopno".
std::string Repeat(std::string_view piece, std::size_t length) {
    std::string out;
    while (out.size() < length) out += piece;
    out.resize(length);
    return out;
}

TEST(TNameInsightTest, SplitWordsAndShapeOfNames) {
    const TDictionary dictionary;
    const TSplitCase cases[] = {
        // One word, two, three; letter case is kept in the split.
        {"shop", 1, "shop", "CCVC"},
        {"shopnow", 2, "shop now", "CCVCCVC"},
        {"bestshoponline", 3, "best shop online", "CVCCCCVCVCCVCV"},
        {"BestShop", 2, "Best Shop", "CVCCCCVC"},
        {"yoga", 1, "yoga", "CVCV"},
        // The tie rules: the longest shortest word ("bests hop" has a 3), then the
        // longest longest word ("the star skin" has no 5), then the longer first word
        // ("car sale").
        {"bestshop", 2, "best shop", "CVCCCCVC"},
        {"thestarskin", 3, "the stars kin", "CCVCCVCCCVC"},
        {"carsale", 2, "cars ale", "CVCCVCV"},
        // Digit runs are number tokens, dashes cut; neither counts as a word.
        {"shop24", 1, "shop 24", "CCVCNN"},
        {"24shop7now", 2, "24 shop 7 now", "NNCCVCNCVC"},
        {"best-shop", 2, "best shop", "CVCC-CCVC"},
        {"go--go", 2, "go go", "CV--CV"},
        {"2024", 0, "2024", "NNNN"},
        {"-", 0, "", "-"},
        // The short words of the list, but no other letter or pair.
        {"gomyway", 3, "go my way", "CVCCCVC"},
        {"okbuy", 2, "ok buy", "VCCVC"},
        // No word covers a letter run: no split, whatever the rest is.
        {"xqzvtk", 0, "", "CCCCCC"},
        {"bobo", 0, "", "CVCV"},
        {"a1-b", 0, "", "VN-C"},
        {"shop-xq", 0, "", "CCVC-CC"},
        {"cfdz", 0, "", "CCCC"},
        // A character that is no letter, digit or dash.
        {"shop_now", 0, "", "CCVC?CVC"},
        {"", 0, "", ""},
    };
    for (const TSplitCase& c : cases) ExpectInsight(dictionary, c);
}

TEST(TNameInsightTest, NamesOfSixtyThreeLetters) {
    const TDictionary dictionary;
    // 63 letters of words, the longest a name can be.
    const std::string words = Repeat("shopnow", 63);
    ASSERT_EQ(words.size(), 63u);
    const TNameInsight insight = AnalyseName(words, dictionary);
    // Nine whole copies of "shopnow" give nine "shop now" pairs, which is 18 words.
    EXPECT_EQ(insight.Words, 18);
    EXPECT_EQ(insight.Split,
              "shop now shop now shop now shop now shop now shop now shop now "
              "shop now shop now");
    EXPECT_EQ(insight.Shape, Repeat("CCVCCVC", 63));
    // For a name this long only a lower bound on the score is checked.
    EXPECT_GE(insight.Score(), 0);

    // 63 single-letter words, and 63 letters no word covers.
    EXPECT_EQ(AnalyseName(std::string(63, 'a'), dictionary).Words, 63);
    // Each 'a' is a word, but a lone 'q' is not, so the one uncovered letter at the end leaves the
    // whole name without a split.
    EXPECT_EQ(AnalyseName(std::string(62, 'a') + "q", dictionary).Split, "");
    // The first 62 letters split, the last one does not.
    const TNameInsight tail = AnalyseName(Repeat("shopnow", 62) + "x", dictionary);
    // The 63 letters form one letter run ending in "shopnox". No word covers the final 'x', so
    // both the word count and the split drop to nothing.
    EXPECT_EQ(tail.Words, 0);
    EXPECT_EQ(tail.Split, "");
}

TEST(TNameInsightTest, UserWordsAreAddedAndRemoved) {
    TDictionary dictionary;
    // SetUserWords takes a list of added words and a list of removed ones. A capitalised entry
    // still matches lower-case text, and the lookup ignores case too, as the NORVALE check below
    // shows.
    dictionary.SetUserWords({{"Norvale", "qzx"}, {"shop", "now"}});
    // With "shop" removed, "bestshop" falls back to "bests hop", the only split left to it.
    const TSplitCase cases[] = {
        {"norvale", 1, "norvale", "CVCCVCV"},
        {"qzxnorvale", 2, "qzx norvale", "CCCCVCCVCV"},
        // Without "shop" and "now", other words take their place or none do.
        {"shop", 0, "", "CCVC"},
        {"shopnow", 0, "", "CCVCCVC"},
        {"bestshop", 2, "bests hop", "CVCCCCVC"},
    };
    for (const TSplitCase& c : cases) ExpectInsight(dictionary, c);
    EXPECT_FALSE(dictionary.Contains("now"));
    EXPECT_TRUE(dictionary.Contains("NORVALE"));

    // Back to the built-in words.
    dictionary.SetUserWords({});
    // Clearing the user words restores the built-in list, where "norvale" has no entry of its own
    // and splits as "nor vale".
    ExpectInsight(dictionary, {"shopnow", 2, "shop now", "CCVCCVC"});
    ExpectInsight(dictionary, {"norvale", 2, "nor vale", "CVCCVCV"});
}

// Every way to split the name, the best by the rules: fewest words, longest shortest,
// longest longest, then longer words from the front.
std::string SplitByTrial(const std::string& name, const TDictionary& dictionary) {
    // Collects each complete tokenisation of the name. Each entry lists letter words and digit
    // tokens in order; dashes leave no token.
    std::vector<std::vector<std::string>> ways;
    std::vector<std::string> tokens;
    // Walks forward from position i. A dash is skipped. A digit run is taken whole as one token
    // and never cut. A letter run branches on every dictionary word that starts at i and stays
    // inside the run. A character that is neither letter, digit nor dash matches none of these
    // branches, so that path records no way.
    std::function<void(std::size_t)> walk = [&](std::size_t i) {
        // Reaching the end of the name stores the current tokens as one finished way.
        if (i == name.size()) {
            ways.push_back(tokens);
            return;
        }
        if (name[i] == '-')
            return walk(i + 1);
        if (std::isdigit(static_cast<unsigned char>(name[i]))) {
            std::size_t j = i;
            while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j]))) ++j;
            tokens.push_back(name.substr(i, j - i));
            walk(j);
            tokens.pop_back();
            return;
        }
        // The loop stops at the first non-letter, so a word never crosses a digit, a dash or any
        // other character.
        for (std::size_t j = i + 1; j <= name.size() && std::isalpha(name[j - 1]); ++j) {
            if (!dictionary.Contains(name.substr(i, j - i)))
                continue;
            tokens.push_back(name.substr(i, j - i));
            walk(j);
            tokens.pop_back();
        }
    };
    walk(0);
    // Builds a key where the larger key is the better way. The key is the negated word count
    // (fewer words win), then the shortest word, then the longest, then the lengths front to back.
    // Tokens that start with a digit do not count. Example: "cars ale" gives {-2,3,4,4,3} and
    // beats "car sale" at {-2,3,4,3,4}.
    const auto key = [](const std::vector<std::string>& way) {
        std::vector<int> lengths;
        for (const std::string& t : way)
            if (std::isalpha(static_cast<unsigned char>(t[0])))
                lengths.push_back(static_cast<int>(t.size()));
        std::vector<int> k = {
            -static_cast<int>(lengths.size()),
            lengths.empty() ? 0 : *std::min_element(lengths.begin(), lengths.end()),
            lengths.empty() ? 0 : *std::max_element(lengths.begin(), lengths.end())};
        k.insert(k.end(), lengths.begin(), lengths.end());
        return k;
    };
    // When no path covers the whole name, the result is empty, which matches AnalyseName's empty
    // split.
    if (ways.empty())
        return "";
    const auto best = std::max_element(
        ways.begin(), ways.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    std::string text;
    // Joins tokens with single spaces. Digit tokens stay in place and dashes disappear.
    for (const std::string& t : *best) text += (text.empty() ? "" : " ") + t;
    return text;
}

TEST(TNameInsightTest, TheSplitIsTheBestOfEveryWay) {
    const TDictionary dictionary;
    // Overlapping words make many splits compete, and "x", "q", "7" and "-" add names that have no
    // cover or carry digit tokens and dashes.
    const char* pieces[] = {"the",  "there",  "here", "star", "start", "tart", "art",  "kin",
                            "skin", "car",    "cars", "ale",  "sale",  "best", "shop", "hop",
                            "now",  "snow",   "a",    "in",   "to",    "me",   "team", "eat",
                            "rest", "forest", "7",    "-",    "x",     "q"};
    // The fixed seed makes every run draw the same names, so a failure can be repeated.
    std::uint64_t seed = 12345;
    // A linear congruential step. Each call advances the seed and returns its high bits, shifted
    // down 33 places, modulo n.
    const auto next = [&seed](unsigned n) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>((seed >> 33) % n);
    };
    int withSplit = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string name;
        // Each name joins one to four pieces.
        const unsigned count = 1 + next(4);
        for (unsigned p = 0; p < count; ++p) name += pieces[next(std::size(pieces))];
        const std::string expected = SplitByTrial(name, dictionary);
        // The count guards against a run where nearly every name had no split and the comparison
        // proved little.
        withSplit += !expected.empty();
        ASSERT_EQ(AnalyseName(name, dictionary).Split, expected) << name;
    }
    EXPECT_GT(withSplit, 1000);  // the comparison met plenty of names with a split
}

TEST(TNameInsightTest, TheScoreRanksAsADomainerWould) {
    const TDictionary dictionary;
    const auto score = [&](const char* name) { return AnalyseName(name, dictionary).Score(); };
    EXPECT_GT(score("shop"), score("shopnow"));
    EXPECT_GT(score("shopnow"), score("bestshoponline"));
    EXPECT_GT(score("bestshoponline"), score("xqzvtk"));
    EXPECT_GT(score("bobo"), score("bbqx"));

    // A digit or a dash anywhere puts a name below the same name without it.
    const char* names[] = {"shop", "shopnow", "bestshoponline", "xqzvtk",    "bobo",
                           "bbqx", "a",       "aeiou",          "strengths", "carsale"};
    for (const char* name : names) {
        const std::string plain = name;
        for (std::size_t at = 0; at <= plain.size(); ++at) {
            // Each marker goes in at every position, both ends included, and must lower the score
            // below that of the plain name.
            for (const char* extra : {"-", "7", "2024", "-9-"}) {
                std::string marked = plain;
                marked.insert(at, extra);
                EXPECT_LT(score(marked.c_str()), score(name)) << marked;
            }
        }
    }
}

TEST(TNameInsightTest, TheScoreStaysWithinItsBoundsAndShowsItsParts) {
    const TDictionary dictionary;
    const TNameInsight best = AnalyseName("home", dictionary);
    // "home" earns full marks in all five parts: 30 + 35 + 15 + 10 + 10 = 100.
    EXPECT_EQ(best.Score(), 100);
    EXPECT_EQ(best.Parts.Describe(),
              "length 30/30 + words 35/35 + no digits or dashes 15/15 + consonant runs 10/10 + "
              "vowels 10/10");
    // A long uncovered run followed by several digits and dashes scores zero, as does the empty
    // name.
    const TNameInsight worst = AnalyseName(std::string(30, 'q') + "-1-2-3-4-5", dictionary);
    EXPECT_EQ(worst.Score(), 0);
    EXPECT_EQ(AnalyseName("", dictionary).Score(), 0);
    const TNameInsight shop = AnalyseName("shop", dictionary);
    // "shop" loses only on vowels, 8 of 10, and so scores 98.
    EXPECT_EQ(shop.Parts.Describe(),
              "length 30/30 + words 35/35 + no digits or dashes 15/15 + consonant runs 10/10 + "
              "vowels 8/10");
    // Very long names, a run of dashes and a lone digit must each keep the score within 0 to 100.
    for (const std::string& name :
         {std::string(300, 'a'), std::string(255, 'z'), std::string(100, '-'), std::string("9")}) {
        const int s = AnalyseName(name, dictionary).Score();
        EXPECT_GE(s, 0) << name;
        EXPECT_LE(s, 100) << name;
    }
}

TEST(TNameInsightTest, ThePackedInsightGivesTheSameValues) {
    const TDictionary dictionary;
    // The names cover digit tokens, an empty name, mixed case, splits of many words, an uncovered
    // tail and a 255-letter name.
    const std::string names[] = {"shop",
                                 "bestshoponline",
                                 "24shop7now",
                                 "xqzvtk",
                                 "2024",
                                 "",
                                 "BestShop",
                                 Repeat("shopnow", 48),
                                 Repeat("shopnow", 49),
                                 Repeat("shopnow", 63),
                                 Repeat("shopnow", 62) + "x",
                                 std::string(255, 'a')};
    for (const std::string& name : names) {
        const TNameInsight insight = AnalyseName(name, dictionary);
        const std::uint64_t packed = PackInsight(name, dictionary);
        EXPECT_EQ(PackedWords(packed), insight.Words) << name;
        EXPECT_EQ(PackedScore(packed), insight.Score()) << name;
        // The "[" prefix shows that AppendPackedSplit appends to the string it is given.
        // Rebuilding the text needs the name and the dictionary as well as the packed value.
        std::string split = "[";
        AppendPackedSplit(packed, name, dictionary, split);
        EXPECT_EQ(split, "[" + insight.Split) << name;
    }
}

}  // namespace
}  // namespace norvale
