#pragma once

#include "table/core/field_list.h"
#include "table/core/table_error.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calvane {

// What a column named by the user is for, so that a front end can say which of its choices
// named it.
enum class ColumnRole { Species, FirstMeasure, Measures };

// One item of a list of columns: the columns numbered first to last (1-based, first <= last),
// or, when name is not empty, the header's column of that name.
struct ColumnChoice {
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::string name;

    bool operator==(const ColumnChoice&) const = default;
};

// A column of the header: its 1-based number and its name.
struct HeaderColumn {
    std::size_t number;
    std::string name;

    bool operator==(const HeaderColumn&) const = default;
};

// A name that the header holds nowhere, or more than once: the user chose it, so it is a
// mistake in the run's settings rather than in the table. close holds, in header order, the
// columns that came close, or those that hold the name when it is held more than once.
class ColumnNameError : public TableError {
  public:
    // Missing, Repeated: the header holds the name nowhere, or more than once; ChosenTwice: the
    // list names the one column in close twice; NumberPastTheHeader: name is a number past the
    // header's end, and the name of the one column in close.
    enum class Fault { Missing, Repeated, ChosenTwice, NumberPastTheHeader };

    ColumnNameError(ColumnRole role, std::string name, Fault fault,
                    std::vector<HeaderColumn> close);

    ColumnRole role() const { return m_role; }
    const std::string& name() const { return m_name; }
    Fault fault() const { return m_fault; }
    const std::vector<HeaderColumn>& close() const { return m_close; }
    // Why the name does not serve, in French, with the columns that came close and their
    // numbers: « aucune colonne de l'en-tête ne porte ce nom ; colonnes proches : 2 « Espèce » ».
    std::string explanation() const;

  private:
    ColumnRole m_role;
    std::string m_name;
    Fault m_fault;
    std::vector<HeaderColumn> m_close;
};

// The 1-based number of the one column of header (UTF-8 names, trimmed) named name, compared as
// species are: name trimmed, letter case ignored (turkicCase as for species). Throws
// ColumnNameError, naming role, when no column or more than one has that name.
std::size_t columnNumberNamed(const FieldList& header, std::string_view name, bool turkicCase,
                              ColumnRole role);

// The 1-based numbers of the columns that choices list, in their order, the names found as
// columnNumberNamed finds them (ColumnRole::Measures). Numbers past the header are kept. Throws
// ColumnNameError for a name not held once, and for a column listed twice; name is then the
// item of the second.
std::vector<std::int64_t> chosenColumnNumbers(const FieldList& header,
                                              const std::vector<ColumnChoice>& choices,
                                              bool turkicCase,
                                              ColumnRole role = ColumnRole::Measures);

// The 1-based numbers of the columns that the lines are grouped by, as chosenColumnNumbers finds
// them (ColumnRole::Species). A number past the header's end that is the name of one of its
// columns is a ColumnNameError too: the user meant the name, which can only be given by its
// number.
std::vector<std::int64_t> groupingColumnNumbers(const FieldList& header,
                                                const std::vector<ColumnChoice>& choices,
                                                bool turkicCase);

} // namespace calvane
