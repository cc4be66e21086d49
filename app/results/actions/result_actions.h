// The features that act on a result viewer's lines from outside it: editing the focus line
// (edit_line.h), find (result_find.h), the steps to the next and previous file
// (result_file_blocks.h) and narrowing (narrow_results.h). AttachResultActions hands them to
// every result viewer (result_viewer.h's Wiring); the application calls it once, as do tests
// that drive a viewer without the application. Later features of this folder join the list
// here; a part beside this one (replace/) cannot be included from here, so the application adds
// its feature.
#pragma once

// Sets the viewers' features to those of this folder.
void AttachResultActions();
