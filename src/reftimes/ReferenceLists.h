#pragma once

#include <filesystem>

#include "base/ProgramContext.h"

namespace kv {

// The start-up loads of the reference lists, run by the main window's creation (after the jockey
// list) and by CLI commands that need the lists. Each works relative to context.StorePath().

// Data/record.dat into RecordTimeList and Data/Furlong.dat into FurlongStdList (both files are
// created empty when missing); an empty standard table is filled with DefaultFurlongTable and
// saved; record layouts without a standard then get "000000" entries (AddFurlongKeys).
void LoadReferenceTimes(ProgramContext& context);

// Data/Dornet.dat into TrackVariantList when the file exists (the list is left alone otherwise).
void LoadTrackVariantList(ProgramContext& context);

// Data/position.dat into PositionIndex (race key "=" line) when the file exists. Throws KvError
// for a damaged file; the index is then empty.
void LoadPositionList(ProgramContext& context);

// Data/position.dat looked over as its load would read it, without loading PositionIndex: for
// programs that look races up in the file (CardSources) and must still report a damaged one at
// start. A position.idx made from this version of the file vouches for it; without one the record
// lengths are walked, and the index file is made again when no other program writes the store.
// Throws KvError like LoadPositionList; nothing happens without the file.
void CheckPositionData(const ProgramContext& context);

// The three loads above in their start-up order: reference times, track variants, positions.
void LoadReferenceLists(ProgramContext& context);

// Reference times and track variants alone: for a program that only builds race cards, which look
// up the few races they need in Data/position.dat instead of loading PositionIndex.
void LoadCardReferenceLists(ProgramContext& context);

// The store files of the reference lists.
std::filesystem::path RecordTimeFile(const ProgramContext& context);    // Data/record.dat
std::filesystem::path FurlongStdFile(const ProgramContext& context);    // Data/Furlong.dat
std::filesystem::path TrackVariantFile(const ProgramContext& context);  // Data/Dornet.dat
std::filesystem::path PositionDataFile(const ProgramContext& context);  // Data/position.dat

}  // namespace kv
