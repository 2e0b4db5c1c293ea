// Script commands of the outside components and the traffic (host/outside_commands.cpp),
// and the pixel expectation that reads a self-drawn picture; their rows are in the command
// table (host/script_commands.cpp).
#pragma once

#include <cstdint>

namespace host {

class ScriptRun;
struct WindowPicture;

// How many pixels of the picture's box (inside it) lie within a few steps per channel of
// the colour (0xRRGGBB): smoothed pictures blend the edges of their strokes.
int countColourPixels(const WindowPicture& picture, int x, int y, int width, int height, std::uint32_t rgb);

void placeIntruder(ScriptRun& r);   // intruder ID at|near A B C HDG GS VS
void removeIntruder(ScriptRun& r);  // remove-intruder ID
void serviceState(ScriptRun& r);    // uipcmain present|absent|version|identity|reply [V]
void panelLighting(ScriptRun& r);   // aps V
void expectService(ScriptRun& r);   // expect uipcmain client V|none / expect uipcmain requests N
void expectPixels(ScriptRun& r);    // expect pixels W X Y WIDTH HEIGHT RGB MIN [MAX]

}  // namespace host
