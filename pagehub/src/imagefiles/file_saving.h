// Crash-safe saving of the front end's files: the new contents are made
// apart (in memory, or in a temporary folder beside the file) and then
// replace the old file through the support library's one file replacement,
// so a failure at any moment leaves the old file whole.
#pragma once
#include <functional>
#include <string>

// Writes through `write` into a memory stream, then replaces the file with
// what it wrote. True when `write` succeeded and the file was replaced.
bool SaveThroughStream(const char* path, const std::function<bool(FILE*)>& write);

// Lets `save` write a fresh file at a temporary path in the folder of
// `path`, then replaces the file with it. `save`'s status when it is not 0;
// 1544 when the replacement fails; else 0.
int SaveThroughTemporaryFile(const char* path, const std::function<int(const char*)>& save);

// Replaces the file with `size` bytes: 0, 1544 when they could not be
// written, 1537 when the rename over the old file failed.
int SaveBytes(const char* path, const void* data, size_t size);
