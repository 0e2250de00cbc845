// The folders that a paths text names, and which of them are not there.
#pragma once

#include <string>
#include <vector>

// The folders of a ";"-separated paths text, in order and each once, that are not an existing
// folder now (missing, a file, or a share that cannot be reached).
std::vector<std::string> MissingFolders(const char* paths);
// The folder of the first path of the text when it exists now, otherwise "".
std::string FirstExistingFolder(const char* paths);
