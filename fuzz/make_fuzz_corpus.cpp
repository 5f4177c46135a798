// Writes the seed corpus of every fuzz target: small valid files of each kind, made by
// the program's own writers where it has them. Usage: make_fuzz_corpus DIR (the files
// go to DIR/<target>/). Run again after a format changes, and commit what it writes.
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "domains/TDomainListFile.h"
#include "domains/TDomainTable.h"
#include "rules/TRuleBuilder.h"
#include "rules/TRuleCells.h"
#include "rules/TRuleListFile.h"
#include "update/TListArchive.h"
#include "update/TResources.h"
#include "update/TWebAddresses.h"
#include "util/TFileIO.h"
#include "util/TSettingsStore.h"

using namespace norvale;
using namespace std::string_literals;

namespace {
// Output folder with a trailing slash, set once by main before any seed function runs. Every path
// here is built by plain concatenation onto it.
std::string root;

// Writes one seed to root/target/name and creates the target's folder first. A failed open or
// short write throws, which main reports as exit status 1.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(root + target);
    const std::string path = root + target + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        throw std::runtime_error("cannot write " + path);
    std::fclose(file);
}

// ---- list files ----
void ListFiles() {
    // The list writer saves only to a path. So each list goes through a scratch file in root, is
    // read back whole as the seed's bytes, and the scratch file is removed.
    const std::string scratch = root + "list.tmp";
    const auto save = [&](const std::string& name, const std::vector<TDomainRecord>& records) {
        TDomainTable table;
        table.Open();
        // Records are appended in the given order. fuzz_list_file compares records slot by slot,
        // so a seed keeps that order.
        for (const TDomainRecord& r : records) table.AppendRecord(r);
        TDomainListFile::Save(table, scratch);
        Seed("list_file", name, ReadWholeFile(scratch));
        std::filesystem::remove(scratch);
    };
    // Even an empty table gives a seed: the saved form of a list with no records.
    save("empty", {});
    save("three", {{"example", "com", "2024-01-15", 7},
                   {"shop-24", "net", "2024-01-16", 7},
                   {"x", "co.uk", "", 1}});
    // A name of the full width, the widest extension and date, a negative size.
    save("wide", {{std::string(255, 'n'), "abcdefghij", "2024-01-15 x", -5},
                  {"a", "com", "2024-01-15", 2147483647}});
    // More distinct dates than a dictionary holds: the rest are written inline.
    std::vector<TDomainRecord> many;
    // Each record gets its own date, "day0" to "day299", and its size equals i. Extensions
    // alternate: "de" for even i, "com" for odd i, so i = 1 gives "com".
    for (int i = 0; i < 300; ++i)
        many.push_back(
            {"d" + std::to_string(i), i % 2 ? "com" : "de", "day" + std::to_string(i), i});
    save("dictionary-full", many);
    // A list as earlier releases wrote it (the layout of version 2), still read.
    Seed("list_file", "earlier-layout",
         std::string(
             "\x4e\x56\x4c\x49\x53\x54\x0d\x0a\x02\x00\x04\x00\x06\x44\x6f\x6d\x61\x69\x6e\x01\xff"
             "\x00\x00\x03\x44\x6f\x6d\x01\x0a\x00\x00\x06\x45\x78\x44\x61\x74\x65\x01\x0c\x00\x00"
             "\x04\x53\x69\x7a\x65\x02\x04\x00\x00\x07\x00\x00\x00\x00\x00\x00\x00\x00\x00\x07\x00"
             "\x03\x6e\x65\x74\x05\x63\x6f\x2e\x75\x6b\x06\x6f\x72\x67\x2e\x75\x6b\x00\x03\x63\x6f"
             "\x6d\x05\x6d\x65\x2e\x75\x6b\x06\x00\x0a\x30\x35\x2f\x33\x31\x2f\x32\x30\x30\x38\x0c"
             "\x31\x32\x33\x34\x35\x36\x37\x38\x39\x30\x31\x32\x0a\x30\x36\x2f\x30\x31\x2f\x32\x30"
             "\x30\x38\x00\x0a\x30\x35\x2f\x33\x30\x2f\x32\x30\x30\x38\x05\x64\x65\x6c\x74\x61\x00"
             "\x00\x0a\x14\x4c\x4c\x4c\x4c\x4c\x4c\x4c\x4c\x4c\x4c\x4c\x4c\x4c\x4c\x4c\x4c\x4c\x4c"
             "\x4c\x4c\x01\x01\xfe\x03\x06\x63\x61\x66\xe9\x2d\xff\x02\x02\x0c\x00\x03\x03\x00\x05"
             "\x61\x6c\x70\x68\x61\x04\x04\xff\xff\xff\xff\x0f\x05\x62\x72\x61\x76\x6f\x04\x00\xfe"
             "\xff\xff\xff\x0f\x04\x65\x63\x68\x6f\x05\x03\x01\x9f\xb7\x4d\x39",
             226));
}

