/*
 * Names the four record fields and looks one up by name.
 */
#include "domains/TDomainRecord.h"

#include "util/TAscii.h"

namespace norvale {

const char* DomainFieldName(TDomainField field) {
    switch (field) {
        case TDomainField::Domain:
            return "Domain";
        case TDomainField::Dom:
            return "Dom";
        case TDomainField::ExDate:
            return "ExDate";
        case TDomainField::Size:
            return "Size";
    }
    // Reached only for a value outside the four enumerators, which gets an empty name.
    return "";
}

std::optional<TDomainField> FindDomainField(std::string_view name) {
    // Tries the fields in order and returns the first match, so "exdate" gives ExDate and an
    // unknown name gives nullopt.
    for (int i = 0; i < kDomainFieldCount; ++i) {
        const auto field = static_cast<TDomainField>(i);
        if (EqualFolded(DomainFieldName(field), name))
            return field;
    }
    return std::nullopt;
}

}  // namespace norvale
