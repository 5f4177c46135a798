#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "domains/TColumn.h"
#include "domains/TDomainTable.h"

namespace norvale {

// The columns and the delimiter of an export: each line holds the values of the
// columns in their order with the delimiter between them. The dialog and the command
// line start from the name with its extension, the date and the length, and may leave
// out the last two.
struct TExportOptions {
    std::vector<TColumn> Columns = {kNameColumn, kDateColumn, kSizeColumn};
    char Delimiter = ',';

    void Drop(const TColumn& column) { std::erase(Columns, column); }
};

// One export line of a record, its CR LF included, appended to out.
void AppendExportLine(std::string& out, const TDomainTable& table, TDomainTable::TRecordId id,
                      const TExportOptions& options);

// The export lines of what the table yields, in its current order and through its
// filter, handed to write in chunks. The table's cursor does not move.
void WriteExportLines(const TDomainTable& table, const TExportOptions& options,
                      const std::function<void(std::string_view)>& write);

// All export lines as one text.
std::string ExportText(const TDomainTable& table, const TExportOptions& options);

// Writes the export lines to path atomically: a failed export leaves any file that
// was there as it was. Errors: "Cannot create file "%s". %s".
void ExportToFile(const TDomainTable& table, const TExportOptions& options,
                  const std::string& path);

}  // namespace norvale