// ---- rule-list files ----
void RuleLists() {
    // One rule with only a keyword, and one with position, exclusion, dash, digit and length
    // choices set. This puts both sparse and filled editor values through BuildRule.
    TRuleEditorValues shop;
    shop.keyword = "shop";
    TRuleEditorValues start;
    start.keyword = "web";
    start.position = TKeyPosition::AtStart;
    start.excludeKeyword = "x";
    start.noDashes = true;
    start.noDigits = true;
    start.length = TLengthChoice::NoMoreThan;
    start.lengthText = "8";
    const TRule first = BuildRule(shop);
    TRule second = BuildRule(start);
    // The second rule is saved unchecked, so the seed holds both states of the checked flag.
    second.checked = false;
    // Uses the same file name that fuzz_rule_list passes to DecodeRuleList, so encoding and
    // decoding see the same name.
    Seed("rule_list", "empty", EncodeRuleList({}, "rules.dat"));
    Seed("rule_list", "two-rules", EncodeRuleList({first, second}, "rules.dat"));
    // Rows by hand: an empty row, a short one, one with a cell past the columns.
    const TRuleList hand = {RuleFromCells({"", {}}, false), RuleFromCells({"a*b", {"x"}}, true),
                            RuleFromCells({"*q", std::vector<std::string>(15, "Yes")}, false)};
    Seed("rule_list", "hand-edited", EncodeRuleList(hand, "rules.dat"));
    // Hand-made bytes, not the encoder's output. The s suffix keeps the embedded NULs, which a
    // plain C string would cut at the first one.
    Seed("rule_list", "count-zero", "LISTVIEW01\x80\x00\x00\x01\x00\x81\x02\x00"s + "b*");
    Seed("rule_list", "older-layout", "Tshop*\0bad\0No\1Fab\1\0x\1"s);
}

// ---- settings ----
void Settings() {
    // Map keys here are a lower-case spelling of the path, while each key's path keeps its own
    // case.
    TSettingsStore::TTree tree;
    auto& key = tree["software\\norvale"];
    key.path = "Software\\Norvale";
    // Values that exercise the writer's escaping: quotes and a backslash, a CR LF inside a string,
    // the unnamed default value, and binary data holding a NUL (kept by the s suffix).
    key.values = {{"0", TRegDataType::DWord, "\x01\x00\x00\x00"s},
                  {"Text", TRegDataType::String, "a \"quoted\" \\ text"},
                  {"Control", TRegDataType::String, "line\r\nend"},
                  {"", TRegDataType::String, "default"},
                  {"Bin", TRegDataType::Binary, "\x00\xff\x10"s}};
    auto& res = tree["software\\norvale\\res"];
    res.path = "Software\\Norvale\\Res";
    // A multi-string's data is NUL-separated strings closed by a double NUL; the s suffix keeps
    // all of them.
    res.values = {{"res", TRegDataType::MultiString, "#Group\0a|http://a.example/\0\0"s}};
    Seed("settings", "written", TSettingsStore::Serialize(tree));
    // Written by hand, unlike the seed above. It has a UTF-8 byte-order mark, a comment line,
    // blanks around "=", a hex value continued after a backslash, a key with no values, and an "@"
    // default value.
    Seed("settings", "by-hand",
         "\xEF\xBB\xBFREGEDIT4\r\n"
         "; a comment\r\n"
         "[HKEY_CURRENT_USER\\Software\\Norvale\\Web]\r\n"
         "\"Site\" = \"https://www.example.org\"\r\n"
         "\"Multi\"=hex(7):61,00,62,\\\r\n"
         "  00,00\r\n"
         "[HKEY_CURRENT_USER]\r\n"
         "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
         "@=dword:ffffffff\r\n");
    // An empty file, so fuzzing also starts from the parser's handling of no input.
    Seed("settings", "empty", "");
}

