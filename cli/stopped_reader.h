#pragma once

#include <ostream>
#include <string>

namespace calvane {

// Whether the write to out, standard output, that just failed found the other end of its pipe
// closed: the reader stopped early (head, a closed viewer) and took what it wanted, which is
// no failure of the run.
bool readerStoppedEarly(const std::ostream& out);
// What the write to out that just failed says: « Erreur d'écriture dans le flux », and where
// the system kept its code, « de la sortie standard. » and the system's reason.
std::string writeFailureMessage(const std::ostream& out);

} // namespace calvane
