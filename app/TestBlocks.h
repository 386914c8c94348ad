// `--test-blocks FILE`: the block manager lays the file's layouts in order, over and over.
#pragma once

#include <string>

namespace brisko::app {

// Loads the file and hands its layouts to the run scenes; an empty path clears them.
// Returns false with an error naming the file and line.
bool ApplyTestBlocks(const std::string& path, std::string& error);

}  // namespace brisko::app
