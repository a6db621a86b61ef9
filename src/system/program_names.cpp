/*
 * Keeps one program-wide set of names, which Names lends by reference and SetNames overwrites in
 * place.
 */
#include "system/program_names.h"

namespace mirexa {

namespace {
ProgramNames& Current() {
  static ProgramNames names;
  return names;
}
}  // namespace

const ProgramNames& Names() { return Current(); }

void SetNames(const ProgramNames& names) { Current() = names; }

}  // namespace mirexa
