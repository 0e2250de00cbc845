// A batch of coloured log text as one rich text document, for a single stream into the view.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// One piece of text in one colour, held by the batch.
struct LogRun {
  std::string text;
  COLORREF colour;
};

// The runs as a rich text document to stream into the view's selection, each run in its colour.
// "\r\n" becomes a paragraph break; the ANSI text is read in the system's code page and every
// character but printable ASCII goes as its Unicode value, so what the view reads back does not
// depend on a font's charset. It says nothing of the font: the view sets its own on what came in.
// Empty when a run holds a lone "\r" or "\n", which the view keeps as a character of its line
// and rich text cannot.
std::string LogRichText(const std::vector<LogRun>& runs);