// ---- list texts (the first byte chooses the pieces) ----
void ListTexts() {
    // The first byte seeds the piece sizes in fuzz_list_import; 0x05 leaves bit 7 clear, so pieces
    // are not prepared ahead. The lines cover CR LF, LF and lone CR ends, lines without a comma,
    // an empty line, a line with two commas, and a last line with no end.
    Seed("list_import", "lines",
         "\x05"
         "example.com,2024-01-15\r\n"
         "shop-24.net,2024-01-16\n"
         "name.co.uk,2024-01-17\r"
         "EXAMPLE.DE\r\n"
         "\r\n"
         "plain\n"
         "a.b.plus,1,extra\n"
         "last.org,2024-01-18"s);
    // Bit 7 is clear here too. The NUL after "b.net,2" ends the text, so "c.org,3" belongs to
    // neither expected list.
    Seed("list_import", "nul-ends",
         "\x2a"
         "a.com,1\nb.net,2\0c.org,3\n"s);
    // Only the choice byte, so the text is empty. ExpectedLists gives no records, and the import
    // must refuse it as no list.
    Seed("list_import", "empty", "\x01");
}

// ---- archives ----
std::string Zip(const std::vector<std::pair<std::string, std::string>>& members, bool stored) {
    // libzip writes to a file, so the archive is built at a scratch path, read back and removed.
    const std::string path = root + "zip.tmp";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("zip_open failed");
    for (const auto& [name, content] : members) {
        // With freep 0 libzip does not free the buffer and reads it when the archive is closed.
        // members is held by reference for the whole call, so the data outlives zip_close.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            throw std::runtime_error("zip_file_add failed");
        // Level 9 matters only for deflate; stored members are written uncompressed.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
        // A fixed time, so that the seed is the same at every run of this program.
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 1700000000, 0);
    }
    // zip_close is where the archive is actually written, so its failure leaves no usable seed.
    if (zip_close(archive) != 0)
        throw std::runtime_error("zip_close failed");
    std::string bytes = ReadWholeFile(path);
    std::filesystem::remove(path);
    return bytes;
}

void Archives() {
    // The same two-line list goes into every archive, so the seeds differ only in their container.
    const std::string list = "example.com,2024-01-15\r\nshop-24.net,2024-01-16\r\n";
    Seed("list_archive", "deflated", Zip({{kListMemberName, list}}, false));
    Seed("list_archive", "stored", Zip({{kListMemberName, list}}, true));
    // The list member is not the first entry, behind another member.
    Seed("list_archive", "two-members",
         Zip({{"readme.txt", "hello"}, {kListMemberName, list + list}}, false));
    // No member carries kListMemberName.
    Seed("list_archive", "no-list", Zip({{"other.txt", list}}, false));
    // The bare text with no archive around it, the second form ReadListFile accepts.
    Seed("list_archive", "text", list);
}

// ---- downloaded texts ----
void Downloads() {
    std::string resources;
    // The built-in resources as the program gives them, one per CR LF line.
    for (const std::string& line : BuiltInResources(TWebAddresses{})) resources += line + "\r\n";
    Seed("resources", "built-in", resources);
    // A link before any group, a bare "#", a line without "|", an empty address, non-web schemes,
    // and "&" in a caption and an address.
    Seed("resources", "odd",
         "early|http://e.example/\n#\nplain\nx|\r\nLocal|file:///etc/passwd\n#G\n"
         "Run|javascript:alert(1)\nA&B|https://ab.example/&\n"s);
    // Only a line end, which holds no address.
    Seed("list_address", "blank", "\r\n");
    Seed("list_address", "address", "https://files.example/list/PoolDeletingDomainsList.zip\r\n");
    // A scheme other than http(s).
    Seed("list_address", "local", "file:///etc/passwd");
    // Blanks before and a control byte after the address; the target requires both ends trimmed.
    Seed("list_address", "padded", " \t http://m.example/l.zip \x01");
}

