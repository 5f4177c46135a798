#include "domains/TDomainRecord.h"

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
    return "";
}

std::optional<TDomainField> FindDomainField(std::string_view name) {
    for (int i = 0; i < kDomainFieldCount; ++i) {
        const auto field = static_cast<TDomainField>(i);
        const std::string_view candidate = DomainFieldName(field);
        if (candidate.size() != name.size())
            continue;
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k) {
            char a = name[k];
            if (a >= 'A' && a <= 'Z')
                a = static_cast<char>(a - 'A' + 'a');
            char b = candidate[k];
            if (b >= 'A' && b <= 'Z')
                b = static_cast<char>(b - 'A' + 'a');
            same = a == b;
        }
        if (same)
            return field;
    }
    return std::nullopt;
}

}  // namespace norvale
