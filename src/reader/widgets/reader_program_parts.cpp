/*
 * Holds the program's one shared set of hooks, built on first use.
 */
#include "reader/widgets/reader_program_parts.h"

ReaderProgramParts& readerProgramParts() {
  static ReaderProgramParts parts;
  return parts;
}
