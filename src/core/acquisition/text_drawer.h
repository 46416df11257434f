// Draws a text (UTF-8, Chinese included) into a 24-bit BGR frame in place, with
// the system's CJK font. Used to mark an immobile animal with "静止".
#pragma once

// frame: width x height x 3 bytes, rows top to bottom, changed in place.
// (x, y): top-left corner of the text; the text is clipped to the frame.
// colour: 0 black, 1 white, 2 red, 3 green, 4 blue (others: red).
// fontSize: height of the characters in pixels.
// outline: width of a dark halo around the strokes, as a fraction of fontSize
//   (0 for none), so the text reads on light and dark arenas alike.
// spacing: extra space between characters, in percent of their width.
// Returns 1 when the text was drawn, 0 when nothing was (bad arguments, or no
// application object to provide fonts).
int DrawFrameText(char* frame, int width, int height, const char* text, int x, int y, int colour,
                  float fontSize, float outline, float spacing);
