// From a log line to its file: which file a line of the activity log is about, and where that file
// lies now that the filing may have moved it.
#pragma once

#include <string>
#include <vector>

// The file a log line is about: the path between the line's first pair of quotes (a wildcard
// pattern names no file). A stamped line of a receipt's outcome has none: its file is the one of
// the nearest "Sending file" or "Still sending file" line of the same port before it, when only
// outcome lines of that port lie between. lines: the view's lines up to the one asked about, which
// is the last; line ends are ignored. Empty when the line names no file.
std::string FileOfLogLine(const std::vector<std::string>& lines);

enum class FilePlace {
  kWhereLogged,  // at the path the log names: still in its watched folder
  kDone,
  kError,
  kGone,
};

// Where a file the log named lies now: at its path, or filed into done\ or error\ of its folder
// under its name or a numbered one ("name (2).txt"). Of several, the one written last. *now is its
// full path (empty when it is gone). A path that is not a full one ("C:\..." or "\\server\...") is
// gone: nothing else is looked up.
FilePlace WhereFileLiesNow(const std::string& loggedPath, std::string* now);
