// The resources text the update downloads, as the resources menus read it. Whatever it
// holds, a click on any of its links opens an http(s) address and nothing else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TFuzzSupport.h"
#include "update/TResources.h"
#include "update/TWebAddresses.h"

using namespace norvale;
using fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Bytes(data, size);
    // As StoreResources keeps it: up to a NUL, without empty lines.
    std::vector<std::string> lines;
    for (std::string& line : TextLines(text.substr(0, text.find('\0')))) {
        Require(line.find_first_of("\r\n") == std::string::npos, "a line holds a line end");
        if (!line.empty())
            lines.push_back(std::move(line));
    }
    const TResourceMenus menus = ResourceMenusOf(lines);
    TWebAddresses web;
    std::vector<std::string> captions;
    for (const TResourceGroup& group : menus.groups)
        captions.insert(captions.end(), group.links.begin(), group.links.end());
    for (const std::string& line : menus.linkLines) captions.emplace_back(LinkCaption(line));
    for (const std::string& caption : captions) {
        const std::string address = ResourceAddressFor(menus.linkLines, caption, web);
        Require(IsWebAddress(address), "a link opens something other than a web address");
        Require(address == web.HomePage() || address == LinkForCaption(menus.linkLines, caption),
                "a link opens an address that is neither its own nor the home page");
    }
    return 0;
}
