#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "availability/TRdapAnswer.h"
#include "availability/TRdapBootstrap.h"

namespace norvale {

// The services of a registry of RDAP servers ({"services": [[[suffix, ...], [url, ...]],
// ...]}); entries of another shape are passed over. Raises ENorvaleError when the text
// is not such a registry at all.
std::vector<TRdapService> ParseRdapBootstrap(std::string_view json);

// The values of an answer body that the classification needs: the object's class
// ("objectClassName", or "objectClass"), its "status" values and the date of its
// "expiration" event. nullopt when the body is not a JSON object.
std::optional<TRdapObject> ParseRdapObject(std::string_view json);

}  // namespace norvale
