/*
 * Builds export lines record by record in table row order and hands them to a sink in chunks of
 * about a megabyte. ExportText joins the chunks into one string; ExportToFile streams them through
 * an atomic writer that is committed only after the last chunk.
 */
#include "output/TExportLines.h"

#include "util/TFileIO.h"

namespace norvale {

namespace {
// Lines go out in blocks of this size, so a list of millions needs no second copy.
constexpr std::size_t kChunkBytes = std::size_t(1) << 20;
}  // namespace

void AppendExportLine(std::string& out, const TDomainTable& table, TDomainTable::TRecordId id,
                      const TExportOptions& options) {
    bool first = true;
    for (const TColumn& column : options.Columns) {
        // The delimiter goes before every column but the first: three columns give two delimiters
        // and none at the end.
        if (!first)
            out += options.Delimiter;
        first = false;
        column.AppendTextOf(table, id, out);
    }
    out += "\r\n";
}

void WriteExportLines(const TDomainTable& table, const TExportOptions& options,
                      const std::function<void(std::string_view)>& write) {
    std::string chunk;
    // Headroom above kChunkBytes for the line that crosses the limit, since the size check comes
    // after each append.
    chunk.reserve(kChunkBytes + 512);
    const std::size_t rows = table.RecordCount();
    for (std::size_t row = 0; row < rows; ++row) {
        AppendExportLine(chunk, table, table.RecordAtRow(row), options);
        if (chunk.size() >= kChunkBytes) {
            write(chunk);
            chunk.clear();
        }
    }
    // The last, partial chunk. With an empty table, write is never called.
    if (!chunk.empty())
        write(chunk);
}

std::string ExportText(const TDomainTable& table, const TExportOptions& options) {
    std::string text;
    WriteExportLines(table, options, [&text](std::string_view chunk) { text += chunk; });
    return text;
}

void ExportToFile(const TDomainTable& table, const TExportOptions& options,
                  const std::string& path) {
    TAtomicFileWriter writer(path, kModeFromUmask);
    WriteExportLines(table, options, [&writer](std::string_view chunk) { writer.Write(chunk); });
    // Reached only when every chunk was written; an exception from a column or the writer skips
    // the commit.
    writer.Commit();
}

}  // namespace norvale
