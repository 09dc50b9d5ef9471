// Status codes of the language post-processing library.
#pragma once

namespace post {
constexpr int kOk = 0;
constexpr int kMemory = 1;
constexpr int kKindOutOfRange = 2;         // delete with a bad part-of-speech kind
constexpr int kFileError = 512;            // missing, unreadable or malformed dictionary
constexpr int kRenameFailed = 535;         // saved user dictionary could not be renamed into place
constexpr int kFull = 1280;                // lattice full; user dictionary full
constexpr int kBadKind = 1281;             // add with a bad part-of-speech kind
constexpr int kAlreadyThere = 1282;
constexpr int kHasSpace = 1283;
constexpr int kBadCode = 1284;
constexpr int kFallbackInUse = 1285;
constexpr int kWriteFailed = 1286;
constexpr int kTermFileMissing = 1537;
constexpr int kEnd = -1;
}  // namespace post