// ---- RDAP: the registry of servers and the servers' answers ----
void Rdap() {
    Seed("rdap_bootstrap", "registry",
         R"({"version": "1.0", "publication": "2026-12-01T00:00:00Z", "description": "x",)"
         R"( "services": [[["com", "net"], ["https://rdap.one.example/com/v1/"]],)"
         R"( [["uk", "co.uk"], ["http://rdap.uk.example/", "https://rdap.uk.example"]],)"
         R"( [["test"], ["http://127.0.0.1:8080/rdap"]], [["far"], ["ftp://far.example/"]],)"
         R"( [["com"], ["https://second.example/"]], [["xn--p1ai"], []]]})"s);
    // A service that is not a pair, a number among suffixes, a server with a query string, another
    // with user info, port and a space, and an upper-case suffix with dots at both ends.
    Seed("rdap_bootstrap", "odd",
         R"({"services": [["com"], [[], []], [[1, "org"], ["https://a.example?x=1", )"
         R"("https://user@b.example:8443/r d/"]], [[".ORG."], ["HTTPS://C.example"]]]})"s);
    // Not JSON at all, to reach the refusal of the whole registry.
    Seed("rdap_bootstrap", "not-a-registry", "<html>maintenance</html>");
    // The first byte chooses the status (0: 200, 4: 404), the second a redirect.
    Seed("rdap_answer", "registered",
         "\x00\x00"s +
             R"({"objectClassName": "domain", "ldhName": "shop.com", "status": ["active",)"
             R"( "pending delete", "redemption period"], "events": [{"eventAction":)"
             R"( "registration", "eventDate": "2020-01-01T00:00:00Z"}, {"eventAction":)"
             R"( "expiration", "eventDate": "2026-12-20T00:00:00Z"}]})");
    // The second byte's low bit marks the reply as redirected. The body names its class under
    // "objectClass", not "objectClassName".
    Seed("rdap_answer", "other-object", "\x00\x01"s + R"({"objectClass": "entity"})");
    // The class is in another case, which the target compares folded. Status entries include a
    // tab, an escape sequence, a number and null.
    Seed("rdap_answer", "hostile-status",
         "\x00\x00"s + R"({"objectClassName": "Domain", "status": ["a\tb\u001b[2J", 7, null]})");
    // A 404 without redirect, the only case the target accepts as available.
    Seed("rdap_answer", "not-found", "\x04\x00"s + R"({"errorCode": 404})");
    // A 200 whose body is not JSON, so the parse gives no domain object.
    Seed("rdap_answer", "not-json", "\x00\x00<html>no</html>"s);
}

// ---- the user's word file ----
void UserWords() {
    // A comment, a padded mixed-case word, a removal, an empty line and two words on one line.
    Seed("user_words", "words", "# my words\nzork\n  Fizz \n-cat\n\nbad word\n");
    // A word both removed and added, and a "-" followed by a space.
    Seed("user_words", "both-ways", "-blue\nblue\nred\n- red\n");
}
}  // namespace

// Exit status 2 on wrong usage, 1 when any seed function throws a std::exception.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus DIR\n");
        return 2;
    }
    // The trailing slash lets Seed and the scratch paths append names directly.
    root = std::string(argv[1]) + "/";
    try {
        // Seed creates its own target folders. This creates root itself, where ListFiles and Zip
        // keep their scratch files.
        std::filesystem::create_directories(root);
        ListFiles();
        RuleLists();
        Settings();
        ListTexts();
        Archives();
        Downloads();
        UserWords();
        Rdap();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
