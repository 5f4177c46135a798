// The list-address text the update downloads: it names the archive to download, so
// whatever it holds gives an http(s) address, trimmed, or a refusal.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TFuzzSupport.h"
#include "update/TWebAddresses.h"
#include "util/ENorvaleError.h"

using namespace norvale;
using fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TWebAddresses web;
    std::string address;
    try {
        address = ListAddressFrom(fuzz::Bytes(data, size), web);
    } catch (const ENorvaleError&) {
        return 0;
    }
    Require(IsWebAddress(address), "the list address is not a web address");
    Require(static_cast<unsigned char>(address.front()) > ' ' &&
                static_cast<unsigned char>(address.back()) > ' ',
            "the list address keeps blanks or control bytes at an end");
    return 0;
}
