// The pcd_document of the file writers that build their whole file in
// memory (PDF, EPS, ZPL, ESC/POS): one block, the record first.
#ifndef PELLICORDE_EXTENSIONS_DOCUMENT_H
#define PELLICORDE_EXTENSIONS_DOCUMENT_H

#include <pellicorde/pcd.h>

#include <string>

#include "failure.h"

namespace pcd {

// The file's bytes, or the failure's status and message; never null.
pcd_document* MakeDocument(const std::string& bytes);
pcd_document* FailedDocument(const Failure& failure);
pcd_document* OutOfMemoryDocument();

// A record of a caller checked by its size field; false with *failure set
// naming `what` and the init function.
bool CheckRecordSize(std::size_t given, std::size_t expected, const char* what,
                     Failure* failure);

}  // namespace pcd

#endif
