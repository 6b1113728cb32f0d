#pragma once

#include "table/workbook/xlsx_workbook.h"
#include "table/workbook/xml_reader.h"
#include "table/workbook/zip_archive.h"

#include <cstddef>
#include <memory>
#include <string>

namespace calvane {

// An .xlsx worksheet's XML parsed on several threads, as fast as its inflating: cut after the
// ends of its rows into pieces of a few megabytes, never inside a comment, a CDATA section or a
// processing instruction, each piece parsed by an expat of its own after the start tags open
// where it begins, and its rows handed on in the sheet's order. A fixed number of pieces is in
// flight. A piece that does not parse on its own (damaged XML, a document type, a cut that the
// scan did not foresee) sends the sheet to one parser from its start again, its rows past those
// handed on following, and its failure the one told, with its line.
class ParallelXlsxSheet final : public XmlStepper {
  public:
    // Pieces of pieceBytes at least; archive and path outlive the reading.
    ParallelXlsxSheet(const ZipArchive& archive, std::string entry, const XlsxWorkbook& workbook,
                      XlsxRowSink& rows, char fieldSeparator, std::string decimalSeparator,
                      const std::string& path, std::size_t pieceBytes = std::size_t{2} << 20);
    ~ParallelXlsxSheet() override;
    ParallelXlsxSheet(const ParallelXlsxSheet&) = delete;
    ParallelXlsxSheet& operator=(const ParallelXlsxSheet&) = delete;

    bool step() override;

  private:
    struct Reading;
    std::unique_ptr<Reading> m_reading;
};

} // namespace calvane
